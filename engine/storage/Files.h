#pragma once
// File access for every asset load: relative names are looked up through an ordered list of search
// paths, then the engine's default root (the asset root). Look-ups are exact and case-sensitive.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace e2d {

class Files {
  public:
    static Files& instance();

    // The engine's default path: the asset root (E2D_ASSET_ROOT, else the current directory).
    void setDefaultRoot(const std::string& dir);
    const std::string& defaultRoot() const;  // ends with '/'

    // The build's pack: a folder laid out like the asset root that holds what the build made from
    // the repository's sources (sounds, pictures). A search path inside the asset root, and the root
    // itself, are each looked up in the pack right after: "res" finds <root>/res/x, then
    // <pack>/res/x. E2D_PACK_ROOT, else none; "" means none. The pack is read-only while the game
    // runs: its listing is read at the first look-up in it (and again after setPackRoot).
    void setPackRoot(const std::string& dir);
    const std::string& packRoot() const;  // "" or ends with '/'

    // Relative paths are taken under the default root as it is now; a path already listed stays
    // where it is.
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& searchPaths() const;  // resolved, each ending with '/'

    // The first regular file found in the search paths, then under the default root; "" when missing.
    // An absolute name passes through when the file exists.
    std::string fullPath(const std::string& name) const;
    bool exists(const std::string& name) const;
    // The whole file; "" for a missing or unreadable one (with a log line).
    std::string readText(const std::string& name) const;
    bool readBytes(const std::string& name, std::vector<unsigned char>& out) const;
    // Replaces the file atomically like the settings store; a relative path is taken under the
    // writable folder. Failures are logged and give false.
    bool writeBytes(const std::string& fullPath, const void* data, std::size_t size) const;

    // E2D_WRITABLE_PATH, else <tmp>/tandrel-writable/; ends with '/', created when missing.
    std::string writablePath() const;
    void setWritablePath(const std::string& dir);  // "" goes back to the default

    // Process end: search paths cleared (root and writable folder stay).
    void reset();

  private:
    Files();
    std::string resolve(const std::string& path) const;
    bool inPack(const std::string& relative) const;  // relative to the pack root

    std::string root_;
    std::string pack_;
    std::string writable_;
    std::vector<std::string> searchPaths_;
    mutable std::mutex packMutex_;  // look-ups may come from the shell's threads
    mutable std::shared_ptr<std::unordered_set<std::string>> packFiles_;
    bool registered_ = false;
};

}  // namespace e2d
