/*
 * Checks how log lines are captured by level, which of them reach the error hook, and how repeated
 * warnings are held back. The fixture clears the capture and the warning keys, then installs a
 * hook that stores what it hears in a static list the tests compare with.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace {

std::vector<std::string>& heard() {
    static std::vector<std::string> lines;
    return lines;
}
void remember(const std::string& line) {
    heard().push_back(line);
}

// Swaps the test programs' own hook for one that only listens, and puts theirs back.
class LogLevels : public ::testing::Test {
  protected:
    // The saved hook was read when the fixture was constructed, before this replaces it.
    void SetUp() override {
        e2d::LogCapture::clear();
        e2d::LogCapture::forgetWarnings();
        heard().clear();
        e2d::LogCapture::setErrorHook(&remember);
    }
    void TearDown() override { e2d::LogCapture::setErrorHook(saved_); }

  private:
    e2d::LogCapture::ErrorHook saved_ = e2d::LogCapture::errorHook();
};

TEST_F(LogLevels, EachLineKeepsItsLevelAndOnlyErrorsReachTheHook) {
    e2d::log("plain %d", 1);
    e2d::logWarning("odd %d", 2);
    e2d::logError("broken %d", 3);
    ASSERT_EQ(e2d::LogCapture::lines(), (std::vector<std::string>{"plain 1", "odd 2", "broken 3"}));
    EXPECT_EQ(
        e2d::LogCapture::levels(),
        (std::vector<e2d::LogLevel>{e2d::LogLevel::Info, e2d::LogLevel::Warning, e2d::LogLevel::Error}));
    EXPECT_EQ(heard(), std::vector<std::string>{"broken 3"});
}

TEST_F(LogLevels, ExpectedErrorsAreKeptButNotReportedAndTheGuardsNest) {
    {
        e2d::ExpectErrors outer;
        {
            // The end of the inner guard must not turn reporting back on while the outer one still
            // stands.
            e2d::ExpectErrors inner;
            e2d::logError("inside both");
        }
        e2d::logError("inside the outer");
    }
    e2d::logError("after both");
    EXPECT_EQ(e2d::LogCapture::count("inside"), 2);
    EXPECT_EQ(heard(), std::vector<std::string>{"after both"});
}

TEST_F(LogLevels, AWarningOnceIsSaidOncePerKeyUntilForgotten) {
    // The first argument is the key: three calls for a.png and one for b.png leave two lines.
    for (int i = 0; i < 3; ++i) e2d::warnOnce("imgs/a.png", "no picture %s", "imgs/a.png");
    e2d::warnOnce("imgs/b.png", "no picture %s", "imgs/b.png");
    EXPECT_EQ(e2d::LogCapture::count("no picture"), 2);
    e2d::LogCapture::forgetWarnings();
    e2d::warnOnce("imgs/a.png", "no picture %s", "imgs/a.png");
    // One line from before the forgetting and one after it.
    EXPECT_EQ(e2d::LogCapture::count("imgs/a.png"), 2);
}

}  // namespace
