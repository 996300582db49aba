/*
 * Checks the text parsing of KivUtils: points written as "{x,y}", and lists in braces that are
 * split at a separator into strings, ints or floats. Tables of malformed inputs pin down what a
 * bad text yields, which is a partial, zero or empty result and not an error.
 */
#include "core/KivUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kiv::KivUtils;

TEST(KivUtils, PointRoundTrip) {
    std::string text = KivUtils::pointToString({12.5f, 3.f});
    EXPECT_EQ(text, "{12.500000,3.000000}");
    // 12.5 and 3 are exact in binary and survive six decimals, so the round trip can be compared
    // for equality.
    EXPECT_EQ(KivUtils::toPoint(text), e2d::Vec2(12.5f, 3.f));
    EXPECT_EQ(KivUtils::pointToString({-0.25f, 1000.f}), "{-0.250000,1000.000000}");
}

TEST(KivUtils, ToPointKeepsWhatWasReadBeforeAMismatch) {
    struct Case {
        const char* text;
        e2d::Vec2 want;
    };
    // Reading goes left to right over a point of zeros and stops at the first mismatch: "{1,x}"
    // keeps the 1, "{7 ,8}" stops at the space before the comma, and "{1,2" is complete without
    // its closing brace.
    const Case cases[] = {
        {"{5}", {5, 0}},    {"5,6", {0, 0}},  {"{1,x}", {1, 0}},
        {"{x,2}", {0, 0}},  {"", {0, 0}},     {"{-3.5,2e1}", {-3.5f, 20}},
        {"{7 ,8}", {7, 0}}, {"{1,2", {1, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(KivUtils::toPoint(c.text), c.want) << "text: " << c.text;
    EXPECT_EQ(KivUtils::toPoint(static_cast<const char*>(nullptr)), e2d::Vec2(0, 0));
}

TEST(KivUtils, SplitStringItems) {
    struct Case {
        const char* text;
        std::vector<std::string> want;
    };
    // The opening brace must be the first character, so "a,b" and " {a}" give nothing. "{}" has no
    // items, yet "{,}" has two empty ones, and spaces inside an item are kept.
    const Case cases[] = {
        {"{1,2,3}", {"1", "2", "3"}},
        {"{a,,b}", {"a", "", "b"}},
        {"{a,}", {"a", ""}},
        {"{,}", {"", ""}},
        {"{1, 2}", {"1", " 2"}},
        {"{}", {}},
        {"", {}},
        {"a,b", {}},
        {" {a}", {}},
        {"{a,b", {"a", "b"}},  // no closing brace: to the end
        {"{a}b,c}", {"a"}},    // only up to the first closing brace
        {"{single}", {"single"}},
    };
    for (const Case& c : cases) EXPECT_EQ(KivUtils::SplitString(c.text, ","), c.want) << "text: " << c.text;
}

TEST(KivUtils, SplitStringUsesOnlyTheFirst127Characters) {
    // 200 characters of "ab,..." content: the cut falls inside an item.
    std::string content;
    while (content.size() < 200) content += "abc,";
    content.resize(200);
    std::vector<std::string> items = KivUtils::SplitString("{" + content + "}", ",");
    std::string joined;
    // Joining the items with the separator rebuilds the text that was read, which must equal the
    // first 127 characters after the opening brace.
    for (std::size_t i = 0; i < items.size(); ++i) joined += (i ? "," : "") + items[i];
    EXPECT_EQ(joined, content.substr(0, 127));
    EXPECT_EQ(items.back(), "abc");  // 127 = 31 * 4 + 3
}

TEST(KivUtils, SplitStringSeparatorsOfOneToThreeBytes) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> want;
    };
    // A separator counts only as a whole and its bytes are used once: "{x,+,,+,y}" holds two side
    // by side, with an empty item between them. An empty separator leaves the content as one item.
    const Case cases[] = {
        {"{a::b::}", "::", {"a", "b", ""}},
        {"{::a::::b}", "::", {"", "a", "", "b"}},
        {"{::}", "::", {"", ""}},
        {"{a:b}", "::", {"a:b"}},
        {"{1,,+", ",+,", {"1,,+"}},  // the end of the content could pair with the separator's start
        {"{,+,x,+,}", ",+,", {"", "x", ""}},
        {"{x,+,,+,y}", ",+,", {"x", "", "y"}},
        {"{ab,+}", ",+,", {"ab,+"}},
        {"{a;b}", ";", {"a", "b"}},
        {"{a,b}", "", {"a,b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KivUtils::SplitString(c.text, c.separator), c.want) << c.text << " at " << c.separator;
}

TEST(KivUtils, NumberLists) {
    EXPECT_EQ(KivUtils::SplitStringToInt("{4,10,-2}", ","), (std::vector<int>{4, 10, -2}));
    EXPECT_EQ(KivUtils::SplitStringToInt("{}", ","), std::vector<int>{});
    EXPECT_EQ(KivUtils::SplitStringToInt("", ","), std::vector<int>{});
    EXPECT_EQ(KivUtils::SplitStringToInt("{x}", ","), std::vector<int>{0});
    // An item converts as far as it reads as a number: " 7" gives 7, "3x" gives 3 and the empty
    // ones give 0, so the list keeps its length.
    EXPECT_EQ(KivUtils::SplitStringToInt("{ 7,3x,,}", ","), (std::vector<int>{7, 3, 0, 0}));
    EXPECT_EQ(KivUtils::SplitStringToFloat("{0.5,1.25}", ","), (std::vector<float>{0.5f, 1.25f}));
    EXPECT_EQ(KivUtils::SplitStringToFloat("{a,-2}", ","), (std::vector<float>{0.f, -2.f}));
}
