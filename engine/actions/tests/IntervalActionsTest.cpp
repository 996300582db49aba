/*
 * Runs single timed actions on nodes and checks three things: that they last as long as asked,
 * that they pass through the right values on the way, and that they end exactly on their target.
 * The largest test is driven by a table whose rows build an action and give the state expected
 * afterwards. Exact comparison is used for end values and a small tolerance for most values in
 * between, since those come from summed float time.
 */
#include <functional>

#include "ActionFixture.h"

namespace {

using namespace actions_test;
using e2d::Vec2;

struct State {
    Vec2 position;
    float scaleX, scaleY, rotation;
    int opacity;
};

// Every node starts here, so relative actions show what they were relative to.
constexpr State kStart{Vec2(10, 20), 2, 2, 30, 100};

// Opacity is an int in State and eight bits on the node, so a State passed here must keep it
// within 0 to 255.
void put(e2d::Node* n, const State& s) {
    n->setPosition(s.position);
    n->setScale(s.scaleX, s.scaleY);
    n->setRotation(s.rotation);
    n->setOpacity(static_cast<uint8_t>(s.opacity));
}

// Copies the start state and applies one change, so a row names only what its action should alter.
// The other fields must come out as they went in.
State with(std::function<void(State&)> change) {
    State s = kStart;
    change(s);
    return s;
}

// The action is made by a function so that the loop creates it just before running it. The
// duration stands here as well because the frame count is worked out from it, and it must equal
// the one used inside make.
struct EndCase {
    const char* name;
    float duration;
    std::function<e2d::Action*()> make;
    State end;
};

class IntervalActions : public ActionFixture {};

TEST_F(IntervalActions, EveryActionLandsExactlyOnItsEndValueAtTheEndOfItsDuration) {
    // Many targets, such as 123.4 or 0.37, have no exact float form, so an end reached by adding
    // up small steps would miss them. Expected values of relative actions are written as the same
    // float operation, for example 2 * 0.2f, so that they can match to the last bit.
    const EndCase cases[] = {
        {"move to", 0.5f, [] { return e2d::MoveTo::create(0.5f, Vec2(123.4f, -56.7f)); },
         with([](State& s) { s.position = Vec2(123.4f, -56.7f); })},
        {"move by", 0.7f, [] { return e2d::MoveBy::create(0.7f, Vec2(0.1f, -0.3f)); },
         with([](State& s) { s.position = Vec2(10, 20) + Vec2(0.1f, -0.3f); })},
        {"scale to uniform", 0.31f, [] { return e2d::ScaleTo::create(0.31f, 0.37f); },
         with([](State& s) { s.scaleX = s.scaleY = 0.37f; })},
        {"scale to x and y", 0.25f, [] { return e2d::ScaleTo::create(0.25f, 1.3f, 0.7f); },
         with([](State& s) {
             s.scaleX = 1.3f;
             s.scaleY = 0.7f;
         })},
        {"scale by", 0.5f, [] { return e2d::ScaleBy::create(0.5f, 0.2f); },
         with([](State& s) { s.scaleX = s.scaleY = 2 * 0.2f; })},
        {"scale by x and y", 0.5f, [] { return e2d::ScaleBy::create(0.5f, -1, 3); }, with([](State& s) {
             // The factors apply to the start scale of 2: 2 * -1 = -2 and 2 * 3 = 6.
             s.scaleX = -2;
             s.scaleY = 6;
         })},
        {"rotate to", 2.5f, [] { return e2d::RotateTo::create(2.5f, 135); },
         with([](State& s) { s.rotation = 135; })},
        {"rotate to past a full turn", 1.0f, [] { return e2d::RotateTo::create(1.0f, -400); },
         with([](State& s) { s.rotation = -400; })},
        {"rotate by", 3.0f, [] { return e2d::RotateBy::create(3.0f, 360); },
         with([](State& s) { s.rotation = 390; })},
        {"fade in", 1.0f, [] { return e2d::FadeIn::create(1.0f); }, with([](State& s) { s.opacity = 255; })},
        {"fade out", 0.5f, [] { return e2d::FadeOut::create(0.5f); }, with([](State& s) { s.opacity = 0; })},
        {"fade to", 0.8f, [] { return e2d::FadeTo::create(0.8f, 77); },
         with([](State& s) { s.opacity = 77; })},
        {"jump by", 1.0f, [] { return e2d::JumpBy::create(1.0f, Vec2(30.3f, -5.1f), 10, 3); },
         with([](State& s) { s.position = Vec2(10, 20) + Vec2(30.3f, -5.1f); })},
        {"jump by in place", 0.3f, [] { return e2d::JumpBy::create(0.3f, Vec2(), 150, 1); }, kStart},
        {"jump to", 1.0f, [] { return e2d::JumpTo::create(1.0f, Vec2(-3.3f, 4.4f), 200, 1); },
         with([](State& s) { s.position = Vec2(-3.3f, 4.4f); })},
        {"eased move", 0.45f,
         [] { return e2d::EaseBounceOut::create(e2d::MoveTo::create(0.45f, Vec2(7, 9))); },
         with([](State& s) { s.position = Vec2(7, 9); })},
        {"eased scale", 0.6f, [] { return e2d::EaseElasticOut::create(e2d::ScaleTo::create(0.6f, 1.15f)); },
         with([](State& s) { s.scaleX = s.scaleY = 1.15f; })},
        {"delay", 1.1f, [] { return e2d::Delay::create(1.1f); }, kStart},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        e2d::Node* n = addNode();
        put(n, kStart);
        n->runAction(c.make());
        // This has to be the first frame count that reaches the duration. 0.31 s is 18.6 frames,
        // so the action must still run after 18 and be gone after 19.
        int frames = framesFor(c.duration);
        steps(frames - 1);
        EXPECT_EQ(n->runningActionCount(), 1u) << "ended a frame early";
        steps(1);
        EXPECT_EQ(n->runningActionCount(), 0u) << "still running after its duration";
        EXPECT_EQ(n->position(), c.end.position);
        EXPECT_EQ(n->scaleX(), c.end.scaleX);
        EXPECT_EQ(n->scaleY(), c.end.scaleY);
        // Angles are not folded into one turn: 360 added to the start of 30 ends at 390, and a
        // target of -400 stays -400.
        EXPECT_EQ(n->rotation(), c.end.rotation);
        EXPECT_EQ(n->opacity(), c.end.opacity);
        steps(5);  // an ended action writes nothing more
        EXPECT_EQ(n->position(), c.end.position);
        EXPECT_EQ(n->opacity(), c.end.opacity);
    }
}

TEST_F(IntervalActions, ZeroAndNegativeDurationsEndInTheirFirstStep) {
    const std::pair<const char*, float> durations[] = {{"zero", 0.0f}, {"negative", -2.0f}};
    for (auto& [name, d] : durations) {
        SCOPED_TRACE(name);
        e2d::Node* n = addNode();
        put(n, kStart);
        // The five actions run side by side on one node. The move and the eased jump both write
        // the position, so the order of stepping decides the result.
        n->runAction(e2d::MoveTo::create(d, Vec2(5, 6)));
        n->runAction(e2d::ScaleBy::create(d, 3));
        n->runAction(e2d::RotateBy::create(d, 90));
        n->runAction(e2d::FadeTo::create(d, 9));
        n->runAction(e2d::EaseBounceOut::create(e2d::JumpBy::create(d, Vec2(1, 1), 50, 2)));
        // Even a frame that takes no time ends them, with no division by zero on the way.
        steps(1, 0.0f);
        EXPECT_EQ(n->runningActionCount(), 0u);
        // Both the move and the jump started from (10, 20); the jump, started last, writes last.
        EXPECT_EQ(n->position(), Vec2(11, 21));
        // Scale 2 * 3 = 6, and below it rotation 30 + 90 = 120: relative actions count in full
        // even when they have no time.
        EXPECT_EQ(n->scaleX(), 6.0f);
        EXPECT_EQ(n->rotation(), 120.0f);
        EXPECT_EQ(n->opacity(), 9);
    }
}

TEST_F(IntervalActions, MovesGoAtConstantSpeedAndJumpsHopToTheirHeight) {
    e2d::Node* move = addNode();
    move->runAction(e2d::MoveTo::create(1.0f, Vec2(60, -120)));
    e2d::Node* jump = addNode();
    // The start height of 100 shows that a hop is added to the line between start and end.
    jump->setPosition(0, 100);
    // Two hops over 1 s: the tops at a quarter and three quarters, back on the line half-way.
    jump->runAction(e2d::JumpBy::create(1.0f, Vec2(40, 0), 30, 2));
    // At 0.25 s the move has a quarter of its way, (15, -30). The jump has gone 40 * 0.25 = 10
    // across and is at its first top, 100 + 30.
    steps(15);
    EXPECT_NEAR(move->positionX(), 15, 1e-3);
    EXPECT_NEAR(move->positionY(), -30, 1e-3);
    EXPECT_NEAR(jump->positionX(), 10, 1e-3);
    EXPECT_NEAR(jump->positionY(), 130, 1e-3);
    steps(15);
    EXPECT_NEAR(move->positionX(), 30, 1e-3);
    EXPECT_NEAR(jump->positionY(), 100, 1e-3);
    // At 0.75 s the second hop is at its top, as high as the first.
    steps(15);
    EXPECT_NEAR(jump->positionY(), 130, 1e-3);
}

TEST_F(IntervalActions, NoHopsOrNegativeHopsMoveInAStraightLine) {
    // The height of 500 has to be ignored without hops: even a small part of it would show in y at
    // half time.
    for (int jumps : {0, -3}) {
        SCOPED_TRACE(jumps);
        e2d::Node* n = addNode();
        n->runAction(e2d::JumpBy::create(1.0f, Vec2(60, 0), 500, jumps));
        steps(30);
        EXPECT_NEAR(n->positionX(), 30, 1e-3);
        EXPECT_EQ(n->positionY(), 0.0f);
        steps(30);
        EXPECT_EQ(n->position(), Vec2(60, 0));
    }
}

TEST_F(IntervalActions, RelativeActionsCountFromTheValueAtTheirStart) {
    e2d::Node* n = addNode();
    // The values are set before the actions are run, so the results hold whether a start value is
    // read on running or in the first step.
    n->setPosition(100, 100);
    n->setScale(0.5f);
    n->setRotation(-90);
    n->runAction(e2d::MoveBy::create(0.5f, Vec2(0, 50)));
    n->runAction(e2d::ScaleBy::create(0.5f, 0.2f));
    n->runAction(e2d::RotateBy::create(0.5f, 360));
    steps(30);
    EXPECT_EQ(n->position(), Vec2(100, 150));
    EXPECT_EQ(n->scale(), 0.5f * 0.2f);
    // -90 + 360 = 270.
    EXPECT_EQ(n->rotation(), 270.0f);
}

TEST_F(IntervalActions, ALongFrameEndsAnActionOnItsEndValue) {
    e2d::Node* n = addNode();
    n->runAction(e2d::MoveTo::create(0.5f, Vec2(9, 9)));
    // 3 s are six times the duration. Without a limit on progress the node would fly on to (54,
    // 54).
    steps(1, 3.0f);
    EXPECT_EQ(n->position(), Vec2(9, 9));
    EXPECT_EQ(n->runningActionCount(), 0u);
}

}  // namespace
