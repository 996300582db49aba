/*
 * Puts new content in place by filling a temporary file beside the target and renaming it over the
 * old one, and clears away such files when an earlier writer died half way. Both halves rest on
 * one naming scheme, the mark followed by a process id, so the cleaner can tell from a name alone
 * whose file it is. Errors travel through errno: a failing step saves it across its cleanup,
 * restores it, and lets fail turn it into text.
 */
#include "engine/storage/AtomicWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace e2d {

namespace {
// "a.txt" gives ".", "/a.txt" gives "/" and "/d/a.txt" gives "/d". The root has its own case
// because cutting at position 0 would leave an empty folder name.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Reads errno, so a caller that closes or unlinks first must put the old value back. The constant
// false lets callers return the result directly.
bool fail(std::string* error, const std::string& step) {
    if (error) *error = step + ": " + std::strerror(errno);
    return false;
}

const char kTemporaryMark[] = ".tmp-";

// Another process that still runs may be writing its temporary file right now.
bool runsElsewhere(long pid) {
    // kill treats zero and negative numbers as process groups, so they are turned away before the
    // call.
    if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
    // Signal 0 delivers nothing and just tests for existence; EPERM means the process exists but
    // may not be signalled by us.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool writeAll(int fd, const unsigned char* p, std::size_t n) {
    while (n > 0) {
        // write may take fewer bytes than asked, so the pointer and the remaining count advance by
        // what it took.
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}
}  // namespace

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, bool sync,
                         std::string* error) {
    if (path.empty() || path.back() == '/') {
        errno = EINVAL;
        return fail(error, "no file name");
    }
    // One temporary name per process: two processes flushing the same file never mix their bytes.
    std::string tmp = temporaryFileFor(path, static_cast<long>(::getpid()));
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, "create " + tmp);
    bool ok = writeAll(fd, static_cast<const unsigned char*>(data), size);
    if (!ok) {
        int e = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        errno = e;
        return fail(error, "write " + tmp);
    }
    // Syncing must come before the rename, or a power loss could leave the final name pointing at
    // data that never reached the disk.
    if (sync && ::fsync(fd) != 0) {
        int e = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        errno = e;
        return fail(error, "fsync " + tmp);
    }
    if (::close(fd) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        errno = e;
        return fail(error, "close " + tmp);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        errno = e;
        return fail(error, "rename over " + path);
    }
    if (sync) {
        // The rename itself is only durable once the folder's entry is on disk.
        int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) return fail(error, "open folder of " + path);
        int r = ::fsync(dir);
        int e = errno;
        ::close(dir);
        errno = e;
        if (r != 0) return fail(error, "fsync folder of " + path);
    }
    return true;
}

std::string temporaryFileFor(const std::string& path, long pid) {
    return path + kTemporaryMark + std::to_string(pid);
}

int removeLeftTemporaryFiles(const std::string& path) {
    const std::string folder = folderOf(path);
    const std::size_t slash = path.find_last_of('/');
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + kTemporaryMark;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        // Eighteen digits fit a 64-bit long, so strtol cannot overflow there.
        if (digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        if (runsElsewhere(std::strtol(digits.c_str(), nullptr, 10))) continue;
        const std::string full = folder + "/" + name;
        struct stat st {};
        // lstat does not follow links, so a symbolic link with a matching name is left alone.
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(full.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace e2d
