// The shake: within its strength every frame, back at its start at the end, however it ends.
#include <gtest/gtest.h>

#include <cmath>

#include "FormStage.h"
#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "ui/FShake.h"

namespace formtest {
namespace {

class ShakeTest : public StageTest {
  protected:
    void SetUp() override {
        board = e2d::Node::create();
        board->setPosition(start);
        stage()->addChild(board);
    }
    // Steps frame by frame until the board has no actions left (at most the limit), checking the
    // offset each frame; the number of frames taken.
    int runChecked(float strength, int limit, e2d::Vec2 centre) {
        int frames = 0;
        while (board->runningActionCount() > 0 && frames < limit) {
            host.step();
            ++frames;
            EXPECT_LE(std::fabs(board->positionX() - centre.x), strength) << "frame " << frames;
            EXPECT_LE(std::fabs(board->positionY() - centre.y), strength) << "frame " << frames;
            if (board->position() != centre) moved = true;
        }
        return frames;
    }
    const e2d::Vec2 start{300, 500};
    e2d::Node* board = nullptr;
    bool moved = false;
};

TEST_F(ShakeTest, StaysWithinItsStrengthAndEndsExactlyAtItsStart) {
    board->runAction(FShake::create(0.5f, 5));
    EXPECT_EQ(runChecked(5, 100, start), 30);
    EXPECT_TRUE(moved);
    EXPECT_EQ(board->position(), start);
}

TEST_F(ShakeTest, EachStepDrawsXThenYAndGrowsWithTheProgress) {
    // Offset (2 s r - s) t with r = rand() / 2^31, x drawn first.
    const int top = e2d::kRandMax;  // r just under 1
    const int half = 1 << 30;       // r = 0.5: no offset
    const double topOffset = 8 * (2.0 * top / 2147483648.0 - 1);
    e2d::RandomScript::set({0, top, half, 0, top, half});
    board->runAction(FShake::create(1.0f, 8));
    const struct {
        double dx, dy;  // offsets at full progress
    } frames[] = {{-8, topOffset}, {0, -8}, {topOffset, 0}};
    for (int frame = 1; frame <= 3; ++frame) {
        host.step();
        const double t = frame * static_cast<double>(host.frameTime());
        EXPECT_NEAR(board->positionX(), start.x + frames[frame - 1].dx * t, 1e-3) << "frame " << frame;
        EXPECT_NEAR(board->positionY(), start.y + frames[frame - 1].dy * t, 1e-3) << "frame " << frame;
    }
}

TEST_F(ShakeTest, StoppedEarlyItPutsTheElementBack) {
    const struct {
        const char* what;
        std::function<void(e2d::Node*, e2d::Action*)> stop;
    } cases[] = {
        {"all actions stopped", [](e2d::Node* n, e2d::Action*) { n->stopAllActions(); }},
        {"the shake stopped", [](e2d::Node* n, e2d::Action* a) { n->stopAction(a); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        e2d::Action* shake = board->runAction(FShake::create(0.5f, 5));
        host.step(10);
        ASSERT_NE(board->position(), start);
        c.stop(board, shake);
        EXPECT_EQ(board->position(), start);
        host.step(40);
        EXPECT_EQ(board->position(), start);
    }
}

TEST_F(ShakeTest, OverlappingShakesLeaveTheElementAtItsPlace) {
    board->runAction(FShake::create(0.5f, 5));
    host.step(10);
    ASSERT_NE(board->position(), start);
    // The second one starts from the element's place, not from where the first one had it.
    auto* second = FShake::create(0.5f, 5);
    board->runAction(second);
    EXPECT_EQ(second->startPosition(), start);
    EXPECT_EQ(board->runningActionCount(), 1u) << "the first shake was stopped";
    EXPECT_EQ(runChecked(5, 100, start), 30);
    EXPECT_EQ(board->position(), start);
}

TEST_F(ShakeTest, ShakesOneAfterTheOtherEachStartWhereTheElementIs) {
    board->runAction(FShake::create(0.2f, 5));
    runChecked(5, 100, start);
    const e2d::Vec2 moved2(320, 480);
    board->setPosition(moved2);
    auto* second = FShake::create(0.2f, 5);
    board->runAction(second);
    EXPECT_EQ(second->startPosition(), moved2);
    runChecked(5, 100, moved2);
    EXPECT_EQ(board->position(), moved2);
}

TEST_F(ShakeTest, AShakeInsideASequenceGivesWayAndTheSequenceGoesOn) {
    int after = 0;
    board->runAction(e2d::Sequence::create({FShake::create(0.5f, 5), e2d::Call::create([&] { ++after; })}));
    host.step(10);
    board->runAction(FShake::create(0.2f, 5));
    EXPECT_EQ(board->position(), start);
    host.step(12);
    EXPECT_EQ(board->position(), start) << "the second shake is over";
    // The sequence's shake no longer moves the element, and what follows it still runs.
    for (int i = 0; i < 10; ++i) {
        host.step();
        EXPECT_EQ(board->position(), start);
    }
    EXPECT_EQ(after, 1);
}

TEST_F(ShakeTest, AnElementDestroyedWhileShakingTakesItsShakeAlong) {
    board->runAction(FShake::create(0.5f, 5));
    host.step(5);
    board->removeFromParent();
    host.step(40);
    // A new element, perhaps at the same address, shakes on its own.
    e2d::Node* next = e2d::Node::create();
    next->setPosition(10, 10);
    stage()->addChild(next);
    auto* shake = FShake::create(0.1f, 2);
    next->runAction(shake);
    EXPECT_EQ(shake->startPosition(), e2d::Vec2(10, 10));
    host.step(6);
    EXPECT_EQ(next->position(), e2d::Vec2(10, 10));
}

}  // namespace
}  // namespace formtest
