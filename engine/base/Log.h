#pragma once
// The engine's printf-style log (one line per call, no levels) and the platform log with a tag.
// Both are kept in memory for tests and echoed to standard error unless E2D_LOG_ECHO=0.

#include <string>
#include <vector>

namespace e2d {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void platformLog(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

struct PlatformLine {
    std::string tag;
    std::string text;
};

class LogCapture {
  public:
    static const std::vector<std::string>& lines();
    static const std::vector<PlatformLine>& platformLines();
    static bool contains(const std::string& fragment);
    static int count(const std::string& fragment);
    static void clear();
    static void setEcho(bool on);
};

}  // namespace e2d
