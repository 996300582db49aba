/*
 * Checks GTools: time text, string splitting, random numbers, node layout, world coordinates,
 * dates, language and the ad calls. The tests replace outside input with known values: a scripted
 * random source, a fixed wall clock, a store in a temporary folder, a view of chosen design size
 * and shell methods whose calls are recorded. Much of this state is shared by the whole process,
 * so GToolsTest::TearDown resets it after each test, and GToolsAdsTest adds its own set-up and
 * clearing around that.
 */
#include "core/GTools.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/DesignResolution.h"
#include "engine/base/Clock.h"
#include "engine/base/Lifetime.h"
#include "engine/base/Random.h"
#include "engine/scene/App.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/View.h"
#include "engine/shell/Shell.h"
#include "engine/storage/Store.h"
#include "platform/KivSDK.h"

namespace {

GTools* tools() {
    return GTools::getInstance();
}

// A view whose design size is what the launch handler would pick.
void useDesign(float w, float h) {
    // The layout results depend on the view's design size, so a test calls this before it applies
    // codes that move a node.
    e2d::Engine& engine = e2d::Engine::instance();
    engine.setView(e2d::View::create("test"));
    engine.view()->setDesignResolution(w, h, e2d::FitPolicy::ShowAll);
}

class GToolsTest : public ::testing::Test {
  protected:
    void TearDown() override {
        e2d::RandomScript::clear();
        e2d::WallClock::useSystem();
        e2d::App::setCurrentLanguage(0);
        e2d::Store::kill();
        e2d::Lifetime::endProcess();
        e2d::Engine::instance().reset();
        // Only a test that called useStore has a folder to remove. The error_code form keeps a
        // failed removal from throwing out of TearDown.
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }
    void useStore() {
        // mkdtemp writes the unique name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/gtools-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        e2d::Store::open(dir_ + "/settings.store");
    }
    std::string dir_;
};

TEST_F(GToolsTest, IntToTimeDropsWholeHours) {
    struct Case {
        int seconds;
        const char* text;
    };
    // 3725 s is 1 h 2 min 5 s, and dropping the hour leaves "02:05"; for the same reason 3600
    // starts again at "00:00".
    const Case cases[] = {
        {0, "00:00"},    {59, "00:59"},   {60, "01:00"},   {600, "10:00"},
        {3599, "59:59"}, {3600, "00:00"}, {3725, "02:05"},
    };
    for (const Case& c : cases) EXPECT_EQ(tools()->intToTime(c.seconds), c.text) << c.seconds << " s";
}

TEST_F(GToolsTest, SplitStringKeepsLeadingEmptyItemsButNoneAtTheEnd) {
    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    // A separator at the end opens no further item: "5_" gives one item, and "__" gives two empty
    // ones, one before each separator.
    const Case cases[] = {
        {"10_20", {"10", "20"}},  {"_5", {"", "5"}}, {"5_", {"5"}},    {"", {}},
        {"a__b", {"a", "", "b"}}, {"7", {"7"}},      {"__", {"", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(tools()->splitString(c.text, "_"), c.items) << '"' << c.text << '"';
    // A longer separator is stepped over whole, not just its first character.
    EXPECT_EQ(tools()->splitString("1::2::", "::"), (std::vector<std::string>{"1", "2"}));
}

TEST_F(GToolsTest, RandomCountsFromTheStartAndAnEmptyRangeGivesTheStart) {
    struct Case {
        int start, count, drawn, want;
    };
    // The wanted value is start + drawn % count: {1, 6, 7} gives 1 + 7 % 6 = 2, and {-5, 3, 2}
    // gives -5 + 2 = -3. With a count of 0 or -4 there is nothing to choose from, and the start,
    // 3, comes back.
    const Case cases[] = {
        {1, 6, 7, 2}, {0, 6, 7, 1},  {0, 6, 5, 5},   {10, 1, 123456, 10},
        {3, 0, 9, 3}, {3, -4, 9, 3}, {-5, 3, 2, -3}, {0, 2, e2d::kRandMax, 1},
    };
    for (const Case& c : cases) {
        // Two values are scripted so that the count left over tells one draw (1 left) from none (2
        // left) or two (0 left).
        e2d::RandomScript::set({c.drawn, 4242});
        EXPECT_EQ(tools()->random(c.start, c.count), c.want)
            << "random(" << c.start << ", " << c.count << ")";
        // One value is drawn whatever the count.
        EXPECT_EQ(e2d::RandomScript::remaining(), 1u) << "random(" << c.start << ", " << c.count << ")";
    }
}

TEST_F(GToolsTest, LayoutCodesApplyInOrderUpToTheFirstNonPositive) {
    struct Case {
        const char* name;
        float designW, designH;
        std::vector<LayoutCode> codes;
        e2d::Vec2 from, to;
    };
    // The wanted positions follow from a 960 x 640 base. Top adds the extra height, so at 720 a y
    // of 600 becomes 600 + 80 = 680; right adds the extra width, so at 1137.78 an x of 900 becomes
    // 900 + 177.78 = 1077.78. Centring takes half the design size, whatever the old position:
    // 1137.78 / 2 = 568.89.
    const Case cases[] = {
        {"8 in 960x720", 960, 720, {8, 0}, {100, 600}, {480, 680}},
        {"1 top", 960, 720, {1, 0}, {100, 600}, {100, 680}},
        {"4 right", 1137.78f, 640, {4, 0}, {900, 50}, {1077.78f, 50}},
        {"1 and 4", 1137.78f, 720, {1, 4, 0}, {900, 600}, {1077.78f, 680}},
        {"5 centre", 960, 720, {5, 0}, {1, 2}, {480, 360}},
        {"6 centre x", 1137.78f, 640, {6, 0}, {1, 2}, {568.89f, 2}},
        {"9 centre x, bottom", 960, 720, {9, 0}, {1, 2}, {480, 2}},
        {"2 and 3 stay", 960, 720, {2, 3, 0}, {1, 2}, {1, 2}},
        {"7 and 16 do nothing", 960, 720, {7, 16, 0}, {1, 2}, {1, 2}},
        {"above 16 skipped", 1137.78f, 720, {17, 99, 4, 0}, {900, 2}, {1077.78f, 2}},
        {"0 ends the list", 1137.78f, 720, {4, 0, 1}, {900, 600}, {1077.78f, 600}},
        {"negative ends the list", 1137.78f, 720, {-1, 4, 0}, {900, 600}, {900, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useDesign(c.designW, c.designH);
        e2d::Ref<e2d::Node> node = e2d::Node::create();
        node->setPosition(c.from);
        tools()->applyLayoutCodes(node.get(), c.codes);
        // The sums are done in floats on a rounded width, so the positions are compared within
        // 0.01 and not for equality.
        EXPECT_NEAR(node->positionX(), c.to.x, 0.01);
        EXPECT_NEAR(node->positionY(), c.to.y, 0.01);
    }
}

TEST_F(GToolsTest, VariadicLayoutAndTheNamedShortcuts) {
    useDesign(1137.78f, 720);
    e2d::Ref<e2d::Node> node = e2d::Node::create();
    node->setPosition(100, 600);
    // The closing 0 ends the codes, as in the list form. Code 8 sets x to 568.89 and raises y from
    // 600 to 680; code 9 then centres x again and leaves y alone.
    tools()->autoLayoutNode(node.get(), 8, 9, 0);
    EXPECT_NEAR(node->positionX(), 568.89f, 0.01);
    EXPECT_NEAR(node->positionY(), 680, 0.01);

    node->setPosition(900, 600);
    // Right and top work on different axes, so their shifts combine and neither undoes the other.
    tools()->layoutRight(node.get());
    tools()->layoutTop(node.get());
    EXPECT_NEAR(node->positionX(), 1077.78f, 0.01);
    EXPECT_NEAR(node->positionY(), 680, 0.01);
    tools()->layoutCenter(node.get());
    EXPECT_NEAR(node->positionX(), 568.89f, 0.01);
    EXPECT_NEAR(node->positionY(), 360, 0.01);

    tools()->applyLayoutCodes(nullptr, {5, 0});  // no element: nothing happens
}

TEST_F(GToolsTest, LayoutScaleMultipliesByTheScaleGlobals) {
    GAME_SCALE_X = 1.25f;
    GAME_SCALE_Y = 1.5f;
    e2d::Ref<e2d::Node> node = e2d::Node::create();
    node->setScale(2, 0.5f);
    // The node's current scale is multiplied, not replaced, so calls compound: x goes 2 * 1.25 =
    // 2.5 here and 2.5 * 1.25 = 3.125 in the next call, while y stays at 0.5 * 1.5 = 0.75.
    tools()->layoutScale(node.get());
    EXPECT_FLOAT_EQ(node->scaleX(), 2.5f);
    EXPECT_FLOAT_EQ(node->scaleY(), 0.75f);
    tools()->layoutScaleX(node.get());
    EXPECT_FLOAT_EQ(node->scaleX(), 3.125f);
    EXPECT_FLOAT_EQ(node->scaleY(), 0.75f);
    // The fixture's TearDown does not touch these globals, so the test sets them back to 0 itself.
    GAME_SCALE_X = 0;
    GAME_SCALE_Y = 0;
}

TEST_F(GToolsTest, WorldPointAndRectGoThroughTheParent) {
    e2d::Ref<e2d::Node> parent = e2d::Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    e2d::Node* child = e2d::Node::create();
    child->setContentSize(e2d::Size(10, 20));
    child->setPosition(5, 5);
    parent->addChild(child);

    // The parent's scale applies before its position: 5 * 2 + 100 = 110 and 5 * 2 + 50 = 60.
    const e2d::Vec2 world = tools()->toWorldPoint(child);
    EXPECT_FLOAT_EQ(world.x, 110);
    EXPECT_FLOAT_EQ(world.y, 60);
    // The box keeps its size in the parent's units; only its origin moves to world space.
    const e2d::Rect box = tools()->toWorldRect(child);
    // Starting from the node's own bounding box keeps the wanted origin right whatever anchor
    // point the child has.
    const e2d::Rect local = child->boundingBox();
    const e2d::Vec2 origin = parent->toWorld(local.origin);
    EXPECT_FLOAT_EQ(box.origin.x, origin.x);
    EXPECT_FLOAT_EQ(box.origin.y, origin.y);
    EXPECT_EQ(box.size, local.size);

    // Without a parent the position is already in world space.
    e2d::Ref<e2d::Node> loose = e2d::Node::create();
    loose->setPosition(7, 8);
    EXPECT_EQ(tools()->toWorldPoint(loose.get()), e2d::Vec2(7, 8));
    EXPECT_EQ(tools()->toWorldPoint(nullptr), e2d::Vec2());
}

TEST_F(GToolsTest, LocalDateAndTimeComeFromTheWallClock) {
    e2d::WallClock::setFixed(1710496800 + 3 * 3600 + 4 * 60 + 5);  // 2024-03-15 13:04:05 UTC
    // With a zero offset local time equals UTC, so the wanted hour does not depend on the time
    // zone of the machine running the test.
    e2d::WallClock::setUtcOffset(0);
    EXPECT_EQ(tools()->currentMachineTime(), 1710496800 + 3 * 3600 + 4 * 60 + 5);
    EXPECT_EQ(tools()->currentTimeOfHour(), (std::vector<int>{13, 4, 5}));
    EXPECT_EQ(tools()->currentDate(), (std::vector<int>{2, 15}));  // March is month 2
}

TEST_F(GToolsTest, IsNewDayComparesMonthAndDayOnly) {
    useStore();
    e2d::WallClock::setFixed(1710496800);  // 2024-03-15
    e2d::WallClock::setUtcOffset(0);
    e2d::Store& store = e2d::Store::instance();
    EXPECT_TRUE(tools()->isNewDay()) << "nothing stored yet";

    struct Case {
        int month, day;
        bool newDay;
    };
    // The stored month counts from 0, as in currentDate: {2, 15} is 15 March, the fixed date,
    // while {3, 15} is 15 April. A difference in either field is enough to make a new day.
    const Case cases[] = {{2, 15, false}, {2, 14, true}, {3, 15, true}, {0, 0, true}};
    for (const Case& c : cases) {
        store.setInt("Enum_SaveID_LoginMonth", c.month);
        store.setInt("Enum_SaveID_LoginDate", c.day);
        EXPECT_EQ(tools()->isNewDay(), c.newDay) << "stored " << c.month << "/" << c.day;
    }
    store.setInt("Enum_SaveID_LoginMonth", 2);
    store.setInt("Enum_SaveID_LoginDate", 15);
    // 29 February 2024 is already past, so 365 days lead to the same month and day; the year is
    // not compared, hence no new day.
    e2d::WallClock::setFixed(1710496800 + 365 * 86400);  // 2025-03-15
    EXPECT_FALSE(tools()->isNewDay()) << "the same date a year later";
}

TEST_F(GToolsTest, ChineseIsLanguageOne) {
    const int languages[] = {0, 1, 2, 8};
    for (int language : languages) {
        e2d::App::setCurrentLanguage(language);
        EXPECT_EQ(tools()->getCurrentSysLanguage(), language);
        EXPECT_EQ(tools()->isChineseLanguage(), language == 1) << "language " << language;
    }
}

TEST_F(GToolsTest, OneInstanceUntilTheProcessEnds) {
    GTools* first = GTools::getInstance();
    EXPECT_EQ(GTools::getInstance(), first);
    EXPECT_TRUE(first->canShowRandomPopAd());
}

// The shell's ad views in device pixels on a 2048 x 1536 screen (design 960 x 720).
class GToolsAdsTest : public GToolsTest {
  protected:
    void SetUp() override {
        // Has to come first, because the next line writes to the store opened here.
        useStore();
        e2d::Store::instance().setBool("Enum_SaveID_IsShowAd", true);
        useDesign(960, 720);
        // Pixels per design unit; 2048 / 960 and 1536 / 720 are both about 2.1333, so the two axes
        // scale alike.
        GAME_DESTINY_X = 2048.0f / 960;
        GAME_DESTINY_Y = 1536.0f / 720;
        e2d::Shell& shell = e2d::Shell::instance();
        shell.reset();
        auto none = [](const e2d::ShellArgs&) { return e2d::ShellValue::none(); };
        // The signatures are JNI descriptors: five ints and no result here, four ints and no
        // result for showOptAD.
        shell.defineStatic(KivSDK::kActivityClass, "showNativeAdWithRect", "(IIIII)V", none);
        shell.defineStatic(KivSDK::kActivityClass, "showOptAD", "(IIII)V", none);
    }
    void TearDown() override {
        GAME_DESTINY_X = 0;
        GAME_DESTINY_Y = 0;
        // This override replaces the base version, so the shared clean-up runs only because it is
        // called here.
        GToolsTest::TearDown();
    }
    // The int arguments of the only shell call so far; empty when there was none.
    static std::vector<int> sent() {
        const auto& calls = e2d::Shell::instance().calls();
        std::vector<int> args;
        // Only exactly one call yields arguments, so a doubled call fails a case that expects
        // some.
        if (calls.size() != 1) return args;
        for (const e2d::ShellValue& v : calls.front().args) args.push_back(v.i);
        // Cleared once read, so the next sent() in the same test sees a fresh record.
        e2d::Shell::instance().clearCalls();
        return args;
    }
};

TEST_F(GToolsAdsTest, NativeAdTakesOneHalfOfTheWindow) {
    struct Case {
        int type;
        std::vector<int> args;
    };
    // Half of 1536 is 768 and half of 2048 is 1024: types 0 and 1 divide the height, types 2 and 3
    // the width. For 4 and -1 no arguments are expected.
    const Case cases[] = {
        {0, {-1, 768, -1, 768, 0}},
        {1, {-1, 0, -1, 768, 0}},
        {2, {0, 0, 1024, -1, 0}},
        {3, {1024, 0, 1024, -1, 0}},
        {4, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        tools()->showNativeAd(c.type, true);
        EXPECT_EQ(sent(), c.args) << "type " << c.type;
    }
}

TEST_F(GToolsAdsTest, DesignRectanglesBecomeTruncatedPixels) {
    const e2d::Rect rect(10, 20, 100, 50);
    tools()->showNativeWithRect(rect, false);
    // Times 2.1333 the sides are 21.33, 42.67, 213.33 and 106.67. Truncation shows in 42 and 106,
    // where rounding would give 43 and 107.
    EXPECT_EQ(sent(), (std::vector<int>{21, 42, 213, 106, 0}));
    tools()->showNativeWithRect(rect, true);
    // The flag changes the first argument alone, from 21 to -1; the other numbers stay as above.
    EXPECT_EQ(sent(), (std::vector<int>{-1, 42, 213, 106, 0}));
    tools()->showOptAdWithRect(rect);
    EXPECT_EQ(sent(), (std::vector<int>{21, 42, 213, 106}));
}

}  // namespace
