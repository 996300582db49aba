// The two games' tables and sums: waves, swaps, hook, squares, pull-up, placement.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "minigames/CatLevelData.h"
#include "minigames/FindCatBoard.h"
#include "minigames/FishLevelData.h"
#include "minigames/FishingRules.h"

namespace {

// Hands out the given values in turn (each modulo n), then the last one again.
struct Draws {
    // Needs at least one value: on an empty list size() - 1 wraps round and the index is out of
    // range.
    std::vector<int> values;
    std::size_t next = 0;
    // Counts repeats of the last value too, so a test can tell how often the code under test drew
    // again.
    int calls = 0;
    // Changes its own state, so the tests pass it through std::ref; a copy would keep the count to
    // itself. n must not be 0.
    int operator()(int n) {
        ++calls;
        int v = values[std::min(next, values.size() - 1)];
        if (next < values.size()) ++next;
        return v % n;
    }
};

// The cases stand around the points where the table changes: from wave 15 to 16 the boxes go from
// 3 to 4 and a swap from 0.5 s to 0.3 s. Wave 0 gets the first row, and waves past the end keep
// the last.
TEST(CatLevels, WavesFollowTheTableAndKeepTheLastRow) {
    struct Case {
        int wave, boxes, swaps;
        float seconds;
        int reward;
    };
    const Case cases[] = {
        {1, 2, 1, 0.75f, 1}, {4, 2, 3, 0.75f, 2}, {6, 3, 4, 0.5f, 2},  {7, 3, 4, 0.5f, 3},
        {13, 3, 5, 0.5f, 3}, {15, 3, 6, 0.5f, 3}, {16, 4, 6, 0.3f, 4}, {25, 4, 7, 0.3f, 4},
        {29, 4, 8, 0.3f, 4}, {30, 4, 8, 0.3f, 5}, {31, 4, 8, 0.3f, 5}, {500, 4, 8, 0.3f, 5},
        {0, 2, 1, 0.75f, 1},
    };
    for (const Case& c : cases) {
        const CatLevelData& row = catLevelForWave(c.wave);
        EXPECT_EQ(row.boxCount, c.boxes) << "wave " << c.wave;
        EXPECT_EQ(row.swapCount, c.swaps) << "wave " << c.wave;
        EXPECT_FLOAT_EQ(row.swapDuration, c.seconds) << "wave " << c.wave;
        EXPECT_EQ(row.reward, c.reward) << "wave " << c.wave;
    }
    // Round numbers start at 1 and have no gaps, so the row for a wave within the table is at
    // index wave - 1.
    for (int i = 0; i < _levelDataCounts; ++i) EXPECT_EQ(catLevelDatas[i].round, i + 1);
    // Ten right picks in a row: 18 tickets after nine, 21 after ten.
    int tickets = 0;
    for (int wave = 1; wave <= 9; ++wave) tickets += catLevelForWave(wave).reward;
    EXPECT_EQ(tickets, 18);
    EXPECT_EQ(tickets + catLevelForWave(10).reward, 21);
}

TEST(FindCatBoard, SlotsAndScaleByBoxCount) {
    // Round sizes make the fractions easy to read: two boxes stand at 1/4 and 3/4 of the width and
    // 0.4 of the height, while the four-box corners checked here are at 0.2 and 0.8 of the width,
    // 0.2 and 0.6 of the height.
    const e2d::Size win(1000, 600);
    auto two = FindCatBoard::slotsFor(2, win);
    EXPECT_EQ(two[0], e2d::Vec2(250, 240));
    EXPECT_EQ(two[1], e2d::Vec2(750, 240));
    auto three = FindCatBoard::slotsFor(3, win);
    EXPECT_EQ(three[2], e2d::Vec2(500, 360));
    auto four = FindCatBoard::slotsFor(4, win);
    EXPECT_EQ(four[0], e2d::Vec2(200, 120));
    EXPECT_EQ(four[3], e2d::Vec2(800, 360));
    EXPECT_FLOAT_EQ(FindCatBoard::layerScaleFor(2), 0.9f);
    EXPECT_FLOAT_EQ(FindCatBoard::layerScaleFor(3), 0.8f);
    EXPECT_FLOAT_EQ(FindCatBoard::layerScaleFor(4), 0.7f);
}

// In the first case the cat's slot 1 is taken without a draw, then 1 and 1 are refused as equal
// and 0 accepted, which makes 3 calls. After the first swap both slots are drawn: 7 and 5 with
// four boxes give 3 and 1.
TEST(FindCatBoard, FirstSwapMovesTheCatAndTheSlotsDiffer) {
    struct Case {
        int swapsDone, catSlot, boxes;
        std::vector<int> draws;
        int a, b, calls;
    };
    const Case cases[] = {
        {0, 1, 2, {1, 1, 0}, 1, 0, 3},  // the cat's slot first; equal draws are drawn again
        {0, 0, 4, {3}, 0, 3, 1},
        {2, 0, 3, {2, 2, 2, 1}, 2, 1, 4},  // later swaps draw both
        {5, 3, 4, {7, 5}, 3, 1, 2},        // values modulo the box count
    };
    for (const Case& c : cases) {
        Draws d{c.draws};
        FindCatBoard::Swap s = FindCatBoard::nextSwap(c.swapsDone, c.catSlot, c.boxes, std::ref(d));
        EXPECT_EQ(s.a, c.a) << "swap after " << c.swapsDone;
        EXPECT_EQ(s.b, c.b) << "swap after " << c.swapsDone;
        EXPECT_EQ(d.calls, c.calls) << "swap after " << c.swapsDone;
    }
}

// Counts how many of the 100 rolls fall to each kind, so the chances must add up to 100. Rolls
// outside the range go to the first or last kind.
TEST(FishLevels, RollsCoverEveryKindOnce) {
    int seen[FISH_ID_COUNT] = {};
    for (int roll = 0; roll < 100; ++roll) ++seen[fishKindForRoll(roll)];
    const int chances[FISH_ID_COUNT] = {10, 20, 10, 10, 5, 15, 10, 15, 5};
    for (int k = 0; k < FISH_ID_COUNT; ++k) EXPECT_EQ(seen[k], chances[k]) << "fish " << k;
    EXPECT_EQ(fishKindForRoll(-5), FISH_ID_0);
    EXPECT_EQ(fishKindForRoll(140), FISH_ID_8);
}

// At 0 degrees the rope points right, and larger angles turn it downwards: 90 puts the tip
// straight below the anchor. At 45 degrees a length of 150 gives 150 x 0.7071 = 106.066 on both
// axes.
TEST(FishingRules, HookTipFollowsTheRope) {
    struct Case {
        float length, degrees, x, y;
    };
    const Case cases[] = {{100, 90, 500, 400},
                          {200, 0, 700, 500},
                          {800, 135, 500 - 565.685f, 500 - 565.685f},
                          {150, 45, 500 + 106.066f, 500 - 106.066f}};
    for (const Case& c : cases) {
        e2d::Vec2 tip = FishingRules::hookTip(e2d::Vec2(500, 500), c.length, c.degrees);
        EXPECT_NEAR(tip.x, c.x, 0.01) << c.degrees;
        EXPECT_NEAR(tip.y, c.y, 0.01) << c.degrees;
    }
}

// Sides of 20 and 40 allow a distance of 10 + 20 = 30 on each axis separately. So (25, 25) meets
// although it is about 35 away in a straight line, and 30.5 along one axis doesn't.
TEST(FishingRules, SquaresMeetOnlyWithinHalfTheirSides) {
    struct Case {
        e2d::Vec2 a;
        float sideA;
        e2d::Vec2 b;
        float sideB;
        bool meet;
    };
    const Case cases[] = {
        {{0, 0}, 20, {0, 0}, 40, true},      {{0, 0}, 20, {30, 0}, 40, true},  // touching counts
        {{0, 0}, 20, {30.5f, 0}, 40, false}, {{0, 0}, 20, {0, -31}, 40, false},
        {{0, 0}, 20, {25, 25}, 40, true},  // a long fish (side = its height) only near its middle
        {{0, 0}, 20, {100, 0}, 40, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FishingRules::squaresMeet(c.a, c.sideA, c.b, c.sideB), c.meet) << c.b.x << "," << c.b.y;
}

// The time is weight x 5 x (length - 100) / 700, so 450 gives 5 x 350 / 700 = 2.5 s. At a length
// of 100 or less it is 0, never negative.
TEST(FishingRules, PullBackGrowsWithLengthAndWeight) {
    struct Case {
        float length, weight, seconds;
    };
    const Case cases[] = {{800, 1, 5}, {800, 2, 10}, {450, 1, 2.5f}, {100, 1, 0}, {60, 1, 0}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(FishingRules::pullBackSeconds(c.length, c.weight), c.seconds) << c.length;
}

TEST(FishingRules, WavesAndClock) {
    const int counts[] = {1, 1, 1, 3, 1, 1, 2, 1, 1, 3};  // waves 4, 7, 10 bring 2 or 3
    // w is the number of waves already out. The second argument is 0 at w = 6 and 1 at w = 3 and
    // 9, giving two fish and three; it is also 1 at w = 4 and 5, where it must change nothing.
    for (int w = 0; w < 10; ++w) EXPECT_EQ(FishingRules::waveFishCount(w, w / 3 % 2 == 0 ? 0 : 1), counts[w]);
    // The sum is held between 0 and 120: 118 + 5 would be 123.
    EXPECT_EQ(FishingRules::clockAfter(118, 5), 120);
    EXPECT_EQ(FishingRules::clockAfter(100, 10), 110);
    EXPECT_EQ(FishingRules::clockAfter(3, -5), 0);
    EXPECT_EQ(FishingRules::clockAfter(0, -10), 0);
}

// A fish of height h is put at h / 2 + draw + 100, with 290 - h values to draw from. In the second
// case 40 gives 165, on top of the last fish, and is refused twice before 140 gives 265. When no
// height is clear, the end farther from the last fish is taken: for h = 80 that is 40 + 0 + 100 =
// 140 or 40 + 209 + 100 = 349.
TEST(FishingRules, PlacementFinishesForEveryHeight) {
    struct Case {
        float h, lastY, lastHalf;
        std::vector<int> draws;
        float y;
    };
    const Case cases[] = {
        {50, 0, 0, {40}, 165},              // 25 + 40 + 100
        {50, 165, 25, {40, 40, 140}, 265},  // drawn again while inside the last fish's band
        {290, 0, 0, {77}, 245},             // a band of no height still has one value
        {400, 245, 200, {3}, 300},          // taller than the band: one value, its fallback
        {80, 300, 1000, {5}, 140},          // a band covering every height: the far end
        {80, 140, 1000, {5}, 349},
    };
    for (const Case& c : cases) {
        Draws d{c.draws};
        EXPECT_FLOAT_EQ(FishingRules::placeFishY(c.h, c.lastY, c.lastHalf, std::ref(d)), c.y)
            << "height " << c.h;
        // The limit on draws is what makes placement end even when the last fish's band covers
        // every height.
        EXPECT_LE(d.calls, FishingRules::kPlacementTries) << "height " << c.h;
    }
}

}  // namespace
