// Find the cat played as a child plays it: watch the cat's box through the swaps, tap it.
#include <gtest/gtest.h>

#include <vector>

#include "MiniPlaySupport.h"
#include "engine/scene/Scene.h"
#include "minigames/Box.h"
#include "minigames/FindCatBoard.h"
#include "minigames/MiniFindCatScene.h"

namespace miniplay {
namespace {

// Starts the game from its list item and finds its boxes by state. The boxes are looked up again
// on each call, because their number changes between waves; a lookup gives null when no box has
// the wanted state.
class FindCatPlay : public MiniPlay {
  protected:
    using MiniPlay::MiniPlay;
    MiniFindCatScene* startFindCat() {
        MiniFindCatScene* g = start<MiniFindCatScene>("Item_2");
        // EXPECT only records the failure and carries on, so each test has to assert on the
        // returned pointer before using it.
        EXPECT_NE(g, nullptr);
        return g;
    }
    std::vector<Box*> boxes() {
        std::vector<Box*> out;
        // The search goes by node name, and the cast keeps only the real Box objects.
        for (e2d::Node* n : host.findAll("FindCatAni"))
            if (auto* box = dynamic_cast<Box*>(n)) out.push_back(box);
        return out;
    }
    Box* catBox() {
        for (Box* box : boxes())
            if (box->getState() == BOXSTATE_CAT) return box;
        return nullptr;
    }
    Box* emptyBox() {
        for (Box* box : boxes())
            if (box->getState() == BOXSTATE_EMPTY) return box;
        return nullptr;
    }
    // Until the boxes stand still and wait for a pick.
    bool awaitPick(MiniFindCatScene* g) {
        // The wait is limited to 20 s, so callers must check the result before they tap.
        return host.runUntil([&] { return g->getGameState() == MiniFindCatScene::kAwaitingPick; }, 20.0);
    }
};

// Plays 31 waves in one game, comparing boxes, swaps and tickets with a table held in the test,
// then loses on purpose to reach the success panel. The running total in expected must follow each
// wave's reward for the later label checks to hold.
TEST_F(FindCatPlay, FromTheFirstWaveToTheThirtyFirstAndHome) {
    MiniFindCatScene* g = startFindCat();
    ASSERT_NE(g, nullptr);
    const int coinsBefore = coins();
    struct Wave {
        int boxes, swaps, reward;
    };
    // The arrays start at wave 1, hence w - 1. Waves past 30 reuse the last row: wave 31 expects 4
    // boxes, 8 swaps and 5 tickets, while wave 16 expects 4, 6 and 4.
    auto waveRow = [](int wave) -> Wave {
        const int w = wave > 30 ? 30 : wave;
        const int swaps[] = {1, 2, 3, 3, 4, 4, 4, 5, 5, 5, 5, 5, 5, 6, 6,
                             6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8};
        const int reward[] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3,
                              4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5};
        return {w <= 5 ? 2 : w <= 15 ? 3 : 4, swaps[w - 1], reward[w - 1]};
    };
    int expected = 0;
    for (int wave = 1; wave <= 31; ++wave) {
        const Wave row = waveRow(wave);
        ASSERT_TRUE(awaitPick(g)) << "wave " << wave;
        EXPECT_EQ(static_cast<int>(boxes().size()), row.boxes) << "wave " << wave;
        EXPECT_EQ(g->getSwapsDone(), row.swaps) << "wave " << wave;
        // Wave 16 is the first with four boxes. The tap must miss and leave the game awaiting a
        // pick, or the real pick below would not count.
        if (row.boxes == 4 && wave == 16) {
            // The slots unscaled: the first box's own spot lies outside the box drawn at 0.7.
            const auto slots = FindCatBoard::slotsFor(4, host.designSize());
            host.tap(slots[0]);
            for (Box* box : boxes()) EXPECT_FALSE(box->getSelected()) << "a tap beside the drawn box";
            EXPECT_EQ(g->getGameState(), MiniFindCatScene::kAwaitingPick);
        }
        ASSERT_TRUE(host.tap(catBox())) << "wave " << wave;  // the centre of the box as drawn
        ASSERT_TRUE(catBox()->getSelected()) << "wave " << wave;
        // Compared before expected grows, so the label must still show the total of the earlier
        // waves right after the tap.
        EXPECT_EQ(host.text("Label_Coin"), std::to_string(expected)) << "tickets count when they land";
        host.advance(1.7);  // 0.5 s wait, jump, wait, flight: every ticket has landed
        expected += row.reward;
        EXPECT_EQ(host.text("Label_Coin"), std::to_string(expected)) << "wave " << wave;
        EXPECT_EQ(host.text("Label_Round"), std::to_string(wave + 1)) << "wave " << wave;
        if (wave == 9) {
            // Three waves each at 1, 2 and 3 tickets: 3 + 6 + 9 = 18.
            EXPECT_EQ(expected, 18);
        }
        if (wave == 10) {
            EXPECT_EQ(expected, 21) << "the target of 20 is passed at the tenth wave";
        }
    }
    // One wrong pick ends it with the target reached: Quit goes home with the prize.
    ASSERT_TRUE(awaitPick(g));
    ASSERT_TRUE(host.tap(emptyBox()));
    host.advance(2.0);
    ASSERT_TRUE(host.find("Img_Success_Title"));
    EXPECT_TRUE(host.isEffectivelyVisible(host.find("Img_Success_Title")));
    // By now expected is 102: 36 after wave 15, 56 more for waves 16 to 29, and 5 each for waves
    // 30 and 31.
    EXPECT_EQ(host.text("Label_Ticket_1"), std::to_string(expected));
    host.advance(1.5);  // the panel's pop-ins
    ASSERT_TRUE(host.tap("Button_Quit"));
    host.advance(0.5);
    // The prize is a flat 50 coins, not the number of tickets won.
    EXPECT_EQ(coins(), coinsBefore + 50);
    EXPECT_NE(host.find("Img_MiniGame"), nullptr) << "back on the title";
}

TEST_F(FindCatPlay, AWrongPickRevealsTheCatThenEndsTheGame) {
    MiniFindCatScene* g = startFindCat();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(awaitPick(g));
    // Fetched before the pick, so the same box can be followed through the reveal.
    Box* cat = catBox();
    ASSERT_TRUE(host.tap(emptyBox()));
    EXPECT_EQ(emptyBox()->currentIndex(), BOX_ANIMATION_OPEN_PICKED);
    // The checks rest on 60 steps a second: 29 steps stay just short of 0.5 s and the 30th reaches
    // it. The 89 + 1 steps further down bring the total to 120, which is 2 s.
    host.step(29);
    EXPECT_NE(cat->currentIndex(), BOX_ANIMATION_OPEN_CAT) << "not before 0.5 s";
    host.step(1);
    EXPECT_EQ(cat->currentIndex(), BOX_ANIMATION_OPEN_CAT) << "revealed at 0.5 s";
    host.step(89);
    EXPECT_EQ(host.find("Img_Fail_Title"), nullptr) << "no panel before 2 s";
    host.step(1);
    ASSERT_NE(host.find("Img_Fail_Title"), nullptr) << "the panel at 2 s";
    EXPECT_EQ(host.text("Label_Coin"), "0");
    EXPECT_EQ(g->getScore(), 0);

    // Retry: a fresh layer, back at wave 1 with no tickets.
    host.advance(1.5);
    ASSERT_TRUE(host.tap("Button_Retry"));
    host.step();
    // Retry puts a new layer in place, so g must not be used from here on; the new scene is
    // fetched instead.
    MiniFindCatScene* fresh = game<MiniFindCatScene>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getScore(), 0);
    EXPECT_EQ(fresh->getWaveNumber(), 1);
    EXPECT_EQ(host.text("Label_Coin"), "0");
    EXPECT_EQ(host.text("Label_Round"), "1");
    EXPECT_EQ(host.find("Img_Fail_Title"), nullptr);
}

TEST_F(FindCatPlay, TapsOutsideTheBoxesAndDuringTheSwapsAreIgnored) {
    MiniFindCatScene* g = startFindCat();
    ASSERT_NE(g, nullptr);
    host.runUntil([&] { return g->getSwapsDone() == 1; }, 10.0);
    // The host does find the box and deliver the tap; it is the game that turns it down, which is
    // why the selection is checked separately.
    ASSERT_TRUE(host.tap(catBox()));  // still moving: not taken
    EXPECT_FALSE(catBox()->getSelected());
    ASSERT_TRUE(awaitPick(g));
    host.tap(e2d::Vec2(568, 600));  // the sky above the boxes
    EXPECT_EQ(g->getGameState(), MiniFindCatScene::kAwaitingPick);
    for (Box* box : boxes()) EXPECT_FALSE(box->getSelected());
}

TEST_F(FindCatPlay, APauseHoldsTheSwapsUntilClose) {
    MiniFindCatScene* g = startFindCat();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(host.text("Label_Target"), "20");
    // Wave 1 has a single swap, and the box is expected to be in motion at count 1, so the count
    // must rise when a swap begins, not when it ends.
    ASSERT_TRUE(host.runUntil([&] { return g->getSwapsDone() == 1; }, 10.0));
    host.step(10);
    Box* cat = catBox();
    const e2d::Vec2 at = cat->position();
    ASSERT_TRUE(host.tap("Button_Pause"));
    host.advance(2.0);
    EXPECT_EQ(cat->position(), at) << "the box holds mid-swap";
    EXPECT_EQ(g->getGameState(), MiniFindCatScene::kShowing);
    ASSERT_TRUE(host.tap("Button_Close"));
    EXPECT_TRUE(awaitPick(g)) << "the swap goes on after Close";
    // A changed position shows that the held swap really moved on, not merely that the state
    // changed.
    EXPECT_NE(cat->position(), at);
}

class FindCatInChinese : public FindCatPlay {
  protected:
    // Passes its arguments to the MiniPlay constructor that FindCatPlay inherits; 1 is the
    // language value MiniLayout::isChinese tests for.
    FindCatInChinese() : FindCatPlay(0, 1) {}
};

TEST_F(FindCatInChinese, TheBarsWordedPicturesAreTheChineseCopies) {
    ASSERT_NE(startFindCat(), nullptr);
    EXPECT_EQ(host.picturePath("Image_RoundIcon"), "Minigames/Common/mini_ui_info_round_cn.png");
    EXPECT_EQ(host.picturePath("Img_Bar_Mask"), "Minigames/Common/ui_minigame_floor_02_cn.png");
}

}  // namespace
}  // namespace miniplay
