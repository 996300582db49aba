#pragma once
// Replacing a file so that a crash or a kill at any moment leaves either the old or the new content:
// write a temporary file in the same folder, fsync it, rename it over the old one, fsync the folder.

#include <cstddef>
#include <string>

namespace e2d {

// False with a reason in *error when a step fails. A failure before the rename leaves the old file
// untouched and removes the temporary file; only the last step, syncing the folder, can fail after the
// new content is in place. sync = false skips both fsyncs (only for measuring their cost).
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, bool sync,
                         std::string* error);

}  // namespace e2d
