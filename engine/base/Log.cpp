#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace e2d {

namespace {
struct State {
    std::vector<std::string> lines;
    std::vector<PlatformLine> platform;
    bool echo;
    State() {
        const char* e = std::getenv("E2D_LOG_ECHO");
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
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return std::string();
    std::string out(static_cast<std::size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}
template <class V>
void keep(V& v) {
    if (v.size() > kMaxLines) v.erase(v.begin(), v.begin() + static_cast<long>(v.size() - kMaxLines / 2));
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatArgs(format, args);
    va_end(args);
    State& s = state();
    if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
    s.lines.push_back(std::move(line));
    keep(s.lines);
}

void platformLog(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatArgs(format, args);
    va_end(args);
    State& s = state();
    if (s.echo) std::fprintf(stderr, "[%s] %s\n", tag, line.c_str());
    s.platform.push_back({tag, std::move(line)});
    keep(s.platform);
}

const std::vector<std::string>& LogCapture::lines() {
    return state().lines;
}
const std::vector<PlatformLine>& LogCapture::platformLines() {
    return state().platform;
}
bool LogCapture::contains(const std::string& fragment) {
    return count(fragment) > 0;
}
int LogCapture::count(const std::string& fragment) {
    int n = 0;
    for (auto& l : state().lines)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}
void LogCapture::clear() {
    state().lines.clear();
    state().platform.clear();
}
void LogCapture::setEcho(bool on) {
    state().echo = on;
}

}  // namespace e2d
