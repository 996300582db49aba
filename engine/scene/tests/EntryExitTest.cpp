// Entry and exit cascades, also when handlers change the tree while they run.

#include <string>
#include <vector>

#include "CoreFixture.h"

namespace {

using namespace core_test;
using Journal = std::vector<std::string>;

// Members are public because the case builders below reach probe through an EntryExit reference,
// which protected access would refuse.
class EntryExit : public CoreFixture {
  public:
    // Probes keep a pointer to this journal. TearDown resets the engine before the members go, so
    // probes still on the stage can write their last lines.
    Journal journal_;
    // Drops the sign before comparing, so "+root", "-root" and "~root" all go and the tables list
    // only the nodes under test.
    Journal withoutRoot() const {
        Journal out;
        for (auto& line : journal_)
            if (line.substr(1) != "root") out.push_back(line);
        return out;
    }
    // Without a parent the probe is held by the autorelease pool alone, so it must be added or
    // kept before the next drain.
    ProbeLayer* probe(const std::string& name, e2d::Node* parent = nullptr) {
        auto* n = ProbeLayer::create(name, &journal_);
        if (parent) parent->addChild(n);
        return n;
    }
};

TEST_F(EntryExit, AddingToANodeOffTheStageEntersNothingUntilThatNodeIsAdded) {
    auto* a = probe("a");
    probe("b", a);
    probe("c", a->childByName("b"));
    EXPECT_TRUE(journal_.empty());
    scene_->addChild(a);
    EXPECT_EQ(journal_, (Journal{"+a", "+b", "+c"}));
    journal_.clear();
    // The pool has not been drained and still holds a, so the journal shows exits without any "~"
    // line. Children exit before their parent, the reverse of entry.
    a->removeFromParent(false);
    EXPECT_EQ(journal_, (Journal{"-c", "-b", "-a"}));
}

TEST_F(EntryExit, HandlersThatChangeTheTreeWhileItEntersOrExits) {
    struct Case {
        const char* name;
        std::function<void(EntryExit&, e2d::Node* root)> build;
        Journal entry;  // what adding the root writes
        Journal exit;   // what removing it again writes (when still on the stage)
    };
    const Case cases[] = {
        {"entry adds a child: it enters once",
         [](EntryExit& t, e2d::Node* root) {
             auto* a = t.probe("a", root);
             a->onEnterDo = [&t](ProbeLayer* self) {
                 if (!self->childByName("late")) t.probe("late", self);
             };
         },
         {"+a", "+late"},
         {"-late", "-a"}},
        {"entry removes a later sibling: it never enters",
         [](EntryExit& t, e2d::Node* root) {
             auto* a = t.probe("a", root);
             t.probe("b", root);
             // The tree alone holds b by now, so it is destroyed at once, with neither an entry
             // nor an exit line.
             a->onEnterDo = [root](ProbeLayer*) { root->removeChildByName("b"); };
         },
         {"+a", "~b"},
         {"-a"}},
        {"entry removes the node itself: its children do not enter",
         [](EntryExit& t, e2d::Node* root) {
             auto* a = t.probe("a", root);
             t.probe("kid", a);
             t.probe("b", root);
             // The expected "~a" comes after "+b": a removed child has to stay alive until the
             // entry cascade has passed its siblings.
             a->onEnterDo = [](ProbeLayer* self) { self->removeFromParent(); };
         },
         {"+a", "-a", "+b", "~a", "~kid"},
         {"-b"}},
        {"a child's entry removes the whole subtree: the rest of it stays out",
         [](EntryExit& t, e2d::Node* root) {
             auto* a = t.probe("a", root);
             auto* k1 = t.probe("k1", a);
             t.probe("k2", a);
             // k2 is destroyed without ever having entered, so it must not get an exit line.
             // Nothing is left under the root, hence the empty exit list.
             k1->onEnterDo = [a](ProbeLayer*) { a->removeFromParent(false); };
         },
         {"+a", "+k1", "-k1", "-a", "~a", "~k1", "~k2"},
         {}},
        {"exit removes a sibling that has not exited yet",
         [](EntryExit& t, e2d::Node* root) {
             auto* a = t.probe("a", root);
             t.probe("b", root);
             // Siblings exit in child order here, so b is still running when a's handler removes
             // it. It must exit exactly once, through that removal.
             a->onExitDo = [root](ProbeLayer*) { root->removeChildByName("b"); };
         },
         {"+a", "+b"},
         {"-a", "-b", "~b"}},
        {"exit removes the node itself while its parent removes it",
         [](EntryExit& t, e2d::Node* root) {
             auto* a = t.probe("a", root);
             a->onExitDo = [](ProbeLayer* self) { self->removeFromParent(); };
         },
         {"+a"},
         {"-a", "~a"}},
        {"exit adds a child: it does not stay running",
         [](EntryExit& t, e2d::Node* root) {
             auto* a = t.probe("a", root);
             // The parent is already off the stage when late arrives, so no "+late" is expected,
             // and noneRunning checks that it did not stay running.
             a->onExitDo = [&t](ProbeLayer* self) { t.probe("late", self); };
         },
         {"+a"},
         {"-a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also clears the "~" lines written when the previous case let its root go.
        journal_.clear();
        auto* root = probe("root");
        // Holds the root through its removal, so the tree can still be inspected afterwards.
        e2d::Ref<e2d::Node> keep(root);
        c.build(*this, root);
        // Leaves the children to the tree alone. Otherwise the pool would delay their destruction
        // and the "~" lines would be missing from the expected journals.
        e2d::AutoreleasePool::drain();
        journal_.clear();
        scene_->addChild(root);
        EXPECT_EQ(withoutRoot(), c.entry);
        journal_.clear();
        root->removeFromParent(false);
        EXPECT_EQ(withoutRoot(), c.exit);
        // A std::function, so that the lambda can call itself by name for each child.
        std::function<void(const e2d::Node*)> noneRunning = [&](const e2d::Node* n) {
            EXPECT_FALSE(n->isRunning()) << n->name();
            for (const e2d::Node* k : n->children()) noneRunning(k);
        };
        noneRunning(root);
        journal_.clear();
        keep.reset();
    }
}

TEST_F(EntryExit, ANodeWhoseExitRemovesItAgainIsRemovedOnce) {
    auto* a = probe("a", scene_);
    bool gone = false;
    a->reportGone(&gone);
    a->onExitDo = [](ProbeLayer* self) { self->removeFromParent(); };
    e2d::AutoreleasePool::drain();
    // The exit handler asks for the same removal while this one is under way. The journal must
    // still show one exit and one destruction.
    scene_->removeChild(a, true);
    EXPECT_TRUE(gone);
    EXPECT_EQ(scene_->childCount(), 0u);
    EXPECT_EQ(journal_, (Journal{"+a", "-a", "~a"}));
}

TEST_F(EntryExit, RemoveAllChildrenWhileExitHandlersChangeTheChildren) {
    e2d::Node* root = addNode();
    auto* a = probe("a", root);
    probe("b", root);
    auto* c = probe("c", root);
    e2d::AutoreleasePool::drain();
    journal_.clear();
    // The last child exits first: c takes b away and adds a newcomer, which stays.
    c->onExitDo = [this, root](ProbeLayer*) {
        root->removeChildByName("b");
        probe("new", root);
    };
    a->onExitDo = [](ProbeLayer* self) { self->removeFromParent(); };  // already on its way out
    root->removeAllChildren();
    // This removal goes from the last child to the first. The "~" lines follow all the exits, so
    // children already taken out, b included, stay alive until the whole pass is over.
    EXPECT_EQ(journal_, (Journal{"-c", "-b", "+new", "-a", "~c", "~b", "~a"}));
    ASSERT_EQ(root->childCount(), 1u);
    EXPECT_EQ(root->children().front()->name(), "new");
    EXPECT_TRUE(root->children().front()->isRunning());
}

TEST_F(EntryExit, APushExitsTheCoveredTreeAndAPopEntersItAgain) {
    auto* a = probe("a", scene_);
    auto* b = probe("b", a);
    journal_.clear();
    engine().pushScene(ProbeScene::create("top", &journal_));
    engine().applyPendingSwitch();
    // Leaves the pushed scene to the engine alone, so that the pop destroys it and "~top" is
    // written before a and b enter again.
    e2d::AutoreleasePool::drain();
    EXPECT_EQ(journal_, (Journal{"-b", "-a", "+top"}));
    EXPECT_FALSE(b->isRunning());
    journal_.clear();
    engine().popScene();
    engine().applyPendingSwitch();
    EXPECT_EQ(journal_, (Journal{"-top", "~top", "+a", "+b"}));
    // One entry from being added to the running scene, one from the pop.
    EXPECT_EQ(a->entries, 2);
    EXPECT_EQ(b->entries, 2);
    EXPECT_TRUE(b->isRunning());
}

TEST_F(EntryExit, PauseOutlivesLeavingAndReenteringTheStage) {
    auto* a = probe("a", scene_);
    e2d::Ref<e2d::Node> keep(a);
    a->pause();
    // Leaves the stage without clean-up; keep holds the node meanwhile.
    a->removeFromParent(false);
    scene_->addChild(a);
    EXPECT_TRUE(a->isPaused());
    EXPECT_FALSE(a->isActive());
    a->resume();
    EXPECT_TRUE(a->isActive());
}

TEST_F(EntryExit, ACleanedUpKeptNodeRunsNewWorkWhenAddedAgain) {
    auto* a = probe("a", scene_);
    e2d::Ref<e2d::Node> keep(a);
    int old = 0, fresh = 0, ticks = 0;
    a->runAction(CountAction::create(&old));
    // Clean-up drops the first action before any frame has stepped it, so old must stay 0 to the
    // end.
    a->removeFromParent(true);
    EXPECT_EQ(a->runningActionCount(), 0u);
    a->runAction(CountAction::create(&fresh));
    a->schedule([&](float) { ++ticks; }, 0, "tick");
    steps(5);
    // Work given to a node off the stage is accepted but waits, without counting time.
    EXPECT_EQ(fresh, 0) << "work of a node off the stage ran";
    scene_->addChild(a);
    steps(5);
    EXPECT_EQ(old, 0);
    EXPECT_EQ(fresh, 5);
    // An interval of 0 fires every frame, so five frames give five ticks and five action steps.
    EXPECT_EQ(ticks, 5);
}

TEST_F(EntryExit, ReparentingARetainedNodeKeepsItAndItsWork) {
    auto* from = addNode();
    auto* to = addNode();
    bool gone = false;
    auto* n = probe("n", from);
    n->reportGone(&gone);
    int steps5 = 0;
    n->runAction(CountAction::create(&steps5));
    e2d::AutoreleasePool::drain();
    {
        // Between the removal and the new parent this reference alone keeps the node alive.
        e2d::Ref<e2d::Node> hold(n);
        n->removeFromParent(false);
        to->addChild(n);
    }
    EXPECT_FALSE(gone);
    EXPECT_EQ(n->parent(), to);
    steps(5);
    // The action moved along with its node and misses no frame.
    EXPECT_EQ(steps5, 5);
    // Without the caller's reference the removal destroys it.
    n->removeFromParent(false);
    EXPECT_TRUE(gone);
}

}  // namespace
