// An asset pack with one file damaged: the game boots, and a player goes from the title through the
// hall into the washing station and back, with the game running all along (under the sanitizers in
// the test build, so a bad read anywhere stops the run).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/TandrelEntry.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/ImageCodec.h"
#include "hosts/headless/HeadlessHost.h"

namespace {

namespace fs = std::filesystem;
using e2d::host::BootOptions;
using e2d::host::HeadlessHost;

enum class Damage { Missing, Empty, Truncated, RandomBytes, WrongShape };

struct Case {
    const char* kind;
    const char* file;  // under res/
    Damage damage;
};

const char* damageName(Damage d) {
    switch (d) {
        case Damage::Missing:
            return "missing";
        case Damage::Empty:
            return "empty";
        case Damage::Truncated:
            return "truncated";
        case Damage::RandomBytes:
            return "random";
        case Damage::WrongShape:
            return "wrong_shape";
    }
    return "";
}

// One file of each kind that the first minutes of play read: the cars' table, the hall's layout,
// the splash's background picture, the title cover's skeleton atlas, the sparkle of choosing a
// station and the logo's skeleton.
const char* const kFiles[][2] = {
    {"table", "config/Car.json"},
    {"layout", "ui/UI_Hall.csb"},
    {"picture", "imgs/loading/ui_loading_bg.png"},
    {"atlas", "skeleton/home/fengmian/fengmian.atlas"},
    {"effect", "particle/effect_wancheng_star.plist"},
    {"skeleton", "skeleton/home/logo/logo.json"},
};

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const auto& f : kFiles)
        for (Damage d :
             {Damage::Missing, Damage::Empty, Damage::Truncated, Damage::RandomBytes, Damage::WrongShape})
            cases.push_back({f[0], f[1], d});
    return cases;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A sound picture where the pack has none yet, so that damaging it damages a real picture.
std::string soundPicture() {
    e2d::Image image(96, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) image.set(x, y, e2d::Color4B(255, 201, 60, 255));
    std::vector<std::uint8_t> bytes;
    e2d::ImageCodec::encodePng(image, true, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// The right syntax in the wrong shape: valid JSON whose values are not what the reader wants; for a
// picture, a real PNG too large to load.
std::string wrongShape(const std::string& kind) {
    if (kind == "picture") {
        std::vector<std::uint8_t> bytes;
        e2d::ImageCodec::encodePng(e2d::Image(4097, 1), true, bytes);
        return std::string(bytes.begin(), bytes.end());
    }
    if (kind == "atlas") return "{\"pages\": [1, 2, 3]}\n";
    return "[{\"root\": 7, \"kind\": [], \"frames\": \"x\", \"ID\": {\"a\": 1}}, 3, \"text\", null]\n";
}

void damage(const fs::path& file, const Case& c) {
    const std::string bytes = readAll(file);
    switch (c.damage) {
        case Damage::Missing:
            fs::remove(file);
            break;
        case Damage::Empty:
            writeAll(file, "");
            break;
        case Damage::Truncated:
            writeAll(file, bytes.substr(0, bytes.size() / 2));
            break;
        case Damage::RandomBytes: {
            std::mt19937 random(1234);
            std::string noise(std::max<std::size_t>(bytes.size(), 64), '\0');
            for (char& ch : noise) ch = static_cast<char>(random() & 0xff);
            writeAll(file, noise);
            break;
        }
        case Damage::WrongShape:
            writeAll(file, wrongShape(c.kind));
            break;
    }
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.file << ", " << damageName(c.damage);
}

class DamagedPack : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("tandrel-damaged-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        for (const char* folder : {"res", "res_cn"}) {
            const fs::path from = fs::path(BootOptions::defaultAssetRoot()) / folder;
            if (fs::is_directory(from)) fs::copy(from, root_ / folder, fs::copy_options::recursive);
        }
        const fs::path file = root_ / "res" / GetParam().file;
        if (!fs::exists(file))
            writeAll(file, std::string(GetParam().kind) == "picture" ? soundPicture() : "{}");
        damage(file, GetParam());
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_P(DamagedPack, TheGameBootsAndKeepsRunning) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    BootOptions options;
    options.assetRoot = root_.string();
    // The damaged copy is the whole pack: no built picture or sound stands in for the damaged file.
    options.packRoot = (root_ / "no-pack").string();
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
    options.presetInt("SAVE_ID_INT_COIN", 1000);
    // Signed in on the host's default date (4 March): no login reward over the hall.
    options.presetInt("Enum_SaveID_LoginMonth", 2);
    options.presetInt("Enum_SaveID_LoginDate", 4);
    HeadlessHost host([] { tandrelEntry(nullptr); }, options);
    ASSERT_TRUE(host.launched());

    // The splash, the title, the hall with its first car, the washing station, and back.
    host.advance(3.0);
    host.tap("Panel_2");
    host.advance(7.0);
    host.tap("Panel_Module1");
    host.advance(8.0);
    // A damaged picture, atlas, effect or skeleton only takes away what it draws: the car still
    // comes and the station still opens. Without the cars' table or the hall's layout no car comes.
    const std::string kind = GetParam().kind;
    if (kind != "table" && kind != "layout") {
        EXPECT_NE(host.find("Panel_Spray"), nullptr) << "no washing station";
    }
    host.drag(e2d::Vec2(75, 310), e2d::Vec2(950, 310), 120);
    host.advance(1.0);
    host.pressBack();
    host.advance(2.0);
    host.tap(e2d::Vec2(480, 320));
    host.advance(1.0);

    EXPECT_TRUE(host.alive());
    EXPECT_NE(host.runningScene(), nullptr);
    EXPECT_GE(host.frames(), 22u * 60);
    // The damaged file was noticed and said so, by name.
    const std::string stem = fs::path(GetParam().file).filename().string();
    bool named = false;
    for (const std::string& line : e2d::LogCapture::lines())
        named = named || line.find(stem) != std::string::npos;
    if (kind == "picture") {
        EXPECT_TRUE(named) << "no log line names " << stem;
    }
}

INSTANTIATE_TEST_SUITE_P(OneFile, DamagedPack, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& named) {
                             return std::string(named.param.kind) + "_" + damageName(named.param.damage);
                         });

}  // namespace
