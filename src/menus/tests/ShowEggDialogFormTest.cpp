// The egg show as the child meets it: the egg that pops out and takes four taps, the prize by its
// roll or its fixed ID, each kind of prize granted once, the OK that pays, and the first-time
// guide of a fresh install from the coin board to the first car.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TandrelEntry.h"
#include "core/GTools.h"
#include "core/Permission.h"
#include "core/SaveManage.h"
#include "data/Decoration.h"
#include "data/EggDrop.h"
#include "data/ItemList.h"
#include "data/Props.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/layout/Timeline.h"
#include "engine/storage/Files.h"
#include "engine/storage/Store.h"
#include "engine/ui/Widget.h"
#include "game/GameScene.h"
#include "game/HallForm.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/HomeForm.h"
#include "menus/MenuOpenings.h"
#include "menus/NavMenuForm.h"
#include "menus/ShopForm.h"
#include "menus/ShowEggDialogForm.h"
#include "ui/UIGuideForm.h"
#include "ui/UIManager.h"

namespace eggtest {
namespace {

using e2d::host::BootOptions;
using e2d::host::HeadlessHost;

// A device with the guide behind it. The guided test passes bare BootOptions instead, so that the
// game's own first run sets everything.
BootOptions device() {
    BootOptions options;
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
    // Signed in on the host's default date (4 March): no login reward over the hall.
    options.presetInt("Enum_SaveID_LoginMonth", 2);
    options.presetInt("Enum_SaveID_LoginDate", 4);
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
    return options;
}

SaveManage* saves() {
    return SaveManage::getInstance();
}

int coins() {
    return saves()->getIntSave(SAVE_ID_INT_COIN, 0);
}

// Counts the posts on record by name, so a test can tell a notification sent once from one sent
// twice.
int posts(const std::string& name) {
    int n = 0;
    for (const auto& p : e2d::Notifications::instance().posts())
        if (p.name == name) ++n;
    return n;
}

bool shown(e2d::Node* root, const char* name) {
    return HeadlessHost::isEffectivelyVisible(HeadlessHost::findIn(root, name));
}

// Null once the show has closed; the tests use that as their sign that the egg is gone.
ShowEggDialogForm* eggShow() {
    return dynamic_cast<ShowEggDialogForm*>(UIManager::getInstance()->findForm(WINDOW_ID_SHOW_EGG_DIALOG));
}

UIGuideForm* overlay() {
    return dynamic_cast<UIGuideForm*>(UIManager::getInstance()->findForm(WINDOW_ID_GUIDE));
}

// The game in the hall.
struct Game {
    // Title, hall, then 0.6 s for the menu to settle. If the game scene is not reached, nav stays
    // null.
    explicit Game(BootOptions options = device()) : host([] { tandrelEntry(nullptr); }, std::move(options)) {
        host.advance(3.0);
        if (host.tap("Panel_2")) host.advance(HomeForm::kStartDelay);
        scene = dynamic_cast<GameScene*>(host.runningScene());
        nav = scene ? scene->getNavForm() : nullptr;
        host.advance(0.6);
    }
    // An egg as the menu opens it.
    ShowEggDialogForm* open(int type, int prizeId = 0) {
        // Goes through the menu's own opening function, not through the form directly. A prizeId
        // of 0 leaves the prize to the roll; any other value used here names the drop.
        openings::openEggShow(nav, type, prizeId);
        return eggShow();
    }
    // The extra step lets the form handle the tap before the caller looks at its state. The result
    // says whether the tap hit, not whether the egg counted it.
    bool tapEgg(ShowEggDialogForm* egg) {
        const bool hit = host.tap(HeadlessHost::findIn(egg, "Panel_Content"));
        host.step();
        return hit;
    }
    // Out, four taps, open: the prize panel is up.
    void openUp(ShowEggDialogForm* egg) {
        host.advance(1.2);  // 0.5 s, then the egg pops out
        // A tap switches the touch off until its animation ends, so each round waits for it to
        // come back. The last tap opens the egg, and there the prize panel ends the wait. The
        // limit of 2 s keeps an egg that is stuck from hanging the test.
        for (int i = 0; i < ShowEggDialogForm::kTaps; ++i) {
            tapEgg(egg);
            host.runUntil([&] { return egg->prizePanel()->isVisible() || content(egg)->isTouchEnabled(); },
                          2.0);
        }
        host.runUntil([&] { return egg->prizePanel()->isVisible(); }, 2.0);
        host.advance(0.6);  // the panel's bounce
    }
    static e2d::ui::Widget* content(ShowEggDialogForm* egg) {
        return dynamic_cast<e2d::ui::Widget*>(HeadlessHost::findIn(egg, "Panel_Content"));
    }
    HeadlessHost host;
    // Plain pointers into the running game, looked up once in the constructor. A restart of the
    // host does not renew them.
    GameScene* scene = nullptr;
    NavMenuForm* nav = nullptr;
};

TEST(ShowEggDialogFormTest, AFreshInstallIsGuidedFromTheCoinBoardToTheFirstCar) {
    Game g(BootOptions{});  // nothing preset: the game's own first run
    ASSERT_NE(g.nav, nullptr);
    ASSERT_TRUE(saves()->getBoolSave(SAVE_ID_BOOL_IS_FIRST_GUID, false)) << "a first run starts the guide";
    auto* hall = dynamic_cast<HallForm*>(UIManager::getInstance()->findForm(WINDOW_ID_HALL));
    ASSERT_NE(hall, nullptr);
    // One overlay serves the whole walk: the same pointer is used from the coin board to the OK
    // button while its marker moves from target to target.
    UIGuideForm* guide = overlay();
    ASSERT_NE(guide, nullptr);
    // An ASSERT inside a lambda leaves just the lambda. A missing target therefore fails the test,
    // but the walk goes on to the lines after the call.
    auto markerAt = [&](e2d::Node* target, const char* what) {
        ASSERT_NE(target, nullptr) << what;
        EXPECT_TRUE(HeadlessHost::isEffectivelyVisible(guide->clickMarker())) << what;
        const e2d::Vec2 at = HeadlessHost::worldPosition(guide->clickMarker());
        // Marker and target have different parents, so they are compared in world coordinates,
        // with one unit of play on each axis.
        const e2d::Vec2 want = GTools::getInstance()->toWorldPoint(target);
        EXPECT_NEAR(at.x, want.x, 1.0f) << what;
        EXPECT_NEAR(at.y, want.y, 1.0f) << what;
    };
    g.host.advance(2.0);
    EXPECT_EQ(hall->car(), nullptr) << "no car while the guide runs";
    markerAt(HeadlessHost::findIn(g.nav, "Img_Coin_Bg"), "on the coin board");

    ASSERT_TRUE(g.host.tap(HeadlessHost::findIn(g.nav, "Img_Coin_Bg")));
    // The coin board's delay of 0.6 s, then time for the shop to pop in and the marker to settle
    // on the tab.
    g.host.advance(0.6 + 0.9);
    auto* shop = dynamic_cast<ShopForm*>(UIManager::getInstance()->findForm(WINDOW_ID_SHOP));
    ASSERT_NE(shop, nullptr);
    markerAt(shop->eggTab(), "on the egg tab");
    ASSERT_TRUE(g.host.tap(shop->eggTab()));
    g.host.step();
    markerAt(shop->freeButton(), "on the free egg");
    ASSERT_TRUE(g.host.tap(shop->freeButton()));
    g.host.advance(0.6);

    ShowEggDialogForm* egg = eggShow();
    ASSERT_NE(egg, nullptr) << "the free egg opens the egg show";
    EXPECT_EQ(egg->getEType(), 3);
    // During the guide the prize is fixed to drop 25 and not rolled, so the outcome can be checked
    // by ID below.
    EXPECT_EQ(egg->getEggId(), 25);
    markerAt(HeadlessHost::findIn(egg, "Panel_Content"), "on the egg");
    g.host.advance(0.8);
    // The guided egg has a look of its own; a drawn one shows ui_egg_1.png in the same place, as
    // the next test checks.
    EXPECT_EQ(HeadlessHost::picturePath(HeadlessHost::findIn(egg, "Image_4")), "imgs/egg/ui_egg_5.png");
    EXPECT_EQ(HeadlessHost::picturePath(HeadlessHost::findIn(egg, "Img_Suipian_16")),
              "imgs/egg/shangdian_niudan_xianshi_16.png");
    // The egg is already out by now. The wait at the start of openUp does no harm, because an egg
    // stays as it is until it is tapped.
    g.openUp(egg);
    EXPECT_EQ(egg->tapCount(), 4);
    ASSERT_NE(egg->chosenDrop(), nullptr);
    EXPECT_EQ(egg->chosenDrop()->getID(), 25);
    e2d::Node* ok = HeadlessHost::findIn(egg, "Btn_Ok");
    markerAt(ok, "on OK");

    const int before = coins();
    ASSERT_TRUE(g.host.tap(ok));
    // Holds for a prize of any kind, since prizeCoins is 0 where the prize pays no coins.
    EXPECT_EQ(coins(), before + egg->prizeCoins());
    EXPECT_FALSE(saves()->getBoolSave(SAVE_ID_BOOL_IS_FIRST_GUID, true)) << "the guide is over";
    EXPECT_EQ(posts("ENotify_First_Guid"), 1);
    // Read from the file and not from memory: a game closed right after OK must not start the
    // guide again.
    EXPECT_EQ(e2d::Store::readDisk(g.host.storeFile()).at("SAVE_ID_BOOL_IS_FIRST_GUID"), "bool:false");
    // 1.9 s and then 0.2 s more bracket the 2 s delay: no car just before it, a car just after.
    g.host.advance(1.9);
    EXPECT_EQ(hall->car(), nullptr);
    g.host.advance(0.2);
    EXPECT_NE(hall->car(), nullptr) << "the first car comes 2 s after the guide";
    EXPECT_EQ(eggShow(), nullptr);
}

TEST(ShowEggDialogFormTest, TheEggTakesFourTapsAndIgnoresTapsBeforeItIsOut) {
    Game g;
    ShowEggDialogForm* egg = g.open(0);
    ASSERT_NE(egg, nullptr);
    // The egg pops out after 0.5 s, so this tap at 0.3 s comes too early and must not count.
    g.host.advance(0.3);
    g.tapEgg(egg);
    EXPECT_EQ(egg->tapCount(), 0) << "not out yet";
    // About 0.6 s in, just past the start of the pop-out, while its animation is still playing.
    g.host.advance(0.3);
    EXPECT_TRUE(shown(egg, "FileNode_1"));
    EXPECT_EQ(HeadlessHost::playingAnimation(egg->egg()), "tanchu");
    g.host.advance(0.6);
    EXPECT_EQ(HeadlessHost::playingAnimation(egg->egg()), "idle0");
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        g.tapEgg(egg);
        EXPECT_EQ(egg->tapCount(), n);
        EXPECT_FALSE(Game::content(egg)->isTouchEnabled()) << "no taps during a tap's animation";
        // A second tap at once, while the touch is off: the count has to stay at n.
        g.tapEgg(egg);
        EXPECT_EQ(egg->tapCount(), n);
        g.host.advance(0.5);
        EXPECT_EQ(HeadlessHost::playingAnimation(egg->egg()), "idle" + std::to_string(n));
        EXPECT_TRUE(Game::content(egg)->isTouchEnabled());
    }
    // Far longer than one animation, to show that no timer opens the egg in place of the fourth
    // tap.
    g.host.advance(5.0);
    EXPECT_EQ(HeadlessHost::playingAnimation(egg->egg()), "idle3") << "the egg waits for its last tap";
    EXPECT_FALSE(egg->prizePanel()->isVisible());
    g.tapEgg(egg);
    // The fourth tap first plays its own animation like the others, and the opening follows it.
    g.host.advance(0.45);
    EXPECT_EQ(HeadlessHost::playingAnimation(egg->egg()), "open");
    g.host.advance(1.0);
    EXPECT_FALSE(shown(egg, "FileNode_1")) << "the opened egg is gone";
    EXPECT_TRUE(egg->prizePanel()->isVisible());
    EXPECT_EQ(HeadlessHost::picturePath(HeadlessHost::findIn(egg, "Image_4")), "imgs/egg/ui_egg_1.png")
        << "a drawn egg keeps its usual look";
}

TEST(ShowEggDialogFormTest, TheRollWinsTheFirstWindowThatHoldsIt) {
    Game g;
    std::vector<EggDrop*> drops = ItemList::getInstance()->getEggDropList();
    ASSERT_GE(drops.size(), 3u);
    // Gives the first drops the windows of a case and empties those of the rest, so that no window
    // from the real table can win a roll by accident.
    auto windows = [&](std::vector<std::vector<int>> w) {
        for (std::size_t i = 0; i < drops.size(); ++i)
            drops[i]->setRandom(i < w.size() ? w[i] : std::vector<int>{});
    };
    struct Case {
        const char* what;
        std::vector<std::vector<int>> windows;
        int roll;
        int winner;  // index in table order, -1 none
    };
    // Both ends of a window belong to it: 600 still falls in {1, 600} and 601 in {601, 900}. A
    // roll of 450 lies in both {1, 500} and {400, 1000} and goes to the earlier drop; 150 lies in
    // neither {1, 100} nor {200, 1000} and wins nothing.
    const Case cases[] = {
        {"top of the first", {{1, 600}, {601, 900}, {901, 1000}}, 600, 0},
        {"bottom of the second", {{1, 600}, {601, 900}, {901, 1000}}, 601, 1},
        {"top of the last", {{1, 600}, {601, 900}, {901, 1000}}, 1000, 2},
        {"overlap: table order decides", {{1, 500}, {400, 1000}}, 450, 0},
        {"a gap", {{1, 100}, {200, 1000}}, 150, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        windows(c.windows);
        // The roll is passed in, so no random number takes part and each edge can be hit exactly.
        EggDrop* won = ShowEggDialogForm::dropForRoll(c.roll);
        EXPECT_EQ(won, c.winner < 0 ? nullptr : drops[static_cast<std::size_t>(c.winner)]);
    }
}

TEST(ShowEggDialogFormTest, EachKindOfPrizeIsGrantedOnceAndOkPaysOnce) {
    Game g;
    ItemList* items = ItemList::getInstance();
    // This one record is rewritten for every case and then opened by its ID, which keeps the roll
    // out of it.
    EggDrop* drop = items->getEggDropByID(25);
    ASSERT_NE(drop, nullptr);
    Decoration* deco = items->getDecorationByID(3);
    ASSERT_NE(deco, nullptr);
    ASSERT_EQ(deco->getLockType(), 2);
    Props* tool = items->getPropsByID(5);
    ASSERT_NE(tool, nullptr);
    tool->setLockType(1);  // a video-locked tool for this process

    struct Case {
        const char* what;
        int type, itemId;
        // One number is a fixed amount. For random coins the pair is a start and a count: {20, 31}
        // pays 20 to 20 + 31 - 1 = 50, and a count of 0 pays the start itself.
        std::vector<int> coin;
        int low, high;  // the coins OK pays
        bool isNew, asCoins;
    };
    // The order matters, because the cases share one game: each "again" case relies on the case
    // before it having unlocked the item.
    const Case cases[] = {
        {"coins", 0, 0, {100}, 100, 100, false, false},
        {"random coins in their range", 3, 0, {20, 31}, 20, 50, false, false},
        {"random coins of a count of 0", 3, 0, {20, 0}, 20, 20, false, false},
        {"a coin-locked decoration, new", 2, 3, {80}, 0, 0, true, false},
        {"the same decoration again turns into coins", 2, 3, {80}, 80, 80, false, true},
        {"a video-locked tool, new", 1, 5, {70}, 0, 0, true, false},
        {"the same tool again turns into coins", 1, 5, {70}, 70, 70, false, true},
        {"an item without a record", 2, 999, {70}, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drop->setType(c.type);
        drop->setItemId(c.itemId);
        drop->setCoin(c.coin);
        // The ID 25 names the drop prepared above, whatever the egg's type.
        ShowEggDialogForm* egg = g.open(1, 25);
        ASSERT_NE(egg, nullptr);
        g.openUp(egg);
        const int prize = egg->prizeCoins();
        EXPECT_GE(prize, c.low);
        EXPECT_LE(prize, c.high);
        EXPECT_EQ(shown(egg, "Img_New"), c.isNew);
        EXPECT_EQ(shown(egg, "Img_Coin"), c.asCoins);
        // Types 0 and 3 are the coin prizes, and they alone show a count. An item turned into
        // coins shows Img_Coin instead.
        EXPECT_EQ(shown(egg, "Txt_Count"), c.type == 0 || c.type == 3);
        if (c.type == 0 || c.type == 3) {
            EXPECT_EQ(g.host.text("Txt_Count"), "x" + std::to_string(prize));
        }

        // Coins or unlocks changing elsewhere only redraw the prize.
        e2d::Notifications::instance().post("ENotify_Refresh");
        // The amount must not be drawn again: from {20, 31} a second draw could differ from the
        // number the child has already seen.
        EXPECT_EQ(egg->prizeCoins(), prize);
        // A redraw that judged the item afresh could find it unlocked by this very egg and turn a
        // new item into coins.
        EXPECT_EQ(shown(egg, "Img_New"), c.isNew);

        const int before = coins();
        e2d::Node* ok = HeadlessHost::findIn(egg, "Btn_Ok");
        ASSERT_TRUE(g.host.tap(ok));
        // Pressed again before the show has had time to close. Whether this tap hits is left open;
        // what counts is that the coins rise once.
        g.host.tap(ok);
        EXPECT_EQ(coins(), before + prize) << "one press pays";
        // The show has to be gone before the next case opens its own.
        g.host.advance(0.4);
        EXPECT_EQ(eggShow(), nullptr) << "OK closes it";
    }
    EXPECT_EQ(e2d::Store::readDisk(g.host.storeFile()).at(deco->getKey()), "bool:true")
        << "the decoration is unlocked for good";
    // The key is copied, so nothing has to be read from the tool's record after the restart.
    const std::string toolKey = tool->getKey();
    EXPECT_TRUE(Permission::getInstance()->isVideoUnlock(toolKey));
    g.host.restart();
    EXPECT_FALSE(Permission::getInstance()->isVideoUnlock(toolKey)) << "the tool only until the restart";
}

TEST(ShowEggDialogFormTest, ADailyEggThatCannotBeShownCostsNothing) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    BootOptions options = device();
    // More than the daily egg's price of 500, so a lack of coins cannot be the reason that nothing
    // is bought.
    options.presetInt("SAVE_ID_INT_COIN", 800);
    Game g(std::move(options));
    // Added once the game is running, so that the egg show's files are replaced but the start is
    // not affected.
    e2d::Files::instance().addSearchPath(std::string(E2D_FIXTURES) + "/no_egg_show", true);
    ASSERT_TRUE(g.host.tap(HeadlessHost::findIn(g.nav, "Img_Coin_Bg")));
    g.host.advance(0.6 + 0.9);
    auto* shop = dynamic_cast<ShopForm*>(UIManager::getInstance()->findForm(WINDOW_ID_SHOP));
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(g.host.tap(shop->dayButton()));
    g.host.advance(0.5);
    EXPECT_EQ(eggShow(), nullptr);
    // Still 800 and not 300: an egg that cannot open must leave the price unpaid, and the flag
    // below has to stay false so that the egg remains for sale.
    EXPECT_EQ(coins(), 800);
    EXPECT_FALSE(saves()->getBoolSave(SAVE_ID_BOOL_IS_BUY_DAY_EGG, false));
    EXPECT_TRUE(e2d::LogCapture::contains("nothing is charged"));
}

}  // namespace
}  // namespace eggtest
