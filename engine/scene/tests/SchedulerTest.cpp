// When timers fire, frame by frame, at 60 frames a second.

#include <functional>
#include <vector>

#include "CoreFixture.h"

namespace {

using namespace core_test;

// What a case's timers saw: the frame of each call and the seconds it was given.
struct Calls {
    // The two lists grow together, one entry per call. Frames count from 1, so a call in the first
    // frame is noted as 1.
    std::vector<unsigned long> frames;
    std::vector<float> since;
    // The function holds a pointer to this object, which must stay in place while timers can fire.
    // Several timers may record into the same object; their calls are then mixed in firing order.
    e2d::TimerFn record() {
        return [this](float dt) {
            frames.push_back(e2d::Engine::instance().frames());
            since.push_back(dt);
        };
    }
};

struct Case {
    const char* name;
    // Schedules (and steps, when the case needs odd frames); the table then steps the rest.
    std::function<void(e2d::Node* node, Calls& calls)> run;
    // The total includes frames that run has stepped itself, because the table steps until the
    // engine's own counter reaches this number.
    unsigned long framesTotal;
    std::vector<unsigned long> expected;
    std::vector<float> since;  // checked when given
};

// Only its address is used. With the key it identifies a callback that belongs to no node.
int gTarget;  // an arbitrary target for keyed engine callbacks

// Unschedules itself in its callback and schedules itself again, until frame 60.
void scheduleAgainAndAgain(e2d::Node* n, const e2d::TimerFn& rec) {
    // Captures are by value, so each new timer carries its own recorder. With 0.5 s the calls come
    // in frames 30 and 60; at 60 the condition fails and the chain ends.
    n->schedule(
        [n, rec](float dt) {
            rec(dt);
            // The callback goes on using n and rec after this line, so the scheduler must keep a
            // function alive until it returns, even when its timer has been removed.
            n->unschedule("tick");
            if (e2d::Engine::instance().frames() < 60) scheduleAgainAndAgain(n, rec);
        },
        0.5f, "tick");
}

const Case kCases[] = {
    {"the first call of an interval comes one interval after scheduling",
     [](e2d::Node* n, Calls& c) { n->schedule(c.record(), 1.0f, "tick"); },
     130,
     {60, 120},
     {}},
    {"re-scheduling a running timer changes nothing",
     [](e2d::Node* n, Calls& c) {
         n->schedule(c.record(), 1.0f, "tick");
         // After this half second 30 more frames are due, which gives frame 31 and then 91. Had
         // the 0.25 s below taken effect, the calls would come closer together.
         e2d::Engine::instance().step(kFrame * 30);  // frame 1 counts as half a second
         n->schedule(c.record(), 0.25f, "tick");
         EXPECT_EQ(e2d::Engine::instance().scheduler().count("tick"), 1u);
     },
     100,
     {31, 91},
     {}},
    {"a timer unscheduling itself inside its callback is not called again",
     [](e2d::Node* n, Calls& c) {
         auto rec = c.record();
         n->schedule(
             [n, rec](float dt) {
                 rec(dt);
                 n->unschedule("tick");
                 EXPECT_FALSE(n->isScheduled("tick"));
             },
             0.5f, "tick");
     },
     120,
     {30},
     {}},
    {"a timer unscheduled and scheduled again inside its callback starts over from the next frame",
     [](e2d::Node* n, Calls& c) { scheduleAgainAndAgain(n, c.record()); },
     150,
     {30, 60},
     {}},
    {"two keyed registrations in one frame give one call, with the later interval",
     [](e2d::Node*, Calls& c) {
         auto& s = e2d::Engine::instance().scheduler();
         s.schedule(c.record(), &gTarget, 0.02f, 0, 0, false, "clear");
         // 0.05 s is due in frame 3, while the first registration's 0.02 s would have been due in
         // frame 2. The single call in frame 3 shows that the later one replaced it.
         s.schedule(c.record(), &gTarget, 0.05f, 0, 0, false, "clear");
         EXPECT_EQ(s.count("clear"), 1u);
     },
     30,
     {3},
     {}},
    {"a keyed registration after the first one fired makes a second call",
     [](e2d::Node*, Calls& c) {
         auto& s = e2d::Engine::instance().scheduler();
         s.schedule(c.record(), &gTarget, 0.02f, 0, 0, false, "clear");
         for (int i = 0; i < 5; ++i) e2d::Engine::instance().step(kFrame);
         // The first call came in frame 2, so nothing is left to replace. This registration is
         // made after frame 5 and is due two frames later, in frame 7.
         s.schedule(c.record(), &gTarget, 0.02f, 0, 0, false, "clear");
     },
     30,
     {2, 7},
     {}},
    {"a long frame gives one late call, and the next comes a full interval later",
     [](e2d::Node* n, Calls& c) {
         n->schedule(c.record(), 1.0f, "tick");
         // 2.5 s cover two whole intervals, but only one call is made. The excess of 1.5 s is not
         // carried over: the next call comes 60 frames later, in frame 61.
         e2d::Engine::instance().step(2.5f);
     },
     61,
     {1, 61},
     {2.5f, 1.0f}},
    {"what a frame runs past the due time counts towards the next call",
     [](e2d::Node* n, Calls& c) {
         n->schedule(c.record(), 1.0f, "tick");
         // Here the excess of 0.5 s is less than an interval and is kept, so 30 frames are enough
         // for the next call, in frame 31. It is given the 0.5 s that really passed.
         e2d::Engine::instance().step(1.5f);
     },
     61,
     {1, 31},
     {1.5f, 0.5f}},
    {"an interval of 0 calls every frame with the frame time",
     [](e2d::Node* n, Calls& c) { n->schedule(c.record(), 0, "tick"); },
     3,
     {1, 2, 3},
     {kFrame, kFrame, kFrame}},
    {"a once schedule runs once after its delay",
     [](e2d::Node* n, Calls& c) { n->scheduleOnce(c.record(), 0.5f, "once"); },
     120,
     {30},
     {0.5f}},
    {"a once schedule without delay runs in the next frame",
     [](e2d::Node* n, Calls& c) { n->scheduleOnce(c.record(), 0, "once"); },
     10,
     {1},
     {}},
    {"a delay comes before the first call, then the interval, for the repeats asked",
     [](e2d::Node* n, Calls& c) { n->schedule(c.record(), 1.0f, 2, 0.5f, "tick"); },
     300,
     {30, 90, 150},
     {}},
    {"a timer made inside another's callback waits for the next frame",
     [](e2d::Node* n, Calls& c) {
         // The recorder is made first and copied into the inner callback, so the late timer does
         // not depend on the one that created it.
         auto rec = c.record();
         n->scheduleOnce([n, rec](float) { n->schedule(rec, 0, "late"); }, 0, "first");
     },
     3,
     {2, 3},
     {}},
    {"a timer made during the action pass counts from the next frame",
     [](e2d::Node* n, Calls& c) {
         // Frame 1 is not counted although its timers run after its actions, so the 30 frames end
         // in frame 31 and not 30.
         auto rec = c.record();
         // The action fires in frame 1, before that frame's timers.
         n->runAction(CallNow::create([n, rec] { n->scheduleOnce(rec, 0.5f, "late"); }));
     },
     120,
     {31},
     {0.5f}},
    {"an every-frame timer made during the action pass is first called in the next frame",
     [](e2d::Node* n, Calls& c) {
         auto rec = c.record();
         n->runAction(CallNow::create([n, rec] { n->schedule(rec, 0, "late"); }));
     },
     3,
     {2, 3},
     {kFrame, kFrame}},
    {"a keyed callback made during the action pass counts from the next frame",
     [](e2d::Node* n, Calls& c) {
         // 0.02 s need two frames, counted from frame 2, so the call comes in frame 3.
         auto rec = c.record();
         n->runAction(CallNow::create([rec] {
             e2d::Engine::instance().scheduler().schedule(rec, &gTarget, 0.02f, 0, 0, false, "clear");
         }));
     },
     30,
     {3},
     {}},
    {"a keyed callback runs while the scenes are switched under it",
     [](e2d::Node*, Calls& c) {
         auto& e = e2d::Engine::instance();
         e.scheduler().schedule(c.record(), &gTarget, 0.5f, 0, 0, false, "clear");
         // The new scene covers the node's scene at the end of frame 1. The callback is bound to
         // gTarget and to no scene, so its half second runs on to frame 30.
         e.pushScene(e2d::Scene::create());
     },
     40,
     {30},
     {}},
    {"a node's timer waits until the node is on the stage",
     [](e2d::Node* n, Calls& c) {
         // Taking the node off its parent would otherwise drop the reference that keeps it alive.
         e2d::Ref<e2d::Node> keep(n);
         n->removeFromParent(false);
         n->schedule(c.record(), 0.5f, "tick");
         // These 100 frames must not count. The node is added back after frame 100, and its 30
         // frames end in frame 130.
         for (int i = 0; i < 100; ++i) e2d::Engine::instance().step(kFrame);
         e2d::Engine::instance().runningScene()->addChild(n);
     },
     130,
     {130},
     {0.5f}},
};

class SchedulerTable : public CoreFixture {};

TEST_F(SchedulerTable, TimersFireOnTheFramesTheRulesSay) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Puts the frame count back to 0, which the expected frame numbers need, and clears
        // callbacks on gTarget that belong to no scene.
        engine().reset();
        scene_ = e2d::Scene::create();
        engine().runFirst(scene_);
        engine().applyPendingSwitch();
        e2d::Node* node = addNode();
        Calls calls;
        c.run(node, calls);
        while (engine().frames() < c.framesTotal) engine().step(kFrame);
        EXPECT_EQ(calls.frames, c.expected);
        if (!c.since.empty()) {
            // Ends the test when the sizes differ, because the loop indexes both lists.
            ASSERT_EQ(calls.since.size(), c.since.size());
            for (std::size_t i = 0; i < c.since.size(); ++i)
                EXPECT_NEAR(calls.since[i], c.since[i], 1e-4) << i;
        }
    }
}

TEST_F(SchedulerTable, NegativeTimesCountAsZeroWithALogLine) {
    e2d::Node* node = addNode();
    Calls calls;
    node->schedule(calls.record(), -1.0f, "tick");
    node->scheduleOnce(calls.record(), -2.0f, "once");
    EXPECT_TRUE(e2d::LogCapture::contains("interval -1"));
    EXPECT_TRUE(e2d::LogCapture::contains("delay -2"));
    steps(2);
    // The timer with interval 0 fires in frames 1 and 2, and the one without delay once in frame
    // 1. Both record into the same list.
    EXPECT_EQ(calls.frames, (std::vector<unsigned long>{1, 1, 2}));
}

TEST_F(SchedulerTable, ATimerThatDestroysItsNodeFinishesSafelyAndNeverRunsAgain) {
    bool gone = false;
    auto* node = ProbeLayer::create("n");
    node->reportGone(&gone);
    scene_->addChild(node);
    // From here the parent is the node's only owner, so removing it inside the callback would
    // destroy it there unless the scheduler holds on to it for the call.
    e2d::AutoreleasePool::drain();
    int calls = 0, siblingCalls = 0;
    node->schedule(
        [node, &calls, &gone](float) {
            ++calls;
            node->removeFromParent();
            EXPECT_FALSE(gone) << "destroyed inside its own callback";
            EXPECT_FALSE(node->isRunning());  // touching it here must be safe
        },
        0, "tick");
    // Due in the same frame but after "tick", so by its turn the node has already left the stage
    // and the call must be skipped.
    node->schedule([&](float) { ++siblingCalls; }, 0, "other");
    steps(3);
    EXPECT_TRUE(gone);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(siblingCalls, 0) << "a timer of the destroyed node ran after it";
    EXPECT_TRUE(engine().scheduler().timers().empty());
}

TEST_F(SchedulerTable, UnschedulingAnotherNodesTimerInsideACallbackSkipsItThisFrame) {
    e2d::Node* a = addNode();
    e2d::Node* b = addNode();
    int bCalls = 0;
    // a is scheduled first and runs first. When its callback clears b's timers, b's one is already
    // due in this frame and must still be passed over.
    a->schedule([b](float) { b->unscheduleAll(); }, 0, "a");
    b->schedule([&](float) { ++bCalls; }, 0, "b");
    steps(2);
    EXPECT_EQ(bCalls, 0);
}

}  // namespace
