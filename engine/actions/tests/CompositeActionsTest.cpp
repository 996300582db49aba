/*
 * Runs actions that hold other actions (sequences, spawns, repeats and eases) on nodes and checks
 * when their children start, stop and count. A test puts a tree of actions on a node, advances
 * time with steps(), where a plain step is 1/60 s and a second argument sets another frame length,
 * and then reads the node or a counter. The running idea is time left over: a child that ends
 * inside a frame hands the rest of it to whatever comes next. Callbacks write to locals of the
 * test by reference or pointer, so they must not run after those locals are gone.
 */
#include <algorithm>
#include <functional>
#include <vector>

#include "ActionFixture.h"

namespace {

using namespace actions_test;
using e2d::Vec2;

class CompositeActions : public ActionFixture {};

TEST_F(CompositeActions, ACallAfterAnIntervalRunsInTheFrameWhereTheIntervalEnds) {
    e2d::Node* n = addNode();
    int calls = 0;
    // The move never passes through (-1, -1), so a callback that never ran cannot look like one
    // that saw the end position.
    Vec2 seen(-1, -1);
    n->runAction(e2d::Sequence::create({e2d::MoveTo::create(0.25f, Vec2(50, 0)), e2d::Call::create([&] {
                                            ++calls;
                                            seen = n->position();
                                        })}));
    // 14 frames are about 0.233 s, one frame short of the 0.25 s move.
    steps(14);
    EXPECT_EQ(calls, 0);
    steps(1);  // 15 frames: 0.25 s
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, Vec2(50, 0));
    // The call takes no time, so the sequence ends and leaves the node in that same frame instead
    // of lingering for another.
    EXPECT_EQ(n->runningActionCount(), 0u);
}

TEST_F(CompositeActions, UnusedTimeGoesOnToTheNextChildInTheSameFrame) {
    struct Case {
        const char* name;
        std::function<e2d::Action*()> first;
    };
    // Each first step takes 0.1 s of a 0.15 s frame; the move after it gets the other 0.05 s.
    const Case cases[] = {
        {"delay", [] { return e2d::Delay::create(0.1f); }},
        {"move", [] { return e2d::MoveBy::create(0.1f, Vec2()); }},
        {"spawn",
         [] {
             // The time left is counted from the longest child: 0.15 - 0.1 = 0.05 s. Counting from
             // the shorter delay would give the move 0.1 s and bring it to 100 at once.
             return e2d::Spawn::create({e2d::Delay::create(0.05f), e2d::Delay::create(0.1f)});
         }},
        {"repeat", [] { return e2d::Repeat::create(e2d::Delay::create(0.05f), 2); }},
        {"nested sequence",
         [] {
             // 0.04 + 0.06 = 0.1 s, so the leftover passes from the inner sequence's last child
             // out to the outer sequence.
             return e2d::Sequence::create({e2d::Delay::create(0.04f), e2d::Delay::create(0.06f)});
         }},
        {"eased delay", [] { return e2d::EaseBounceIn::create(e2d::Delay::create(0.1f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2d::Node* n = addNode();
        n->runAction(e2d::Sequence::create({c.first(), e2d::MoveBy::create(0.1f, Vec2(100, 0))}));
        steps(1, 0.15f);
        // 0.05 s of a 0.1 s move by 100 is half the way. If the leftover were dropped, x would
        // still be 0 here.
        EXPECT_NEAR(n->positionX(), 50, 1e-3);
        // The move needs only 0.05 s more and is given 0.15 s, so it ends in this frame, on its
        // exact end value.
        steps(1, 0.15f);
        EXPECT_EQ(n->positionX(), 100.0f);
        EXPECT_EQ(n->runningActionCount(), 0u);
    }
}

TEST_F(CompositeActions, ChildrenStartFromWhereTheSequenceLeftTheNode) {
    e2d::Node* n = addNode();
    n->setPosition(0, 0);
    // The place puts the node at (0, 10) after the first move, so the move-by must count from
    // there and end at (0, 20). Had it taken its start when the sequence was run, it would count
    // from (0, 0).
    n->runAction(
        e2d::Sequence::create({e2d::MoveTo::create(0.5f, Vec2(100, 0)), e2d::Place::create(Vec2(0, 10)),
                               e2d::MoveBy::create(0.5f, Vec2(0, 10)), e2d::ScaleBy::create(0.5f, 2)}));
    n->setScale(3);  // the scale-by starts only when reached, so it doubles this
    // 60 frames cover the two half-second moves. The place between them takes no time.
    steps(60);
    EXPECT_EQ(n->position(), Vec2(0, 20));
    // The scale-by is still to come, so the sequence counts as one running action however many
    // children it holds.
    EXPECT_EQ(n->runningActionCount(), 1u);
    // The last 0.5 s belongs to the scale-by: 3 * 2 = 6.
    steps(30);
    EXPECT_EQ(n->scale(), 6.0f);
    EXPECT_EQ(n->runningActionCount(), 0u);
}

TEST_F(CompositeActions, InstantAndZeroLengthChildrenAllRunInOneFrame) {
    e2d::Node* n = addNode();
    std::vector<int> order;
    n->setVisible(false);
    // Every child here is instant or has a duration of zero or less, so one frame must carry the
    // sequence through all eight, strictly in list order.
    n->runAction(e2d::Sequence::create({
        e2d::Call::create([&] { order.push_back(1); }),
        e2d::MoveTo::create(0, Vec2(3, 3)),
        e2d::Show::create(),
        e2d::Delay::create(-1),
        e2d::CallWithNode::create([&](e2d::Node* who) { order.push_back(who == n ? 2 : -2); }),
        e2d::Hide::create(),
        e2d::Place::create(Vec2(4, 4)),
        e2d::Call::create([&] { order.push_back(n->isVisible() ? -3 : 3); }),
    }));
    EXPECT_TRUE(order.empty()) << "a sequence runs nothing before the frame steps it";
    steps(1);
    // A wrong node would show as -2 and a node still visible after the hide as -3, so this one
    // comparison checks order, argument and visibility.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // The place follows the move to (3, 3), so its position is the one that stays.
    EXPECT_EQ(n->position(), Vec2(4, 4));
    EXPECT_EQ(n->runningActionCount(), 0u);
}

TEST_F(CompositeActions, EmptyOrGappedListsRunWhatIsThere) {
    e2d::Node* n = addNode();
    int calls = 0;
    // The test does not fix whether an empty list gives an action or null. It asks only that
    // nothing is left running after one frame.
    n->runAction(e2d::Sequence::create({}));
    n->runAction(e2d::Spawn::create({}));
    // Null entries are passed over wherever they stand, and the children around them still run.
    n->runAction(e2d::Sequence::create({nullptr, e2d::Call::create([&] { ++calls; }), nullptr}));
    n->runAction(e2d::Spawn::create({e2d::Call::create([&] { ++calls; }), nullptr}));
    steps(1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(n->runningActionCount(), 0u);
    // A repeat holds a single body, so without one there is no action at all, whatever the number
    // of times.
    EXPECT_EQ(e2d::Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(e2d::RepeatForever::create(nullptr), nullptr);
}

TEST_F(CompositeActions, SpawnRunsItsChildrenTogetherAndEndsWithTheLongest) {
    e2d::Node* n = addNode();
    n->setOpacity(0);
    int done = 0;
    // The children last 0.5, 1.0 and 0.25 s. The call after the spawn shows the frame in which the
    // spawn as a whole ends.
    n->runAction(e2d::Sequence::create(
        {e2d::Spawn::create({e2d::MoveTo::create(0.5f, Vec2(30, 30)), e2d::ScaleTo::create(1.0f, 0.1f),
                             e2d::FadeIn::create(0.25f)}),
         e2d::Call::create([&] { ++done; })}));
    // At 0.25 s the fade is complete while the move is half-way: 30 * 0.5 = 15.
    steps(15);
    EXPECT_EQ(n->opacity(), 255);
    EXPECT_NEAR(n->positionX(), 15, 1e-3);
    steps(15);
    EXPECT_EQ(n->position(), Vec2(30, 30));
    EXPECT_EQ(done, 0);
    // This makes 59 frames. Two children ended long ago, but the 1 s scale still holds the call
    // back.
    steps(29);
    EXPECT_EQ(done, 0);
    steps(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(n->scale(), 0.1f);
}

TEST_F(CompositeActions, RepeatRunsItsBodyTheGivenNumberOfTimes) {
    struct Case {
        unsigned times;
        int framesToEnd;
    };
    // Body: wait 0.1 s, count.
    const Case cases[] = {{0, 1}, {1, 6}, {3, 18}, {4, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.times << " times");
        e2d::Node* n = addNode();
        int count = 0;
        // The Ref keeps the repeat alive after the node lets go of it at the end, so passes() can
        // still be read below.
        e2d::Ref<e2d::Repeat> r = e2d::Repeat::create(
            e2d::Sequence::create({e2d::Delay::create(0.1f), e2d::Call::create([&] { ++count; })}), c.times);
        n->runAction(r.get());
        steps(c.framesToEnd - 1);
        // One frame before the end the last pass has not counted yet: 3 times gives 2 after 17
        // frames. The cast comes before the subtraction because 0u - 1 would wrap to a huge
        // number. With 0 times no frame has run yet and the count is 0.
        EXPECT_EQ(count, std::max(0, static_cast<int>(c.times) - 1));
        steps(1);
        EXPECT_EQ(count, static_cast<int>(c.times));
        EXPECT_EQ(r->passes(), c.times);
        EXPECT_EQ(n->runningActionCount(), 0u);
        // 30 more frames would fit five passes of 0.1 s, so a repeat that went on would be
        // noticed.
        steps(30);
        EXPECT_EQ(count, static_cast<int>(c.times));
    }
}

TEST_F(CompositeActions, RepeatOfAnInstantBodyRunsEveryPassInOneFrame) {
    e2d::Node* n = addNode();
    int count = 0;
    // The body uses no time, yet the number of passes is limited, so all four can run at once. An
    // endless repeat cannot do that.
    n->runAction(e2d::Repeat::create(e2d::Call::create([&] { ++count; }), 4));
    steps(1);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(n->runningActionCount(), 0u);
}

TEST_F(CompositeActions, RepeatsRestartTheirBodyWithTheUnusedTime) {
    e2d::Node* finite = addNode();
    finite->runAction(e2d::Repeat::create(e2d::MoveBy::create(0.1f, Vec2(10, 0)), 3));
    e2d::Node* forever = addNode();
    forever->runAction(e2d::RepeatForever::create(e2d::MoveBy::create(0.1f, Vec2(10, 0))));
    // The first pass takes 0.1 s and gives 10, and the second gets the other 0.05 s and gives 5
    // more.
    steps(1, 0.15f);
    EXPECT_NEAR(finite->positionX(), 15, 1e-3);
    EXPECT_NEAR(forever->positionX(), 15, 1e-3);
    steps(1, 0.15f);
    // The finite repeat has ended on its last end value, so x is exact. The endless one may stand
    // just before or after a pass boundary because of rounding, hence the tolerance below.
    EXPECT_EQ(finite->positionX(), 30.0f);
    EXPECT_EQ(finite->runningActionCount(), 0u);
    EXPECT_NEAR(forever->positionX(), 30, 1e-3);
    steps(1, 0.25f);  // two and a half passes in one frame
    EXPECT_NEAR(forever->positionX(), 55, 1e-3);
    EXPECT_EQ(forever->runningActionCount(), 1u);
}

// A body that uses no time would never use up a frame, so an endless repeat has to stop after one
// pass and go on in the next frame. The cases reach zero length in three ways: an instant action,
// a sequence of nothing but zero length, and a spawn with a negative duration.
TEST_F(CompositeActions, RepeatForeverOfAZeroLengthBodyRunsItOnceAFrame) {
    struct Case {
        const char* name;
        std::function<e2d::Action*(int*)> body;
    };
    const Case cases[] = {
        {"call", [](int* c) { return e2d::Call::create([c] { ++*c; }); }},
        {"zero delay then call",
         [](int* c) {
             return e2d::Sequence::create({e2d::Delay::create(0), e2d::Call::create([c] { ++*c; })});
         }},
        {"negative move then call",
         [](int* c) {
             return e2d::Spawn::create(
                 {e2d::MoveBy::create(-1, Vec2(1, 0)), e2d::Call::create([c] { ++*c; })});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2d::Node* n = addNode();
        int count = 0;
        n->runAction(e2d::RepeatForever::create(c.body(&count)));
        steps(1);
        EXPECT_EQ(count, 1);
        steps(4);
        EXPECT_EQ(count, 5);
        // A frame of no length still runs one pass: 1 + 4 + 1 = 6.
        steps(1, 0.0f);
        EXPECT_EQ(count, 6);
        EXPECT_EQ(n->runningActionCount(), 1u);
        n->removeFromParent();  // its callback counts into this iteration's local
    }
}

TEST_F(CompositeActions, RepeatForeverKeepsGoingUntilStopped) {
    e2d::Node* n = addNode();
    int ticks = 0;
    // The raw pointer is last used before stopActionByTag(), since the node may hold the last
    // reference to the loop.
    auto* loop = e2d::RepeatForever::create(
        e2d::Sequence::create({e2d::Delay::create(2.0f), e2d::Call::create([&] { ++ticks; })}));
    loop->setTag(7);
    n->runAction(loop);
    // 1200 frames are 20 s, which is ten passes of 2 s.
    steps(60 * 20);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(loop->passes(), 10u);
    EXPECT_EQ(n->actionByTag(7), loop);
    n->stopActionByTag(7);
    // Another 4 s would add two ticks if the loop were still running.
    steps(60 * 4);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(n->runningActionCount(), 0u);
}

// A holder must pass a stop on to the child that is running, and must do so once. The probe counts
// its own starts and stops, so the same checks serve for each kind of holder.
TEST_F(CompositeActions, StoppingAHolderEarlyStopsItsRunningChildOnce) {
    struct Case {
        const char* name;
        // The shared signature passes a plain Action, while an ease takes an IntervalAction. The
        // cast in that case is unchecked, so the wrapped action has to be one.
        std::function<e2d::Action*(e2d::Action*)> wrap;
    };
    const Case cases[] = {
        {"sequence",
         [](e2d::Action* a) {
             return e2d::Sequence::create({e2d::Delay::create(0.1f), a});
         }},
        {"spawn",
         [](e2d::Action* a) {
             return e2d::Spawn::create({e2d::Delay::create(0.1f), a});
         }},
        {"repeat", [](e2d::Action* a) { return e2d::Repeat::create(a, 3); }},
        {"repeat forever", [](e2d::Action* a) { return e2d::RepeatForever::create(a); }},
        {"ease",
         [](e2d::Action* a) { return e2d::EaseElasticOut::create(static_cast<e2d::IntervalAction*>(a)); }},
        {"nested",
         [](e2d::Action* a) {
             // Here the stop has to travel through three holders: repeat, spawn and sequence.
             return e2d::Repeat::create(e2d::Spawn::create({e2d::Sequence::create({a})}), 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2d::Node* n = addNode();
        ProbeAction::Counts counts;
        n->runAction(c.wrap(ProbeAction::create(1.0f, &counts)));
        // After 0.5 s the 1 s probe is in the middle of its run, also in the sequence, where it
        // began at 0.1 s.
        steps(30);
        EXPECT_EQ(counts.starts, 1);
        EXPECT_EQ(counts.stops, 0);
        n->stopAllActions();
        EXPECT_EQ(counts.stops, 1);
        steps(60);
        EXPECT_EQ(counts.stops, 1);
    }
}

TEST_F(CompositeActions, ACustomActionsStopHookAlsoRunsAtItsNaturalEnd) {
    e2d::Node* n = addNode();
    ProbeAction::Counts counts;
    // The delay keeps the sequence running after the probe has ended, so the later stop reaches a
    // holder whose first child is already done.
    n->runAction(e2d::Sequence::create({ProbeAction::create(0.5f, &counts), e2d::Delay::create(1)}));
    steps(30);
    EXPECT_EQ(counts.stops, 1);
    EXPECT_EQ(counts.lastT, 1.0f);
    n->stopAllActions();  // the delay is the running child now
    EXPECT_EQ(counts.stops, 1);
}

TEST_F(CompositeActions, DurationsAddUpForSequencesAndTakeTheLongestForSpawns) {
    // The call adds nothing: 0.5 + 0.25 + 0 = 0.75.
    EXPECT_NEAR(e2d::Sequence::create(
                    {e2d::Delay::create(0.5f), e2d::MoveBy::create(0.25f, Vec2()), e2d::Call::create([] {})})
                    ->duration(),
                0.75, 1e-6);
    EXPECT_NEAR(e2d::Spawn::create({e2d::Delay::create(0.5f), e2d::FadeIn::create(1.5f)})->duration(), 1.5,
                1e-6);
    EXPECT_NEAR(e2d::Repeat::create(e2d::Delay::create(0.25f), 4)->duration(), 1.0, 1e-6);
    // A negative duration stands for endless, and a sequence that holds an endless child reports
    // it too.
    EXPECT_LT(e2d::RepeatForever::create(e2d::Delay::create(1))->duration(), 0);
    EXPECT_LT(e2d::Sequence::create({e2d::RepeatForever::create(e2d::Delay::create(1))})->duration(), 0);
}

}  // namespace
