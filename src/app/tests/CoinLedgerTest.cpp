// The coin ledger over a scripted play from a fresh install: the guide's egg, the hall's coin
// unlock, the daily and the free egg, and login claims on two dates. Every change of the
// saved coins equals the amount the screen showed for it, and the store file after a kill holds
// the same total.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/TandrelEntry.h"
#include "core/SaveManage.h"
#include "engine/base/Notifications.h"
#include "engine/storage/Store.h"
#include "game/GameScene.h"
#include "game/HallForm.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/HomeForm.h"
#include "menus/LoginRewardForm.h"
#include "menus/NavMenuForm.h"
#include "menus/ShopForm.h"
#include "menus/ShowEggDialogForm.h"
#include "ui/UIManager.h"
#include "ui/WINDOW_ID.h"

namespace ledgertest {
namespace {

using e2d::host::BootOptions;
using e2d::host::HeadlessHost;

constexpr double kDay = 24 * 3600;
constexpr int kTyreStation = 4;  // coin-locked in the hall

int coins() {
    return SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0);
}

Form* openForm(int id) {
    return UIManager::getInstance()->findForm(id);
}

bool posted(const std::string& name) {
    for (const auto& post : e2d::Notifications::instance().posts())
        if (post.name == name) return true;
    return false;
}

// A number as a screen shows it: "300", "x100"; 0 for no text.
int shownNumber(e2d::Node* root, const char* element) {
    e2d::Node* node = HeadlessHost::findIn(root, element);
    if (!node || !HeadlessHost::isEffectivelyVisible(node)) return 0;
    std::string text = HeadlessHost::text(node);
    if (!text.empty() && text[0] == 'x') text.erase(0, 1);
    return std::atoi(text.c_str());
}

struct Player {
    HeadlessHost host{[] { tandrelEntry(nullptr); }, BootOptions{}};  // nothing preset: a fresh install
    NavMenuForm* nav = nullptr;

    void toHall() {
        host.advance(3.0);
        ASSERT_TRUE(host.tap("Panel_2"));
        host.advance(HomeForm::kStartDelay);
        auto* scene = dynamic_cast<GameScene*>(host.runningScene());
        ASSERT_NE(scene, nullptr);
        nav = scene->getNavForm();
        host.advance(0.6);
    }
    ShopForm* openShop() {
        host.tap(HeadlessHost::findIn(nav, "Img_Coin_Bg"));
        host.advance(0.6 + 0.9);
        return dynamic_cast<ShopForm*>(openForm(WINDOW_ID_SHOP));
    }
    // Four taps on the egg, then OK on its prize: the coins the prize panel showed.
    int openTheEgg() {
        host.advance(0.6);
        auto* egg = dynamic_cast<ShowEggDialogForm*>(openForm(WINDOW_ID_SHOW_EGG_DIALOG));
        EXPECT_NE(egg, nullptr) << "the egg show is up";
        if (!egg) return 0;
        host.advance(1.2);
        auto* content = dynamic_cast<e2d::ui::Widget*>(HeadlessHost::findIn(egg, "Panel_Content"));
        for (int i = 0; i < ShowEggDialogForm::kTaps; ++i) {
            host.tap(content);
            host.step();
            host.runUntil([&] { return egg->prizePanel()->isVisible() || content->isTouchEnabled(); }, 2.0);
        }
        EXPECT_TRUE(host.runUntil([&] { return egg->prizePanel()->isVisible(); }, 2.0));
        host.advance(0.6);
        const int shown = shownNumber(egg->prizePanel(), "Txt_Count");
        EXPECT_TRUE(host.tap(HeadlessHost::findIn(egg, "Btn_Ok")));
        host.advance(0.6);
        return shown;
    }
    // Sign on the login reward, then OK on the reward pop-up: the coins the pop-up showed.
    int claimTheLoginReward() {
        EXPECT_TRUE(host.runUntil([] { return openForm(WINDOW_ID_LOGIN_REWARD) != nullptr; }, 8.0))
            << "a new date brings the login reward";
        host.advance(1.0);
        EXPECT_TRUE(host.tap("Btn_Sign"));
        host.advance(0.8);
        Form* reward = openForm(WINDOW_ID_BUY_SUCCESS);
        EXPECT_NE(reward, nullptr);
        const int shown = reward ? shownNumber(reward, "Txt_Count") : 0;
        EXPECT_TRUE(host.tap("Btn_Ok"));
        host.advance(0.6);
        return shown;
    }
    void nextDay() {
        host.advanceWallClock(kDay);
        host.restart();
        ASSERT_TRUE(host.launched());
        toHall();
    }
};

TEST(CoinLedgerTest, EveryCoinChangeOfAScriptedPlayIsOneShownOnScreenAndOnDiskAfterAKill) {
    Player p;
    ASSERT_TRUE(p.host.launched());
    int ledger = coins();
    EXPECT_EQ(ledger, 1000) << "a fresh install's coins";
    struct Step {
        std::string what;
        int change;  // as the screen showed it
    };
    std::vector<Step> steps;
    auto check = [&](const std::string& what, int shown) {
        SCOPED_TRACE(what);
        ledger += shown;
        EXPECT_EQ(coins(), ledger) << "the saved coins moved by what the screen showed";
        steps.push_back({what, shown});
    };

    // The guide: coin board, egg tab, free egg, its egg.
    p.toHall();
    ShopForm* shop = p.openShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(p.host.tap(shop->eggTab()));
    p.host.step();
    ASSERT_TRUE(p.host.tap(shop->freeButton()));
    const int guideEgg = p.openTheEgg();
    EXPECT_EQ(guideEgg, 100) << "the guide's egg is prize 25";
    check("the guide's egg", guideEgg);

    // The first car brings the first day's login reward: never signed in is a new date.
    check("login day 1", p.claimTheLoginReward());

    // The tyre station bought in the hall, where the first car waits.
    auto* hall = dynamic_cast<HallForm*>(openForm(WINDOW_ID_HALL));
    ASSERT_NE(hall, nullptr);
    ASSERT_TRUE(p.host.runUntil([] { return posted("ENotify_ReadyForEnter"); }, 12.0))
        << "the first car waits";
    p.host.advance(0.6);
    const e2d::Rect door =
        HeadlessHost::worldBox(hall->modulePanels()[static_cast<std::size_t>(kTyreStation - 1)]);
    p.host.tap(e2d::Vec2(door.midX(), door.maxY() - 20));
    p.host.advance(0.4);
    Form* unlock = openForm(WINDOW_ID_UNLOCK_ITEM);
    ASSERT_NE(unlock, nullptr) << "a locked station offers its unlock";
    const int price = shownNumber(unlock, "Label_Price");
    EXPECT_EQ(price, 300);
    ASSERT_TRUE(p.host.tap("Img_Unlock_Item"));
    p.host.advance(0.4);
    check("the tyre station", -price);
    if (openForm(WINDOW_ID_BUY_SUCCESS)) {
        ASSERT_TRUE(p.host.tap("Btn_Ok"));
        p.host.advance(0.6);
    }

    // The daily egg for its price, and what it held.
    shop = p.openShop();
    ASSERT_NE(shop, nullptr);
    const int eggPrice = shownNumber(shop->dayCoin(), "Txt_Coin");
    EXPECT_EQ(eggPrice, 500);
    ASSERT_TRUE(p.host.tap(shop->dayButton()));
    p.host.step();
    check("the daily egg's price", -eggPrice);
    check("the daily egg", p.openTheEgg());

    // The next date: the second login claim, and the free egg whose wait is over.
    p.nextDay();
    const int day2 = p.claimTheLoginReward();
    EXPECT_GT(day2, 0);
    check("login day 2", day2);
    shop = p.openShop();
    ASSERT_NE(shop, nullptr);
    p.host.advance(1.0);
    ASSERT_TRUE(shop->freeButton()->isTouchEnabled()) << "the free egg's 600 s are over";
    ASSERT_TRUE(p.host.tap(shop->freeButton()));
    check("the free egg", p.openTheEgg());

    p.host.kill();
    EXPECT_EQ(e2d::Store::readDisk(p.host.storeFile()).at("SAVE_ID_INT_COIN"),
              "int:" + std::to_string(ledger))
        << "the store file after the kill holds every payment and charge";
    p.host.restart();
    EXPECT_EQ(coins(), ledger);

    std::string seen;
    for (const Step& s : steps) seen += " [" + s.what + " " + std::to_string(s.change) + "]";
    RecordProperty("ledger", seen);
}

}  // namespace
}  // namespace ledgertest
