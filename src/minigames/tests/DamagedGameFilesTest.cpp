// Find the cat and fishing with one of their own files damaged: the mini games open from the title,
// the game starts from its preview and takes a child's taps for a while, and nothing breaks (under
// the sanitizers in the test build, so a bad read anywhere stops the run).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/TandrelEntry.h"
#include "engine/base/Log.h"
#include "hosts/headless/HeadlessHost.h"

namespace {

namespace fs = std::filesystem;
using e2d::host::BootOptions;
using e2d::host::HeadlessHost;

enum class Damage { Missing, Truncated, WrongShape };

struct Case {
    const char* file;  // under res/
    const char* item;  // the game's picture in the list
    Damage damage;
};

const Case kCases[] = {
    {"Minigames/Mini_Game_FindCat.json", "Item_2", Damage::Missing},
    {"Minigames/Mini_Game_FindCat.json", "Item_2", Damage::WrongShape},
    {"Minigames/FindCat/FindCatAni.json", "Item_2", Damage::Truncated},
    {"Minigames/FindCat/FindCatAni.json", "Item_2", Damage::WrongShape},
    {"Minigames/FindCat/FindCatAni.plist", "Item_2", Damage::Missing},
    {"Minigames/Mini_Game_Fishing.json", "Item_3", Damage::Truncated},
    {"Minigames/Mini_Game_Fishing.json", "Item_3", Damage::WrongShape},
    {"Minigames/Fishing/Fishing.plist", "Item_3", Damage::Missing},
    {"Minigames/Fishing/Fishing.plist", "Item_3", Damage::WrongShape},
    {"Minigames/Fishing/effect_diaoyu_paopao.plist", "Item_3", Damage::Truncated},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.file << " " << static_cast<int>(c.damage);
}

class DamagedGameFile : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("tandrel-damaged-mini-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::copy(fs::path(BootOptions::defaultAssetRoot()) / "res", root_ / "res",
                 fs::copy_options::recursive);
        const fs::path file = root_ / "res" / GetParam().file;
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        switch (GetParam().damage) {
            case Damage::Missing:
                fs::remove(file);
                break;
            case Damage::Truncated:
                std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
                break;
            case Damage::WrongShape:
                std::ofstream(file, std::ios::binary | std::ios::trunc)
                    << "{\"root\": 7, \"armatures\": [3], \"frames\": \"x\", \"texture\": []}\n";
                break;
        }
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_P(DamagedGameFile, TheGameOpensAndKeepsRunning) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose
    BootOptions options;
    options.assetRoot = root_.string();
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
    HeadlessHost host([] { tandrelEntry(nullptr); }, options);
    ASSERT_TRUE(host.launched());
    host.advance(3.0);
    ASSERT_TRUE(host.tap("Img_MiniGame"));
    host.advance(3.5);
    ASSERT_TRUE(host.tap(GetParam().item));
    host.step();
    ASSERT_TRUE(host.tap("Button_Start"));
    // A child taps about: the boxes' places, the sea under the boat, the pause button's corner.
    const e2d::Vec2 taps[] = {{284, 256}, {852, 256}, {568, 300}, {227, 128}, {909, 384}, {1100, 600}};
    for (int round = 0; round < 4; ++round)
        for (const e2d::Vec2& p : taps) {
            host.advance(0.5);
            host.tap(p);
        }
    host.advance(2.0);
    host.pressBack();
    host.advance(1.0);
    EXPECT_TRUE(host.alive());
    EXPECT_NE(host.runningScene(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(OneFile, DamagedGameFile, ::testing::ValuesIn(kCases));

}  // namespace
