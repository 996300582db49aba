#pragma once
// Replacing a file so that a crash or a kill at any moment leaves either the old or the new content:
// write a temporary file in the same folder, fsync it, rename it over the old one, fsync the folder.

#include <cstddef>
#include <string>

namespace e2d {

// False with a reason in *error when a step fails. A failure before the rename leaves the old file
// untouched and removes the temporary file; only the last step, syncing the folder, can fail after the
// new content is in place. sync = false skips both fsyncs: the replacement is still whole, but may be
// lost with the power (for files nothing relies on, such as a saved photo).
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, bool sync,
                         std::string* error);

// The temporary file a write of `path` by process `pid` uses: "<path>.tmp-<pid>".
std::string temporaryFileFor(const std::string& path, long pid);

// Removes what writes of `path` killed before their rename left behind: regular files named exactly
// "<path>.tmp-<digits>" whose process is gone (or is this one, which is not writing now). Nothing
// else in the folder is touched. Answers how many were removed.
int removeLeftTemporaryFiles(const std::string& path);

}  // namespace e2d
