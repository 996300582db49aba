/*
 * Calls the registered natives by name, as the shell would, and checks which notifications come
 * out. Registration happens in SetUp, so each test covers the whole way from the native's name
 * through the closure to the observer. The payload's lifetime is followed across one engine step.
 */
#include "platform/NativeCallbacks.h"

#include <gtest/gtest.h>

#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/base/Object.h"
#include "engine/scene/Engine.h"
#include "engine/shell/Shell.h"

namespace {

class NativeCallbacksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        e2d::Lifetime::endProcess();
        e2d::Notifications::instance().clearPosts();
        e2d::LogCapture::clear();
        registerShellNatives();
    }
    void TearDown() override {
        e2d::Lifetime::endProcess();
        e2d::Engine::instance().reset();
    }
};

// Counts by name in the recorded posts, so other notifications do not disturb the result.
int postsNamed(const std::string& name) {
    int n = 0;
    for (const auto& post : e2d::Notifications::instance().posts()) n += post.name == name ? 1 : 0;
    return n;
}

TEST_F(NativeCallbacksTest, WatchedVideoPostsOnce) {
    int seen = 0;
    // A non-null marker that is never dereferenced. If it started as null, the check below could
    // not tell a null payload from an observer that did not run.
    e2d::Object* payload = reinterpret_cast<e2d::Object*>(1);
    e2d::Notifications::instance().addObserver(this, "ENotify_Finish_WatchVideo", [&](e2d::Object* p) {
        ++seen;
        payload = p;
    });
    EXPECT_TRUE(e2d::Shell::instance().callNative("finishWatchView"));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(payload, nullptr);
    EXPECT_EQ(postsNamed("ENotify_Finish_WatchVideo"), 1);
    e2d::Notifications::instance().removeAllObservers(this);
}

TEST_F(NativeCallbacksTest, GiftPostsItsAmountAliveUntilTheFrameEnds) {
    // Holding a reference keeps the payload alive past the frame, so its count can still be read
    // afterwards.
    e2d::Ref<e2d::Object> kept;
    int amount = -1;
    e2d::Notifications::instance().addObserver(this, "ENotify_OfferWall_Reward", [&](e2d::Object* p) {
        auto* value = dynamic_cast<e2d::IntValue*>(p);
        ASSERT_NE(value, nullptr);
        amount = value->value();
        kept = p;
    });
    EXPECT_TRUE(e2d::Shell::instance().callNative("finishgift", {e2d::ShellValue::ofInt(5)}));
    EXPECT_EQ(amount, 5);
    ASSERT_EQ(postsNamed("ENotify_OfferWall_Reward"), 1);
    EXPECT_TRUE(e2d::Notifications::instance().posts().back().hasInt);
    EXPECT_EQ(e2d::Notifications::instance().posts().back().intValue, 5);
    EXPECT_EQ(e2d::LogCapture::count("*******finishgift******"), 1);

    // The frame's autorelease pool holds the other reference; the end of the frame lets it go.
    EXPECT_EQ(kept->referenceCount(), 2u);
    // One step ends the frame and drains the pool: the count falls from 2 to 1, leaving just the
    // reference in kept.
    e2d::Engine::instance().step(1.0f / 60);
    EXPECT_EQ(kept->referenceCount(), 1u);
    e2d::Notifications::instance().removeAllObservers(this);
}

// Covers a missing argument and one of the wrong kind; the text "5" is not converted to the number
// 5.
TEST_F(NativeCallbacksTest, AGiftWithoutItsIntegerPostsNothing) {
    EXPECT_FALSE(e2d::Shell::instance().callNative("finishgift"));
    EXPECT_FALSE(e2d::Shell::instance().callNative("finishgift", {e2d::ShellValue::ofString("5")}));
    EXPECT_EQ(postsNamed("ENotify_OfferWall_Reward"), 0);
}

}  // namespace
