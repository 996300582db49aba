/*
 * Pins down how the shared notification centre registers observers, delivers posts and records
 * them, above all when handlers change the centre in the middle of a post. Handlers append to a
 * list of calls, so a test compares the exact sequence heard. The centre is a single instance for
 * the process, so the fixture resets it on both sides of every test. Handlers capture the test's
 * locals by reference and must not outlive it.
 */
#include "engine/base/Notifications.h"

#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/base/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using e2d::Notifications;

class NotificationsTest : public ::testing::Test {
  protected:
    void SetUp() override { centre().reset(); }
    void TearDown() override {
        centre().reset();
        // Frees autoreleased payloads within the test that made them.
        e2d::AutoreleasePool::drain();
    }
    static Notifications& centre() { return Notifications::instance(); }
    std::vector<std::string> calls_;
    // Their addresses tell the observers apart; the values are never read.
    int a_ = 0, b_ = 0, c_ = 0;  // observer identities
};

TEST_F(NotificationsTest, EveryObserverOfANameGetsEachPostInRegistrationOrder) {
    centre().addObserver(&a_, "N", [&](e2d::Object*) { calls_.push_back("a"); });
    centre().addObserver(&b_, "N", [&](e2d::Object*) { calls_.push_back("b"); });
    centre().addObserver(&c_, "Other", [&](e2d::Object*) { calls_.push_back("c"); });
    centre().post("N");
    centre().post("N");
    // Both posts reach a before b, and the observer of the other name hears neither.
    EXPECT_EQ(calls_, (std::vector<std::string>{"a", "b", "a", "b"}));
    EXPECT_EQ(centre().observerCount("N"), 2u);
    EXPECT_EQ(centre().observerCount("Other"), 1u);
    EXPECT_EQ(centre().observerCount("Nobody"), 0u);
}

TEST_F(NotificationsTest, AddingTheSamePairTwiceKeepsOneAndOneObserverMayWatchSeveralNames) {
    centre().addObserver(&a_, "N", [&](e2d::Object*) { calls_.push_back("first"); });
    // An observer and name that are already paired keep the first handler; the second one is
    // discarded, not swapped in.
    centre().addObserver(&a_, "N", [&](e2d::Object*) { calls_.push_back("second"); });
    centre().addObserver(&a_, "M", [&](e2d::Object*) { calls_.push_back("m"); });
    centre().post("N");
    centre().post("M");
    EXPECT_EQ(calls_, (std::vector<std::string>{"first", "m"}));

    // Takes away one pairing: the same observer still hears M.
    centre().removeObserver(&a_, "N");
    centre().post("N");
    centre().post("M");
    EXPECT_EQ(calls_, (std::vector<std::string>{"first", "m", "m"}));

    centre().removeAllObservers(&a_);
    EXPECT_EQ(centre().observerCount("M"), 0u);
}

// A form closed by an earlier handler of the same post must not be called any more.
TEST_F(NotificationsTest, ObserverRemovedByAnEarlierHandlerIsNotCalled) {
    centre().addObserver(&a_, "N", [&](e2d::Object*) {
        calls_.push_back("a");
        // b is already due to hear this post, so the centre has to check that an observer is still
        // registered just before calling it.
        centre().removeAllObservers(&b_);
    });
    centre().addObserver(&b_, "N", [&](e2d::Object*) { calls_.push_back("b"); });
    centre().addObserver(&c_, "N", [&](e2d::Object*) { calls_.push_back("c"); });
    centre().post("N");
    EXPECT_EQ(calls_, (std::vector<std::string>{"a", "c"}));
}

TEST_F(NotificationsTest, ChangesDuringAPostFollowTheSnapshot) {
    // The first handler changes the observers; the snapshot decides who hears this post.
    centre().addObserver(&a_, "N", [&](e2d::Object*) {
        calls_.push_back("a");
        // Were this one called during the running post, the first comparison would end in c-late.
        centre().addObserver(&c_, "N", [&](e2d::Object*) { calls_.push_back("c-late"); });
        // The centre must keep this handler's function alive until it returns, although its
        // registration is gone.
        centre().removeObserver(&a_, "N");  // removes itself while running
    });
    centre().addObserver(&b_, "N", [&](e2d::Object*) { calls_.push_back("b"); });
    centre().post("N");
    EXPECT_EQ(calls_, (std::vector<std::string>{"a", "b"})) << "an observer added during a post waits";
    calls_.clear();
    centre().post("N");
    EXPECT_EQ(calls_, (std::vector<std::string>{"b", "c-late"})) << "the late observer hears the next post";
}

TEST_F(NotificationsTest, HandlersMayPostAgain) {
    centre().addObserver(&a_, "Outer", [&](e2d::Object*) {
        calls_.push_back("outer-start");
        // A nested post runs to its end before this handler goes on, and the outer post then
        // continues with its next observer.
        centre().post("Inner");
        calls_.push_back("outer-end");
    });
    centre().addObserver(&b_, "Inner", [&](e2d::Object*) { calls_.push_back("inner"); });
    centre().addObserver(&c_, "Outer", [&](e2d::Object*) { calls_.push_back("outer-2"); });
    centre().post("Outer");
    EXPECT_EQ(calls_, (std::vector<std::string>{"outer-start", "inner", "outer-end", "outer-2"}));
    ASSERT_EQ(centre().posts().size(), 2u);
    // A post is recorded before its handlers run, so Outer comes ahead of the Inner it causes.
    EXPECT_EQ(centre().posts()[0].name, "Outer");
    EXPECT_EQ(centre().posts()[1].name, "Inner");
}

// Reports its own destruction through the caller's flag, which has to outlive the object.
struct Probe : e2d::Object {
    explicit Probe(bool* gone) : gone_(gone) {}
    ~Probe() override { *gone_ = true; }
    bool* gone_;
};

TEST_F(NotificationsTest, PayloadStaysAliveForTheWholePost) {
    bool gone = false;
    auto* p = new Probe(&gone);  // the poster's only reference
    bool aliveInSecond = false;
    // The post must hold a reference of its own, or the second handler would be given a destroyed
    // object.
    centre().addObserver(&a_, "N", [&](e2d::Object* o) { o->release(); });  // drops the last outside ref
    centre().addObserver(&b_, "N", [&](e2d::Object*) { aliveInSecond = !gone; });
    centre().post("N", p);
    EXPECT_TRUE(aliveInSecond);
    // The pool has not been drained here, so the post gives up its reference when it ends, and the
    // record of posts keeps none.
    EXPECT_TRUE(gone);
}

TEST_F(NotificationsTest, IntegerPayloadIsLoggedAndLivesToTheEndOfTheFrame) {
    e2d::IntValue* seen = nullptr;
    // The pointer is kept without a reference, so it may be read until the pool drains and no
    // later.
    centre().addObserver(&a_, "Gift", [&](e2d::Object* o) { seen = dynamic_cast<e2d::IntValue*>(o); });
    centre().post("Gift", e2d::IntValue::create(5));
    centre().post("Plain");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->value(), 5) << "still readable after the post, before the pool drains";
    ASSERT_EQ(centre().posts().size(), 2u);
    EXPECT_TRUE(centre().posts()[0].hasInt);
    // The record carries the number itself and can be checked without the payload object.
    EXPECT_EQ(centre().posts()[0].intValue, 5);
    EXPECT_FALSE(centre().posts()[1].hasInt);
    centre().clearPosts();
    EXPECT_TRUE(centre().posts().empty());
}

TEST_F(NotificationsTest, ResetDuringAPostStopsTheRestAndProcessEndDropsObservers) {
    centre().addObserver(&a_, "N", [&](e2d::Object*) {
        calls_.push_back("a");
        // With every registration gone, b fails the same check as an observer removed by name.
        centre().reset();
    });
    centre().addObserver(&b_, "N", [&](e2d::Object*) { calls_.push_back("b"); });
    centre().post("N");
    EXPECT_EQ(calls_, (std::vector<std::string>{"a"}));

    centre().addObserver(&a_, "N", [&](e2d::Object*) { calls_.push_back("again"); });
    // Ending the process empties both the observers and the record of posts.
    e2d::Lifetime::endProcess();
    EXPECT_EQ(centre().observerCount("N"), 0u);
    EXPECT_TRUE(centre().posts().empty());
    // The next process registers again, so a second restart also clears.
    centre().addObserver(&a_, "N", [&](e2d::Object*) {});
    e2d::Lifetime::endProcess();
    // Passes only if the clean-up runs at each process end, not just at the first.
    EXPECT_EQ(centre().observerCount("N"), 0u);
}

TEST_F(NotificationsTest, ObserverWithoutAHandlerIsSkippedWithALogLine) {
    e2d::LogCapture::clear();
    // An empty handler is refused at registration, so a later post never meets one.
    centre().addObserver(&a_, "N", nullptr);
    EXPECT_EQ(centre().observerCount("N"), 0u);
    EXPECT_TRUE(e2d::LogCapture::contains("without a handler"));
    centre().post("N");  // nothing to call, no crash
}

}  // namespace
