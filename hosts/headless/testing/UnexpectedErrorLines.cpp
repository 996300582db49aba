// Linked into every test program that plays the game: an error line fails the running test unless
// the test said it expects errors (an e2d::ExpectErrors guard), so a screen that quietly loses a
// layout or a table shows up as a red test rather than a line nobody reads.

#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace {

void failTheRunningTest(const std::string& line) {
    ADD_FAILURE() << "unexpected error line: " << line
                  << "\n(a test that feeds bad data on purpose holds an e2d::ExpectErrors guard)";
}

[[maybe_unused]] const bool kInstalled = [] {
    e2d::LogCapture::setErrorHook(&failTheRunningTest);
    return true;
}();

}  // namespace
