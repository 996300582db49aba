// The shop as the child meets it: opened from the coin board over the hall, the free egg's wait
// and its video shortcut, the daily egg by coins and by calendar day, and the first-time guide's
// walk from the egg tab to the free egg.
#include <gtest/gtest.h>

#include <string>

#include "app/TandrelEntry.h"
#include "core/GTools.h"
#include "core/SaveManage.h"
#include "engine/base/Clock.h"
#include "engine/base/Notifications.h"
#include "engine/shell/Shell.h"
#include "engine/storage/Store.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/GameScene.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/HomeForm.h"
#include "menus/NavMenuForm.h"
#include "menus/ShopForm.h"
#include "ui/AlertDialog.h"
#include "ui/UIManager.h"

namespace shoptest {
namespace {

using e2d::host::BootOptions;
using e2d::host::HeadlessHost;

// 2024-03-04 09:30:00 UTC, the host's default wall clock.
constexpr std::int64_t kStart = 1709544600;

BootOptions device(bool guide = false) {
    BootOptions options;
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
    // Signed in on the host's default date (4 March): no login reward over the hall.
    options.presetInt("Enum_SaveID_LoginMonth", 2);
    options.presetInt("Enum_SaveID_LoginDate", 4);
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", guide);
    return options;
}

SaveManage* saves() {
    return SaveManage::getInstance();
}

int posts(const std::string& name) {
    int n = 0;
    for (const auto& p : e2d::Notifications::instance().posts())
        if (p.name == name) ++n;
    return n;
}

// The egg type of the last "ENotify_ShowEgg", or -1.
int lastEggType() {
    int type = -1;
    for (const auto& p : e2d::Notifications::instance().posts())
        if (p.name == "ENotify_ShowEgg") type = p.hasInt ? p.intValue : -1;
    return type;
}

std::string text(const e2d::Node* node) {
    return HeadlessHost::text(node);
}

// The game in the hall, and the shop opened from the coin board.
struct Shop {
    explicit Shop(BootOptions options = device()) : host([] { tandrelEntry(nullptr); }, std::move(options)) {
        host.advance(3.0);
        if (host.tap("Panel_2")) host.advance(HomeForm::kStartDelay);
        auto* scene = dynamic_cast<GameScene*>(host.runningScene());
        nav = scene ? scene->getNavForm() : nullptr;
    }
    ShopForm* open() {
        host.advance(0.6);
        // A new date brings the login reward over the hall; the child closes it first.
        if (Form* login = UIManager::getInstance()->findForm(WINDOW_ID_LOGIN_REWARD)) {
            host.advance(0.6);
            host.tap(HeadlessHost::findIn(login, "Btn_Close"));
            host.advance(0.5);
        }
        host.tap(HeadlessHost::findIn(nav, "Img_Coin_Bg"));
        host.advance(0.6 + 0.45);  // the board's delay, then the pop-in
        return shop();
    }
    static ShopForm* shop() {
        return dynamic_cast<ShopForm*>(UIManager::getInstance()->findForm(WINDOW_ID_SHOP));
    }
    bool tap(e2d::Node* node) {
        const bool hit = host.tap(node);
        host.step();
        return hit;
    }
    HeadlessHost host;
    NavMenuForm* nav = nullptr;
};

TEST(ShopFormTest, TheFreeEggCountsDownOnTheSecondAndAVideoEndsTheWait) {
    BootOptions options = device();
    options.presetInt("SAVE_ID_INT_FREE_EGG_LAST_TIME", static_cast<int>(kStart) + 20 - 30);
    Shop s(std::move(options));
    ShopForm* shop = s.open();
    ASSERT_NE(shop, nullptr) << "the coin board opens the shop";
    // The game started a few seconds after kStart; the countdown follows the wall clock.
    const int left = static_cast<int>(saves()->getIntSave(SAVE_ID_INT_FREE_EGG_LAST_TIME, 0) + 600 -
                                      e2d::WallClock::now());
    s.host.advance(1.0);
    EXPECT_TRUE(shop->freeText()->isVisible());
    const std::string shown = text(shop->freeText());
    EXPECT_TRUE(shown == GTools::getInstance()->intToTime(left - 1) ||
                shown == GTools::getInstance()->intToTime(left))
        << shown;
    EXPECT_EQ(HeadlessHost::picturePath(shop->freeButton()), ShopForm::kFreeButtonVideo);
    EXPECT_TRUE(shop->freeButton()->isTouchEnabled()) << "a video can end the wait";

    // The press starts a video and puts the wait's start 600 s back: ready within a second.
    const int videos = e2d::Shell::instance().callCount("playRewardVideo");
    ASSERT_TRUE(s.tap(shop->freeButton()));
    EXPECT_EQ(e2d::Shell::instance().callCount("playRewardVideo"), videos + 1);
    EXPECT_EQ(posts("ENotify_ShowEgg"), 0);
    s.host.advance(1.0);
    EXPECT_EQ(text(shop->freeText()), "Free!");
    EXPECT_TRUE(HeadlessHost::isEffectivelyVisible(HeadlessHost::findIn(shop, "Img_PotFlag1")));
    ASSERT_TRUE(s.tap(shop->freeButton()));
    EXPECT_EQ(lastEggType(), ShopForm::kFreeEggType);
    EXPECT_EQ(saves()->getIntSave(SAVE_ID_INT_FREE_EGG_LAST_TIME, 0), e2d::WallClock::now())
        << "the next wait starts now";
    s.host.advance(0.4);
    EXPECT_EQ(Shop::shop(), nullptr) << "taking an egg closes the shop";
}

TEST(ShopFormTest, TheFreeEggsTextCountsTheWaitDownToFree) {
    struct Case {
        int waited;  // seconds since the last free egg, at one of the next two ticks
        const char* text;
    };
    for (const Case c : {Case{30, "09:30"}, Case{599, "00:01"}, Case{600, "Free!"}}) {
        SCOPED_TRACE(c.waited);
        Shop s;
        ShopForm* shop = s.open();
        ASSERT_NE(shop, nullptr);
        // Ticks a second apart see the wall clock's seconds one by one: one of the next two is it.
        saves()->setIntSave(SAVE_ID_INT_FREE_EGG_LAST_TIME,
                            static_cast<int>(e2d::WallClock::now()) - c.waited + 1);
        EXPECT_TRUE(s.host.runUntil([&] { return text(shop->freeText()) == c.text; }, 2.0))
            << "last shown: " << text(shop->freeText());
        EXPECT_TRUE(shop->freeText()->isVisible());
    }
}

TEST(ShopFormTest, WithoutAVideoTheWaitingButtonTakesNoTouchAndTheWaitEndsByItself) {
    BootOptions options = device();
    options.deviceShellOptions.canPlayVideo = false;
    Shop s(std::move(options));
    saves()->setIntSave(SAVE_ID_INT_FREE_EGG_LAST_TIME, static_cast<int>(e2d::WallClock::now()));
    ShopForm* shop = s.open();
    ASSERT_NE(shop, nullptr);
    s.host.advance(1.0);
    EXPECT_EQ(HeadlessHost::picturePath(shop->freeButton()), ShopForm::kFreeButton);
    EXPECT_FALSE(shop->freeButton()->isTouchEnabled());
    s.host.advanceWallClock(600);
    s.host.advance(1.0);
    EXPECT_EQ(text(shop->freeText()), "Free!");
    EXPECT_TRUE(shop->freeButton()->isTouchEnabled());
}

TEST(ShopFormTest, TheDailyEggCostsFiveHundredCoinsOncePerDay) {
    struct Case {
        int coins;
        bool buys;
    };
    for (const Case c : {Case{499, false}, Case{500, true}}) {
        SCOPED_TRACE(c.coins);
        BootOptions options = device();
        options.presetInt("SAVE_ID_INT_COIN", c.coins);
        Shop s(std::move(options));
        ShopForm* shop = s.open();
        ASSERT_NE(shop, nullptr);
        ASSERT_TRUE(shop->dayButton()->isTouchEnabled());
        EXPECT_EQ(text(HeadlessHost::findIn(shop->dayCoin(), "Txt_Coin")), "500");
        ASSERT_TRUE(s.tap(shop->dayButton()));
        if (!c.buys) {
            EXPECT_NE(UIManager::getInstance()->findForm(WINDOW_ID_ALERT), nullptr)
                << "too few coins: message 3";
            EXPECT_EQ(saves()->getIntSave(SAVE_ID_INT_COIN, 0), 499);
            EXPECT_FALSE(saves()->getBoolSave(SAVE_ID_BOOL_IS_BUY_DAY_EGG, false));
            s.host.advance(0.5);
            ASSERT_TRUE(s.host.tap("Btn_OK"));
            s.host.advance(1.2);
            EXPECT_EQ(posts("ENotify_ShowShop"), 1);
            EXPECT_NE(Shop::shop(), nullptr) << "a new shop opens";
            EXPECT_NE(Shop::shop(), shop);
            continue;
        }
        EXPECT_EQ(saves()->getIntSave(SAVE_ID_INT_COIN, 0), 0);
        EXPECT_TRUE(saves()->getBoolSave(SAVE_ID_BOOL_IS_BUY_DAY_EGG, false));
        EXPECT_EQ(saves()->getIntSave(SAVE_ID_INT_DAY_EGG_GET_TIME, 0), 20240304);
        EXPECT_EQ(lastEggType(), ShopForm::kDayEggType);
        const auto disk = e2d::Store::readDisk(s.host.storeFile());
        EXPECT_EQ(disk.at("SAVE_ID_INT_COIN"), "int:0") << "the price is on disk";
    }
}

// The title, the hall, the coin board: the shop as the child opens it on a device of its own.
ShopForm* toTheShop(HeadlessHost& host) {
    host.advance(3.0);
    if (host.tap("Panel_2")) host.advance(HomeForm::kStartDelay);
    auto* scene = dynamic_cast<GameScene*>(host.runningScene());
    host.advance(0.6);
    if (!scene || !host.tap(HeadlessHost::findIn(scene->getNavForm(), "Img_Coin_Bg"))) return nullptr;
    host.advance(0.6 + 0.45);
    return Shop::shop();
}

// Killed at any store write of the purchase, the game starts again with the coins, the bought flag
// and its date all of the purchase or all as before it: never the coins gone and the egg for sale
// again, nor the egg bought without its price.
TEST(ShopFormTest, AKillAtAnyStoreWriteOfTheDailyEggLeavesThePurchaseWholeOrUndone) {
    BootOptions options = device();
    options.presetInt("SAVE_ID_INT_COIN", 800);
    auto buy = [](HeadlessHost& host) {
        if (ShopForm* shop = toTheShop(host)) host.tap(shop->dayButton());
        host.step();
    };
    unsigned before = 0, after = 0;
    {
        HeadlessHost host([] { tandrelEntry(nullptr); }, options);
        ShopForm* shop = toTheShop(host);
        ASSERT_NE(shop, nullptr);
        before = static_cast<unsigned>(e2d::Store::instance().journal().size());
        ASSERT_TRUE(host.tap(shop->dayButton()));
        host.step();
        after = static_cast<unsigned>(e2d::Store::instance().journal().size());
        ASSERT_EQ(saves()->getIntSave(SAVE_ID_INT_COIN, 0), 300);
    }
    ASSERT_GT(after, before);
    for (unsigned at = before + 1; at <= after; ++at) {
        SCOPED_TRACE("killed after store write " + std::to_string(at));
        BootOptions killed = options;
        killed.killAfterStoreWrite = at;
        killed.playUntilKilled = buy;
        HeadlessHost host([] { tandrelEntry(nullptr); }, killed);
        ASSERT_TRUE(host.killedAtStoreWrite());
        host.restart();
        const int coins = saves()->getIntSave(SAVE_ID_INT_COIN, 0);
        const bool bought = saves()->getBoolSave(SAVE_ID_BOOL_IS_BUY_DAY_EGG, false);
        const int day = saves()->getIntSave(SAVE_ID_INT_DAY_EGG_GET_TIME, 0);
        // A flag whose date is not today is for sale again when the shop opens.
        const bool boughtToday = bought && day == 20240304;
        const bool whole = coins == 300 && boughtToday;
        const bool undone = coins == 800 && !boughtToday;
        EXPECT_TRUE(whole || undone) << "coins " << coins << ", bought " << bought << ", day " << day;
    }
}

TEST(ShopFormTest, ABoughtDailyEggCountsDownToMidnightAndIsForSaleOnTheNextDate) {
    struct Case {
        const char* what;
        int storedDay;
        double later;  // seconds on the wall clock before the shop opens
        bool forSale;
    };
    const Case cases[] = {
        {"the same day", 20240304, 0, false},
        {"the next day", 20240304, 24 * 3600, true},
        {"the same day of the next month", 20240304, 29 * 24 * 3600, true},
        {"a store of old that kept only the day of the month", 4, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BootOptions options = device();
        options.presetBool("SAVE_ID_BOOL_IS_BUY_DAY_EGG", true);
        options.presetInt("SAVE_ID_INT_DAY_EGG_GET_TIME", c.storedDay);
        Shop s(std::move(options));
        s.host.advanceWallClock(c.later);
        ShopForm* shop = s.open();
        ASSERT_NE(shop, nullptr);
        s.host.advance(1.0);
        EXPECT_EQ(shop->dayButton()->isTouchEnabled(), c.forSale);
        EXPECT_EQ(saves()->getBoolSave(SAVE_ID_BOOL_IS_BUY_DAY_EGG, false), !c.forSale);
        if (!c.forSale) {
            EXPECT_EQ(text(shop->dayText()).size(), 8u) << "hh:mm:ss to midnight";
        }
    }
}

TEST(ShopFormTest, OverMidnightTheBoughtEggComesBackOnSale) {
    BootOptions options = device();
    // 23:59:50 local (UTC here), on the day it was bought.
    options.wallClockStart = kStart + (14 * 3600 + 29 * 60 + 50) - 10;
    options.presetBool("SAVE_ID_BOOL_IS_BUY_DAY_EGG", true);
    options.presetInt("SAVE_ID_INT_DAY_EGG_GET_TIME", 20240304);
    Shop s(std::move(options));
    ShopForm* shop = s.open();
    ASSERT_NE(shop, nullptr);
    bool sawLastSecond = false;
    for (int i = 0; i < 30 && !shop->dayButton()->isTouchEnabled(); ++i) {
        s.host.advance(1.0);
        if (text(shop->dayText()) == "00:00:01") sawLastSecond = true;
    }
    EXPECT_TRUE(sawLastSecond);
    EXPECT_TRUE(shop->dayButton()->isTouchEnabled()) << "for sale again after midnight";
    EXPECT_FALSE(saves()->getBoolSave(SAVE_ID_BOOL_IS_BUY_DAY_EGG, true));
}

TEST(ShopFormTest, TheGuideLeadsFromTheEggTabToTheFreeEggWhichOpensAtOnce) {
    BootOptions options = device(true);
    Shop s(std::move(options));
    saves()->setIntSave(SAVE_ID_INT_FREE_EGG_LAST_TIME, static_cast<int>(e2d::WallClock::now()) - 10);
    ShopForm* shop = s.open();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(s.nav->getFirstGuidTag(), 1);
    s.host.advance(1.0);
    ASSERT_TRUE(s.tap(shop->eggTab()));
    EXPECT_EQ(s.nav->getFirstGuidTag(), 2);
    EXPECT_TRUE(shop->freeButton()->isTouchEnabled()) << "the free egg is ready during the guide";
    ASSERT_TRUE(s.tap(shop->freeButton()));
    EXPECT_EQ(s.nav->getFirstGuidTag(), 3);
    EXPECT_EQ(lastEggType(), ShopForm::kFreeEggType);
}

TEST(ShopFormTest, ClosedEarlyInTheGuideTheMarkerGoesBackToTheCoinBoard) {
    Shop s(device(true));
    ShopForm* shop = s.open();
    ASSERT_NE(shop, nullptr);
    s.host.advance(0.5);
    s.host.pressBack();
    s.host.advance(0.5);
    EXPECT_EQ(Shop::shop(), nullptr);
    EXPECT_EQ(s.nav->getFirstGuidTag(), 0);
}

}  // namespace
}  // namespace shoptest
