#include "engine/storage/Files.h"

#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/storage/AtomicWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace e2d {

namespace {
std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir;
}

std::string currentDir() {
    std::vector<char> buf(4096);
    if (::getcwd(buf.data(), buf.size())) return buf.data();
    return ".";
}

std::string absolute(const std::string& dir) {
    if (!dir.empty() && dir[0] == '/') return dir;
    return withSlash(currentDir()) + dir;
}

std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

std::string defaultWritable() {
    std::string tmp = envOr("TMPDIR", "/tmp");
    return withSlash(absolute(envOr("E2D_WRITABLE_PATH", withSlash(tmp) + "tandrel-writable")));
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// mkdir -p: each missing folder on the way is created.
bool makeFolders(const std::string& dir) {
    for (std::size_t i = 1; i <= dir.size(); ++i) {
        if (i != dir.size() && dir[i] != '/') continue;
        std::string part = dir.substr(0, i);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Most asset files are a few kilobytes: one read into a buffer on the stack takes them whole (a
// short read of a file is its end), without asking the file's size first. A larger one is sized
// by fstat and read straight into the caller's buffer; one that grows meanwhile is read to its end.
template <class Bytes>
bool readWhole(const std::string& path, Bytes& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    constexpr std::size_t kFirst = 64 * 1024;
    char first[kFirst];
    ssize_t n;
    do {
        n = ::read(fd, first, kFirst);
    } while (n < 0 && errno == EINTR);
    bool ok = n >= 0;
    if (n > 0) out.assign(first, first + n);
    if (ok && static_cast<std::size_t>(n) == kFirst) {
        struct stat st {};
        std::size_t want = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
        for (;;) {
            const std::size_t used = out.size();
            const std::size_t room = want > used ? want - used : 65536;
            out.resize(used + room);
            n = ::read(fd, &out[used], room);
            if (n < 0 && errno == EINTR) {
                out.resize(used);
                continue;
            }
            out.resize(used + (n > 0 ? static_cast<std::size_t>(n) : 0));
            if (n < 0) ok = false;
            if (n <= 0) break;
            if (out.size() == want) {
                if (S_ISREG(st.st_mode)) break;  // a regular file's size is its end
                want = 0;
            }
        }
    }
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}
}  // namespace

Files::Files()
    : root_(withSlash(absolute(envOr("E2D_ASSET_ROOT", currentDir())))), writable_(defaultWritable()) {
    setPackRoot(envOr("E2D_PACK_ROOT", ""));
}

Files& Files::instance() {
    static Files files;
    if (!files.registered_) {
        files.registered_ = true;
        Lifetime::atProcessEnd([] {
            files.reset();
            files.registered_ = false;
        });
    }
    return files;
}

void Files::setDefaultRoot(const std::string& dir) {
    root_ = withSlash(absolute(dir.empty() ? currentDir() : dir));
}

const std::string& Files::defaultRoot() const {
    return root_;
}

void Files::setPackRoot(const std::string& dir) {
    pack_ = dir.empty() ? std::string() : withSlash(absolute(dir));
    std::lock_guard<std::mutex> lock(packMutex_);
    packFiles_.reset();
}

// The pack is the build's output, read-only while the game runs (on a device, the package's
// assets): its listing is read once, and every look-up in it is answered from memory rather than
// with a file-system call per name.
bool Files::inPack(const std::string& relative) const {
    std::lock_guard<std::mutex> lock(packMutex_);
    if (!packFiles_) {
        packFiles_ = std::make_shared<std::unordered_set<std::string>>();
        std::error_code ec;
        const auto follow = std::filesystem::directory_options::follow_directory_symlink;
        for (auto it = std::filesystem::recursive_directory_iterator(pack_, follow, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            std::error_code entry;  // an entry that cannot be looked at is left out, the walk goes on
            if (it->is_regular_file(entry)) packFiles_->insert(it->path().string().substr(pack_.size()));
        }
    }
    return packFiles_->count(relative) != 0;
}

const std::string& Files::packRoot() const {
    return pack_;
}

std::string Files::resolve(const std::string& path) const {
    if (!path.empty() && path[0] == '/') return withSlash(path);
    return withSlash(root_ + path);
}

void Files::addSearchPath(const std::string& path, bool front) {
    std::string full = resolve(path);
    if (std::find(searchPaths_.begin(), searchPaths_.end(), full) != searchPaths_.end()) return;
    if (front)
        searchPaths_.insert(searchPaths_.begin(), full);
    else
        searchPaths_.push_back(full);
}

void Files::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (auto& p : paths) addSearchPath(p);
}

const std::vector<std::string>& Files::searchPaths() const {
    return searchPaths_;
}

std::string Files::fullPath(const std::string& name) const {
    if (name.empty()) return "";
    if (name[0] == '/') return isRegularFile(name) ? name : "";
    // A missing search-path folder simply fails the stat and falls through.
    const bool packed = !pack_.empty();
    for (auto& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) return candidate;
        if (packed && dir.compare(0, root_.size(), root_) == 0) {
            const std::string inside = dir.substr(root_.size()) + name;
            if (inPack(inside)) return pack_ + inside;
        }
    }
    std::string candidate = root_ + name;
    if (isRegularFile(candidate)) return candidate;
    return packed && inPack(name) ? pack_ + name : "";
}

bool Files::exists(const std::string& name) const {
    return !fullPath(name).empty();
}

std::string Files::readText(const std::string& name) const {
    std::string out;
    std::string path = fullPath(name);
    if (path.empty()) {
        logWarning("Files: \"%s\" not found", name.c_str());
        return "";
    }
    if (!readWhole(path, out)) {
        logError("Files: \"%s\" unreadable: %s", path.c_str(), std::strerror(errno));
        return "";
    }
    return out;
}

bool Files::readBytes(const std::string& name, std::vector<unsigned char>& out) const {
    out.clear();
    // A full path (what the texture loader has already looked up) is opened as it is.
    if (!name.empty() && name[0] == '/' && readWhole(name, out)) return true;
    std::string path = fullPath(name);
    if (path.empty()) {
        logWarning("Files: \"%s\" not found", name.c_str());
        return false;
    }
    if (!readWhole(path, out)) {
        logError("Files: \"%s\" unreadable: %s", path.c_str(), std::strerror(errno));
        out.clear();
        return false;
    }
    return true;
}

bool Files::writeBytes(const std::string& fullPath, const void* data, std::size_t size) const {
    if (fullPath.empty()) {
        logWarning("Files: write without a file name skipped");
        return false;
    }
    std::string path = fullPath[0] == '/' ? fullPath : writablePath() + fullPath;
    std::string error;
    if (!writeFileAtomically(path, data, size, true, &error)) {
        logError("Files: writing \"%s\" failed (%s)", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

std::string Files::writablePath() const {
    if (!makeFolders(writable_))
        logError("Files: writable folder \"%s\" cannot be created", writable_.c_str());
    return writable_;
}

void Files::setWritablePath(const std::string& dir) {
    writable_ = dir.empty() ? defaultWritable() : withSlash(absolute(dir));
}

void Files::reset() {
    searchPaths_.clear();
}

}  // namespace e2d
