// Callbacks that pull the ground from under themselves, and requests that make no sense: no
// crash, a defined result, a log line where something was left out.

#include <functional>
#include <string>

#include "CoreFixture.h"

namespace {

using namespace core_test;

// Counts its hooks; its stop hook can do extra work.
class HookAction : public e2d::IntervalAction {
  public:
    // lastT starts at -1, outside the 0 to 1 progress range, so an action that was never updated
    // can be told from one updated at 0.
    struct Counts {
        int starts = 0, updates = 0, stops = 0;
        float lastT = -1;
    };
    static HookAction* create(float duration, Counts* counts, std::function<void(e2d::Node*)> onStop = {}) {
        auto* a = new HookAction(counts, std::move(onStop));
        a->initDuration(duration);
        a->autorelease();
        return a;
    }
    void start(e2d::Node* target) override {
        IntervalAction::start(target);
        ++counts_->starts;
    }
    void update(float t) override {
        ++counts_->updates;
        counts_->lastT = t;
    }
    // The hook runs after the base class has stopped and still reads target(), so it gets the node
    // the action ran on.
    void stop() override {
        ++counts_->stops;
        IntervalAction::stop();
        if (onStop_) onStop_(target());
    }

  private:
    HookAction(Counts* counts, std::function<void(e2d::Node*)> onStop)
        : counts_(counts), onStop_(std::move(onStop)) {}
    // Borrowed from the test: the counts must outlive the action, stop included.
    Counts* counts_;
    std::function<void(e2d::Node*)> onStop_;
};

class BadInput : public CoreFixture {
  protected:
    // A probe on the stage held only by its parent.
    ProbeLayer* lonely(bool* gone) {
        // Draining the pool gives up the creation reference, so taking the node off its parent
        // destroys it on the spot. The flag must outlive the node, whose destructor writes to it.
        auto* n = ProbeLayer::create("n");
        n->reportGone(gone);
        scene_->addChild(n);
        e2d::AutoreleasePool::drain();
        return n;
    }
};

TEST_F(BadInput, ActionCallbacksThatEndTheirOwnNodeOrItsWork) {
    // destroyed tells whether the node is gone afterwards, timerGoesOn whether its schedule still
    // fires.
    struct Case {
        const char* name;
        std::function<void(ProbeLayer*)> inCallback;
        bool destroyed;
        bool timerGoesOn;
    };
    // Stopping the actions leaves the schedule alone, while cleanup ends both.
    const Case cases[] = {
        {"removes its node with clean-up", [](ProbeLayer* n) { n->removeFromParent(true); }, true, false},
        {"removes its node without clean-up", [](ProbeLayer* n) { n->removeFromParent(false); }, true, false},
        {"empties the whole scene", [](ProbeLayer* n) { n->parent()->removeAllChildren(); }, true, false},
        {"stops every action of its node", [](ProbeLayer* n) { n->stopAllActions(); }, false, true},
        {"cleans its node up", [](ProbeLayer* n) { n->cleanup(); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool gone = false;
        ProbeLayer* n = lonely(&gone);
        HookAction::Counts sibling;
        int laterTicks = 0;
        bool aliveInside = false;
        // Due after 3 frames of 1/60 second, which the first steps call covers. The node is read
        // again after the deed, so it has to survive until its callback returns.
        n->runAction(CallAfter::create(0.05f, [&, n] {
            c.inCallback(n);
            aliveInside = !gone && n->name() == "n";
        }));
        // Ten seconds is far more than the 63 frames stepped here, so a stop can only come from
        // the callback.
        n->runAction(HookAction::create(10, &sibling));
        // First due after about 30 frames, well after the callback in frame 3, so a tick proves
        // that the schedule outlived it.
        n->schedule([&](float) { ++laterTicks; }, 0.5f, "tick");
        steps(3);
        EXPECT_TRUE(aliveInside) << "the node went while its own callback ran";
        EXPECT_EQ(gone, c.destroyed);
        EXPECT_EQ(sibling.stops, 1) << "the node's other action was not stopped exactly once";
        int updates = sibling.updates;
        steps(60);
        EXPECT_EQ(sibling.updates, updates);
        EXPECT_EQ(laterTicks > 0, c.timerGoesOn);
        if (!gone) {
            EXPECT_EQ(n->runningActionCount(), 0u);
            // The schedule may still refer to laterTicks, so the node has to go before this
            // round's locals do.
            n->removeFromParent();
        }
    }
}

TEST_F(BadInput, ZeroAndNegativeDurationsEndInTheirFirstStepOnTheirEndValue) {
    // The last value is above zero but far shorter than a frame, so it must end like the other
    // two.
    const float durations[] = {0.0f, -1.0f, 1e-9f};
    for (float d : durations) {
        SCOPED_TRACE(d);
        e2d::Node* n = addNode();
        HookAction::Counts counts;
        n->runAction(HookAction::create(d, &counts));
        EXPECT_EQ(counts.updates, 0) << "stepped before the next frame";
        steps(1);
        EXPECT_EQ(counts.updates, 1);
        EXPECT_EQ(counts.lastT, 1.0f);
        EXPECT_EQ(counts.stops, 1);
        EXPECT_EQ(n->runningActionCount(), 0u);
    }
}

TEST_F(BadInput, AStopHookThatStartsWorkOnANodeBeingDestroyedIsStoppedToo) {
    bool gone = false;
    ProbeLayer* n = lonely(&gone);
    HookAction::Counts first, second;
    // The second action is added while the node's actions are being stopped, so a single pass over
    // a list taken beforehand would miss it. The starts check keeps the hook from starting it
    // twice.
    n->runAction(HookAction::create(10, &first, [&second](e2d::Node* target) {
        if (second.starts == 0) target->runAction(HookAction::create(10, &second));
    }));
    steps(1);
    n->removeFromParent(false);  // destroyed: the first stop hook starts the second
    EXPECT_TRUE(gone);
    EXPECT_EQ(first.stops, 1);
    EXPECT_EQ(second.starts, 1);
    EXPECT_EQ(second.stops, 1);
    // Frames after the destruction would step whatever was left behind.
    steps(2);
}

TEST_F(BadInput, AnActionAlreadyRunningElsewhereIsNotStartedAgain) {
    e2d::Node* a = addNode();
    e2d::Node* b = addNode();
    HookAction::Counts counts;
    e2d::Action* act = a->runAction(HookAction::create(1, &counts));
    b->runAction(act);
    EXPECT_TRUE(e2d::LogCapture::contains("already runs"));
    EXPECT_EQ(counts.starts, 1);
    EXPECT_EQ(b->runningActionCount(), 0u);
    // Had b taken the action as well, this one frame would update it twice.
    steps(1);
    EXPECT_EQ(counts.updates, 1) << "stepped twice a frame";
    // A null action adds nothing: the count stays at the one already running.
    a->runAction(nullptr);
    EXPECT_EQ(a->runningActionCount(), 1u);
    a->stopAllActions();  // before the counts go
}

TEST_F(BadInput, ScheduleWithoutACallbackIsIgnoredWithALogLine) {
    e2d::Node* n = addNode();
    n->schedule(e2d::TimerFn(), 1.0f, "none");
    EXPECT_FALSE(n->isScheduled("none"));
    EXPECT_TRUE(e2d::LogCapture::contains("no callback"));
    steps(2);
}

TEST_F(BadInput, ResetInTheMiddleOfAPushedStackLeavesACleanEngine) {
    e2d::Node* n = addNode();
    int calls = 0;
    n->runAction(CountAction::create(&calls));
    n->schedule([&](float) { ++calls; }, 0, "tick");
    engine().pushScene(e2d::Scene::create());
    // The frame carries out the queued push, so the reset meets two scenes, the lower one with an
    // action and a timer of its own.
    steps(1);
    // TearDown resets once more, so a reset must also work on an engine that is already empty.
    engine().reset();
    EXPECT_EQ(engine().sceneCount(), 0u);
    EXPECT_EQ(engine().runningScene(), nullptr);
    EXPECT_TRUE(engine().scheduler().timers().empty());
    EXPECT_EQ(engine().actions().targetCount(), 0u);
    EXPECT_TRUE(engine().dispatcher().listeners().empty());
    steps(2);  // a frame with no scene at all
    // With no scene left, a pop is only logged.
    engine().popScene();
    EXPECT_TRUE(e2d::LogCapture::contains("popScene"));
}

}  // namespace
