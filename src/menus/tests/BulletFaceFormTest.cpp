// The falling-faces bonus as the child plays it: the bubble opens it, faces fall on their 2 s
// schedule and pay when caught, a single-coin face pops one coin, and the bonus closes itself.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "app/TandrelEntry.h"
#include "core/SaveManage.h"
#include "core/SoundList.h"
#include "data/Face.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/storage/Files.h"
#include "engine/storage/Store.h"
#include "engine/ui/Widget.h"
#include "game/GameScene.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/BulletFaceForm.h"
#include "menus/HomeForm.h"
#include "menus/MenuOpenings.h"
#include "menus/NavMenuForm.h"
#include "ui/UIManager.h"

namespace bulletfacetest {
namespace {

using e2d::Vec2;
using e2d::host::BootOptions;
using e2d::host::HeadlessHost;

// Preset into the save before the boot; the coin checks below are this amount plus the expected
// pay.
constexpr int kStartCoins = 500;

// Past the guide and the first car's control, signed in today, in the washing station.
struct Game {
    // Boots the app and walks it to the station. If the running scene is not a GameScene, scene
    // stays null and nav with it. The last wait lets the station settle, so a test starts counting
    // its own time after it.
    Game() : host([] { tandrelEntry(nullptr); }, options()) {
        host.advance(3.0);
        if (host.tap("Panel_2")) host.advance(HomeForm::kStartDelay);
        scene = dynamic_cast<GameScene*>(host.runningScene());
        nav = scene ? scene->getNavForm() : nullptr;
        if (scene) scene->showWinForm(WINDOW_ID_SPRAY);
        host.advance(2.1);
    }
    // These values are handed over with the boot options, so they are in the store when the app
    // first reads it.
    static BootOptions options() {
        BootOptions o;
        o.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
        o.presetInt("Enum_SaveID_LoginMonth", 2);
        o.presetInt("Enum_SaveID_LoginDate", 4);
        o.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
        o.presetBool("SAVE_ID_BOOL_IS_OVER_CAR_CONTROL", true);
        o.presetInt("SAVE_ID_INT_COIN", kStartCoins);
        return o;
    }

    // Owns the running app. The two pointers below are borrowed from it and do not outlive it.
    HeadlessHost host;
    GameScene* scene = nullptr;
    NavMenuForm* nav = nullptr;
};

// Writes one record as JSON and parses it, so a test chooses type, delay and pay itself. pics goes
// into the text unescaped and must hold no quotes or backslashes; its braces are part of the
// value, and "{}" is a record without pictures.
std::unique_ptr<Face> makeFace(int type, int delay, int outPut, const char* pics = "{imgs/face/face_3.png}") {
    const std::string json = std::string("{\"ID\": 7, \"Key\": \"Face_test\", \"Type\": ") +
                             std::to_string(type) + ", \"Pic\": \"" + pics +
                             "\", \"Delay\": " + std::to_string(delay) +
                             ", \"OutPut\": " + std::to_string(outPut) + "}";
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    return std::make_unique<Face>(doc);
}

// Looked up anew at each call, so it turns null once the bonus has closed. A pointer kept from an
// earlier call would not.
BulletFaceForm* bonus() {
    return dynamic_cast<BulletFaceForm*>(UIManager::getInstance()->findForm(WINDOW_ID_BULLET_FACE));
}

// The faces now on the form (copies of the template, which stays in the layout).
std::vector<e2d::ui::Widget*> faces() {
    // Stays empty when no bonus is open. The cast relies on a direct child of this name being a
    // widget; the rain test takes the last entry as the newest face.
    std::vector<e2d::ui::Widget*> out;
    if (BulletFaceForm* form = bonus())
        for (e2d::Node* child : form->children())
            if (child->name() == "Panel_Item") out.push_back(static_cast<e2d::ui::Widget*>(child));
    return out;
}

int coins() {
    return SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0);
}

// Counts log lines that start with "playEffect", the sound's file and a space; the closing space
// keeps a longer file name with the same beginning from matching. The log may hold earlier plays,
// so callers compare with a count taken before.
int effectsPlayed(int id) {
    const Sound* sound = SoundList::getInstance()->getSoundByID(id);
    const std::string line = "playEffect " + (sound ? sound->soundFile() : std::string("?")) + " ";
    int n = 0;
    for (const std::string& call : e2d::Audio::instance().calls())
        if (call.compare(0, line.size(), line) == 0) ++n;
    return n;
}

// Looks at the effects still sounding, not at the call log, so it turns false when the loop is
// stopped.
bool rainSoundLoops() {
    const Sound* sound = SoundList::getInstance()->getSoundByID(23);
    for (const auto& effect : e2d::Audio::instance().liveEffects())
        if (sound && effect.file == sound->soundFile() && effect.loop) return true;
    return false;
}

// Each comparison adds 1 or 0.
int refreshes() {
    int n = 0;
    for (const auto& p : e2d::Notifications::instance().posts()) n += p.name == "ENotify_Refresh";
    return n;
}

TEST(BulletFaceFormTest, TheBubbleOpensTheBonusAndACaughtFacePaysItsOutPutOnceAndIsSaved) {
    Game g;
    ASSERT_NE(g.nav, nullptr);
    // The bubble comes on the menu's own schedule, so the test waits up to 21 s for it instead of
    // advancing by a fixed time.
    ASSERT_TRUE(g.host.runUntil(
        [&] { return HeadlessHost::isEffectivelyVisible(g.host.find("Panel_BulletFace")); }, 21));
    const Face* face = g.nav->faceRecord();
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(g.host.tap("Panel_BulletFace"));
    g.host.advance(0.55);
    ASSERT_NE(bonus(), nullptr);
    // The record is the menu's own choice, so its type is not known here. Type 1 has paid by now;
    // for other types a face must first come, 2 s after the opening, and be tapped in its fall.
    if (face->getType() != 1) {
        ASSERT_TRUE(g.host.runUntil([] { return !faces().empty(); }, 2.1));
        g.host.advance(1.0);
        ASSERT_TRUE(g.host.tap(faces().front()));
    }
    EXPECT_EQ(coins(), kStartCoins + face->getOutPut());
    // Reads the store file itself, not the values in memory. An entry carries its type in front: a
    // pay of 10 would read "int:510".
    EXPECT_EQ(e2d::Store::readDisk(g.host.storeFile()).at("SAVE_ID_INT_COIN"),
              "int:" + std::to_string(kStartCoins + face->getOutPut()))
        << "saved at the catch";
    // The limit is the whole length of a rain, part of which has already passed, so the close must
    // fall inside it.
    EXPECT_TRUE(g.host.runUntil([] { return bonus() == nullptr; }, 2.0 * (face->getDelay() + 1)));
    EXPECT_EQ(coins(), kStartCoins + face->getOutPut()) << "the faces left uncaught pay nothing";
}

// With Delay 3 the faces come at 2, 4 and 6 s and the bonus closes at 2 x (3 + 1) = 8 s.
TEST(BulletFaceFormTest, ARainSendsDelayFacesTwoSecondsApartThatFallThroughTheWindowThenCloses) {
    const std::unique_ptr<Face> face = makeFace(2, 3, 10);  // outlives the bonus
    Game g;
    const int rainSounds = effectsPlayed(23);
    ASSERT_TRUE(openings::openFaceBonus(g.nav, face.get(), Vec2(480, 320)));
    ASSERT_NE(bonus(), nullptr);
    EXPECT_EQ(bonus()->parent(), g.host.runningScene());
    EXPECT_EQ(bonus()->zOrder(), 10);
    EXPECT_TRUE(HeadlessHost::isEffectivelyVisible(bonus()->root()));
    EXPECT_EQ(effectsPlayed(23), rainSounds + 1);
    EXPECT_TRUE(rainSoundLoops());
    const e2d::Size win = g.host.designSize();

    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("face " + std::to_string(n));
        // Checks 0.05 s before a face is due and again when it is due. Round one needs 1.95 + 0.05
        // = 2 s; later rounds need 0.95 + 0.05, since the look at the fall further down has
        // already used 1 s.
        g.host.advance(n == 1 ? 1.95 : 0.95);
        EXPECT_EQ(bonus()->itemCount(), n - 1);
        g.host.advance(0.05);  // at 2n s
        ASSERT_EQ(bonus()->itemCount(), n);
        ASSERT_FALSE(faces().empty());
        e2d::ui::Widget* f = faces().back();
        EXPECT_EQ(HeadlessHost::picturePath(HeadlessHost::findIn(f, "Img_Face")), "imgs/face/face_3.png");
        EXPECT_TRUE(f->isTouchEnabled());
        const float w = f->contentSize().width;
        const Vec2 start = f->position();
        // The bounds follow from the face's width w. With w = 150 in a window 960 wide, x runs
        // from 100 to below 100 + 735 = 835; with a height of 640, y runs from 768 to below 968,
        // above the window.
        EXPECT_GE(start.x, int(2 * w / 3));
        EXPECT_LT(start.x, int(2 * w / 3) + int(win.width - 1.5f * w));
        EXPECT_GE(start.y, int(1.2f * win.height));
        EXPECT_LT(start.y, int(1.2f * win.height) + 200);
        g.host.advance(1.0);
        ASSERT_EQ(faces().size(), 1u) << "the one before has fallen out and gone";
        // A fall of 2 s at even speed is at the mean of its two end heights after 1 s; the
        // tolerance of 12 leaves room for a frame or so.
        EXPECT_NEAR(f->position().y, (start.y + BulletFaceForm::kBelowWindow) / 2, 12.0) << "halfway down";
        EXPECT_FLOAT_EQ(f->position().x, start.x) << "straight down";
        if (n == 2) {
            ASSERT_TRUE(g.host.savePng(std::string(E2D_TEST_BINARY_DIR) + "/falling_faces.png"));
        }
    }
    // The loop ended at 7 s. This reaches 7.95 s, just before the close, and the 0.1 below goes
    // past 8 s.
    g.host.advance(0.95);
    ASSERT_NE(bonus(), nullptr);
    EXPECT_TRUE(rainSoundLoops());
    g.host.advance(0.1);
    EXPECT_EQ(bonus(), nullptr) << "closed at 2 x (Delay + 1) s";
    EXPECT_FALSE(rainSoundLoops());
    EXPECT_EQ(coins(), kStartCoins);
}

TEST(BulletFaceFormTest, ACaughtFacePaysAtTheCatchOnceAlsoJustBeforeTheClose) {
    // The times are set against a close at 8 s: the last case taps at 2 x 3 + 1.55 = 7.55 s, when
    // the pay must not depend on the coin finishing its pop.
    const struct {
        const char* what;
        int faceNumber;  // which face of the rain of three is caught
        float after;     // seconds after it came
        bool tapTwice;
    } cases[] = {
        {"the first face mid-fall", 1, 1.0f, false},
        {"a face tapped twice", 2, 0.8f, true},
        {"the last face 0.45 s before the close", 3, 1.55f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Face> face = makeFace(2, 3, 10);  // outlives the bonus
        // A new game for each case, so the coins start from the preset again.
        Game g;
        ASSERT_TRUE(openings::openFaceBonus(g.nav, face.get(), Vec2(480, 320)));
        g.host.advance(2.0 * c.faceNumber + c.after);
        ASSERT_EQ(faces().size(), 1u);
        e2d::ui::Widget* f = faces().front();
        // Taken right before the tap, so the differences checked after it come from the catch and
        // not from the rain's own sounds.
        const int caught = effectsPlayed(24), coinSounds = effectsPlayed(36), posted = refreshes();
        ASSERT_TRUE(g.host.tap(f));
        EXPECT_EQ(coins(), kStartCoins + 10) << "paid at once";
        EXPECT_EQ(refreshes(), posted + 1);
        EXPECT_EQ(effectsPlayed(24), caught + 1);
        EXPECT_EQ(effectsPlayed(36), coinSounds + 1);
        EXPECT_FALSE(f->isTouchEnabled());
        EXPECT_FALSE(HeadlessHost::isEffectivelyVisible(HeadlessHost::findIn(f, "Img_Face")));
        EXPECT_TRUE(HeadlessHost::isEffectivelyVisible(HeadlessHost::findIn(f, "Img_Gold")));
        const Vec2 caughtAt = f->position();
        if (c.tapTwice) {
            // The result is left unchecked, because the face no longer takes touches and the tap
            // may find nothing.
            g.host.tap(f);
            EXPECT_EQ(effectsPlayed(24), caught + 1) << "the second tap finds it untouchable";
        }
        g.host.advance(0.05);
        EXPECT_EQ(f->position(), caughtAt) << "it stops where it was caught";
        // 8 s is the full length of the bonus, more than any case has left. The coin check after
        // it would show a second payment made at the close.
        g.host.runUntil([] { return bonus() == nullptr; }, 8.0);
        EXPECT_EQ(bonus(), nullptr);
        EXPECT_EQ(coins(), kStartCoins + 10) << "exactly once";
    }
}

// For type 1 the opening itself sends the coin and pays. No time passes before the first checks,
// so they see what openFaceBonus did by the time it returned.
TEST(BulletFaceFormTest, ASingleCoinFacePopsOneCoinAtTheBubblesPlaceWithoutRainAndCloses) {
    const std::unique_ptr<Face> face = makeFace(1, 0, 30);  // outlives the bonus
    Game g;
    const int rainSounds = effectsPlayed(23), coinSounds = effectsPlayed(36);
    ASSERT_TRUE(openings::openFaceBonus(g.nav, face.get(), Vec2(300, 200)));
    ASSERT_NE(bonus(), nullptr);
    EXPECT_FALSE(HeadlessHost::isEffectivelyVisible(bonus()->root())) << "no background, no template";
    ASSERT_EQ(faces().size(), 1u);
    e2d::ui::Widget* coin = faces().front();
    EXPECT_EQ(HeadlessHost::worldPosition(coin), Vec2(300, 200));
    EXPECT_TRUE(HeadlessHost::isEffectivelyVisible(HeadlessHost::findIn(coin, "Img_Gold")));
    EXPECT_FALSE(HeadlessHost::isEffectivelyVisible(HeadlessHost::findIn(coin, "Img_Face")));
    EXPECT_EQ(effectsPlayed(36), coinSounds + 1);
    EXPECT_EQ(coins(), kStartCoins + 30);
    // Brackets the close: still open at 0.45 s, gone by 0.55 s.
    g.host.advance(0.45);
    EXPECT_NE(bonus(), nullptr);
    g.host.advance(0.1);
    EXPECT_EQ(bonus(), nullptr) << "closed once the coin has popped";
    EXPECT_EQ(effectsPlayed(23), rainSounds) << "no rain sound";
    EXPECT_EQ(bonus() ? bonus()->itemCount() : 1, 1);
    EXPECT_EQ(coins(), kStartCoins + 30);
}

TEST(BulletFaceFormTest, TheBackKeyDoesNothingAndAFaceWithoutPicturesStillRains) {
    const std::unique_ptr<Face> face = makeFace(2, 1, 5, "{}");  // outlives the bonus
    Game g;
    ASSERT_TRUE(openings::openFaceBonus(g.nav, face.get(), Vec2(480, 320)));
    // With Delay 1 a single face comes at 2 s and the close is at 4 s, so at 2.5 s the face is
    // falling and the bonus is open.
    g.host.advance(2.5);
    // Cleared so that the loop below sees just what the back key caused.
    e2d::Notifications::instance().clearPosts();
    g.host.pressBack();
    EXPECT_NE(bonus(), nullptr);
    for (const auto& p : e2d::Notifications::instance().posts())
        EXPECT_NE(p.name, "ENotify_Finish_GoBackMenu") << "the station under it hears nothing";
    ASSERT_EQ(faces().size(), 1u);
    ASSERT_TRUE(g.host.tap(faces().front()));
    EXPECT_EQ(coins(), kStartCoins + 5);
}

TEST(BulletFaceFormTest, ALayoutWithoutTheFaceTemplateOpensNothing) {
    e2d::ExpectErrors expect;
    const std::unique_ptr<Face> face = makeFace(2, 3, 10);
    Game g;
    // Added after the boot, so the app starts with its usual layouts and the fixture matters only
    // from here on.
    e2d::Files::instance().addSearchPath(std::string(E2D_FIXTURES) + "/no_face_template", true);
    EXPECT_FALSE(openings::openFaceBonus(g.nav, face.get(), Vec2(480, 320)));
    // Longer than the 2 s a first face takes, so a bonus that opened late would show up.
    g.host.advance(3.0);
    EXPECT_EQ(bonus(), nullptr);
    EXPECT_TRUE(e2d::LogCapture::contains("no Panel_Item"));
    EXPECT_EQ(coins(), kStartCoins);
}

}  // namespace
}  // namespace bulletfacetest
