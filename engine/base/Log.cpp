/*
 * Formats printf-style messages and keeps them in memory, echoing them to standard error while
 * echo is on. The levelled functions and warnOnce() finish their text first and hand it to
 * write(), which stores it and may call the error hook; platformLog() fills a separate list.
 * LogCapture reads and resets what was stored, and ExpectErrors moves the counter that write()
 * checks before it picks the hook.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace e2d {

namespace {
struct State {
    std::mutex mutex;  // lines may come from the shell's threads
    std::vector<std::string> lines;
    std::vector<LogLevel> levels;
    std::vector<PlatformLine> platform;
    // Keys warnOnce() has used. LogCapture::clear() leaves them, so emptying the log does not make
    // a warning repeat.
    std::set<std::string> warned;
    LogCapture::ErrorHook errorHook = nullptr;
    // A count rather than a flag, so guards can nest: the hook works again only when the last one
    // is gone.
    int expecting = 0;
    bool echo;
    State() {
        const char* e = std::getenv("E2D_LOG_ECHO");
        // Echo stays on when the variable is unset or holds anything but exactly "0". It is read
        // once, when the state is first used.
        echo = !(e && std::strcmp(e, "0") == 0);
    }
};
State& state() {
    static State s;
    return s;
}
// The log keeps the newest lines only, so a long run cannot grow it without end.
constexpr std::size_t kMaxLines = 20000;

std::string formatArgs(const char* format, va_list args) {
    va_list copy;
    // A va_list cannot be reused after vsnprintf has walked it, so the measuring pass takes a copy
    // and leaves args for the real one.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return std::string();
    std::string out(static_cast<std::size_t>(n), '\0');
    // The extra byte is for the terminator: a 5-character result needs a limit of 6, or its last
    // character would be cut.
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}
template <class V>
void keep(V& v) {
    // Trims to half the limit, not to the limit: at 20001 entries the oldest 10001 go and 10000
    // stay. The costly erase at the front then happens once in about 10000 lines instead of on
    // each one.
    if (v.size() > kMaxLines) v.erase(v.begin(), v.begin() + static_cast<long>(v.size() - kMaxLines / 2));
}

void write(LogLevel level, std::string line) {
    State& s = state();
    LogCapture::ErrorHook hook = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Indexed by the level's number, so the order must follow the LogLevel enum.
        static const char* const kPrefix[] = {"", "warning: ", "error: "};
        if (s.echo) std::fprintf(stderr, "%s%s\n", kPrefix[static_cast<int>(level)], line.c_str());
        if (level == LogLevel::Error && s.expecting == 0) hook = s.errorHook;
        s.lines.push_back(line);
        s.levels.push_back(level);
        // Both vectors grow and are trimmed together under one lock, so they cut at the same place
        // and levels() still matches lines() index for index.
        keep(s.lines);
        keep(s.levels);
    }
    if (hook) hook(line);  // outside the lock: the hook may log
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatArgs(format, args);
    va_end(args);
    write(LogLevel::Info, std::move(line));
}

void logWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatArgs(format, args);
    va_end(args);
    write(LogLevel::Warning, std::move(line));
}

void logError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatArgs(format, args);
    va_end(args);
    write(LogLevel::Error, std::move(line));
}

void warnOnce(const std::string& key, const char* format, ...) {
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        // The insert tests and marks the key in one step, so two threads with the same key cannot
        // both go on. The lock ends with this block because write() takes the same mutex, which is
        // not recursive.
        if (!s.warned.insert(key).second) return;
    }
    va_list args;
    va_start(args, format);
    std::string line = formatArgs(format, args);
    va_end(args);
    write(LogLevel::Warning, std::move(line));
}

void platformLog(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatArgs(format, args);
    va_end(args);
    // This path bypasses write(), so platform lines have no level, never reach the error hook and
    // are not found by contains() or count().
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.echo) std::fprintf(stderr, "[%s] %s\n", tag, line.c_str());
    s.platform.push_back({tag, std::move(line)});
    keep(s.platform);
}

const std::vector<std::string>& LogCapture::lines() {
    return state().lines;
}
const std::vector<LogLevel>& LogCapture::levels() {
    return state().levels;
}
const std::vector<PlatformLine>& LogCapture::platformLines() {
    return state().platform;
}
bool LogCapture::contains(const std::string& fragment) {
    return count(fragment) > 0;
}
// Counts lines, not occurrences: a line holding the fragment twice adds one.
int LogCapture::count(const std::string& fragment) {
    int n = 0;
    for (auto& l : state().lines)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}
// Echo, the error hook and live ExpectErrors guards are unaffected.
void LogCapture::clear() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lines.clear();
    s.levels.clear();
    s.platform.clear();
}
void LogCapture::setEcho(bool on) {
    state().echo = on;
}
void LogCapture::setErrorHook(ErrorHook hook) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.errorHook = hook;
}
LogCapture::ErrorHook LogCapture::errorHook() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.errorHook;
}
void LogCapture::forgetWarnings() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.warned.clear();
}

ExpectErrors::ExpectErrors() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.expecting;
}
ExpectErrors::~ExpectErrors() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    --s.expecting;
}

}  // namespace e2d
