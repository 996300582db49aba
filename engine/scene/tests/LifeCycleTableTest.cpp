// What happens to a node's pending work when the node (or its parent) leaves the stage, is
// covered, paused or destroyed: each piece of work runs on, is held until the node is back, or is
// dropped for good.

#include <functional>

#include "CoreFixture.h"
#include "engine/input/EventDispatcher.h"

namespace {

using namespace core_test;

// Runs means called while the situation lasts, Held called only after it is undone, Dropped called
// in neither phase.
enum class Fate { Runs, Held, Dropped };

// Names let a failed comparison print words instead of numbers.
const char* fateName(Fate f) {
    return f == Fate::Runs ? "runs" : f == Fate::Held ? "held" : "dropped";
}

// One kind of pending work, installed on a node with a counter of its calls.
struct Work {
    const char* name;
    // The counter must outlive the installed work, which keeps a pointer to it.
    std::function<void(ProbeLayer*, int*)> install;
};

// The order matters: the fates in every situation are listed by position in this table.
const Work kWork[] = {
    {"action", [](ProbeLayer* n, int* calls) { n->runAction(CountAction::create(calls)); }},
    {"delayed call",
     [](ProbeLayer* n, int* calls) { n->runAction(CallAfter::create(0.5f, [calls] { ++*calls; })); }},
    {"interval schedule",
     [](ProbeLayer* n, int* calls) { n->schedule([calls](float) { ++*calls; }, 0.25f, "tick"); }},
    {"once schedule",
     [](ProbeLayer* n, int* calls) { n->scheduleOnce([calls](float) { ++*calls; }, 0.5f, "once"); }},
    {"touch listener of the node",
     [](ProbeLayer* n, int* calls) {
         auto* l = e2d::TouchListener::create();
         // The comma counts the call first and then returns true.
         l->onBegan = [calls](const e2d::Touch&) { return ++*calls, true; };
         e2d::Engine::instance().dispatcher().addListener(l, n);
     }},
    {"key listener",
     [](ProbeLayer* n, int* calls) {
         auto* l = e2d::KeyListener::create();
         l->onReleased = [calls](e2d::KeyEvent&) { ++*calls; };
         e2d::Engine::instance().dispatcher().addListener(l, n);
     }},
    {"layer's own touch handler",
     [](ProbeLayer* n, int* calls) {
         // The layer counts into the test's variable because the layer itself may be destroyed
         // before the count is read.
         n->touchCalls = calls;
         n->setTouchEnabled(true);
     }},
};
// Sizes the fates arrays. A kind added without extending the rows would be expected to run
// everywhere, since missing entries become 0, which is Fate::Runs.
constexpr int kWorkKinds = sizeof(kWork) / sizeof(kWork[0]);

struct Situation {
    const char* name;
    bool onParent;  // applied to the node's parent instead of the node
    // The first argument is the parent when onParent is set, otherwise the node; the second is the
    // parent in both cases.
    std::function<void(e2d::Node*target, e2d::Node*parent)> apply, undo;
    Fate fates[kWorkKinds];
};

// Pushes and pops wait for a switch point. Carrying them out here makes the situation complete
// before the first frame is stepped.
void switchNow() {
    e2d::Engine::instance().applyPendingSwitch();
}

// The rows differ mainly in what clean-up reaches: it drops actions and schedules, while the two
// listeners and the layer's touch handler (the last three fates) come back with the node. Pausing
// holds only the node itself, so with a paused parent the node's work runs on.
const Situation kSituations[] = {
    {"on the stage",
     false,
     [](e2d::Node*, e2d::Node*) {},
     [](e2d::Node*, e2d::Node*) {},
     {Fate::Runs, Fate::Runs, Fate::Runs, Fate::Runs, Fate::Runs, Fate::Runs, Fate::Runs}},
    {"removed with clean-up, added again",
     false,
     [](e2d::Node* n, e2d::Node*) { n->removeFromParent(true); },
     [](e2d::Node* n, e2d::Node* parent) { parent->addChild(n); },
     {Fate::Dropped, Fate::Dropped, Fate::Dropped, Fate::Dropped, Fate::Held, Fate::Held, Fate::Held}},
    {"parent removed with clean-up, added again",
     true,
     [](e2d::Node* p, e2d::Node*) { p->removeFromParent(true); },
     [](e2d::Node* p, e2d::Node*) { e2d::Engine::instance().runningScene()->addChild(p); },
     {Fate::Dropped, Fate::Dropped, Fate::Dropped, Fate::Dropped, Fate::Held, Fate::Held, Fate::Held}},
    {"removed without clean-up, added again",
     false,
     [](e2d::Node* n, e2d::Node*) { n->removeFromParent(false); },
     [](e2d::Node* n, e2d::Node* parent) { parent->addChild(n); },
     {Fate::Held, Fate::Held, Fate::Held, Fate::Held, Fate::Held, Fate::Held, Fate::Held}},
    {"scene pushed over, then popped",
     false,
     [](e2d::Node*, e2d::Node*) {
         e2d::Engine::instance().pushScene(e2d::Scene::create());
         switchNow();
     },
     [](e2d::Node*, e2d::Node*) {
         e2d::Engine::instance().popScene();
         switchNow();
     },
     {Fate::Held, Fate::Held, Fate::Held, Fate::Held, Fate::Held, Fate::Held, Fate::Held}},
    {"paused, resumed",
     false,
     [](e2d::Node* n, e2d::Node*) { n->pause(); },
     [](e2d::Node* n, e2d::Node*) { n->resume(); },
     {Fate::Held, Fate::Held, Fate::Held, Fate::Held, Fate::Held, Fate::Held, Fate::Held}},
    {"parent paused",
     true,
     [](e2d::Node* p, e2d::Node*) { p->pause(); },
     [](e2d::Node* p, e2d::Node*) { p->resume(); },
     {Fate::Runs, Fate::Runs, Fate::Runs, Fate::Runs, Fate::Runs, Fate::Runs, Fate::Runs}},
    {"destroyed",
     false,
     [](e2d::Node* n, e2d::Node*) { n->removeFromParent(); },
     [](e2d::Node*, e2d::Node*) {},
     {Fate::Dropped, Fate::Dropped, Fate::Dropped, Fate::Dropped, Fate::Dropped, Fate::Dropped,
      Fate::Dropped}},
    {"parent destroyed",
     true,
     [](e2d::Node* p, e2d::Node*) { p->removeFromParent(); },
     [](e2d::Node*, e2d::Node*) {},
     {Fate::Dropped, Fate::Dropped, Fate::Dropped, Fate::Dropped, Fate::Dropped, Fate::Dropped,
      Fate::Dropped}},
};

class LifeCycleTable : public CoreFixture {
  protected:
    // One second of frames, then a touch and the back key.
    void exercise() {
        // One second is enough for the longest wait above, 0.5 seconds, even when held work has
        // counted no time before the undo.
        steps(60);
        auto& d = engine().dispatcher();
        d.dispatchTouch(e2d::TouchPhase::Began, 0, e2d::Vec2(10, 10));
        d.dispatchTouch(e2d::TouchPhase::Ended, 0, e2d::Vec2(10, 10));
        d.dispatchKey(e2d::kKeyBack, true);
        // The key work counts releases, so the press alone would not show it.
        d.dispatchKey(e2d::kKeyBack, false);
    }
};

TEST_F(LifeCycleTable, EachKindOfWorkRunsIsHeldOrIsDropped) {
    for (const Situation& s : kSituations) {
        for (int k = 0; k < kWorkKinds; ++k) {
            SCOPED_TRACE(std::string(s.name) + " x " + kWork[k].name);
            // The row's name decides whether references are kept, so a new row that destroys the
            // node needs "destroyed" in its name, and no other row may have it.
            bool keep = std::string(s.name).find("destroyed") == std::string::npos;
            bool gone = false;
            auto* parent = ProbeLayer::create("parent");
            auto* node = ProbeLayer::create("node");
            node->reportGone(&gone);
            scene_->addChild(parent);
            parent->addChild(node);
            int calls = 0;
            kWork[k].install(node, &calls);
            // Declared after gone and calls, so these references are released first, while the
            // node's destructor can still write to its flag.
            e2d::Ref<e2d::Node> keepParent(keep ? parent : nullptr), keepNode(keep ? node : nullptr);
            e2d::AutoreleasePool::drain();  // from here on only the tree and keep hold them

            e2d::Node* target = s.onParent ? static_cast<e2d::Node*>(parent) : node;
            s.apply(target, parent);
            EXPECT_EQ(gone, !keep);
            exercise();
            int during = calls;
            // In the destroyed rows the pointers no longer lead to living nodes; the undo
            // functions of those rows leave them alone.
            s.undo(target, parent);
            exercise();
            int after = calls - during;
            // A paused action gives 0 calls and then 60, so it was held. A one-time schedule on
            // the stage gives 1 and then 0, which still counts as running, since the first phase
            // decides.
            Fate seen = during > 0 ? Fate::Runs : after > 0 ? Fate::Held : Fate::Dropped;
            EXPECT_STREQ(fateName(seen), fateName(s.fates[k])) << during << " calls, then " << after;
            // Takes this round's listeners off the stage, so they cannot answer the next round's
            // touch or key.
            if (keep) parent->removeFromParent();
        }
    }
}

}  // namespace
