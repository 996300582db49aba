// The navigation menu as the child meets it over the hall and the stations: the fold-out menu, the
// leave dialogs, the coin board and its badge, the coin-gain animation, Next, the touch blocker, the
// ad corner, the video icons and gift, the face bubble and the first-time guide's marker.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/TandrelEntry.h"
#include "core/GTools.h"
#include "core/LayoutFiles.h"
#include "core/SaveManage.h"
#include "core/SoundList.h"
#include "core/SoundManage.h"
#include "data/Face.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/base/Random.h"
#include "engine/layout/LayoutReader.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/scene/Engine.h"
#include "engine/shell/Shell.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/GameScene.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/BulletFaceForm.h"
#include "menus/HomeForm.h"
#include "menus/NavMenuForm.h"
#include "ui/AlertDialog.h"
#include "ui/UIGuideForm.h"
#include "ui/UIManager.h"

namespace navmenutest {
namespace {

using e2d::Vec2;
using e2d::host::BootOptions;
using e2d::host::HeadlessHost;

// Plays the game from launch into its main scene and checks the navigation menu there, over the
// hall and over the stations. A Game built from device() options passes the splash and the title
// and then holds the scene and its menu; the tests act through taps, direct calls to the menu or
// posted notifications. Results are read from node states, saved values and the logs of sounds,
// shell calls and notifications. Most delayed actions are checked just before and just after their
// due time, such as at 0.45 s and 0.55 s for one of half a second. Some timers follow frames and
// others the wall clock, and the host can move the wall clock alone.
BootOptions device(bool guidePending = false) {
    BootOptions options;
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
    // Signed in on the host's default date (4 March): no login reward over the hall.
    options.presetInt("Enum_SaveID_LoginMonth", 2);
    // The day is stored as it is, while the month above counts from 0, which makes March a 2.
    options.presetInt("Enum_SaveID_LoginDate", 4);
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", guidePending);
    return options;
}

// The game from launch to its scene: the splash, the title, its start area and the way in.
struct Game {
    // Never asserts, as a constructor cannot: if the way in fails, scene or nav stays null, which
    // is why tests assert g.nav before anything else.
    explicit Game(BootOptions options = device()) : host([] { tandrelEntry(nullptr); }, std::move(options)) {
        // 2 s of splash and 1 s of title, after which the start area takes taps.
        host.advance(3.0);
        if (host.tap("Panel_2")) host.advance(HomeForm::kStartDelay);
        scene = dynamic_cast<GameScene*>(host.runningScene());
        nav = scene ? scene->getNavForm() : nullptr;
    }

    e2d::Node* node(const char* name) const { return HeadlessHost::findIn(nav, name); }
    e2d::ui::Widget* widget(const char* name) const { return dynamic_cast<e2d::ui::Widget*>(node(name)); }
    // Counts hidden parents too: an element whose own flag is on is not shown while its panel is
    // hidden.
    bool shown(const char* name) const { return HeadlessHost::isEffectivelyVisible(node(name)); }
    bool touchable(const char* name) const {
        e2d::ui::Widget* w = widget(name);
        return w && w->isTouchEnabled();
    }
    // The touch goes through the host to the element's place, so a panel lying above can take it.
    // True therefore does not mean that the element itself reacted.
    bool tap(const char* name) { return host.tap(node(name)); }
    // A station, once its 2 s loading screen is over.
    void enter(int window) {
        scene->showWinForm(window);
        // 0.1 s beyond the loading screen, so that the station is up. Tests that need the exact
        // moment a station's timers start advance by 2.0 themselves.
        host.advance(2.1);
    }
    void unfold() {
        tap("Btn_Open");
        // Long enough for the items to reach their places, yet short of the one second for which
        // opening locks the menu; about 0.4 s of the lock are left on return.
        host.advance(0.6);
    }

    // Owns the running game; scene and nav only point into it. They are good for as long as the
    // game scene runs and must not be used after a return to the title.
    HeadlessHost host;
    GameScene* scene = nullptr;
    NavMenuForm* nav = nullptr;
};

std::string soundFile(int id) {
    const Sound* sound = SoundList::getInstance()->getSoundByID(id);
    return sound ? sound->soundFile() : std::string();
}

int effectsPlayed(int id) {
    // The space at the end closes the file name, so a longer name that starts the same way is not
    // counted.
    const std::string line = "playEffect " + soundFile(id) + " ";
    int n = 0;
    for (const std::string& call : e2d::Audio::instance().calls())
        if (call.compare(0, line.size(), line) == 0) ++n;
    return n;
}

bool musicIs(int id) {
    const e2d::Audio::Music music = e2d::Audio::instance().music();
    return music.playing && music.loop && music.file == soundFile(id);
}

int posts(const std::string& name) {
    int n = 0;
    // Goes through the notifications recorded so far, so most callers compare with an earlier
    // count.
    for (const auto& p : e2d::Notifications::instance().posts())
        if (p.name == name) ++n;
    return n;
}

std::int64_t now() {
    // Whole seconds. It moves on with the host's frames and also jumps with advanceWallClock().
    return GTools::getInstance()->currentMachineTime();
}

SaveManage* saves() {
    return SaveManage::getInstance();
}

UIGuideForm* guide() {
    return dynamic_cast<UIGuideForm*>(UIManager::getInstance()->findForm(WINDOW_ID_GUIDE));
}

std::vector<e2d::Node*> flyingCoins(const NavMenuForm* nav) {
    std::vector<e2d::Node*> coins;
    // Looks at the menu's direct children only and knows a coin by its picture. The test of the
    // coins' landing places relies on this order matching the order in which they were drawn.
    for (e2d::Node* child : nav->children())
        if (dynamic_cast<e2d::Sprite*>(child) &&
            HeadlessHost::picturePath(child) == NavMenuForm::kCoinPicture)
            coins.push_back(child);
    return coins;
}

e2d::SkeletonNode* teaser(const Game& g) {
    e2d::Node* corner = g.node("Panel_AdBlock");
    // Null when the corner has no teaser at the moment. A teaser is replaced over time, so tests
    // ask again where a new one may have come.
    return corner ? dynamic_cast<e2d::SkeletonNode*>(corner->childByTag(NavAdCorner::kTeaserTag)) : nullptr;
}

// The corner shows the teaser of that kind, just come in or looping.
bool teaserOf(const Game& g, int kind) {
    e2d::SkeletonNode* t = teaser(g);
    // The corner's tag carries the kind on show: 1 for the mini-game teaser, 0 for the gift box.
    // Tag, visibility and animation name must all agree.
    if (!t || !g.shown("Panel_AdBlock") || g.node("Panel_AdBlock")->tag() != kind) return false;
    const std::string now = t->currentAnimation(0);
    return kind == 1 ? (now == "xiaoyouxi_chuxian" || now == "xiaoyouxi_stand")
                     : (now == "liwuhe_chuxian" || now == "liwuhe_stand");
}

void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01) << what;
}

// Reads the layout file by itself and not the running menu, since the menu switches touch on and
// off as it goes; the face bubble, for one, is untouchable while hidden. A handled element that is
// untouchable in the file would never hear its taps.
TEST(NavMenuFormTest, TheLayoutHasEveryElementUnderItsParentAndTouchableWhereItIsHandled) {
    const struct {
        const char* name;
        const char* parent;  // null: the root
        bool handled;        // the menu gives it a touch handler
    } elements[] = {
        {"Panel_GameMenu", nullptr, false},
        {"Btn_Open", "Panel_GameMenu", true},
        {"Btn_Close", "Panel_GameMenu", true},
        {"Btn_Back", "Panel_GameMenu", false},
        {"Btn_Home", "Panel_GameMenu", true},
        {"Btn_Capture", "Panel_GameMenu", true},
        {"Btn_SoundOn", "Panel_GameMenu", true},
        {"Btn_SoundOff", "Panel_GameMenu", true},
        {"Btn_Next", "Panel_GameMenu", true},
        {"Img_Coin_Bg", nullptr, true},
        {"Label_Coin", "Img_Coin_Bg", false},
        {"Label_AddCoin", "Img_Coin_Bg", false},
        {"Img_PotFlag", "Img_Coin_Bg", false},
        {"Panel_AdLayout", nullptr, false},
        {"Panel_AdBlock", "Panel_AdLayout", true},
        {"Img_MiniGame", "Panel_AdLayout", true},
        {"Img_AdPos2", nullptr, false},
        {"Img_VideoAd", nullptr, true},
        {"Img_VideoReward", nullptr, true},
        {"Panel_BulletFace", nullptr, true},
        {"Img_Face", "Panel_BulletFace", false},
        {"Panel_TouchEnabled", nullptr, true},
        {"Panel_Spine", nullptr, false},
    };
    HeadlessHost host([] { tandrelEntry(nullptr); }, device());
    // Declared after the host and so released before it: the loaded tree goes while the engine
    // still runs.
    e2d::Ref<e2d::Node> file(e2d::LayoutReader::load(LayoutFile::kNavMenu));
    ASSERT_TRUE(file);
    for (const auto& e : elements) {
        SCOPED_TRACE(e.name);
        e2d::Node* n = HeadlessHost::findIn(file.get(), e.name);
        ASSERT_NE(n, nullptr);
        e2d::Node* parent = e.parent ? HeadlessHost::findIn(file.get(), e.parent) : file.get();
        EXPECT_EQ(n->parent(), parent);
        auto* w = dynamic_cast<e2d::ui::Widget*>(n);
        ASSERT_NE(w, nullptr);
        // Elements without a handler are not checked either way; the file may leave them
        // touchable.
        if (e.handled) {
            EXPECT_TRUE(w->isTouchEnabled()) << "the file makes a handled element touchable";
        }
    }
}

TEST(NavMenuFormTest, OverTheHallTheMenuIsFoldedWithTheCoinBoardAtTheRightEdge) {
    BootOptions options = device();
    options.presetInt("SAVE_ID_INT_COIN", 1234);
    Game g(options);
    ASSERT_NE(g.nav, nullptr);
    const float width = g.host.designSize().width;
    EXPECT_EQ(g.host.text(g.node("Label_Coin")), "1234");
    e2d::Node* board = g.node("Img_Coin_Bg");
    // The board keeps 5/6 of its own width between its position and the right edge: one 180 wide
    // would stand 150 from the edge.
    EXPECT_FLOAT_EQ(board->positionX(), width - 5 * board->contentSize().width / 6);

    const struct {
        const char* name;
        bool shown;
    } states[] = {
        {"Panel_GameMenu", true},   {"Btn_Open", true},
        {"Btn_Close", false},       {"Btn_Back", false},
        {"Btn_Home", false},        {"Btn_Capture", false},
        {"Btn_SoundOn", false},     {"Btn_SoundOff", false},
        {"Btn_Next", false},        {"Label_AddCoin", false},
        {"Img_VideoReward", false}, {"Panel_BulletFace", false},
        {"Panel_Spine", false},     {"Panel_TouchEnabled", false},
        {"Panel_AdLayout", true},  // the corner, the guide being over
        {"Img_PotFlag", true},     // no free egg taken yet
    };
    // Checked with EXPECT and the element's name, so one run lists all the wrong states and does
    // not stop at the first.
    for (const auto& s : states) EXPECT_EQ(g.shown(s.name), s.shown) << s.name;
    EXPECT_FALSE(g.touchable("Panel_BulletFace"));

    e2d::Node* blocker = g.node("Panel_TouchEnabled");
    EXPECT_EQ(blocker->zOrder(), 10);
    EXPECT_EQ(blocker->parent(), g.nav->root());
    const e2d::Rect box = g.host.worldBox(blocker);
    // A box that holds two opposite corners of the window covers the whole of it.
    EXPECT_TRUE(box.contains(Vec2(0, 0)) && box.contains(Vec2(width, g.host.designSize().height)))
        << "the blocker covers the window";
    EXPECT_FALSE(g.nav->isBackKeyEnabled());
    EXPECT_EQ(g.nav->backKeyListener(), nullptr);
}

TEST(NavMenuFormTest, OpenSendsTheItemsOutByTheSoundSwitchAndLocksTheMenuForASecond) {
    // The sound state decides two things here: which of the two sound buttons comes out, and
    // whether the click is heard.
    for (const bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        BootOptions options = device();
        options.presetBool("SAVE_ID_BOOL_IS_SOUND_ON", soundOn);
        Game g(options);
        ASSERT_NE(g.nav, nullptr);
        const Vec2 o = g.node("Btn_Open")->position();
        const int clicks = effectsPlayed(4);
        ASSERT_TRUE(g.tap("Btn_Open"));
        EXPECT_EQ(effectsPlayed(4), clicks + (soundOn ? 1 : 0));
        EXPECT_EQ(g.nav->menuOpen(), 1);
        EXPECT_TRUE(g.nav->isMenuLocked());
        EXPECT_FALSE(g.shown("Btn_Open"));
        EXPECT_TRUE(g.shown("Btn_Close"));

        // The items have arrived by now while the lock of one second still runs, so the Close tap
        // below meets a locked menu.
        g.host.advance(0.6);
        // The items stand 90 apart to the right of Open: 90, 180 and 270. The two sound buttons
        // share the place at 180, and only the one for the current state is visible.
        const struct {
            const char* name;
            float dx;
            bool shown;
        } items[] = {{"Btn_Home", 90, true},
                     {"Btn_SoundOn", 180, soundOn},
                     {"Btn_SoundOff", 180, !soundOn},
                     {"Btn_Capture", 270, true}};
        for (const auto& item : items) {
            expectNear(g.node(item.name)->position(), o + Vec2(item.dx, 0), item.name);
            EXPECT_EQ(g.shown(item.name), item.shown) << item.name;
        }

        // Close inside the locked second does nothing.
        ASSERT_TRUE(g.tap("Btn_Close"));
        EXPECT_EQ(g.nav->menuOpen(), 1);
        // 0.6 + 0.5 = 1.1 s, past the lock. The menu is still open, so the early tap on Close was
        // dropped and not put off.
        g.host.advance(0.5);
        EXPECT_FALSE(g.nav->isMenuLocked());
        EXPECT_EQ(g.nav->menuOpen(), 1);
        EXPECT_TRUE(g.shown("Btn_Home"));
    }
}

// The three ways differ in how they treat the lock: Close has to wait for it, a touch elsewhere
// folds the menu in spite of it, and a change of screen folds it by itself. All of them must end
// with the items hidden at Open's place.
TEST(NavMenuFormTest, CloseATouchElsewhereOrAScreenChangeFoldsTheItemsBackOntoOpen) {
    enum How { kClose, kTouchElsewhere, kStation };
    const struct {
        const char* what;
        How how;
    } cases[] = {
        {"Close once the lock is over", kClose},
        {"a touch on the hall inside the locked second", kTouchElsewhere},
        {"a switch to a station", kStation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        ASSERT_NE(g.nav, nullptr);
        const Vec2 o = g.node("Btn_Open")->position();
        g.unfold();
        ASSERT_TRUE(g.nav->isMenuLocked());
        if (c.how == kClose) {
            // 0.6 s went by in unfold(), so Close is tapped at 1.1 s, after the lock has ended.
            g.host.advance(0.5);
            ASSERT_TRUE(g.tap("Btn_Close"));
        } else if (c.how == kTouchElsewhere) {
            g.host.tap(Vec2(568, 120));
        } else {
            g.enter(WINDOW_ID_INSIDE_CLEAN);
        }
        // The state changes at once, before the items have moved; their way back is checked 0.6 s
        // later.
        EXPECT_EQ(g.nav->menuOpen(), 0);
        EXPECT_TRUE(g.shown("Btn_Open"));
        EXPECT_FALSE(g.shown("Btn_Close"));
        g.host.advance(0.6);
        for (const char* item : {"Btn_Home", "Btn_SoundOn", "Btn_SoundOff", "Btn_Capture"}) {
            expectNear(g.node(item)->position(), o, item);
            EXPECT_FALSE(g.shown(item)) << item;
        }
    }
}

// The menu is shared by all screens, so the music it starts has to match the screen below: sound 2
// in the hall, sound 3 in a station.
TEST(NavMenuFormTest, TheSoundSwitchStartsTheMusicOfTheScreenShown) {
    const struct {
        const char* what;
        int window;
        int music;
    } cases[] = {{"hall", WINDOW_ID_HALL, 2}, {"station", WINDOW_ID_TYRE_SELECT, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        ASSERT_NE(g.nav, nullptr);
        // A new game already stands in the hall, so only a station has to be entered.
        if (c.window != WINDOW_ID_HALL) g.enter(c.window);
        g.unfold();
        ASSERT_TRUE(g.tap("Btn_SoundOn"));
        g.host.advance(0.45);
        // At 0.45 s the old state still holds and at 0.55 s the new one does, which places the
        // switch at half a second.
        EXPECT_TRUE(SoundManage::getInstance()->isSoundOn()) << "half a second after the release";
        g.host.advance(0.1);
        EXPECT_FALSE(SoundManage::getInstance()->isSoundOn());
        EXPECT_FALSE(e2d::Audio::instance().isMusicPlaying());
        EXPECT_FALSE(g.shown("Btn_SoundOn"));
        EXPECT_TRUE(g.shown("Btn_SoundOff"));
        // Visibility alone would not reveal a button left partly faded.
        EXPECT_EQ(g.node("Btn_SoundOff")->opacity(), 255);

        ASSERT_TRUE(g.tap("Btn_SoundOff"));
        g.host.advance(0.55);
        EXPECT_TRUE(SoundManage::getInstance()->isSoundOn());
        EXPECT_TRUE(musicIs(c.music));
        EXPECT_TRUE(g.shown("Btn_SoundOn"));
        EXPECT_FALSE(g.shown("Btn_SoundOff"));
        EXPECT_EQ(g.nav->menuOpen(), 1) << "the switch does not fold the menu";
    }
}

// The question depends on the screen: message 10 in the hall, where Yes leads to the title, and
// message 13 in a station, where Yes leads to the hall. No leaves the screen as it was. The cases
// reach the box by the back key and by Home, as the two must ask the same.
TEST(NavMenuFormTest, LeavingAsksFirstTheHallForTheTitleAStationForTheHall) {
    enum How { kBackKey, kHomeButton, kStationBackKey };
    const struct {
        const char* what;
        int window;
        How how;
        const char* answer;
        int message;
    } cases[] = {
        {"back key in the hall, Yes", WINDOW_ID_HALL, kBackKey, "Btn_Yes", 10},
        {"Home in the hall, Yes", WINDOW_ID_HALL, kHomeButton, "Btn_Yes", 10},
        {"Home in a station, Yes", WINDOW_ID_OUTSIDE_MAINTAIN, kHomeButton, "Btn_Yes", 13},
        {"back key in a station, Yes", WINDOW_ID_SPRAY, kStationBackKey, "Btn_Yes", 13},
        {"back key in the hall, No", WINDOW_ID_HALL, kBackKey, "Btn_No", 10},
        {"Home in a station, No", WINDOW_ID_SPRAY, kHomeButton, "Btn_No", 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        ASSERT_NE(g.nav, nullptr);
        if (c.window != WINDOW_ID_HALL) g.enter(c.window);
        const int coins = saves()->getIntSave(SAVE_ID_INT_COIN, 0);
        const int carCalls = posts("ENotify_ReadyForEnter");
        const int nativeHidden = e2d::Shell::instance().callCount("hideNativeAd");

        if (c.how == kBackKey) {
            g.host.pressBack();
        } else if (c.how == kStationBackKey) {
            // What a station's back key posts.
            e2d::Notifications::instance().post("ENotify_Finish_GoBackMenu");
        } else {
            g.unfold();
            ASSERT_TRUE(g.tap("Btn_Home"));
            // Home asks only half a second after the tap, while the back key brings the box at
            // once.
            g.host.advance(0.45);
            EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_ALERT), nullptr) << "not before 0.5 s";
            g.host.advance(0.1);
        }
        auto* box = dynamic_cast<AlertDialog*>(UIManager::getInstance()->findForm(WINDOW_ID_ALERT));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getMsgID(), c.message);
        EXPECT_TRUE(box->getIsConfirmButton());
        // The answer is tapped only after the opening, so that the buttons are in their final
        // places.
        g.host.advance(0.4);  // the box opens
        ASSERT_TRUE(g.host.tap(HeadlessHost::findIn(box, c.answer)));
        g.host.advance(0.5);

        const bool yes = std::string(c.answer) == "Btn_Yes";
        // The game scene is gone in this case, and g.scene and g.nav with it, so the round ends
        // here before the checks below can touch them.
        if (yes && c.window == WINDOW_ID_HALL) {
            EXPECT_NE(UIManager::getInstance()->findForm(WINDOW_ID_HOME), nullptr) << "the title";
            EXPECT_EQ(dynamic_cast<GameScene*>(g.host.runningScene()), nullptr);
            // The way to the title may hide the native ad more than once, so only a rise is asked
            // for.
            EXPECT_GT(e2d::Shell::instance().callCount("hideNativeAd"), nativeHidden);
            continue;
        }
        ASSERT_EQ(g.host.runningScene(), g.scene);
        EXPECT_EQ(g.scene->getCurrentForm(), yes ? WINDOW_ID_HALL : c.window);
        // Going back to the hall posts this once more; answering No must not post it, as nothing
        // has changed for the car.
        EXPECT_EQ(posts("ENotify_ReadyForEnter"), carCalls + (yes ? 1 : 0))
            << "the car waits again for the station it was sent to";
        EXPECT_EQ(saves()->getIntSave(SAVE_ID_INT_COIN, 0), coins) << "nothing is paid";
    }
}

TEST(NavMenuFormTest, TheMenuAndTheHintOverlayNeverTakeTheBackKeyFromTheStationBelow) {
    Game g;
    ASSERT_NE(g.nav, nullptr);
    g.enter(WINDOW_ID_SPRAY);
    UIGuideForm* overlay = guide();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(g.nav->isBackKeyEnabled());
    EXPECT_FALSE(overlay->isBackKeyEnabled());
    // The flags above say what the forms claim; this looks at the key listeners really registered.
    // One that belonged to the menu or the overlay could take the key first, as both lie over the
    // station.
    for (auto* l : e2d::Engine::instance().dispatcher().listeners()) {
        if (l->kind() != e2d::Listener::Kind::Key) continue;
        EXPECT_NE(l->node(), g.nav);
        EXPECT_NE(l->node(), overlay);
    }
    // Both are drawn over the station, and the station still has the key: it asks to leave.
    const int before = posts("ENotify_Finish_GoBackMenu");
    g.host.pressBack();
    // Exactly one post for one press: the station hears the key and hears it once.
    EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), before + 1);
}

TEST(NavMenuFormTest, TheCoinBoardFollowsTheCoinsAndItsBadgeTheFreeEggClock) {
    Game g;
    ASSERT_NE(g.nav, nullptr);
    saves()->setIntSave(SAVE_ID_INT_COIN, 77);
    // Saving alone does not reach the board; this notification makes it read the saved coins
    // again.
    e2d::Notifications::instance().post("ENotify_Refresh");
    EXPECT_EQ(g.host.text(g.node("Label_Coin")), "77");

    // The badge shows when the first free egg is still to be taken or when 600 s have passed since
    // the last one. With the first egg pending it is there at 599 s already; otherwise it appears
    // at 600 s exactly.
    for (const bool firstFreeEgg : {false, true}) {
        SCOPED_TRACE(firstFreeEgg ? "first free egg pending" : "first free egg taken");
        saves()->setBoolSave(SAVE_ID_BOOL_IS_FIRST_GET_FREE_EGG, firstFreeEgg);
        // Set anew in each round, because the first round has already moved the clock on by 600 s.
        saves()->setIntSave(SAVE_ID_INT_FREE_EGG_LAST_TIME, static_cast<int>(now()));
        g.host.advanceWallClock(599);
        e2d::Notifications::instance().post("ENotify_Refresh");
        EXPECT_EQ(g.shown("Img_PotFlag"), firstFreeEgg) << "599 s after the last free egg";
        g.host.advanceWallClock(1);
        g.nav->refreshPotFlag();
        EXPECT_TRUE(g.shown("Img_PotFlag")) << "600 s after the last free egg";
    }
}

// Follows one coin gain along its times: hidden until 0.5 s, down from the jump by 0.95 s, amount
// shown from about 1.0 s, all coins at the board at 1.6 s, then the board's shake and the end of
// the amount label. The sums in the comments count from the call of playAddCoinAnimation().
TEST(NavMenuFormTest, CoinsShowUpAfterHalfASecondAndArriveTogetherAtOnePointSix) {
    BootOptions options = device();
    options.presetInt("SAVE_ID_INT_COIN", 100);
    Game g(options);
    ASSERT_NE(g.nav, nullptr);
    const e2d::Size win = g.host.designSize();
    const Vec2 centre(win.width / 2, win.height / 2);
    e2d::Node* board = g.node("Img_Coin_Bg");
    const Vec2 boardHome = board->position();
    const int flies = effectsPlayed(36);
    const int arrivals = effectsPlayed(37);

    // The saved total is 220 before the coins fly, yet the label keeps 100 until they arrive: the
    // animation only shows the gain and does not pay it.
    saves()->setIntSave(SAVE_ID_INT_COIN, 220);  // the bill adds the coins itself
    // dx, dy + 130, height - 70 for each coin in turn.
    e2d::RandomScript::set({10, 0, 0, 50, 30, 20, 90, 59, 59});
    g.nav->playAddCoinAnimation(centre, 3, 120);
    ASSERT_EQ(flyingCoins(g.nav).size(), 3u);

    g.host.advance(0.45);
    for (e2d::Node* coin : flyingCoins(g.nav)) EXPECT_FALSE(coin->isVisible());
    EXPECT_EQ(effectsPlayed(36), flies);
    g.host.advance(0.1);
    for (e2d::Node* coin : flyingCoins(g.nav)) EXPECT_TRUE(coin->isVisible());
    // One sound for each coin, although they all show up together.
    EXPECT_EQ(effectsPlayed(36), flies + 3);

    g.host.advance(0.4);  // 0.95 s: the jumps are over
    const std::vector<e2d::Node*> coins = flyingCoins(g.nav);
    ASSERT_EQ(coins.size(), 3u);
    const Vec2 landed[] = {{10, -130}, {50, -100}, {90, -71}};
    for (int i = 0; i < 3; ++i)
        expectNear(coins[i]->position(), centre + landed[i], "coin " + std::to_string(i));
    EXPECT_FALSE(g.shown("Label_AddCoin"));

    g.host.advance(0.1);  // 1.05 s
    EXPECT_TRUE(g.shown("Label_AddCoin"));
    EXPECT_EQ(g.host.text(g.node("Label_AddCoin")), "+120");

    g.host.advance(0.5);  // 1.55 s
    EXPECT_EQ(g.host.text(g.node("Label_Coin")), "100") << "the label waits for the coins";
    EXPECT_EQ(effectsPlayed(37), arrivals);
    g.host.advance(0.1);  // 1.65 s
    EXPECT_EQ(g.host.text(g.node("Label_Coin")), "220");
    EXPECT_EQ(effectsPlayed(37), arrivals + 3);
    EXPECT_TRUE(flyingCoins(g.nav).empty());
    // 20 frames are a third of a second of shaking. The board may stray by 5 units at most on
    // either axis at any of these frames.
    for (int frame = 0; frame < 20; ++frame) {
        g.host.step();
        EXPECT_LE(std::abs(board->positionX() - boardHome.x), 5.0f);
        EXPECT_LE(std::abs(board->positionY() - boardHome.y), 5.0f);
    }
    g.host.advance(0.3);  // 2.3 s: the shakes are over
    // Compared exactly: shakes that added up or stopped halfway would leave the board a little
    // off, and each gain would move it further.
    EXPECT_EQ(board->position(), boardHome);
    EXPECT_TRUE(g.shown("Label_AddCoin"));
    g.host.advance(0.25);  // 2.55 s
    EXPECT_FALSE(g.shown("Label_AddCoin"));
}

TEST(NavMenuFormTest, OneCoinFallsStraightDownAndNoAmountShowsNoLabel) {
    const struct {
        const char* what;
        int count;
        int amount;
        bool label;
    } cases[] = {{"one coin, no amount", 1, 0, false}, {"no coins, an amount", 0, 30, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        ASSERT_NE(g.nav, nullptr);
        const Vec2 from(300, 300);
        // A single coin still uses up the first draw, 77, but ignores it for dx. The second gives
        // 10 - 130 = -120, so the coin lands straight below its start.
        e2d::RandomScript::set({77, 10, 10});
        g.nav->playAddCoinAnimation(from, c.count, c.amount);
        g.host.advance(0.95);
        const std::vector<e2d::Node*> coins = flyingCoins(g.nav);
        ASSERT_EQ(coins.size(), static_cast<std::size_t>(c.count));
        if (c.count == 1) expectNear(coins[0]->position(), from + Vec2(0, -120), "dx 0 whatever the draw");
        // 0.95 + 0.2 = 1.15 s, past the moment at which the amount label comes up.
        g.host.advance(0.2);
        EXPECT_EQ(g.shown("Label_AddCoin"), c.label);
        // The case without coins has nothing to draw, so the script is emptied here and cannot
        // steer later random choices.
        e2d::RandomScript::clear();
    }
}

// A position of 0 stands for the usual place, 80 from the right edge: 1136 - 80 = 1056. Any other
// value is used as the x position itself, as 300 is further down.
TEST(NavMenuFormTest, NextSitsEightyFromTheRightEdgeAndRunsTheLastCallbackHalfASecondAfterRelease) {
    Game g;
    ASSERT_NE(g.nav, nullptr);
    ASSERT_EQ(g.host.designSize().width, 1136);
    int first = 0;
    int second = 0;
    g.nav->showNext([&first] { ++first; }, 0);
    e2d::Node* next = g.node("Btn_Next");
    EXPECT_FLOAT_EQ(next->positionX(), 1056);
    // Shown again before a tap: this callback replaces the first one, and the two are not run in
    // turn.
    g.nav->showNext([&second] { ++second; }, 0);
    EXPECT_TRUE(g.shown("Btn_Next"));
    EXPECT_GT(next->runningActionCount(), 0u) << "the attention loop";

    ASSERT_TRUE(g.tap("Btn_Next"));
    // The button goes and the blocker comes at the tap, which leaves no way to press anything
    // during the half second before the callback.
    EXPECT_FALSE(g.shown("Btn_Next"));
    EXPECT_TRUE(g.shown("Panel_TouchEnabled"));
    g.host.advance(0.45);
    EXPECT_EQ(second, 0);
    g.host.advance(0.1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(g.nav->hasNextCallback()) << "kept after it ran";

    g.nav->showNext([&second] { ++second; }, 300);
    EXPECT_FLOAT_EQ(next->positionX(), 300);
    g.nav->hideNext();
    EXPECT_FALSE(g.shown("Btn_Next"));
    // Hiding the button takes away only the button; the callback stays for a later show.
    EXPECT_TRUE(g.nav->hasNextCallback());
}

// With no callback the menu itself decides: from the washing station Next goes to the hall, from
// the interior station it goes nowhere. In both cases the button is used up.
TEST(NavMenuFormTest, NextWithoutACallbackLeavesOnlyTheWashingStation) {
    const struct {
        int window;
        int after;
    } cases[] = {{WINDOW_ID_SPRAY, WINDOW_ID_HALL}, {WINDOW_ID_INSIDE_CLEAN, WINDOW_ID_INSIDE_CLEAN}};
    for (const auto& c : cases) {
        SCOPED_TRACE("window " + std::to_string(c.window));
        Game g;
        ASSERT_NE(g.nav, nullptr);
        g.enter(c.window);
        g.nav->showNext(nullptr, 0);
        ASSERT_TRUE(g.tap("Btn_Next"));
        g.host.advance(0.45);
        EXPECT_EQ(g.scene->getCurrentForm(), c.window);
        g.host.advance(0.1);
        EXPECT_EQ(g.scene->getCurrentForm(), c.after);
        EXPECT_FALSE(g.shown("Btn_Next"));
    }
}

// Two block times overlap. The first runs from 0 to 0.5 s, the second from 0.3 to 0.8 s. The panel
// is still there at 0.45 s and gone at 0.55 s, so a second call does not lengthen the block.
TEST(NavMenuFormTest, TheTouchBlockerTakesEveryTouchUntilTheFirstOfItsTimesEnds) {
    Game g;
    ASSERT_NE(g.nav, nullptr);
    const int clicks = effectsPlayed(4);
    g.nav->showTouchEnabledDelay(0.5);
    EXPECT_TRUE(g.shown("Panel_TouchEnabled"));
    // True although the blocker takes the touch; the unchanged click count is what shows that the
    // board did not react.
    ASSERT_TRUE(g.tap("Img_Coin_Bg"));
    EXPECT_EQ(effectsPlayed(4), clicks) << "the coin board never heard it";
    g.host.advance(0.3);
    g.nav->showTouchEnabledDelay(0.5);
    g.host.advance(0.15);
    EXPECT_TRUE(g.shown("Panel_TouchEnabled"));
    g.host.advance(0.1);
    EXPECT_FALSE(g.shown("Panel_TouchEnabled")) << "the first time to end lifts the block";
    ASSERT_TRUE(g.tap("Img_Coin_Bg"));
    EXPECT_EQ(effectsPlayed(4), clicks + 1);
}

// The shop opens half a second after the tap and sets the guide's step to 1, even though the guide
// is over in this game.
TEST(NavMenuFormTest, TheCoinBoardOpensTheShopAsGuideStepOneAlsoAfterTheGuide) {
    Game g;
    ASSERT_NE(g.nav, nullptr);
    ASSERT_EQ(g.nav->getFirstGuidTag(), 0);
    ASSERT_TRUE(g.tap("Img_Coin_Bg"));
    EXPECT_TRUE(g.shown("Panel_TouchEnabled"));
    g.host.advance(0.45);
    EXPECT_EQ(g.nav->getFirstGuidTag(), 0);
    g.host.advance(0.1);
    EXPECT_EQ(g.nav->getFirstGuidTag(), 1);
}

TEST(NavMenuFormTest, DuringTheFirstGuideTheMarkerFollowsTheStepAndTheMenuWaits) {
    Game g(device(true));
    ASSERT_NE(g.nav, nullptr);
    UIGuideForm* overlay = guide();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(g.touchable("Btn_Open"));
    EXPECT_FALSE(g.shown("Panel_AdLayout")) << "no ad corner during the guide";
    // Asked for directly, the corner still stays away: the guide outweighs the request.
    g.nav->showAdPanelWith(1);
    EXPECT_FALSE(g.shown("Panel_AdLayout"));

    const Vec2 board = GTools::getInstance()->toWorldPoint(g.node("Img_Coin_Bg"));
    // Steps 1 to 3 put the marker at the given point. Step 0 ignores the point and marks the coin
    // board, so (10, 10) must not show up. Steps 4 and -1, one outside on either side, show no
    // marker.
    const struct {
        int step;
        Vec2 point;
        bool marker;
        Vec2 at;
    } steps[] = {
        {4, {300, 200}, false, {}},        {0, {10, 10}, true, board},
        {1, {300, 200}, true, {300, 200}}, {2, {400, 250}, true, {400, 250}},
        {3, {500, 100}, true, {500, 100}}, {-1, {300, 200}, false, {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE("step " + std::to_string(s.step));
        // Takes away the marker of the step before; otherwise it could pass for the new one, or
        // spoil a step that shows none.
        overlay->autoHideGuide();
        g.nav->setFirstGuidTag(s.step);
        g.nav->showFirstGuid(s.point);
        EXPECT_EQ(HeadlessHost::isEffectivelyVisible(overlay->clickMarker()), s.marker);
        if (s.marker) expectNear(HeadlessHost::worldPosition(overlay->clickMarker()), s.at, "marker");
    }

    // The coin board hides the hint at its press and opens the shop as step 1.
    g.nav->setFirstGuidTag(0);
    g.nav->showFirstGuid(Vec2());
    ASSERT_TRUE(g.tap("Img_Coin_Bg"));
    EXPECT_FALSE(HeadlessHost::isEffectivelyVisible(overlay->clickMarker()));
    g.host.advance(0.55);
    EXPECT_EQ(g.nav->getFirstGuidTag(), 1);
    // The shop it opened is left with the back key (the marker goes back to the board), and the
    // marker hidden, before the menu is tried.
    g.host.advance(0.5);
    g.host.pressBack();
    g.host.advance(0.5);
    overlay->autoHideGuide();

    // The guide is over: the hall lets the menu open and shows the corner.
    saves()->setBoolSave(SAVE_ID_BOOL_IS_FIRST_GUID, false);
    // Step 0 would mark the coin board during the guide. That no marker comes now shows that the
    // saved flag decides and not the step.
    g.nav->setFirstGuidTag(0);
    g.nav->showFirstGuid(Vec2());
    EXPECT_FALSE(HeadlessHost::isEffectivelyVisible(overlay->clickMarker())) << "no marker after the guide";
    // Clearing the saved flag changes nothing on screen by itself; this call and the next make the
    // menu look at it again.
    g.nav->setMenuEnabled();
    g.nav->showAdPanelWith(1);
    EXPECT_TRUE(g.shown("Panel_AdLayout"));
    g.host.advance(0.6);
    ASSERT_TRUE(g.tap("Btn_Open"));
    EXPECT_EQ(g.nav->menuOpen(), 1);
}

// The corner checks from time to time whether 40 s have passed since its last teaser and then
// shows the other kind. The first part lets only frames run, the last part moves only the wall
// clock, which proves which clock the gap is measured on.
TEST(NavMenuFormTest, TheCornerAlternatesItsTeasersNoSoonerThanFortySecondsApartOnTheWallClock) {
    Game g;
    ASSERT_NE(g.nav, nullptr);
    expectNear(g.node("Panel_AdLayout")->position(), g.node("Img_AdPos2")->position(),
               "the corner's second place");
    EXPECT_FALSE(g.shown("Panel_AdBlock"));
    g.host.advance(1.8);
    EXPECT_EQ(teaser(g), nullptr);
    // The search starts at 1.8 s and may take 0.4 s, so the teaser has to come between 1.8 and 2.2
    // s.
    ASSERT_TRUE(g.host.runUntil([&] { return teaserOf(g, 1); }, 0.4)) << "the mini-game teaser 2 s in";
    const std::int64_t first = now();
    e2d::SkeletonNode* t = teaser(g);
    EXPECT_EQ(t->currentAnimation(0), "xiaoyouxi_chuxian");
    EXPECT_EQ(t->queuedAnimations(0), std::vector<std::string>{"xiaoyouxi_stand"});
    EXPECT_EQ(t->position(), Vec2(90, 90)) << "the centre of the corner";
    EXPECT_EQ(t->zOrder(), 1);
    EXPECT_FALSE(g.touchable("Panel_AdBlock"));

    // Before its event a tap on the corner does nothing.
    g.host.advance(0.5);
    g.host.tap(g.node("Panel_AdBlock"));
    g.host.advance(0.25);
    // Still the same node, so the tap neither removed nor replaced the teaser. It plays 0.75 s
    // now, and its event, which opens the corner to touches, must follow within 0.2 s.
    EXPECT_EQ(teaser(g), t);
    EXPECT_FALSE(e2d::LogCapture::contains("the mini games open"));
    EXPECT_TRUE(g.host.runUntil([&] { return g.touchable("Panel_AdBlock"); }, 0.2)) << "the teaser's event";
    g.host.advance(0.3);
    EXPECT_EQ(t->currentAnimation(0), "xiaoyouxi_stand");

    // Frame time alone: the gift-box teaser comes with the first check 40 s after the first.
    g.host.advance(36.5);
    EXPECT_TRUE(teaserOf(g, 1));
    ASSERT_TRUE(g.host.runUntil([&] { return teaserOf(g, 0); }, 6.0));
    EXPECT_GE(now() - first, 40);
    // Asked for afresh: t pointed to the first teaser, which has given way to this one.
    EXPECT_EQ(teaser(g)->currentAnimation(0), "liwuhe_chuxian");
    EXPECT_EQ(g.nav->nextAdKind(), 1);

    // The wall clock decides, not the frames: 40 s away, the next check brings the next teaser.
    g.host.advanceWallClock(40);
    // The 40 s passed without a frame, so all that is waited for is the next check.
    EXPECT_TRUE(g.host.runUntil([&] { return teaserOf(g, 1); }, 2.1));
}

// The change of screen removes the teaser but neither restarts nor shortens the 40 s. The order is
// kept too: after the mini-game teaser comes the gift box, though the first was cut off.
TEST(NavMenuFormTest, AScreenChangeEmptiesTheCornerUntilFortySecondsAfterItsTeaser) {
    Game g;
    ASSERT_NE(g.nav, nullptr);
    ASSERT_TRUE(g.host.runUntil([&] { return teaserOf(g, 1); }, 2.5));
    const std::int64_t first = now();
    g.host.advance(8);
    g.enter(WINDOW_ID_COLOR_SELECT);
    EXPECT_TRUE(g.shown("Panel_AdLayout"));
    // The outer panel stays on show while the block inside it is hidden; that is the corner's
    // waiting state.
    EXPECT_FALSE(g.shown("Panel_AdBlock"));
    EXPECT_EQ(teaser(g), nullptr);
    while (now() - first < 39) g.host.step();
    EXPECT_FALSE(g.shown("Panel_AdBlock"));
    EXPECT_TRUE(g.host.runUntil([&] { return teaserOf(g, 0); }, 5.0)) << "the gift-box teaser follows";
}

// After a reward the corner is emptied and the checks run again, still bound to the 40 s since the
// last teaser. When this happens depends on the reward: once the offer is closed, or once the
// child is back from the mini games.
TEST(NavMenuFormTest, ATapOnATeaserAfterItsEventStartsItsRewardAndTheCornerStartsOver) {
    const struct {
        const char* what;
        int kind;
        const char* log;  // what the reward says when it opens, if anything
    } cases[] = {
        {"mini-game teaser", 1, "the mini games open"},
        {"gift-box teaser", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        ASSERT_NE(g.nav, nullptr);
        // The gift box is the second teaser, due more than 40 s in, so the limit is 50 s. Waiting
        // for touch as well makes sure that the teaser's event has come.
        ASSERT_TRUE(g.host.runUntil([&] { return teaserOf(g, c.kind) && g.touchable("Panel_AdBlock"); }, 50));
        const std::int64_t shownAt = now();
        // The log is searched as a whole, so earlier lines are dropped to leave only what this tap
        // causes.
        e2d::LogCapture::clear();
        g.host.tap(g.node("Panel_AdBlock"));
        EXPECT_TRUE(g.shown("Panel_TouchEnabled"));
        g.host.advance(0.25);
        if (c.log) {
            EXPECT_TRUE(e2d::LogCapture::contains(c.log));
        }
        if (c.kind == 0) {
            // The offer is up; the corner starts over once the child closes it.
            Form* offer = UIManager::getInstance()->findForm(WINDOW_ID_VIDEO_REWARD);
            ASSERT_NE(offer, nullptr);
            EXPECT_TRUE(g.shown("Panel_AdBlock"));
            // Gives the offer time to open before its Close button is tapped.
            g.host.advance(0.7);
            ASSERT_TRUE(g.host.tap(HeadlessHost::findIn(offer, "Btn_Close")));
            g.host.advance(0.25);
        }
        if (c.kind == 1) {
            // The mini games cover the game; the corner starts over once the child leaves them.
            EXPECT_EQ(g.host.sceneCount(), 2u);
            g.host.advance(3.5);  // the loading screen, then the list, left with the back key
            g.host.pressBack();
            g.host.step();
            EXPECT_EQ(g.host.sceneCount(), 1u);
        }
        EXPECT_FALSE(g.shown("Panel_AdBlock"));
        EXPECT_EQ(teaser(g), nullptr);
        while (now() - shownAt < 39) g.host.step();
        EXPECT_EQ(teaser(g), nullptr) << "a new teaser only 40 s after the last";
        EXPECT_TRUE(g.host.runUntil([&] { return teaser(g) != nullptr; }, 5.0)) << "the check runs again";
    }
}

// Two things can hold the bubble back: the car control not being over, and the hall being on
// screen when the time is up. The timer runs its 20 ticks and stops in all three cases, so the
// decision falls at the last tick or earlier but never leaves a timer behind.
TEST(NavMenuFormTest, TheFaceBubbleShowsTwentySecondsIntoAStationOnlyOnceTheCarControlIsOver) {
    const struct {
        const char* what;
        bool overCarControl;
        int window;
        bool bubble;
    } cases[] = {
        {"station, car control over", true, WINDOW_ID_INSIDE_CLEAN, true},
        {"station, first car's guide", false, WINDOW_ID_INSIDE_CLEAN, false},
        {"hall, even with a timer started", true, WINDOW_ID_HALL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BootOptions options = device();
        options.presetBool("SAVE_ID_BOOL_IS_OVER_CAR_CONTROL", c.overCarControl);
        Game g(options);
        ASSERT_NE(g.nav, nullptr);
        g.host.advance(2.0);
        if (c.window == WINDOW_ID_HALL) {
            g.nav->showFaceStart();
        } else {
            g.scene->showWinForm(c.window);
            // Exactly 2.0 s and not enter()'s 2.1, so that the 19.9 and 20.1 s below count from
            // the timer's own start.
            g.host.advance(2.0);  // the loading screen ends here and the timer starts
        }
        // Which face comes up is not known beforehand, so the plays of all six face sounds are
        // added up and the sum has to grow by one.
        int faceSounds = 0;
        for (int id = 17; id <= 22; ++id) faceSounds += effectsPlayed(id);
        g.host.advance(19.9);
        EXPECT_FALSE(g.shown("Panel_BulletFace"));
        g.host.advance(0.2);
        int faceSoundsNow = 0;
        for (int id = 17; id <= 22; ++id) faceSoundsNow += effectsPlayed(id);
        EXPECT_EQ(g.shown("Panel_BulletFace"), c.bubble);
        EXPECT_EQ(faceSoundsNow, faceSounds + (c.bubble ? 1 : 0)) << "one of sounds 17 to 22";
        EXPECT_FALSE(g.nav->isScheduled(NavFaceBubble::kTimerKey)) << "the timer stops at its 20th tick";
        if (!c.bubble) continue;

        EXPECT_EQ(g.nav->faceTickCount(), 20);
        EXPECT_TRUE(g.touchable("Panel_BulletFace"));
        const e2d::Size win = g.host.designSize();
        EXPECT_EQ(g.node("Panel_BulletFace")->position(), Vec2(win.width / 2, win.height / 2));
        ASSERT_NE(g.nav->faceRecord(), nullptr);
        EXPECT_EQ(g.host.picturePath(g.node("Img_Face")), g.nav->faceRecord()->getPic()[0]);
        // The bubble came 0.1 s ago: 0.1 + 4.7 = 4.8 s, still there, and 0.2 s more make the full
        // 5.
        g.host.advance(4.7);
        EXPECT_TRUE(g.shown("Panel_BulletFace"));
        g.host.advance(0.2);
        EXPECT_FALSE(g.shown("Panel_BulletFace")) << "gone 5 s later without a tap";
        EXPECT_FALSE(g.touchable("Panel_BulletFace"));
    }
}

TEST(NavMenuFormTest, ATapOnTheBubbleSparklesAndStartsTheFaceBonusHalfASecondLater) {
    BootOptions options = device();
    options.presetBool("SAVE_ID_BOOL_IS_OVER_CAR_CONTROL", true);
    Game g(options);
    ASSERT_NE(g.nav, nullptr);
    g.enter(WINDOW_ID_SPRAY);
    // The bubble is due at 20 s; 21 leave a little room while a missing bubble still ends the
    // wait.
    ASSERT_TRUE(g.host.runUntil([&] { return g.shown("Panel_BulletFace"); }, 21));
    e2d::LogCapture::clear();
    ASSERT_TRUE(g.tap("Panel_BulletFace"));
    EXPECT_FALSE(g.shown("Panel_BulletFace"));
    EXPECT_FALSE(g.touchable("Panel_BulletFace"));
    // The tick count starts over, so a later station counts its own full 20.
    EXPECT_EQ(g.nav->faceTickCount(), 0);
    EXPECT_TRUE(g.shown("Panel_TouchEnabled"));
    std::vector<std::string> effects;
    // The sparkles hang on the menu and not on the bubble, which is hidden by the tap and would
    // hide them with it.
    for (e2d::Node* child : g.nav->children())
        if (auto* p = dynamic_cast<e2d::ParticleEmitter*>(child)) effects.push_back(p->file());
    EXPECT_EQ(effects, (std::vector<std::string>{"particle/effect_wancheng_light.plist",
                                                 "particle/effect_wancheng_star.plist"}));
    // Noted before the bonus opens, so the comparison below proves that it is about the very face
    // the child tapped.
    const Face* face = g.nav->faceRecord();
    // A function and not a pointer, as the form has to be looked for again after each wait.
    auto bonus = [] {
        return dynamic_cast<BulletFaceForm*>(UIManager::getInstance()->findForm(WINDOW_ID_BULLET_FACE));
    };
    g.host.advance(0.45);
    EXPECT_EQ(bonus(), nullptr);
    g.host.advance(0.1);
    ASSERT_NE(bonus(), nullptr);
    EXPECT_EQ(bonus()->face(), face);
    EXPECT_EQ(bonus()->parent(), g.host.runningScene()) << "a pop-up of the game scene";
}

// The first bubble has a 5 s time-out running when the child leaves. If it outlived the change of
// screen, it would strike during the next station's count and could stop that timer.
TEST(NavMenuFormTest, LeavingAStationWhileItsBubbleShowsKeepsTheNextStationsOwnBubble) {
    BootOptions options = device();
    options.presetBool("SAVE_ID_BOOL_IS_OVER_CAR_CONTROL", true);
    Game g(options);
    ASSERT_NE(g.nav, nullptr);
    g.enter(WINDOW_ID_SPRAY);
    ASSERT_TRUE(g.host.runUntil([&] { return g.shown("Panel_BulletFace"); }, 21));
    g.host.advance(1.0);
    g.scene->showWinForm(WINDOW_ID_TYRE_SELECT);
    g.host.advance(2.0);  // the loading screen ends, the next timer starts
    EXPECT_FALSE(g.shown("Panel_BulletFace")) << "hidden at the screen change";
    // 1 s before leaving, 2 s of loading and these 3 s make 6 s since the first bubble came.
    g.host.advance(3.0);  // past the first bubble's 5 s
    EXPECT_TRUE(g.nav->isScheduled(NavFaceBubble::kTimerKey)) << "the old time-out was called off";
    // 3.0 + 16.9 = 19.9 s into the second station's own count; 0.2 s later its bubble is due.
    g.host.advance(16.9);
    EXPECT_FALSE(g.shown("Panel_BulletFace"));
    g.host.advance(0.2);
    EXPECT_TRUE(g.shown("Panel_BulletFace")) << "20 s into the next station";
}

TEST(NavMenuFormTest, TheVideoIconPlaysARewardedVideoAndTheOfferIconShowsOnceOneIsReady) {
    for (const bool ready : {true, false}) {
        SCOPED_TRACE(ready ? "a video is ready" : "no video");
        BootOptions options = device();
        // Only tells the shell what to answer. The video is asked for in both rounds, and the
        // answer decides merely whether the offer icon appears.
        options.deviceShellOptions.canPlayVideo = ready;
        Game g(options);
        ASSERT_NE(g.nav, nullptr);
        const int videos = e2d::Shell::instance().callCount("playRewardVideo");
        ASSERT_TRUE(g.tap("Img_VideoAd"));
        g.host.advance(0.15);
        // Not at 0.15 s but by 0.25 s: the request goes out about 0.2 s after the tap.
        EXPECT_EQ(e2d::Shell::instance().callCount("playRewardVideo"), videos);
        g.host.advance(0.1);
        EXPECT_EQ(e2d::Shell::instance().callCount("playRewardVideo"), videos + 1);
        EXPECT_FALSE(g.touchable("Img_VideoAd")) << "from its first tap on";
        g.host.advance(1.85);
        // 0.25 + 1.85 = 2.1 s after the tap there is no offer yet; at 2.3 s it shows if a video is
        // ready.
        EXPECT_FALSE(g.shown("Img_VideoReward"));
        g.host.advance(0.2);
        EXPECT_EQ(g.shown("Img_VideoReward"), ready);
        g.host.advance(2.0);
        // Still closed more than 4 s after its tap, so the icon does not come back by itself.
        EXPECT_FALSE(g.touchable("Img_VideoAd"));
        if (!ready) continue;

        ASSERT_TRUE(g.tap("Img_VideoReward"));
        g.host.advance(0.25);
        EXPECT_NE(UIManager::getInstance()->findForm(WINDOW_ID_VIDEO_REWARD), nullptr) << "the offer";
        g.enter(WINDOW_ID_LIGHT_SELECT);
        EXPECT_FALSE(g.shown("Img_VideoReward")) << "a screen change hides it";
    }
}

// Two conditions must hold together, the gift video's key and the saved flag; the second and third
// cases each leave out one.
TEST(NavMenuFormTest, OnlyTheGiftVideoWithItsFlagSetOpensTheGiftBoxesOnceWatched) {
    const struct {
        const char* what;
        const char* key;
        bool flag;
        bool opens;
    } cases[] = {
        {"gift video, flag set", "Video_Reward", true, true},
        {"gift video, flag clear", "Video_Reward", false, false},
        {"another key", "FreeEgg_Reward_Key", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        ASSERT_NE(g.nav, nullptr);
        saves()->setBoolSave(SAVE_ID_BOOL_IS_GIFT_VIDEO, c.flag);
        e2d::LogCapture::clear();
        // The video offer asks for its video through the menu.
        g.nav->showRewardVideo(c.key);
        g.host.advance(1.45);
        EXPECT_FALSE(g.shown("Panel_Spine")) << "not before the video is watched";
        // Waits for the notification itself, which has to come between 1.45 and 1.65 s, so the
        // checks below follow right after it.
        ASSERT_TRUE(g.host.runUntil([] { return posts("ENotify_Finish_WatchVideo") > 0; }, 0.2));
        EXPECT_EQ(g.shown("Panel_Spine"), c.opens);
        // Opening the boxes uses up the flag. With another key it stays set, as in the third case,
        // and so remains for the gift video it was meant for.
        EXPECT_EQ(saves()->getBoolSave(SAVE_ID_BOOL_IS_GIFT_VIDEO, false), c.flag && !c.opens);
        g.host.advance(0.15);
        EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_VIDEO_GET_GIFT) != nullptr, c.opens);
        // The panel stays while the boxes are open over it, and without boxes it must not have
        // come up late either.
        EXPECT_EQ(g.shown("Panel_Spine"), c.opens) << "under the boxes only";
    }
}

}  // namespace
}  // namespace navmenutest
