// Whack-a-mole as a child plays it: the waves and their runners, the taps on the lanes, the
// tickets and the seconds that fly, and a whole game won with fixed seeds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Notifications.h"
#include "engine/base/Random.h"
#include "engine/scene/Engine.h"
#include "hosts/headless/HeadlessHost.h"
#include "minigames/MiniGTools.h"
#include "minigames/MiniHitMouseScene.h"
#include "minigames/Mouse.h"
#include "minigames/tests/MiniTestSupport.h"

namespace {

using minitest::mice;
using minitest::Peek;
using minitest::played;
using minitest::Visit;

// The lane a mouse runs in now, by its height.
int laneOf(MiniHitMouseScene* game, const Mouse* mouse) {
    // Nearest centre wins, so a zigzag mouse between two lanes counts for the closer one. Only a
    // strictly smaller distance replaces the best so far, so an exact tie keeps the lower lane
    // number.
    int best = 0;
    for (int k = 1; k < 4; ++k)
        if (std::fabs(mouse->positionY() - game->laneCentre(k)) <
            std::fabs(mouse->positionY() - game->laneCentre(best)))
            best = k;
    return best;
}

// A tap on the lane at the house end, as a child strikes.
void strike(Visit& v, MiniHitMouseScene* game, int lane) {
    v.host.tap(e2d::Vec2(700, game->laneCentre(lane)));
}

// Pausing stops the game's own waves, so createMouseWave is called by hand, and the scripted draws
// decide kind, lane and delay. The kind draws 90, 95 and 99 would give a fast mouse later on, yet
// the first four waves must stay plain.
TEST(MiniHitMouseTest, TheFirstFourWavesBringOnePlainMouseAndEveryFourthMayBringTwoInTwoLanes) {
    Visit v;
    MiniHitMouseScene* game = v.toPlay();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(v.host.tap("Button_Pause"));  // holds the waves: the test brings them itself
    // The pause list still holds a reference to each mouse here, so the pointers stay valid while
    // the nodes leave their parent. The list must then be emptied too, because mice() reads it and
    // not the scene.
    for (Mouse* m : mice(game)) m->removeFromParent();
    const_cast<std::vector<e2d::Ref<e2d::Node>>&>(game->getPauseList()).clear();
    // toPlay has already let at least one wave come, and the wave count decides which kinds are
    // allowed and when two may come.
    Peek::wavesOf(game) = 0;

    // Per wave: [two?] then per mouse r (kind) and its lane draws; the second mouse's delay.
    e2d::RandomScript::set({90, 2, 95, 0, 10, 3, 99, 1,
                            /* wave 5 */ 1, 60, 1, 0, 0, /* second */ 85, 1, 3, 99});
    // In the fifth wave the second mouse first draws lane 1, which its partner holds, so it draws
    // again and gets lane 3.
    const struct {
        std::vector<MOUSE> kinds;
        std::vector<int> lanes;
    } waves[] = {
        {{MOUSE_PLAIN}, {2}},
        {{MOUSE_PLAIN}, {0}},
        {{MOUSE_PLAIN}, {3}},
        {{MOUSE_PLAIN}, {1}},
        {{MOUSE_ZIGZAG, MOUSE_FAST}, {1, 3}},
    };
    for (const auto& wave : waves) {
        // New mice go to the end of the pause list and no time passes between the waves, so those
        // of this wave start at index before. The size check comes first because the loop below
        // indexes by the expected count.
        const std::size_t before = mice(game).size();
        game->createMouseWave();
        const std::vector<Mouse*> now = mice(game);
        ASSERT_EQ(now.size() - before, wave.kinds.size()) << "wave " << game->getWaveCount();
        for (std::size_t i = 0; i < wave.kinds.size(); ++i) {
            Mouse* m = now[before + i];
            EXPECT_EQ(m->getMouse(), wave.kinds[i]);
            EXPECT_EQ(m->getState(), MOUSESTATE_RUNNING);
            EXPECT_FLOAT_EQ(m->positionX(), -100);
            EXPECT_FLOAT_EQ(m->positionY(), game->laneCentre(wave.lanes[i]));
        }
        EXPECT_EQ(game->getWaveLanes(), wave.lanes);
    }
    // Nothing may be left over: one draw too many or too few in a wave would shift the meaning of
    // all the later numbers.
    EXPECT_EQ(e2d::RandomScript::remaining(), 0u);
    // The second of the pair waits 99 / 100 + 0.2 s; the first runs at once.
    const std::vector<Mouse*> pair = mice(game);
    // The list keeps the order of creation, so the last two entries are the fifth wave's mice, the
    // one that starts at once and then the delayed one.
    Mouse* first = pair[pair.size() - 2];
    Mouse* second = pair.back();
    // The delay is 1.19 s, so 1.15 s is just short of it and the further 0.1 s, 1.25 s in all, is
    // past it. Mice made after the pause run on although the game is paused.
    v.host.advance(1.15);
    EXPECT_GT(first->positionX(), -100);
    EXPECT_FLOAT_EQ(second->positionX(), -100);
    v.host.advance(0.1);
    EXPECT_GT(second->positionX(), -100);
}

TEST(MiniHitMouseTest, AZigZagMouseTurnsOneLaneHalfwayUpFromTheBottomLaneAndDownFromTheTop) {
    // Lane numbers grow upwards, from 0 at the bottom to 3. In the middle lanes an odd s turns up
    // and an even one down: lane 2 goes to 3 with s 7 and to 1 with s 4. In the outer lanes s has
    // no say, since one of the two ways would leave the board.
    const struct {
        int lane;
        int s;
        int turn;
    } cases[] = {{0, 0, 1}, {0, 1, 1}, {3, 1, -1}, {3, 0, -1}, {1, 1, 1}, {1, 0, -1}, {2, 7, 1}, {2, 4, -1}};
    Visit v;
    MiniHitMouseScene* game = v.toPlay();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(v.host.tap("Button_Pause"));
    // One game serves all the cases, so mice of earlier cases may still be on the field and the
    // newest is taken from the back of the list.
    for (const auto& c : cases) {
        SCOPED_TRACE("lane " + std::to_string(c.lane) + ", s " + std::to_string(c.s));
        // Set again for each case because createMouseWave counts every wave. From 5 the next wave
        // may bring a zigzag mouse, and the script needs no draw for a second one; from 4 its
        // first number would be taken as that draw.
        Peek::wavesOf(game) = 5;
        e2d::RandomScript::set({60, c.lane, 0, c.s});
        game->createMouseWave();
        Mouse* m = mice(game).back();
        ASSERT_EQ(m->getMouse(), MOUSE_ZIGZAG);
        v.host.advance(2.0);  // past the turn, before the end of the 3 s run
        EXPECT_FLOAT_EQ(m->positionY(), game->laneCentre(c.lane + c.turn));
    }
}

// This test stops at the game's first frame, still inside the countdown, so the field is empty
// until it brings mice itself.
TEST(MiniHitMouseTest, ATapStrikesItsLaneAndMissesSoundOnceForEveryRunningMouseOutsideTheZone) {
    Visit v;
    MiniHitMouseScene* game = v.toWhackAMole();
    ASSERT_NE(game, nullptr);
    // Before any wave: the hammer moves and strikes, without a sound.
    const std::size_t sounds = e2d::Audio::instance().calls().size();
    // The miss sound belongs to the mice and not to the tap, so with none running the hammer
    // swings silently.
    strike(v, game, 3);
    EXPECT_EQ(game->getStruckLane(), 3);
    EXPECT_FLOAT_EQ(game->getHammer()->positionY(), game->laneCentre(3));
    EXPECT_EQ(game->getHammer()->currentIndex(), 0);
    EXPECT_EQ(e2d::Audio::instance().calls().size(), sounds);

    // Two mice in lane 2, both far from the house: two misses.
    e2d::RandomScript::set({10, 2, 10, 2});
    // Both waves are among the first four, so each takes just two draws, kind and lane, and both
    // mice come in lane 2.
    game->createMouseWave();
    game->createMouseWave();
    // The sound's number is the lane plus one: lane 2 plays hit3 and lane 0 plays hit1, each twice
    // for the two mice.
    strike(v, game, 2);
    EXPECT_EQ(played("Minigames/Sound/hit3.ogg"), 2);
    strike(v, game, 0);
    EXPECT_EQ(played("Minigames/Sound/hit1.ogg"), 2) << "the struck lane's sound, whichever lane they run in";

    // Outside the lanes nothing happens.
    game->getHammer()->playIndex(1);
    // One lane height beyond an outer centre is half a lane outside the board. The hammer was put
    // on animation 1 just above, since a strike would bring it back to 0; the struck lane likewise
    // stays 0 from the last strike.
    v.host.tap(e2d::Vec2(700, game->laneCentre(0) - game->getLaneHeight()));
    v.host.tap(e2d::Vec2(700, game->laneCentre(3) + game->getLaneHeight()));
    EXPECT_EQ(game->getStruckLane(), 0);
    EXPECT_EQ(game->getHammer()->currentIndex(), 1);
}

TEST(MiniHitMouseTest, AHitMouseGivesItsKindsTicketsOneByOneFromOnePointOneSecondsOn) {
    const struct {
        int r;
        MOUSE kind;
        int tickets;
    } cases[] = {{10, MOUSE_PLAIN, 1}, {60, MOUSE_ZIGZAG, 2}, {90, MOUSE_FAST, 3}};
    // Each case boots its own device, so the coin sounds can be compared with plain totals.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tickets);
        Visit v;
        MiniHitMouseScene* game = v.toPlay();
        ASSERT_NE(game, nullptr);
        Peek::wavesOf(game) = 5;
        e2d::RandomScript::set({c.r, 1, 0, 0});
        game->createMouseWave();
        // The game drops its mouse when the hit movement ends, and the checks on parent and pause
        // list come after that, so the test needs a reference of its own.
        e2d::Ref<Mouse> m(mice(game).back());  // held past its removal
        ASSERT_EQ(m->getMouse(), c.kind);
        // At 620 the mouse is close enough to the house for its lane's hit zone.
        ASSERT_TRUE(v.host.runUntil([&] { return m->positionX() >= 620; }, 6.5));
        const int before = played("Minigames/Sound/hitmouse.ogg");
        // The lane is read at the moment of the strike because a zigzag mouse has turned by then:
        // drawn in lane 1 with s 0, it arrives in lane 0.
        strike(v, game, laneOf(game, m.get()));
        EXPECT_EQ(m->getState(), MOUSESTATE_HIT);
        EXPECT_EQ(played("Minigames/Sound/hitmouse.ogg"), before + 1);
        EXPECT_EQ(played("Minigames/Sound/coin2.ogg"), 1);
        // Taken after the strike and compared again 1.05 s later, which shows that the hit itself
        // adds nothing; the score grows only as tickets land, all of them by 1.15 s.
        const int score = game->getScore();
        v.host.advance(1.05);
        EXPECT_EQ(game->getScore(), score) << "the tickets are still flying";
        v.host.advance(0.1);
        EXPECT_EQ(game->getScore(), score + c.tickets);
        EXPECT_EQ(v.host.text("Label_Coin"), std::to_string(score + c.tickets));
        // One sound for each ticket that lands, so a fast mouse gives three.
        EXPECT_EQ(played("Minigames/Sound/coin1.ogg"), c.tickets);
        v.host.advance(0.6);
        EXPECT_EQ(m->parent(), nullptr) << "gone once its hit movement ended";
        const std::vector<Mouse*> left = mice(game);
        EXPECT_EQ(std::find(left.begin(), left.end(), m.get()), left.end()) << "and out of the pause list";
    }
}

TEST(MiniHitMouseTest, AnEscapeCostsItsKindsSecondsAndAnEmptiedClockEndsTheGameAtTheNextTick) {
    // The last row shows the floor at zero: a zigzag mouse costs 5 s, but with 3 s left only 3 can
    // go.
    const struct {
        int r;
        int start;
        int lost;
    } cases[] = {{10, 100, 2}, {60, 100, 5}, {90, 100, 10}, {60, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + " from " + std::to_string(c.start));
        Visit v;
        MiniHitMouseScene* game = v.toPlay();
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(v.host.tap("Button_Pause"));  // holds the clock; the runner below is not held
        Peek::wavesOf(game) = 5;
        Peek::clockOf(game) = c.start;
        e2d::RandomScript::set({c.r, 2, 0, 0});
        game->createMouseWave();
        // The escape sounds first, and the seconds come off the clock only when they have flown
        // there, so the two sounds are awaited in turn.
        ASSERT_TRUE(v.host.runUntil([&] { return played("Minigames/Sound/escape.ogg") == 1; }, 6.5));
        ASSERT_TRUE(v.host.runUntil([&] { return played("Minigames/Sound/decreasetime.ogg") == 1; }, 1.2));
        EXPECT_EQ(game->getTimeLeft(), c.start - c.lost);
        EXPECT_EQ(v.host.text("Label_Time"), MiniGTools::intToTime(c.start - c.lost));
        // Only the row that starts with 3 s empties the clock; the others are done here.
        if (c.start - c.lost > 0) continue;
        EXPECT_EQ(v.host.text("Label_Time"), "0:00");
        EXPECT_EQ(game->getGameOverPanel(), nullptr) << "only the tick ends the game";
        // Closing the pause panel lets the clock tick again. The next tick is at most a second
        // away, and 1.05 s leaves a few frames to spare.
        v.host.advance(1.0);
        ASSERT_TRUE(v.host.tap("Button_Close"));
        EXPECT_TRUE(v.host.runUntil([&] { return game->getGameOverPanel() != nullptr; }, 1.05));
    }
}

TEST(MiniHitMouseTest, TicketsLandingAfterTheEndChangeNothing) {
    Visit v;
    MiniHitMouseScene* game = v.toPlay();
    ASSERT_NE(game, nullptr);
    Mouse* m = mice(game).back();
    ASSERT_TRUE(v.host.runUntil([&] { return m->positionX() >= 620; }, 6.5));
    // Set only now, with the mouse at the house, since a clock of 1 ends the game at the next
    // tick. That tick comes within a second, while the ticket needs more than 1.05 s to land, so
    // it is still flying when the game ends.
    Peek::clockOf(game) = 1;
    strike(v, game, laneOf(game, m));
    ASSERT_EQ(m->getState(), MOUSESTATE_HIT);
    ASSERT_TRUE(v.host.runUntil([&] { return game->getGameOverPanel() != nullptr; }, 1.05));
    // Long enough for the ticket's landing time to pass with the game over panel up.
    v.host.advance(1.2);
    EXPECT_EQ(game->getScore(), 0);
    EXPECT_EQ(v.host.text("Label_Ticket_2"), "0");
    EXPECT_EQ(played("Minigames/Sound/coin1.ogg"), 0);
}

// Whack-a-mole from the title to a win, the fixed seeds the host starts every device with: the
// child taps each lane as a mouse reaches the house, quits, and the hall's coins grow by 50.
TEST(MiniHitMouseTest, AChildWinsAWholeGameAndQuitsToTheTitleWithFiftyCoinsMore) {
    Visit v;
    MiniHitMouseScene* game = v.toWhackAMole();
    ASSERT_NE(game, nullptr);
    const int coins = v.coins();
    // The frame limit, 60 * 130 + 1000 = 8800 or about 147 s at 60 frames a second, stops a game
    // that never ends; the check after the loop then fails.
    while (game->getGameOverPanel() == nullptr && v.host.frames() < 60 * 130 + 1000) {
        for (Mouse* m : mice(game)) {
            const int lane = laneOf(game, m);
            // The box is 160 by 100 around the mouse, so at x 700 it spans 620 to 780. Mice
            // already hit are passed over, and waiting for the zone avoids taps that would only
            // count as misses.
            if (m->getState() == MOUSESTATE_RUNNING &&
                game->hitZone(lane).intersects(
                    e2d::Rect(m->positionX() - 80, m->positionY() - 50, 160, 100))) {
                strike(v, game, lane);
                // One tap a frame at most. A strike can change the mice, so the list is read
                // afresh in the next frame.
                break;
            }
        }
        v.host.step();
    }
    ASSERT_NE(game->getGameOverPanel(), nullptr);
    EXPECT_GE(game->getScore(), 40);
    EXPECT_TRUE(v.host.find("Img_Success_Title")->isVisible());
    v.host.advance(1.5);  // the panel's parts pop in
    ASSERT_TRUE(v.host.tap("Button_Quit"));
    v.host.step();
    EXPECT_EQ(v.result(), MINI_GAME_RESULT_WON);
    EXPECT_EQ(v.coins(), coins + 50);
    // The coins are paid by the time the title is back; the pop-up that tells of them follows 0.1
    // s later.
    v.host.advance(0.1);
    EXPECT_EQ(v.host.text("Txt_Count"), "x50");
    ASSERT_TRUE(v.host.tap("Btn_Ok"));
    int refreshes = 0;
    for (const auto& post : e2d::Notifications::instance().posts())
        refreshes += post.name == "ENotify_Refresh";
    EXPECT_GE(refreshes, 1) << "OK on the pop-up";
    EXPECT_TRUE(v.titleMusicPlays());
}

}  // namespace
