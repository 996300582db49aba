// Every screen's background reaches every edge of the window, on the squarest screen the game
// meets (4:3) and on the widest (2.2:1): no strip of the frame's clear colour, or of the colour
// layer under a screen's pictures, shows at an edge.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "stations/CheckOutForm.h"
#include "stations/tests/StationStage.h"

namespace stationtest {
namespace {

// What shows where no picture lies: the frame's clear colour and the colour layers the screens
// keep under their pictures.
std::vector<e2d::Color3B> bareColours(e2d::Node* root) {
    // Black is the frame's clear colour and is in the list whatever the scene holds.
    std::vector<e2d::Color3B> colours{e2d::Color3B(0, 0, 0)};
    std::vector<e2d::Node*> todo{root};
    while (!todo.empty()) {
        e2d::Node* node = todo.back();
        todo.pop_back();
        // Covers a null root, as when no scene is running; the list is then just black.
        if (!node) continue;
        // Only a fully opaque layer shows its own colour; a translucent one mixes with what lies
        // behind, so its colour would not be found in the frame as it stands. Repeated colours do
        // no harm.
        if (dynamic_cast<e2d::ColorLayer*>(node) && node->opacity() == 255) colours.push_back(node->color());
        for (e2d::Node* child : node->children()) todo.push_back(child);
    }
    return colours;
}

// Pixels of the frame's outermost rows and columns that show a bare colour.
int bareEdgePixels(const e2d::Image& shot, const std::vector<e2d::Color3B>& bare) {
    int n = 0;
    // Counts a pixel once however many colours it equals. The match is exact and ignores alpha, so
    // a picture whose edge has precisely one of these colours counts as bare too.
    auto check = [&](int x, int y) {
        const e2d::Color4B c = shot.at(x, y);
        for (const e2d::Color3B& b : bare)
            if (c.r == b.r && c.g == b.g && c.b == b.b) {
                ++n;
                return;
            }
    };
    for (int x = 0; x < shot.width(); ++x) {
        check(x, 0);
        check(x, shot.height() - 1);
    }
    // The four corners were already checked with the rows and can count twice, which does not
    // matter as the tests ask for zero.
    for (int y = 0; y < shot.height(); ++y) {
        check(0, y);
        check(shot.width() - 1, y);
    }
    return n;
}

struct Screen {
    e2d::Size frame;
    const char* name;
};

// GoogleTest finds this by argument lookup and prints the name in failure messages instead of raw
// bytes.
void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.name;
}

class BackgroundCoverTest : public ::testing::TestWithParam<Screen> {};

TEST_P(BackgroundCoverTest, EveryScreenOfAVisitCoversTheWholeWindow) {
    const Screen screen = GetParam();
    BootOptions options = device();
    // Set before the Washer is made, because the game works out its design size from the window at
    // launch.
    options.frameSize = screen.frame;
    Washer w(options);
    // A failed ASSERT leaves only this lambda, not the test. The colour check is an EXPECT, so the
    // picture is saved even when strips show.
    auto look = [&](const std::string& what) {
        const e2d::Image shot = w.host.screenshot();
        ASSERT_FALSE(shot.empty());
        EXPECT_EQ(bareEdgePixels(shot, bareColours(w.host.runningScene())), 0)
            << what << " at " << screen.name;
        w.host.savePng(std::string(E2D_TEST_BINARY_DIR) + "/cover_" + screen.name + "_" + what + ".png");
    };
    w.host.advance(0.5);
    look("splash");
    w.host.advance(2.0);
    look("title");
    w.reachHall();
    look("hall");
    // The two strips must reach both sides in design units; the 0.01 allows for float rounding. At
    // 2200 x 1000 the ratio 2.2 exceeds 1.5, so the design is 1408 x 640 and a strip has to span 0
    // to 1408.
    for (const char* strip : {"Img_Decobg1", "Img_Decobg2"}) {
        const e2d::Rect box = HeadlessHost::worldBox(w.host.find(strip));
        const e2d::Size win = w.host.designSize();
        EXPECT_LE(box.minX(), 0.01f) << strip << " at " << screen.name;
        EXPECT_GE(box.maxX(), win.width - 0.01f) << strip << " at " << screen.name;
    }
    w.tapStation(1);
    ASSERT_TRUE(w.host.runUntil([&] { return w.host.find("Img_Bg_Loading") != nullptr; }, 10));
    w.host.advance(0.3);
    look("loading");
    // The loading picture comes first and the washing screen only after it, so each is waited for
    // in turn.
    ASSERT_TRUE(w.host.runUntil([&] { return w.spray() != nullptr; }, 6));
    w.waitForTheList();
    look("washing");

    // Straight to the bill, as Next would open it.
    w.spray()->openBill();
    w.host.advance(0.6);
    // Without this stop, a bill that failed to open would let the last look pass on the washing
    // screen.
    ASSERT_NE(UIManager::getInstance()->findForm(WINDOW_ID_CHECK_OUT), nullptr);
    look("bill");
}

const Screen kSquarest{e2d::Size(2048, 1536), "4x3"};
const Screen kWide{e2d::Size(2960, 1440), "2960x1440"};
const Screen kWidest{e2d::Size(2200, 1000), "2.2x1"};

// GoogleTest allows only letters, digits and underscores in a parameter name, so 2.2x1 becomes
// 2_2x1. The saved pictures keep the name as written.
std::string screenName(const Screen& screen) {
    std::string name;
    for (const char c : std::string(screen.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, BackgroundCoverTest, ::testing::Values(kSquarest, kWide, kWidest),
                         [](const ::testing::TestParamInfo<Screen>& shape) {
                             return screenName(shape.param);
                         });

// The five other stations, each reached as its car asks for it.
struct StationScreen {
    Screen screen;
    int module;  // the hall's station, 2 to 6
    // The window that must open, worked out from the station number in stationScreens.
    int window;
};

void PrintTo(const StationScreen& s, std::ostream* out) {
    *out << "station " << s.module << " at " << s.screen.name;
}

class StationCoverTest : public ::testing::TestWithParam<StationScreen> {};

TEST_P(StationCoverTest, TheStationCoversTheWholeWindow) {
    const StationScreen s = GetParam();
    BootOptions options = device();
    options.frameSize = s.screen.frame;
    // Coins and flags are preset before the boot so that the station can be entered: a locked one
    // answers a tap with its unlock window.
    options.presetInt("SAVE_ID_INT_COIN", 5000);
    for (const char* key : {"Module_tyre", "Module_light", "Module_paint"}) options.presetBool(key, true);
    Washer w(options);
    // Done after the boot and before the hall is reached, so the first car asks for this station
    // and no other.
    ItemList::getInstance()->getDemandByID(0)->setModules({s.module});  // the first car's one station
    w.reachHall();
    w.tapStation(s.module);
    ASSERT_TRUE(w.waitFor("ENotify_ArrivedModule", 10));
    // The arrival notification comes before the station's window, so the window gets its own wait
    // of up to 6 s.
    ASSERT_TRUE(w.host.runUntil([&] { return UIManager::getInstance()->findForm(s.window) != nullptr; }, 6));
    w.host.advance(1.5);
    const e2d::Image shot = w.host.screenshot();
    EXPECT_EQ(bareEdgePixels(shot, bareColours(w.host.runningScene())), 0);
    w.host.savePng(std::string(E2D_TEST_BINARY_DIR) + "/cover_" + s.screen.name + "_station" +
                   std::to_string(s.module) + ".png");
}

std::vector<StationScreen> stationScreens() {
    std::vector<StationScreen> all;
    // Two shapes times five stations give ten cases. The window ids of the stations must follow
    // one another in station order from WINDOW_ID_SPRAY: station 2 gives that id plus 1, station 6
    // plus 5.
    for (const Screen& screen : {kSquarest, kWidest})
        for (int module = 2; module <= 6; ++module)
            all.push_back({screen, module, WINDOW_ID_SPRAY + module - 1});
    return all;
}

// Station and shape together make each name unique, for example station2_4x3 and station6_2_2x1.
std::string stationScreenName(const ::testing::TestParamInfo<StationScreen>& s) {
    return "station" + std::to_string(s.param.module) + "_" + screenName(s.param.screen);
}

INSTANTIATE_TEST_SUITE_P(Shapes, StationCoverTest, ::testing::ValuesIn(stationScreens()), stationScreenName);

}  // namespace
}  // namespace stationtest
