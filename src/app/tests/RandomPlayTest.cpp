// The game played by a monkey for thousands of random events from fixed seeds, under the
// sanitizers: no crash, no sanitizer report, and a coin ledger that holds after every event -
// the saved coins change only by a bill's OK (its total as shown), an unlock's price (as shown)
// or a reward shown on screen (a caught face among them). Each seed is a test of its own, so ctest runs them
// side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/TandrelEntry.h"
#include "data/Face.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Store.h"
#include "hosts/headless/HeadlessHost.h"
#include "hosts/headless/RandomPlayer.h"
#include "menus/BulletFaceForm.h"
#include "menus/NavMenuForm.h"
#include "menus/ShowEggDialogForm.h"
#include "menus/VideoGetGiftForm.h"
#include "stations/CheckOutForm.h"
#include "stations/tests/StationStage.h"
#include "ui/BuySuccessForm.h"
#include "ui/UIManager.h"
#include "ui/UnlockItemForm.h"
#include "ui/WINDOW_ID.h"

namespace {

using e2d::host::BootOptions;
using e2d::host::HeadlessHost;
using e2d::host::RandomPlayer;

constexpr int kEvents = 20000;
// How long a change seen on screen may take to reach the store: the longest close animation of
// a dialog whose answer moves the coins.
constexpr int kExplainFrames = 120;

int savedCoins() {
    return e2d::Store::instance().getInt("SAVE_ID_INT_COIN", 0);
}

Form* openForm(int id) {
    return UIManager::getInstance()->findForm(id);
}

int shownNumber(Form* form, const char* element) {
    const std::string text = HeadlessHost::text(HeadlessHost::findIn(form, element));
    return text.empty() ? 0 : std::atoi(text.c_str());
}

// Coin changes the screen explains, each good once and for a short while.
class Ledger {
  public:
    // What the screens show now that may move the coins.
    void look(int frame) {
        const int coins = savedCoins();
        if (Form* bill = openForm(WINDOW_ID_CHECK_OUT))
            allow(shownNumber(bill, "Text_TotalCoin"), frame, "bill");
        if (Form* unlock = openForm(WINDOW_ID_UNLOCK_ITEM)) {
            const int price = shownNumber(unlock, "Label_Price");
            allow(-std::min(price, coins), frame, "unlock");
        }
        if (auto* reward = dynamic_cast<BuySuccessForm*>(openForm(WINDOW_ID_BUY_SUCCESS)))
            if (reward->getNumber() > 0) allow(reward->getNumber(), frame, "reward");
        if (Form* shop = openForm(WINDOW_ID_SHOP)) {
            const int price = shownNumber(shop, "Txt_Coin");
            if (price <= coins) allow(-price, frame, "daily egg");
        }
        if (Form* egg = openForm(WINDOW_ID_SHOW_EGG_DIALOG)) {
            // The prize panel shows its coins as "x<count>".
            std::string count = HeadlessHost::text(HeadlessHost::findIn(egg, "Txt_Count"));
            if (!count.empty() && count[0] == 'x') count.erase(0, 1);
            if (!count.empty()) allow(std::atoi(count.c_str()), frame, "egg");
            // A tool or part the child owns already comes as coins, shown by the coin picture.
            auto* show = dynamic_cast<ShowEggDialogForm*>(egg);
            if (show && show->prizeCoins() > 0 &&
                HeadlessHost::isEffectivelyVisible(HeadlessHost::findIn(egg, "Img_Coin")))
                allow(show->prizeCoins(), frame, "egg");
        }
        // A caught face pays its coin at the catch: while the bubble or the bonus shows, one face's
        // worth at a time.
        if (auto* nav = dynamic_cast<NavMenuForm*>(openForm(WINDOW_ID_NAV_MENU)))
            if (nav->faceRecord() &&
                HeadlessHost::isEffectivelyVisible(HeadlessHost::findIn(nav, "Panel_BulletFace")))
                allow(nav->faceRecord()->getOutPut(), frame, "face");
        if (auto* bonus = dynamic_cast<BulletFaceForm*>(openForm(WINDOW_ID_BULLET_FACE)))
            allow(bonus->face()->getOutPut(), frame, "face");
        // Of the gift boxes only the picked one's amount, once it shows. Two videos watched in a
        // row may stack two sets of boxes, so each on the stage counts, not only the registered one.
        if (e2d::Node* scene = e2d::Engine::instance().runningScene())
            for (e2d::Node* child : scene->children())
                if (auto* gift = dynamic_cast<VideoGetGiftForm*>(child)) {
                    const std::string box = "Block_" + std::to_string(gift->picked() + 1);
                    if (e2d::Node* amount =
                            HeadlessHost::findIn(HeadlessHost::findIn(gift, box.c_str()), "Text_Number"))
                        allow(std::atoi(HeadlessHost::text(amount).c_str()), frame, "gift box");
                }
    }
    // True when the change is one the screens showed; that explanation is used up.
    bool explains(int change, int frame) {
        for (auto it = allowed_.begin(); it != allowed_.end(); ++it) {
            if (it->change == change && frame - it->seen <= kExplainFrames) {
                used_.insert(it->why);
                allowed_.erase(it);
                return true;
            }
        }
        return false;
    }
    const std::set<std::string>& used() const { return used_; }

  private:
    struct Allowed {
        int change;
        int seen;
        std::string why;
    };
    void allow(int change, int frame, const char* why) {
        if (change == 0) return;
        for (Allowed& a : allowed_)
            if (a.change == change && a.why == why) {
                a.seen = frame;
                return;
            }
        allowed_.push_back({change, frame, why});
    }
    std::vector<Allowed> allowed_;
    std::set<std::string> used_;
};

// Where the monkey starts: a fresh install's first launch, a device past the first-time guide on
// its title, or that device with the washing station played to its bill (which chance alone
// seldom reaches: each spot wants 26 passes of the rag).
enum class Start { FreshInstall, Title, Bill };

struct Play {
    unsigned seed;
    Start start;
};

void PrintTo(const Play& run, std::ostream* out) {
    static const char* const kStarts[] = {"fresh install", "title", "bill"};
    *out << "seed " << run.seed << " from the " << kStarts[static_cast<int>(run.start)];
}

class RandomPlayTest : public ::testing::TestWithParam<Play> {};

TEST_P(RandomPlayTest, ThousandsOfRandomEventsKeepTheGameWholeAndTheCoinsHonest) {
    const Play run = GetParam();
    BootOptions options = run.start == Start::FreshInstall ? BootOptions() : stationtest::device();
    if (run.start != Start::FreshInstall) options.presetInt("SAVE_ID_INT_COIN", 1000);
    options.randomSeed = run.seed;
    stationtest::Washer washer(options);
    HeadlessHost& host = washer.host;
    ASSERT_TRUE(host.launched());
    if (run.start == Start::Bill) {
        washer.reachHall();
        washer.enterWashing();
        washer.waitForTheList();
        washer.sprayAll();
        washer.wipeAll();
        washer.polishAll();
        ASSERT_TRUE(host.tap("Btn_Next"));
        host.advance(0.6);
        ASSERT_NE(openForm(WINDOW_ID_CHECK_OUT), nullptr);
    }

    auto frame = [&] { return static_cast<int>(host.frames()); };
    RandomPlayer monkey(host, run.seed);
    Ledger ledger;
    std::set<int> windows;
    int coins = savedCoins();
    const int watched[] = {WINDOW_ID_HOME,        WINDOW_ID_HALL,        WINDOW_ID_SPRAY,
                           WINDOW_ID_ALERT,       WINDOW_ID_UNLOCK_ITEM, WINDOW_ID_CHECK_OUT,
                           WINDOW_ID_BUY_SUCCESS, WINDOW_ID_MODULE_SHOW, WINDOW_ID_GAME_SCENE_LOADING};
    for (int i = 0; i < kEvents; ++i) {
        ledger.look(frame());
        const RandomPlayer::Event event = monkey.playOne();
        ledger.look(frame());
        for (const int id : watched)
            if (openForm(id)) windows.insert(id);
        const int now = savedCoins();
        if (now != coins) {
            ASSERT_TRUE(ledger.explains(now - coins, frame()))
                << "event " << i << " (" << RandomPlayer::describe(event) << ") moved the coins from "
                << coins << " to " << now << " with nothing on screen to explain it";
            coins = now;
        }
    }
    std::string seen;
    for (const int id : windows) seen += " " + std::to_string(id);
    std::string paid;
    for (const std::string& why : ledger.used()) paid += " " + why;
    RecordProperty("windows", seen);
    RecordProperty("coins_moved_by", paid);
    std::printf("seed %u: windows%s; coins moved by%s; %d frames\n", run.seed, seen.c_str(),
                paid.empty() ? " nothing" : paid.c_str(), frame());
    EXPECT_TRUE(windows.count(WINDOW_ID_HALL) || run.start == Start::FreshInstall) << "the hall was played";
    if (run.start == Start::Bill) {
        EXPECT_TRUE(ledger.used().count("bill")) << "the bill's OK paid";
    }
}

const Play kPlays[] = {
    {1, Start::Title}, {2, Start::Title}, {3, Start::Bill}, {4, Start::Bill}, {5, Start::FreshInstall}};

std::string playName(const ::testing::TestParamInfo<Play>& play) {
    static const char* const kStarts[] = {"_fresh", "_title", "_bill"};
    return "seed" + std::to_string(play.param.seed) + kStarts[static_cast<int>(play.param.start)];
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlayTest, ::testing::ValuesIn(kPlays), playName);

}  // namespace
