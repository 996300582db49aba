// The common frame as whack-a-mole shows it: the pause with both volumes, the countdown, the back
// key, the pause and game-over panels with their ad space, and the ways out.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/AtlasText.h"
#include "hosts/headless/HeadlessHost.h"
#include "minigames/MiniGTools.h"
#include "minigames/MiniGame.h"
#include "minigames/MiniHitMouseScene.h"
#include "minigames/tests/MiniTestSupport.h"

namespace {

using e2d::host::HeadlessHost;
using minitest::Peek;
using minitest::Visit;

// Plays whole visits to the mini games on a headless host. Each case opens its own Visit, walks it
// into whack-a-mole, works the panels by widget name or back key, and reads the outcome from the
// layer, the audio object and the labels on screen. Score and clock are written straight into the
// layer through Peek, so an ending that would take a full round comes at the next tick of the
// clock. Taps and key presses act at once on the panels, while scene changes and pop-in movements
// need frames, which is why steps and advances stand between an action and its checks.
TEST(MiniFrameTest, PauseAndResumeRestoreBothVolumesAlsoWhenTheyDiffered) {
    // The unequal pairs matter: with 0.3 and 0.8, a pause that kept one volume for both would
    // bring back 0.3 twice. The last pair has an effects volume that is 0 before the pause and
    // must still be 0 after it.
    const struct { float music, effects; } cases[] = {{1.0f, 1.0f}, {0.3f, 0.8f}, {0.6f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.music) + " / " + std::to_string(c.effects));
        Visit v;
        MiniHitMouseScene* game = v.toPlay();
        ASSERT_NE(game, nullptr);
        e2d::Audio& audio = e2d::Audio::instance();
        audio.setMusicVolume(c.music);
        audio.setEffectsVolume(c.effects);
        // Exactly one mouse is out at the start of play, and the assert also guards the index on
        // the next line.
        ASSERT_EQ(minitest::mice(game).size(), 1u);
        Mouse* mouse = minitest::mice(game)[0];

        ASSERT_TRUE(v.host.tap("Button_Pause"));
        EXPECT_TRUE(game->isMuted());
        EXPECT_EQ(game->getPanelState(), MiniBaseLayer::kPausePanelShown);
        EXPECT_FLOAT_EQ(audio.musicVolume(), 0);
        EXPECT_FLOAT_EQ(audio.effectsVolume(), 0);
        EXPECT_TRUE(audio.music().playing) << "the music runs on, silent";
        // Read after the pause tap, so frames spent before the pause took hold can't count as
        // movement. The mouse runs towards larger x, which the last check relies on.
        const float x = mouse->positionX();
        const int clock = game->getTimeLeft();
        // Longer than one tick of the clock, so a clock that ran on would show at least a second
        // less.
        v.host.advance(1.5);  // the panel's parts pop in
        EXPECT_FLOAT_EQ(mouse->positionX(), x) << "the mouse is held";
        EXPECT_EQ(game->getTimeLeft(), clock) << "the clock is held";

        ASSERT_TRUE(v.host.tap("Button_Close"));
        EXPECT_FALSE(game->isMuted());
        EXPECT_FLOAT_EQ(audio.musicVolume(), c.music);
        EXPECT_FLOAT_EQ(audio.effectsVolume(), c.effects);
        EXPECT_EQ(game->getPausePanel(), nullptr);
        v.host.advance(0.5);
        EXPECT_GT(mouse->positionX(), x) << "running again";
    }
}

// Starts from toWhackAMole instead of toPlay, because the countdown must still be running when the
// pause comes.
TEST(MiniFrameTest, APauseDuringTheCountdownHoldsItAndTheBackKeyFollowsThePanels) {
    Visit v;
    MiniHitMouseScene* game = v.toWhackAMole();
    ASSERT_NE(game, nullptr);
    v.host.advance(1.0);  // the "2" is up
    // The step isn't the number in the picture: step 1 goes with countdown_02.
    EXPECT_EQ(game->getCountdownStep(), 1);

    // Looks only at the game's direct children and searches again at each call, so a null answer
    // means the picture has been removed. The pointer kept in "two" is not read after that point.
    auto countdownPicture = [&](const char* path) -> e2d::Node* {
        for (e2d::Node* child : game->children())
            if (HeadlessHost::picturePath(child) == path) return child;
        return nullptr;
    };
    e2d::Node* two = countdownPicture("Minigames/Common/countdown_02.png");
    ASSERT_NE(two, nullptr);
    const float twoScale = two->scale();

    v.host.pressBack();  // playing: the pause panel
    ASSERT_NE(game->getPausePanel(), nullptr);
    // A few frames are enough to see the picture shrink while it is still on screen.
    v.host.step(6);
    EXPECT_LT(two->scale(), twoScale) << "the picture on screen goes on shrinking";
    v.host.advance(1.5);
    EXPECT_EQ(countdownPicture("Minigames/Common/countdown_02.png"), nullptr) << "and fades and goes";
    // Together with the advance before it this makes 3 s under the panel, far more than the one
    // second that led to step 1, so a countdown that ran on would have moved to another step.
    v.host.advance(1.5);
    EXPECT_EQ(game->getCountdownStep(), 1) << "the countdown is held";
    EXPECT_EQ(game->getWaveCount(), 0);
    v.host.pressBack();  // the pause panel: nothing
    EXPECT_NE(game->getPausePanel(), nullptr);
    EXPECT_EQ(game->getPanelState(), MiniBaseLayer::kPausePanelShown);

    v.host.advance(1.0);
    ASSERT_TRUE(v.host.tap("Button_Close"));
    // One second of the countdown was used up before the pause, so only its rest has to fit into
    // this window.
    EXPECT_TRUE(v.host.runUntil([&] { return game->getWaveCount() == 1; }, 1.5)) << "it goes on where it was";

    // The game-over panel: the back key quits, below the target to the loading screen.
    Peek::clockOf(game) = 1;
    // The tick takes the clock from 1 to 0, and reaching 0 opens the game-over panel.
    v.host.advance(1.0);
    ASSERT_EQ(game->getPanelState(), MiniBaseLayer::kGameOverPanelShown);
    v.host.pressBack();
    v.host.step();
    EXPECT_NE(v.loading(), nullptr);
    // The host's own scene with the mini games on top. A win would leave 1, as the quit test below
    // shows.
    EXPECT_EQ(v.host.sceneCount(), 2u);
    EXPECT_EQ(v.result(), -1) << "still in the mini games";
}

// The target is 40 and reaching it exactly is a success, so the cases stand on both sides of it:
// 39 fails, 40 and 41 succeed.
TEST(MiniFrameTest, TheGameOverPanelJudgesTheScoreAgainstTheTarget) {
    const struct {
        int score;
        bool success;
    } cases[] = {{39, false}, {40, true}, {41, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        Visit v;
        MiniHitMouseScene* game = v.toPlay();
        ASSERT_NE(game, nullptr);
        Peek::scoreOf(game) = c.score;
        Peek::clockOf(game) = 1;
        // One tick of the clock plus a few frames to spare.
        ASSERT_TRUE(v.host.runUntil([&] { return game->getGameOverPanel() != nullptr; }, 1.1));
        EXPECT_EQ(game->getGameState(), MiniBaseLayer::kGameStateOver);
        // The sounds are counted per visit: the cases with 40 and 41 both win, yet each expects
        // exactly one play.
        EXPECT_EQ(minitest::played("Minigames/Sound/gamewin.ogg"), c.success ? 1 : 0);
        EXPECT_EQ(minitest::played("Minigames/Sound/gameover.ogg"), c.success ? 0 : 1);
        e2d::Node* panel = game->getGameOverPanel();
        // The panel holds the widgets of both outcomes and hides those that don't apply, so the
        // lookup works in either case and visibility tells them apart.
        auto shown = [&](const char* name) { return HeadlessHost::findIn(panel, name)->isVisible(); };
        EXPECT_EQ(shown("Img_Success_Title"), c.success);
        EXPECT_EQ(shown("Img_Fail_Title"), !c.success);
        EXPECT_EQ(shown("Label_Ticket_1"), c.success);
        EXPECT_EQ(shown("Label_Ticket_2"), !c.success);
        EXPECT_EQ(shown("Button_Retry"), !c.success);
        // The score is written into this label even when the panel hides it after a failure.
        EXPECT_EQ(HeadlessHost::text(HeadlessHost::findIn(panel, "Label_Ticket_1")), std::to_string(c.score));
        EXPECT_EQ(HeadlessHost::text(HeadlessHost::findIn(panel, "Label_Ticket_3")), "40");
        e2d::Node* quit = HeadlessHost::findIn(panel, "Button_Quit");
        const float boardWidth = HeadlessHost::findIn(panel, "Panel_Board")->contentSize().width;
        if (c.success) {
            EXPECT_FLOAT_EQ(quit->positionX(), boardWidth * 0.5f) << "Quit centred";
        } else {
            // With both buttons shown they move apart by 50 each, from 190 to 140 and from 330 to
            // 380. On success Quit stands alone in the middle.
            EXPECT_FLOAT_EQ(HeadlessHost::findIn(panel, "Button_Retry")->positionX(), 140)
                << "50 to the left";
            EXPECT_FLOAT_EQ(quit->positionX(), 380) << "50 to the right";
        }
        EXPECT_EQ(v.host.text("Label_Time"), "0:00");
    }
}

TEST(MiniFrameTest, QuitLeavesWithResultOneOnlyAtTheTargetAndTheHostPaysFiftyCoins) {
    const struct {
        const char* what;
        int score;
        bool fromPause;  // else the back key on the game-over panel
        bool won;
    } cases[] = {
        {"pause panel, below the target", 12, true, false},
        {"pause panel, target reached", 40, true, true},
        {"game-over panel's back key, target reached", 44, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Visit v;
        MiniHitMouseScene* game = v.toPlay();
        ASSERT_NE(game, nullptr);
        const int coins = v.coins();
        // An uncommon value, so that neither silence nor full volume can pass for the restored
        // one.
        e2d::Audio::instance().setMusicVolume(0.7f);
        Peek::scoreOf(game) = c.score;
        if (c.fromPause) {
            ASSERT_TRUE(v.host.tap("Button_Pause"));
            // The tap on Quit needs the button in place, so the pop-in has to finish first.
            v.host.advance(1.0);  // the buttons pop in
            ASSERT_TRUE(v.host.tap("Button_Quit"));
        } else {
            Peek::clockOf(game) = 1;
            ASSERT_TRUE(v.host.runUntil([&] { return game->getGameOverPanel() != nullptr; }, 1.1));
            v.host.pressBack();
        }
        // Checked before the next frame: the volumes return during the quit itself, not with the
        // scene change that follows.
        EXPECT_FLOAT_EQ(e2d::Audio::instance().musicVolume(), 0.7f) << "the volumes come back before it goes";
        v.host.step();
        // Below the target the visit goes on inside the mini games, so there is no result yet (-1)
        // and no payment. The remaining checks apply to a win only.
        if (!c.won) {
            EXPECT_NE(v.loading(), nullptr) << "the loading screen, then the list";
            EXPECT_EQ(v.result(), -1);
            EXPECT_EQ(v.coins(), coins);
            continue;
        }
        EXPECT_EQ(v.result(), MINI_GAME_RESULT_WON);
        EXPECT_EQ(v.host.sceneCount(), 1u);
        EXPECT_EQ(v.coins(), coins + 50) << "at once, before any OK";
        // With no OK button on screen yet, the coins just checked can't depend on the player
        // pressing it.
        EXPECT_EQ(v.host.find("Btn_Ok"), nullptr);
        v.host.advance(0.1);
        EXPECT_EQ(v.host.text("Txt_Count"), "x50");
        EXPECT_TRUE(v.titleMusicPlays());
    }
}

// The granted column says whether the panel should make room. The gap counts only then: 5 under
// the pause board, 25 under the game-over board.
TEST(MiniFrameTest, ThePanelsMakeRoomForANativeAdOnlyWhenOneIsThere) {
    const struct {
        const char* what;
        bool gameOver;
        bool adLoaded;
        bool randomPop;
        bool granted;
        float gap;
    } cases[] = {
        {"pause, no ad", false, false, false, false, 5},
        {"pause, ad", false, true, false, true, 5},
        {"pause, ad, random pop-up", false, true, true, true, 5},
        {"game over, no ad", true, false, false, false, 25},
        {"game over, ad", true, true, true, true, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Visit v;
        MiniHitMouseScene* game = v.toPlay();
        ASSERT_NE(game, nullptr);
        MiniGTools* tools = MiniGTools::getInstance();
        int adsShown = 0;
        e2d::Rect adRect;
        // The hooks must be filled before the panel opens, since its layout depends on their
        // answers. They refer to locals of this turn of the loop, so each turn fills them anew.
        tools->isNativeAdLoaded = [&] { return c.adLoaded; };
        tools->isShowRandomPopAvailable = [&] { return c.randomPop; };
        tools->showNativeAd = [&](float x, float y, float w, float h) {
            ++adsShown;
            adRect = e2d::Rect(x, y, w, h);
        };
        if (c.gameOver) {
            Peek::clockOf(game) = 1;
            ASSERT_TRUE(v.host.runUntil([&] { return game->getGameOverPanel() != nullptr; }, 1.1));
        } else {
            ASSERT_TRUE(v.host.tap("Button_Pause"));
        }
        e2d::Node* panel = c.gameOver ? game->getGameOverPanel() : game->getPausePanel();
        e2d::Node* board = HeadlessHost::findIn(panel, "Panel_Board");
        e2d::Node* top = HeadlessHost::findIn(panel, "Panel_Board_Top");
        e2d::Node* bottom = HeadlessHost::findIn(panel, "Panel_Board_Bottom");
        const float topY = c.gameOver ? 120 : 90, bottomY = c.gameOver ? 0 : 10;  // the layouts' places
        EXPECT_FLOAT_EQ(top->positionY(), c.granted ? board->contentSize().height : topY);
        // With room made, the bottom strip goes wholly below the board: one 80 high with a gap of
        // 5 would stand at -85. The top strip starts at the board's upper edge.
        EXPECT_FLOAT_EQ(bottom->positionY(), c.granted ? -c.gap - bottom->contentSize().height : bottomY);
        // The two advances enclose the delay: nothing at 0.45 s, the ad at 0.55 s.
        v.host.advance(0.45);
        EXPECT_EQ(adsShown, 0);
        v.host.advance(0.1);
        EXPECT_EQ(adsShown, c.granted ? 1 : 0) << "0.5 s after the panel opens";
        if (c.granted) {
            // The ad is given in world coordinates, so the board's box is converted before left
            // edge and width are compared.
            const e2d::Rect box = v.host.worldBox(board);
            EXPECT_NEAR(adRect.origin.x, box.origin.x, 0.5);
            EXPECT_NEAR(adRect.size.width, box.size.width, 0.5);
        }
    }
}

}  // namespace
