#pragma once
// The engine's printf-style log (one line per call) at three levels, and the platform log with a
// tag. Both are kept in memory for tests and echoed to standard error unless E2D_LOG_ECHO=0.
//   log         what happened (info)
//   logWarning  something optional is missing or odd; the game goes on as if it were not asked for
//   logError    data the game needs is missing or broken; the game goes on without the step
// An error line calls the error hook (the test programs fail the running test in it) unless an
// ExpectErrors guard is alive: a test that feeds bad data on purpose holds one.

#include <string>
#include <vector>

namespace e2d {

enum class LogLevel { Info, Warning, Error };

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A warning said once per key and run: a missing picture or sound is named once, not every frame.
void warnOnce(const std::string& key, const char* format, ...) __attribute__((format(printf, 2, 3)));
void platformLog(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

struct PlatformLine {
    std::string tag;
    std::string text;
};

class LogCapture {
  public:
    static const std::vector<std::string>& lines();
    static const std::vector<PlatformLine>& platformLines();
    // The level of each of lines(), index for index.
    static const std::vector<LogLevel>& levels();
    static bool contains(const std::string& fragment);
    static int count(const std::string& fragment);
    static void clear();
    static void setEcho(bool on);
    // Called with each error line no ExpectErrors guard covers.
    using ErrorHook = void (*)(const std::string& line);
    static void setErrorHook(ErrorHook hook);
    static ErrorHook errorHook();
    // Forgets which keys warnOnce has said (a test that boots the game twice).
    static void forgetWarnings();
};

// While one lives, error lines are expected: they are kept but do not call the error hook.
class ExpectErrors {
  public:
    ExpectErrors();
    ~ExpectErrors();
    ExpectErrors(const ExpectErrors&) = delete;
    ExpectErrors& operator=(const ExpectErrors&) = delete;
};

}  // namespace e2d
