// Mini-game layouts that lack elements the screens use: each missing element is an error line
// naming it and its file, its step is skipped, and the child can still play and leave.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/storage/Files.h"
#include "hosts/headless/HeadlessHost.h"
#include "minigames/MiniGTools.h"
#include "minigames/MiniHitMouseScene.h"
#include "minigames/tests/MiniTestSupport.h"

namespace {

using minitest::Peek;
using minitest::Visit;

// The fixture's copies of the layouts come before the shipped ones.
void useBroken(const char* folder) {
    // Only files present in the fixture folder are replaced, the rest still come from the shipped
    // ones. It must run before the screen under test loads its layout.
    e2d::Files::instance().addSearchPath(std::string(E2D_FIXTURES) + "/" + folder, true);
}

// Matches the whole message, so the right element reported for another file does not count.
bool named(const char* file, const char* element) {
    return e2d::LogCapture::contains(std::string(file) + " has no element \"" + element + "\"");
}

TEST(MiniLayoutsTest, AListWithoutItsListStillLeavesByItsCloseButton) {
    // Declared before the visit and so destroyed after it, which covers errors logged while the
    // device shuts down too.
    e2d::ExpectErrors expect;
    Visit v;
    useBroken("broken_list");
    ASSERT_TRUE(v.fromTitle());
    // toList cannot be used here: it waits for ListView_Items, the very element that is missing.
    ASSERT_TRUE(v.host.runUntil([&] { return v.host.find("Button_Close") != nullptr; }, 3.2));
    EXPECT_TRUE(named("Minigames/Mini_UI_List.json", "ListView_Items"));
    EXPECT_TRUE(named("Minigames/Mini_UI_List.json", "Img_Title"));
    ASSERT_TRUE(v.host.tap("Button_Close"));
    v.host.step();
    EXPECT_EQ(v.result(), MINI_GAME_RESULT_NOT_PLAYED);
    EXPECT_EQ(v.host.sceneCount(), 1u);
}

TEST(MiniLayoutsTest, AGameAndPanelsWithoutSomeElementsStillPlayPauseEndAndQuit) {
    e2d::ExpectErrors expect;
    Visit v;
    useBroken("broken_game");
    MiniHitMouseScene* game = v.toPlay();
    ASSERT_NE(game, nullptr);
    const char* field = "Minigames/Mini_Game_HitMouse.json";
    for (const char* element : {"Image_Board", "Label_Coin", "Button_Pause"})
        EXPECT_TRUE(named(field, element)) << element;
    EXPECT_EQ(game->getLaneHeight(), 0) << "no board, no lanes";
    // With a lane height of 0 no tap falls in a lane, so the struck lane keeps its starting value
    // of -1.
    v.host.tap(e2d::Vec2(700, 320));
    EXPECT_EQ(game->getStruckLane(), -1);

    // The back key stands in for the missing pause button.
    v.host.pressBack();
    ASSERT_NE(game->getPausePanel(), nullptr);
    for (const char* element : {"Button_Close", "Img_Title"})
        EXPECT_TRUE(named("Minigames/Mini_Game_Pause.json", element)) << element;
    v.host.advance(1.0);
    ASSERT_TRUE(v.host.tap("Button_Restart"));
    v.host.step();
    // Restart builds a new game layer, so the old pointer must not be used again.
    game = v.gameLayer<MiniHitMouseScene>();
    ASSERT_NE(game, nullptr) << "a fresh game";
    // Past the 2.4 s countdown, so that the clock is ticking when it is set to 1.
    v.host.advance(2.5);

    Peek::clockOf(game) = 1;
    ASSERT_TRUE(v.host.runUntil([&] { return game->getGameOverPanel() != nullptr; }, 1.1));
    for (const char* element : {"Label_Ticket_1", "Img_Success_Title", "Button_Retry", "Button_Quit"})
        EXPECT_TRUE(named("Minigames/Mini_Game_GameOver.json", element)) << element;
    // Retry and quit are both missing from this panel, which leaves the back key as the way out.
    v.host.pressBack();
    v.host.step();
    EXPECT_NE(v.loading(), nullptr) << "quit to the loading screen and the list";
}

}  // namespace
