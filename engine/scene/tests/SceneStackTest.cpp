// The scene stack and the frame loop: when switches take effect, what the old and the new scene
// see, and the order of one frame.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CoreFixture.h"

namespace {

using namespace core_test;
using Journal = std::vector<std::string>;

// Fixture for tests that need named scenes and a journal of what happens to them. A test begins
// with start(), requests switches through the engine, runs frames with steps(), and compares the
// journal or the stack.
class SceneStack : public CoreFixture {
  public:
    // Entries are "+b" when a scene enters, "-a" when it exits and "~a" when it is destroyed.
    // Scenes made by scene() share this one list, so events of the old and the new scene appear in
    // their true order.
    Journal journal_;
    // The scene is only created here. Until the engine takes it, a test that runs frames in
    // between must hold it in a Ref.
    ProbeScene* scene(const std::string& name) { return ProbeScene::create(name, &journal_); }
    // A fresh stack holding only the named scene, running, with the pool drained.
    ProbeScene* start(const std::string& name) {
        // This ends whatever ran before, be it the fixture's scene or the previous case of a
        // table, and sets the frame count back to 0. Tests that compare frames() with fixed
        // numbers depend on that.
        engine().reset();
        ProbeScene* s = scene(name);
        engine().runFirst(s);
        // runFirst only asks for the scene. Applying the switch by hand makes it run without
        // spending a frame.
        engine().applyPendingSwitch();
        // Once the pool has let go, the stack owns the scene, so a later "~a" shows the moment the
        // stack drops it.
        e2d::AutoreleasePool::drain();
        // Drops the entry of this scene and anything the previous scenes wrote while they were
        // torn down.
        journal_.clear();
        return s;
    }
};

TEST_F(SceneStack, SwitchesTakeEffectAtTheEndOfTheFrameInTheirOrder) {
    struct Case {
        const char* name;
        // Makes the request between frames, so that the journal can be checked both before and
        // after the frame that applies it.
        std::function<void(SceneStack&)> request;
        Journal journal;  // the frame that applies it
        std::size_t depth;
        const char* running;
    };
    const Case cases[] = {
        {"replace: the old scene is gone before the new one enters",
         [](SceneStack& t) { t.engine().replaceScene(t.scene("b")); },
         {"-a", "~a", "+b"},
         1,
         "b"},
        {"push: the old scene exits and stays",
         [](SceneStack& t) { t.engine().pushScene(t.scene("b")); },
         {"-a", "+b"},
         2,
         "b"},
        {"push then pop in one frame: nothing happens",
         [](SceneStack& t) {
             // b goes on and off the stack before any frame ends, so it never enters. Its
             // destruction is all the journal shows, and a sees neither an exit nor a new entry.
             t.engine().pushScene(t.scene("b"));
             t.engine().popScene();
         },
         {"~b"},
         1,
         "a"},
        {"two replaces in one frame: only the last one runs",
         [](SceneStack& t) {
             t.engine().replaceScene(t.scene("b"));
             // The later request wins, and b is destroyed without having entered. Its "~b" comes
             // after "+c", which fits a pool that is drained after the switch.
             t.engine().replaceScene(t.scene("c"));
         },
         {"-a", "~a", "+c", "~b"},
         1,
         "c"},
        {"replace with the running scene: nothing happens",
         [](SceneStack& t) { t.engine().replaceScene(t.engine().runningScene()); },
         {},
         1,
         "a"},
        {"pop of the last scene: ignored", [](SceneStack& t) { t.engine().popScene(); }, {}, 1, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start("a");
        c.request(*this);
        // The request alone may change nothing: no exit, entry or destruction before the frame has
        // run.
        EXPECT_TRUE(journal_.empty()) << "a switch took effect at once";
        steps(1);
        EXPECT_EQ(journal_, c.journal);
        EXPECT_EQ(engine().sceneCount(), c.depth);
        // An assertion that ends the test, because the next line dereferences the pointer.
        ASSERT_NE(engine().runningScene(), nullptr);
        EXPECT_EQ(engine().runningScene()->name(), c.running);
        EXPECT_FALSE(engine().hasPendingSwitch());
    }
}

TEST_F(SceneStack, PopLeavesTheLastSceneAndSaysSo) {
    start("a");
    // a is the only scene, so popping it would leave nothing to run. The request is refused at
    // once, with a log line, and a keeps running.
    engine().popScene();
    EXPECT_TRUE(e2d::LogCapture::contains("popScene"));
    steps(1);
    EXPECT_EQ(engine().runningScene()->name(), "a");
    EXPECT_TRUE(engine().runningScene()->isRunning());
}

TEST_F(SceneStack, ReplacingInsideAPushedSlotKeepsTheCoveredSceneBelow) {
    // The bare pointer stays valid throughout, because the stack keeps game while other scenes
    // cover it.
    ProbeScene* game = start("game");
    engine().pushScene(scene("mini1"));
    steps(1);
    // Replacing touches the top slot only: the stack goes from game, mini1 to game, mini2, so the
    // depth stays 2 and game stays covered.
    engine().replaceScene(scene("mini2"));
    steps(1);
    EXPECT_EQ(engine().sceneCount(), 2u);
    EXPECT_EQ(engine().runningScene()->name(), "mini2");
    EXPECT_FALSE(game->isRunning());
    journal_.clear();
    engine().popScene();
    steps(1);
    // The top scene has exited and is destroyed before the scene below enters again, the same
    // order as for a replace.
    EXPECT_EQ(journal_, (Journal{"-mini2", "~mini2", "+game"}));
    EXPECT_EQ(engine().scenes(), (std::vector<e2d::Scene*>{game}));
}

TEST_F(SceneStack, DuringItsEntryTheNewSceneIsTheRunningOne) {
    start("a");
    ProbeScene* b = scene("b");
    e2d::Scene* seen = nullptr;
    bool oldGone = false;
    journal_.clear();
    // This runs in the middle of the switch. Code in a scene's entry may already ask the engine
    // for the running scene and get the new one, and the old scene has been destroyed by then.
    b->onEnterDo = [&](ProbeScene*) {
        seen = e2d::Engine::instance().runningScene();
        oldGone = std::find(journal_.begin(), journal_.end(), "~a") != journal_.end();
    };
    engine().replaceScene(b);
    steps(1);
    EXPECT_EQ(seen, b);
    EXPECT_TRUE(oldGone);
}

// Notes the running scene when it exits and when it is destroyed.
class SeesRunning : public e2d::Node {
  public:
    // Both results are written through these pointers, one at exit and one at destruction, so the
    // variables must outlive the node.
    static SeesRunning* create(e2d::Scene** atExit, e2d::Scene** atDeath) {
        auto* n = new SeesRunning(atExit, atDeath);
        n->autorelease();
        return n;
    }
    ~SeesRunning() override { *atDeath_ = e2d::Engine::instance().runningScene(); }
    // The base class leaves the stage first and the engine is asked afterwards, so the noted scene
    // is still the running one when the node's own exit is done.
    void onExit() override {
        Node::onExit();
        *atExit_ = e2d::Engine::instance().runningScene();
    }

  private:
    SeesRunning(e2d::Scene** atExit, e2d::Scene** atDeath) : atExit_(atExit), atDeath_(atDeath) {}
    e2d::Scene** atExit_;
    e2d::Scene** atDeath_;
};

TEST_F(SceneStack, TheRunningSceneIsTheOldOneUntilItHasExitedAndTheNewOneWhileTheOldOneDies) {
    struct Case {
        const char* name;
        bool push, held;  // the old scene pushed over the new one (then popped); kept by a holder
    };
    const Case cases[] = {{"replaced", false, false},
                          {"popped", true, false},
                          {"replaced while something holds it", false, true}};
    for (const Case& c : cases) {
        ProbeScene* first = start("first");
        ProbeScene* old = first;
        ProbeScene* next = scene("next");
        if (c.push) {
            // For the pop the roles swap: first lies covered and is the scene to come back, while
            // the pushed "top" is the one that leaves.
            next = first;
            old = scene("top");
            engine().pushScene(old);
            steps(1);
        }
        e2d::Scene *atExit = nullptr, *atDeath = nullptr;
        old->addChild(SeesRunning::create(&atExit, &atDeath));
        int oldTicks = 0;
        // An interval of 0 calls the timer every frame, so the counter shows any frame in which
        // the old scene still gets time.
        old->schedule([&](float) { ++oldTicks; }, 0, "tick");
        e2d::Ref<e2d::Scene> holder;
        if (c.held) holder = old;
        // For the replace cases next is not on the stack yet, and the drain below would otherwise
        // destroy it.
        e2d::Ref<e2d::Scene> keepNext(next);
        e2d::AutoreleasePool::drain();  // the probe belongs to its scene alone
        if (c.push)
            engine().popScene();
        else
            engine().replaceScene(next);
        steps(1);
        EXPECT_EQ(atExit, old) << c.name;
        EXPECT_EQ(engine().runningScene(), next) << c.name;
        if (!c.held) {
            // At exit the engine still named the old scene, but by the time it is destroyed the
            // new one has taken over. Destructors therefore see the new scene as running.
            EXPECT_EQ(atDeath, next) << c.name << ": destroyed in the switch";
            continue;
        }
        EXPECT_EQ(atDeath, nullptr) << c.name << ": still held";
        // The count so far is the baseline. Ten more frames must leave it unchanged although the
        // scene and its timer still exist.
        const int ticks = oldTicks;
        steps(10);
        EXPECT_EQ(oldTicks, ticks) << c.name << ": a held old scene runs nothing";
        // This gives up the last reference, so the scene is destroyed here, outside any switch,
        // and atDeath is written before the next line reads it.
        holder.reset();
        EXPECT_EQ(atDeath, next) << c.name << ": it dies while the new scene runs";
    }
}

TEST_F(SceneStack, SwitchesRequestedInsideCallbacks) {
    struct Case {
        const char* name;
        // Arms a callback on a node of the running scene "a" that requests a switch.
        std::function<void(SceneStack&, e2d::Node*)> arm;
        int frameOfSwitch;  // the frame whose end applies it (0: before any frame)
        const char* running;
    };
    const Case cases[] = {
        {"an action replaces its own scene",
         [](SceneStack& t, e2d::Node* n) {
             // 0.05 s are three frames of 1/60 s, so the request is made in frame 3 and applied at
             // the end of that same frame.
             n->runAction(CallAfter::create(0.05f, [&t] { t.engine().replaceScene(t.scene("b")); }));
         },
         3, "b"},
        {"a timer pushes a scene",
         [](SceneStack& t, e2d::Node* n) {
             n->scheduleOnce([&t](float) { t.engine().pushScene(t.scene("b")); }, 0.05f, "go");
         },
         3, "b"},
        {"the entry of the new scene replaces it again: that waits one frame",
         [](SceneStack& t, e2d::Node* n) {
             n->scheduleOnce(
                 [&t](float) {
                     ProbeScene* b = t.scene("b");
                     // b enters at the end of frame 1 and asks for c while that switch is still
                     // being applied. The new request must not be handled in the same pass; it
                     // waits for the end of frame 2.
                     b->onEnterDo = [&t](ProbeScene*) { t.engine().replaceScene(t.scene("c")); };
                     t.engine().replaceScene(b);
                 },
                 0, "go");
         },
         2, "c"},
        {"a key handler between frames pops back",
         [](SceneStack& t, e2d::Node*) {
             t.engine().pushScene(t.scene("b"));
             // Applied by hand, so b is running before the first frame and can own the listener
             // added below.
             t.engine().applyPendingSwitch();
             auto* l = e2d::KeyListener::create();
             l->onReleased = [&t](e2d::KeyEvent&) { t.engine().popScene(); };
             t.engine().dispatcher().addListener(l, t.engine().runningScene());
             // The false makes this a release, which is what reaches onReleased. The pop it
             // requests is applied at the end of frame 1.
             t.engine().dispatcher().dispatchKey(e2d::kKeyBack, false);
         },
         1, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start("a");
        e2d::Node* n = addNode(engine().runningScene());
        c.arm(*this, n);
        int frame = 0;
        // The limit of ten ends a case whose switch never comes; the frame count then fails the
        // check. The third case passes through b after frame 1 and goes on to c.
        while (frame < 10 && engine().runningScene()->name() != c.running) {
            steps(1);
            ++frame;
        }
        EXPECT_EQ(frame, c.frameOfSwitch);
        EXPECT_EQ(engine().runningScene()->name(), c.running);
        EXPECT_TRUE(engine().runningScene()->isRunning());
    }
}

TEST_F(SceneStack, WorkQueuedBeforeASceneRunsCountsFromItsEntry) {
    start("a");
    ProbeScene* b = scene("b");
    e2d::Ref<e2d::Scene> keep(b);  // owned by nobody until it is on the stack
    e2d::Node* n = e2d::Node::create();
    b->addChild(n);
    int calledAt = -1, ticks = 0;
    n->runAction(CallAfter::create(2.0f, [&] { calledAt = static_cast<int>(engine().frames()); }));
    n->schedule([&](float) { ++ticks; }, 1.0f, "tick");
    // Thirty frames are half a second. If waits counted from when they were queued, the action
    // would fire that much too early.
    steps(30);  // the scene is built but not running yet
    EXPECT_EQ(calledAt, -1);
    engine().replaceScene(b);
    steps(1);  // frame 31 applies the switch
    steps(200);
    // 2 s are 120 frames, counted from the frame that brought the scene in.
    EXPECT_EQ(calledAt, 31 + 120) << "the 2 s wait did not count from the entry";
    // The 200 frames after the entry are 3.33 s, so a 1 s timer has been due at 60, 120 and 180.
    EXPECT_EQ(ticks, 3);
}

TEST_F(SceneStack, AFrameRunsActionsThenTimersThenHooksThenTheSwitchThenTheDrain) {
    start("a");
    Journal order;
    e2d::Node* n = addNode(engine().runningScene());
    // The action asks for the switch first of all, yet "+b" may appear only after the timer and
    // the hook, because requests wait for the end of the frame.
    n->runAction(CallNow::create([&] {
        order.push_back("action");
        auto* s = ProbeScene::create("b", &order);
        engine().replaceScene(s);
    }));
    n->scheduleOnce([&](float) { order.push_back("timer"); }, 0, "t");
    engine().addFrameHook("probe", [&](float) { order.push_back("hook"); });
    // Its destructor marks the moment the pool is drained, since the pool holds the only reference
    // to it.
    struct Dropped : e2d::Object {
        explicit Dropped(Journal* o) : o_(o) {}
        ~Dropped() override { o_->push_back("drain"); }
        Journal* o_;
    };
    (new Dropped(&order))->autorelease();
    steps(1);
    // The exit and end of a are not in this list, because a writes to journal_ and only b writes
    // to order.
    EXPECT_EQ(order, (Journal{"action", "timer", "hook", "+b", "drain"}));
    engine().reset();  // b writes to order when it goes
}

TEST_F(SceneStack, AnActionStartedAnywhereInAFrameFirstStepsInTheNextOne) {
    struct Case {
        const char* name;
        // Starts the counting action on target during frame 1 (or before it).
        std::function<void(e2d::Node* earlier, e2d::Node* target, e2d::Action* act)> arm;
    };
    const Case cases[] = {
        {"between frames", [](e2d::Node*, e2d::Node* t, e2d::Action* a) { t->runAction(a); }},
        {"by an earlier node's action, on a node that has actions",
         [](e2d::Node* e, e2d::Node* t, e2d::Action* a) {
             // The callback keeps its own reference. Without it the action would belong to nobody
             // until the callback runs and could be gone by then.
             e2d::Ref<e2d::Action> keep(a);
             e->runAction(CallNow::create([t, keep] { t->runAction(keep.get()); }));
         }},
        {"by the node's own action",
         [](e2d::Node*, e2d::Node* t, e2d::Action* a) {
             e2d::Ref<e2d::Action> keep(a);
             t->runAction(CallNow::create([t, keep] { t->runAction(keep.get()); }));
         }},
        {"by a timer",
         [](e2d::Node*, e2d::Node* t, e2d::Action* a) {
             e2d::Ref<e2d::Action> keep(a);
             t->scheduleOnce([t, keep](float) { t->runAction(keep.get()); }, 0, "go");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start("a");
        e2d::Node* earlier = addNode(engine().runningScene());
        e2d::Node* target = addNode(engine().runningScene());
        int busy = 0, counted = 0;
        // Both nodes already have an action, so they are part of the action pass when the new
        // action is added. That is the situation in which it could wrongly be stepped at once.
        earlier->runAction(CountAction::create(&busy));
        target->runAction(CountAction::create(&busy));
        // The first case is recognised by its name, so this text and the table entry must stay
        // equal.
        bool between = std::string(c.name) == "between frames";
        if (!between) steps(1);  // frame 1 is an ordinary one
        c.arm(earlier, target, CountAction::create(&counted));
        steps(1);
        // An action added between frames is stepped by the very next frame and has counted 1. One
        // added during the frame must still be at 0, and each lags by exactly one step after that.
        EXPECT_EQ(counted, between ? 1 : 0) << "stepped in the frame that started it";
        steps(1);
        EXPECT_EQ(counted, between ? 2 : 1);
    }
}

TEST_F(SceneStack, AStoppedLoopRunsNoFrame) {
    start("a");
    e2d::Node* n = addNode(engine().runningScene());
    int steps5 = 0, ticks = 0;
    n->runAction(CountAction::create(&steps5));
    n->schedule([&](float) { ++ticks; }, 0, "t");
    engine().replaceScene(scene("b"));
    engine().stopLoop();
    // These calls must be without effect: no action, no timer, no frame counted, and the requested
    // switch stays pending.
    steps(5);
    EXPECT_EQ(steps5, 0);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(engine().runningScene()->name(), "a");
    EXPECT_EQ(engine().frames(), 0u);
    engine().startLoop();
    // The first frame after the restart steps the action once and applies the request for b made
    // before the stop.
    steps(1);
    EXPECT_EQ(steps5, 1);
    EXPECT_EQ(engine().runningScene()->name(), "b");
}

TEST_F(SceneStack, BadFrameTimesCountAsZero) {
    start("a");
    e2d::Node* n = addNode(engine().runningScene());
    int calls = 0;
    n->runAction(CallAfter::create(0.1f, [&] { ++calls; }));
    // A negative time that counted would lengthen the 0.1 s wait, and a NaN would spoil the clock
    // for good, since a sum with NaN stays NaN.
    engine().step(-1.0f);
    engine().step(std::nanf(""));
    EXPECT_EQ(calls, 0);
    EXPECT_DOUBLE_EQ(engine().time(), 0.0);
    // 0.1 s are six frames, so the call comes on time only if both bad frames added nothing.
    steps(6);
    EXPECT_EQ(calls, 1);
}

TEST_F(SceneStack, RequestsThatWouldBreakTheStackAreIgnoredWithALogLine) {
    ProbeScene* a = start("a");
    // The running scene and the two null pointers give three refusals. None of them may leave a
    // request behind for the next frame to apply.
    engine().pushScene(a);
    engine().replaceScene(nullptr);
    engine().pushScene(nullptr);
    steps(1);
    EXPECT_EQ(engine().sceneCount(), 1u);
    EXPECT_EQ(e2d::LogCapture::count("ignored"), 3);
    ProbeScene* b = scene("b");
    engine().pushScene(b);
    steps(1);
    engine().replaceScene(a);  // a is below b: it cannot be on the stack twice
    steps(1);
    EXPECT_EQ(engine().scenes(), (std::vector<e2d::Scene*>{a, b}));
}

// Runs fn when it is stopped, as a clean-up hook would.
class OnStop : public e2d::IntervalAction {
  public:
    static OnStop* create(std::function<void()> fn) {
        auto* a = new OnStop(std::move(fn));
        // The duration is far longer than the test, so the action does not finish on its own and
        // stop() comes from the teardown.
        a->initDuration(1000);
        a->autorelease();
        return a;
    }
    // The base class stops first, so the hook finds the action already stopped.
    void stop() override {
        IntervalAction::stop();
        // Calling an empty std::function throws, hence the check.
        if (fn_) fn_();
    }

  private:
    explicit OnStop(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

TEST_F(SceneStack, AnEndOfRunSurvivesStopHooksThatAskForScenes) {
    ProbeScene* a = start("a");
    engine().pushScene(scene("b"));
    steps(1);
    // Work held in the covered scene asks for more scenes while the run is torn down.
    addNode(a)->runAction(OnStop::create([&] {
        // The pushes arrive while reset is emptying the stack. Reset must still end with no scene
        // on the stack, none running and none pending, however many are asked for.
        for (int i = 0; i < 8; ++i) engine().pushScene(scene("late"));
    }));
    engine().reset();
    EXPECT_EQ(engine().sceneCount(), 0u);
    EXPECT_EQ(engine().runningScene(), nullptr);
    EXPECT_FALSE(engine().hasPendingSwitch());
}

TEST_F(SceneStack, FrameHooksMayRemoveOrReplaceHooksWhileTheyRun) {
    start("a");
    Journal order;
    engine().addFrameHook("first", [&](float) {
        order.push_back("first");
        // The removal takes effect in the current pass: second was due right after first and must
        // not run.
        engine().removeFrameHook("second");
        // Replacing itself destroys nothing that still runs.
        engine().addFrameHook("first", [&](float) { order.push_back("first again"); });
        // A hook added during a pass waits for the next frame, and so does the replacement for
        // first.
        engine().addFrameHook("added", [&](float) { order.push_back("added"); });
    });
    engine().addFrameHook("second", [&](float) { order.push_back("second"); });
    engine().addFrameHook("third", [&](float) { order.push_back("third"); });
    steps(1);
    EXPECT_EQ(order, (Journal{"first", "third"}));
    order.clear();
    steps(1);
    // The replaced first loses its place at the front. It now runs after third, in the order in
    // which the new hooks were added.
    EXPECT_EQ(order, (Journal{"third", "first again", "added"}));
}

}  // namespace
