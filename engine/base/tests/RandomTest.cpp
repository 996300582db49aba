/*
 * Checks that seeding makes the random stream repeatable and that scripted values are served ahead
 * of it. Both are process-wide, so the fixture clears the script after each test.
 */
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RandomTest : public ::testing::Test {
  protected:
    void TearDown() override { e2d::RandomScript::clear(); }
};

std::vector<int> draw(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(e2d::rand());
    return v;
}

TEST_F(RandomTest, TheSameSeedGivesTheSameStream) {
    e2d::srand(1234);
    auto first = draw(20);
    e2d::srand(1234);
    EXPECT_EQ(draw(20), first);
    for (int v : first) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, e2d::kRandMax);
    }
}

// Scripted values come first and do not use up the seeded stream.
TEST_F(RandomTest, ScriptedValuesComeFirstThenTheSeededStreamContinues) {
    e2d::srand(77);
    auto plain = draw(3);

    e2d::RandomScript::set({5, 0, e2d::kRandMax});
    e2d::srand(77);  // seeding keeps the script
    EXPECT_EQ(e2d::RandomScript::remaining(), 3u);
    EXPECT_EQ(draw(3), (std::vector<int>{5, 0, e2d::kRandMax}));
    // Matches the unscripted draw from the same seed, so the three scripted values advanced
    // nothing.
    EXPECT_EQ(draw(3), plain);
}

TEST_F(RandomTest, NegativeScriptedValuesAreClampedAndClearDropsTheScript) {
    e2d::RandomScript::set({-3, 9});
    // The -3 comes out as 0; the 9 behind it is still waiting when the script is cleared.
    EXPECT_EQ(e2d::rand(), 0);
    e2d::RandomScript::clear();
    EXPECT_EQ(e2d::RandomScript::remaining(), 0u);
    e2d::srand(5);
    auto a = draw(2);
    e2d::srand(5);
    // A leftover 9 would have come first in one draw and not in the other.
    EXPECT_EQ(draw(2), a);
}

}  // namespace
