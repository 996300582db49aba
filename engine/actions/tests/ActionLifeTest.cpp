/*
 * Checks what becomes of running actions when a callback or an outside call changes their node:
 * removal, destruction, pausing, stopping and starting anew. The tests put actions on nodes, step
 * the engine in frames of 1/60 s, and then compare counters, positions and the number of running
 * actions. Many step counts stop one frame short of an event and then take that frame, so changing
 * a duration means changing the counts with it.
 */
#include <functional>
#include <vector>

#include "ActionFixture.h"

namespace {

using namespace actions_test;
using e2d::Vec2;

class ActionLife : public ActionFixture {};

// Tries a table of steps that cut things off against two actions on one node: a sequence with the
// step in its middle, and a repeat holding a 2 s probe. The counter of later steps must stay at 0,
// and the probe must see exactly one stop, even when the node is destroyed.
TEST_F(ActionLife, CallbacksThatEndTheirNodeOrItsActionsStopTheRestAtOnce) {
    struct Case {
        const char* name;
        std::function<e2d::Action*(e2d::Node*)> step;  // what runs in the middle of the sequence
        // Whether the node should be gone by the end; stopping its actions leaves it in the scene.
        bool destroyed;
    };
    const Case cases[] = {
        {"remove self", [](e2d::Node*) { return e2d::RemoveSelf::create(); }, true},
        {"call removing the node",
         [](e2d::Node* n) { return e2d::Call::create([n] { n->removeFromParent(); }); }, true},
        {"call removing it by its parent",
         [](e2d::Node* n) {
             // Removes through the parent, using the node handed to the callback instead of a
             // captured one.
             return e2d::CallWithNode::create([](e2d::Node* who) { who->parent()->removeChild(who); });
         },
         true},
        {"call stopping every action",
         [](e2d::Node* n) { return e2d::Call::create([n] { n->stopAllActions(); }); }, false},
        {"call clearing the whole scene",
         [](e2d::Node* n) { return e2d::Call::create([n] { n->parent()->removeAllChildren(); }); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool gone = false;
        auto* n = ProbeNode::create(&gone);
        scene_->addChild(n);
        int later = 0;
        ProbeAction::Counts probe;
        // The same step inside a sequence, inside a spawn in a repeat: no later step may run.
        n->runAction(
            e2d::Sequence::create({e2d::MoveBy::create(0.1f, Vec2(5, 0)), c.step(n),
                                   e2d::Call::create([&] { ++later; }), e2d::MoveBy::create(1, Vec2(1, 1))}));
        // The delay in here also ends at 0.1 s, so the counter stays at 0 only if the first
        // action's callback cuts this one off before its turn in that same frame.
        n->runAction(e2d::Repeat::create(
            e2d::Spawn::create(
                {ProbeAction::create(2, &probe),
                 e2d::Sequence::create({e2d::Delay::create(0.1f), e2d::Call::create([&] { ++later; })})}),
            3));
        // Five frames make about 0.083 s, short of the 0.1 s that the move and the delay need.
        steps(5);
        EXPECT_EQ(later, 0);
        steps(1);  // 0.1 s: the middle step runs
        EXPECT_EQ(later, 0) << "a step after the one that ended it ran";
        EXPECT_EQ(probe.stops, 1) << "the running custom action was not stopped";
        // Two more seconds, enough for a surviving move, delay or probe to show itself.
        steps(120);
        EXPECT_EQ(later, 0);
        EXPECT_EQ(gone, c.destroyed);
        if (!gone) {
            EXPECT_EQ(n->runningActionCount(), 0u);
        }
    }
}

// The 0.05 s delay ends in the third frame, and its callback removes a node whose own endless
// action is still due in that frame.
TEST_F(ActionLife, ACallbackThatDestroysAnotherNodeWithActionsIsSafe) {
    bool gone = false;
    auto* victim = ProbeNode::create(&gone);
    scene_->addChild(victim);
    e2d::Node* killer = addNode();
    // The killer's actions step first; the victim dies before its own turn in the same frame.
    killer->runAction(e2d::Sequence::create(
        {e2d::Delay::create(0.05f), e2d::Call::create([victim] { victim->removeFromParent(); })}));
    int victimCalls = 0;
    victim->runAction(e2d::RepeatForever::create(e2d::Call::create([&] { ++victimCalls; })));
    steps(3);
    EXPECT_TRUE(gone);
    // Calls from the frames before the removal are expected, so only a rise from this count would
    // be wrong.
    int before = victimCalls;
    steps(3);
    EXPECT_EQ(victimCalls, before);
}

// Removal with false keeps the node's actions. The sequence must wait between its first and second
// call and go on from there, not start over.
TEST_F(ActionLife, ANodeRemovedWithoutCleanUpKeepsItsActionsForWhenItComesBack) {
    e2d::Node* n = addNode();
    int later = 0;
    n->runAction(
        e2d::Sequence::create({e2d::Call::create([n] {
                                   // Holds the node while its parent lets go, until the retain()
                                   // below takes over.
                                   e2d::Ref<e2d::Node> keep(n);
                                   n->removeFromParent(false);
                                   n->retain();  // kept off the stage for a while
                               }),
                               e2d::Call::create([&] { ++later; }), e2d::MoveTo::create(0.5f, Vec2(10, 0))}));
    steps(10);
    EXPECT_EQ(later, 0) << "the rest waits while the node is off the stage";
    EXPECT_EQ(n->runningActionCount(), 1u);
    scene_->addChild(n);
    // Pairs with the retain() in the callback, and comes after addChild() so the scene already
    // holds the node.
    n->release();
    steps(1);
    EXPECT_EQ(later, 1);
    steps(30);
    EXPECT_EQ(n->position(), Vec2(10, 0));
}

// The callback clears the node's actions, its own sequence included, and then starts a move. The
// sequence's second call must not run, while the new move stays and reaches its point.
TEST_F(ActionLife, ANewActionStartedFromACallbackSurvivesStopAllActions) {
    e2d::Node* n = addNode();
    int later = 0;
    n->runAction(e2d::Sequence::create({e2d::Call::create([&] {
                                            n->stopAllActions();
                                            n->runAction(e2d::MoveTo::create(0.5f, Vec2(0, 40)));
                                        }),
                                        e2d::Call::create([&] { ++later; })}));
    steps(1);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(n->runningActionCount(), 1u);
    EXPECT_EQ(n->position(), Vec2()) << "an action started during the frame steps from the next one";
    steps(30);
    EXPECT_EQ(n->position(), Vec2(0, 40));
}

TEST_F(ActionLife, ActionsOfANodeThatIsNotRunningWaitAndThenStartCounting) {
    e2d::Node* n = e2d::Node::create();
    // The node has no parent yet, so this reference keeps it alive through the first 60 frames.
    e2d::Ref<e2d::Node> keep(n);
    int calls = 0;
    n->runAction(e2d::Sequence::create({e2d::Delay::create(0.5f), e2d::Call::create([&] { ++calls; })}));
    n->runAction(e2d::MoveTo::create(0.5f, Vec2(20, 0)));
    steps(60);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(n->position(), Vec2());
    scene_->addChild(n);
    // One frame short of 0.5 s: the move has covered 20 * 29 / 30, about 19.33, and the delay is
    // still running.
    steps(29);
    EXPECT_EQ(calls, 0);
    EXPECT_NEAR(n->positionX(), 20 * 29 / 30.0f, 1e-3);
    steps(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n->position(), Vec2(20, 0));
}

// The parent is paused halfway, at 15 of 30, while the child's move runs to its end. The parent's
// other 15 frames are still due after resume(), so its move is running after 14 of them and over
// after one more.
TEST_F(ActionLife, PauseHoldsANodesOwnActionsButNotItsChildren) {
    e2d::Node* parent = addNode();
    e2d::Node* child = e2d::Node::create();
    parent->addChild(child);
    parent->runAction(e2d::MoveTo::create(0.5f, Vec2(30, 0)));
    child->runAction(e2d::MoveTo::create(0.5f, Vec2(0, 30)));
    steps(15);
    parent->pause();
    steps(100);
    EXPECT_NEAR(parent->positionX(), 15, 1e-3);
    EXPECT_EQ(child->position(), Vec2(0, 30));
    parent->resume();
    steps(14);
    EXPECT_EQ(parent->runningActionCount(), 1u);
    steps(1);
    EXPECT_EQ(parent->position(), Vec2(30, 0));
}

// Both steps are instant and would share one frame; the pause made by the first must hold back the
// second until the frame after resume().
TEST_F(ActionLife, ACallbackThatPausesItsNodeHoldsTheRestOfTheSequence) {
    e2d::Node* n = addNode();
    int later = 0;
    n->runAction(
        e2d::Sequence::create({e2d::Call::create([n] { n->pause(); }), e2d::Call::create([&] { ++later; })}));
    steps(5);
    EXPECT_EQ(later, 0);
    n->resume();
    steps(1);
    EXPECT_EQ(later, 1);
}

// Two moves write the same position in each frame, and the one started later wins for as long as
// it runs.
TEST_F(ActionLife, SeveralActionsOnOneNodeApplyInTheOrderTheyWereStarted) {
    e2d::Node* n = addNode();
    std::vector<char> order;
    n->runAction(e2d::MoveTo::create(1, Vec2(100, 0)));
    n->runAction(e2d::ScaleTo::create(1, 3));
    n->runAction(e2d::MoveTo::create(0.5f, Vec2(0, 100)));  // the later writer of the position
    n->runAction(e2d::RepeatForever::create(e2d::Call::create([&] { order.push_back('a'); })));
    n->runAction(e2d::RepeatForever::create(e2d::Call::create([&] { order.push_back('b'); })));
    steps(2);
    // Instant bodies run once a frame, in the order their repeats were started.
    EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'a', 'b'}));
    // Frame 30 is 0.5 s: the short move lands on (0, 100) over the long one's (50, 0), and the
    // scale is halfway from 1 to 3.
    steps(28);
    EXPECT_EQ(n->position(), Vec2(0, 100));
    EXPECT_NEAR(n->scale(), 2, 1e-3);
    steps(30);  // the short move is over: the long one writes alone again
    EXPECT_EQ(n->position(), Vec2(100, 0));
    EXPECT_EQ(n->scale(), 3.0f);
}

// Stopping by tag must end the tagged move and leave the untagged rotation running to its end.
TEST_F(ActionLife, ActionsByTagAreFoundAndStoppedAlone) {
    e2d::Node* n = addNode();
    auto* throwOut = e2d::MoveTo::create(3, Vec2(0, -300));
    throwOut->setTag(1000);
    n->runAction(throwOut);
    n->runAction(e2d::RotateBy::create(3, 90));
    steps(30);
    EXPECT_EQ(n->actionByTag(1000), throwOut);
    EXPECT_EQ(n->runningActionCount(), 2u);
    n->stopActionByTag(1000);
    EXPECT_EQ(n->actionByTag(1000), nullptr);
    // A stopped move leaves the node where it is, so y must not change from here on.
    float y = n->positionY();
    // With the first 30 frames this makes 180, the rotation's full 3 s, so it ends on exactly 90.
    steps(150);
    EXPECT_EQ(n->positionY(), y);
    EXPECT_EQ(n->rotation(), 90.0f);
}

// Runs one sequence object twice. Its start() goes back to the first child, and MoveBy reads the
// position afresh, so the result is 10 + 10 = 20.
TEST_F(ActionLife, AnActionRunAgainAfterItEndedStartsOver) {
    e2d::Node* n = addNode();
    // This reference keeps the sequence alive between the two runs.
    e2d::Ref<e2d::Action> seq = e2d::Sequence::create({e2d::MoveBy::create(0.25f, Vec2(10, 0))});
    n->runAction(seq.get());
    steps(15);
    n->runAction(seq.get());
    steps(15);
    EXPECT_EQ(n->position(), Vec2(20, 0));
}

}  // namespace
