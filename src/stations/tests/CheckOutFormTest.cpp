// The bill at the end of a station, opened over the game scene as a station opens it: its rows and
// total, OK that pays once into the saved coins and sets off the menu's coins, the opener's
// callback as it closes 0.5 s later, a refresh that never pays, and the job's services emptied
// when the bill is gone.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/TandrelEntry.h"
#include "core/Player.h"
#include "core/SaveManage.h"
#include "core/SoundIds.h"
#include "core/SoundList.h"
#include "data/ItemList.h"
#include "data/ServiceItem.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/scene/Engine.h"
#include "engine/sprites/Sprite.h"
#include "engine/storage/Files.h"
#include "engine/storage/Store.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Widget.h"
#include "game/GameScene.h"
#include "game/HallForm.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/HomeForm.h"
#include "menus/NavMenuForm.h"
#include "stations/CheckOutForm.h"
#include "ui/UIManager.h"

namespace billtest {
namespace {

using e2d::host::BootOptions;
using e2d::host::HeadlessHost;

// The coins' key in the host's store, for presetting them and for reading the file on disk;
// savedCoins goes through SaveManage instead.
constexpr const char* kCoins = "SAVE_ID_INT_COIN";

// A device past its first-time guide, with coins already saved unless none are given.
BootOptions device(int coins = -1) {
    // Months count from 0 here, so month 2 with date 4 is the host's 4 March. A negative coins
    // leaves the key out of the store altogether, which is not the same start as a saved 0.
    BootOptions options;
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
    // Signed in on the host's default date (4 March): no login reward over the hall.
    options.presetInt("Enum_SaveID_LoginMonth", 2);
    options.presetInt("Enum_SaveID_LoginDate", 4);
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
    if (coins >= 0) options.presetInt(kCoins, coins);
    return options;
}

int savedCoins() {
    return SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0);
}

// Counts over everything posted so far, so a test takes the number before its step and compares
// the difference.
int posts(const std::string& name) {
    int n = 0;
    for (const auto& p : e2d::Notifications::instance().posts())
        if (p.name == name) ++n;
    return n;
}

// Matches only the start of each recorded call, so whatever follows the file name does not matter.
// A sound missing from the list counts as 0, which makes a check for one more play fail rather
// than pass.
int effectsPlayed(int soundId) {
    const Sound* sound = SoundList::getInstance()->getSoundByID(soundId);
    if (!sound) return 0;
    const std::string line = "playEffect " + sound->soundFile();
    int n = 0;
    for (const std::string& call : e2d::Audio::instance().calls())
        if (call.compare(0, line.size(), line) == 0) ++n;
    return n;
}

// What one row shows.
struct Row {
    // The tests expect the service's ID here.
    int tag;
    std::string icon;
    std::string coins;
    bool finishedFlag;
    bool openFlag;
    bool videoBadge;
};

Row read(const e2d::ui::Widget* row) {
    auto shown = [row](const char* name) {
        // A node the row lacks counts as not shown, so a false flag alone does not prove that the
        // picture exists.
        const e2d::Node* n = HeadlessHost::findIn(row, name);
        return n && n->isVisible();
    };
    // Filled by position: the three flags are all bool, so a changed order in Row would swap them
    // without a compile error.
    return Row{row->tag(),
               HeadlessHost::picturePath(HeadlessHost::findIn(row, "Img_Icon")),
               HeadlessHost::text(HeadlessHost::findIn(row, "Text_Coin")),
               shown("Img_Flag1"),
               shown("Img_Flag0"),
               shown("Img_Vedio")};
}

// Runs the whole game on a headless host and records what the bill's callback saw. A test calls
// enterGame first, which sets host and scene; finish then records services, and openBill puts the
// bill over the scene. The counters start afresh with every enterGame, so a table of cases can
// boot once per case.
class BillTest : public ::testing::Test {
  protected:
    // A device (a new one for every call) in the game scene with the hall shown.
    bool enterGame(BootOptions options = device(), const char* fixture = nullptr) {
        // The old host goes first: make_unique alone would build the new one while the old was
        // still alive, and the game's managers are reached through shared instances.
        host.reset();
        host = std::make_unique<HeadlessHost>([] { tandrelEntry(nullptr); }, std::move(options));
        if (!host->launched()) return false;
        // Added once the game is up and before a test builds its bill, so the fixture can stand in
        // for the bill's layout.
        if (fixture) e2d::Files::instance().addSearchPath(std::string(E2D_FIXTURES) + "/" + fixture, true);
        // The splash, the title, its start area and the 1.5 s to the game.
        host->advance(3.0);
        if (!host->tap("Panel_2")) return false;
        host->advance(HomeForm::kStartDelay);
        scene = dynamic_cast<GameScene*>(host->runningScene());
        closes = 0;
        closedPanel = nullptr;
        // -1 means that no close has been seen, as a real balance here is 0 or more.
        coinsAtClose = -1;
        return scene && scene->getNavForm();
    }

    // The station's step: the service marked with the coins it pays, and recorded.
    static ServiceItem* finish(int id, int outPut, bool finished = true) {
        // Changes the service held by ItemList itself, so the pointer returned can be used to
        // alter the record later. An unknown ID gives null and records nothing.
        ServiceItem* service = ItemList::getInstance()->getServiceItemByID(id);
        if (!service) return nullptr;
        service->setOutPut(outPut);
        service->setIsFinish(finished);
        Player::getInstance()->addService(service);
        return service;
    }

    // The bill as a station opens it: built, given its callback, shown; then its 0.5 s of opening.
    CheckOutForm* openBill(std::function<void()> alsoOnClose = nullptr) {
        // The callback is in place before show(), as a station does it. The counters and the saved
        // coins are taken before alsoOnClose runs, so they tell the state at the moment of closing
        // and not what the extra step made of it.
        CheckOutForm* bill = CheckOutForm::create();
        if (!bill) return nullptr;
        bill->setCallback([this, alsoOnClose](e2d::Node* panel) {
            ++closes;
            closedPanel = panel;
            coinsAtClose = savedCoins();
            if (alsoOnClose) alsoOnClose();
        });
        bill->show();
        host->advance(0.5);
        return bill;
    }

    static e2d::ui::Widget* okButton(const CheckOutForm* bill) {
        return dynamic_cast<e2d::ui::Widget*>(HeadlessHost::findIn(bill->root(), "Btn_Ok"));
    }
    static std::string total(const CheckOutForm* bill) {
        return HeadlessHost::text(HeadlessHost::findIn(bill->root(), "Text_TotalCoin"));
    }
    static CheckOutForm* openForm() {
        return dynamic_cast<CheckOutForm*>(UIManager::getInstance()->findForm(WINDOW_ID_CHECK_OUT));
    }
    std::vector<std::string> rowCoins(const CheckOutForm* bill) const {
        std::vector<std::string> coins;
        for (const e2d::ui::Widget* row : host->listItems(bill->listView())) coins.push_back(read(row).coins);
        return coins;
    }
    // The coins are sprites directly under the navigation menu, not under the bill, so they can be
    // counted after the bill has gone.
    int flyingCoins() const {
        int n = 0;
        for (const e2d::Node* child : scene->getNavForm()->children()) {
            const auto* sprite = dynamic_cast<const e2d::Sprite*>(child);
            if (sprite && HeadlessHost::picturePath(sprite) == NavMenuForm::kCoinPicture) ++n;
        }
        return n;
    }
    // Stops one frame short of the given time, so a single step() afterwards is the frame in which
    // the event is due. Checks on both sides of that step pin the moment down to one frame.
    void advanceJustBefore(double seconds) { host->advance(seconds - host->frameTime()); }

    std::unique_ptr<HeadlessHost> host;
    // Belongs to the host: valid until the next enterGame or restart.
    GameScene* scene = nullptr;
    int closes = 0;
    e2d::Node* closedPanel = nullptr;
    int coinsAtClose = -1;
};

TEST_F(BillTest, RowsShowEachRecordedServiceAndTheTotalCountsTheFinishedOnes) {
    ASSERT_TRUE(enterGame());
    // A record the tables do not hold.
    rapidjson::Document stray;
    stray.Parse(R"({"ID": 99, "Key": "Service_Stray", "Pic": "{imgs/service/stray.png}", "OutPut": 40})");
    // addService is given a bare pointer to this record, so it is owned here, outside the loop,
    // and outlives the bills that list it.
    auto strayService = std::make_unique<ServiceItem>(stray);
    // Finished and worth 40 by its own record: a bill that counted it would show 70 in the last
    // case instead of 30.
    strayService->setIsFinish(true);
    constexpr int kStray = 99;

    struct Expected {
        int id;
        // Used twice: as the text expected in the row and, through stoi, as the output given to
        // finish. For the stray record it is only the expected text.
        std::string coins;
        bool finished;
    };
    const struct {
        const char* what;
        std::vector<Expected> rows;  // recorded in this order
        std::string total;
    } cases[] = {
        {"two finished services", {{1, "30", true}, {2, "20", true}}, "50"},
        {"an unfinished one is listed with its open flag and does not count",
         {{3, "15", true}, {2, "20", false}},
         "15"},
        {"nothing recorded", {}, "0"},
        {"a service the tables lack keeps the template's row and pays nothing",
         {{kStray, "0", false}, {1, "30", true}},
         "30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Player::getInstance()->ServicesDone.clear();
        for (const Expected& e : c.rows) {
            if (e.id == kStray) {
                Player::getInstance()->addService(strayService.get());
            } else {
                // The cases share one game, so a service keeps what an earlier case gave it.
                // finish sets both values again: service 2 is finished in the first case and open
                // in the second.
                ASSERT_NE(finish(e.id, std::stoi(e.coins), e.finished), nullptr);
            }
        }
        CheckOutForm* bill = openBill();
        ASSERT_NE(bill, nullptr);
        EXPECT_EQ(bill->parent(), scene);
        EXPECT_EQ(bill->zOrder(), GameScene::kPopUpZ);

        const std::vector<e2d::ui::Widget*> rows = host->listItems(bill->listView());
        // Has to stop the test on a mismatch, because the loop below indexes c.rows by the rows
        // found.
        ASSERT_EQ(rows.size(), c.rows.size());
        // The rows carry the template's name too; the template sits on the root.
        const e2d::Node* rowTemplate = nullptr;
        for (const e2d::Node* child : bill->root()->children())
            if (child->name() == "Panel_Item") rowTemplate = child;
        ASSERT_NE(rowTemplate, nullptr);
        EXPECT_FALSE(rowTemplate->isVisible()) << "the template is no row of its own";
        // The list is as tall as its rows together with no gaps, so with nothing recorded its
        // height is 0.
        EXPECT_FLOAT_EQ(bill->listView()->contentSize().height,
                        rowTemplate->contentSize().height * static_cast<float>(c.rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            const Expected& e = c.rows[i];
            const Row row = read(rows[i]);
            EXPECT_EQ(row.tag, e.id);
            EXPECT_TRUE(rows[i]->isVisible());
            EXPECT_EQ(row.coins, e.coins);
            EXPECT_EQ(row.icon,
                      e.id == kStray ? "" : "imgs/service/service_" + std::to_string(e.id) + ".png");
            EXPECT_EQ(row.finishedFlag, e.finished);
            // The stray row shows neither flag, although its record says finished: a service
            // outside the tables leaves the template's look untouched.
            EXPECT_EQ(row.openFlag, !e.finished && e.id != kStray);
            EXPECT_FALSE(row.videoBadge);
        }
        EXPECT_EQ(total(bill), c.total);
        EXPECT_EQ(bill->getTotalCoins(), std::stoi(c.total));
        // Taken away without OK, then given a frame, so the next case opens its bill on a scene
        // without this one.
        bill->removeFromParent();
        host->step();
    }
}

TEST_F(BillTest, TheBillOpensCentredWithItsSoundTitleAndLoop) {
    ASSERT_TRUE(enterGame());
    finish(1, 10);
    // Not opened through openBill, which would use up the first 0.5 s, the very time measured
    // here.
    CheckOutForm* bill = CheckOutForm::create();
    ASSERT_NE(bill, nullptr);
    bill->show();
    const e2d::Node* center = HeadlessHost::findIn(bill->root(), "Img_Center");
    const e2d::Node* title = HeadlessHost::findIn(bill->root(), "Img_Title_Txt");
    ASSERT_NE(center, nullptr);
    ASSERT_NE(title, nullptr);
    // The default device's window is 1136 units wide.
    EXPECT_FLOAT_EQ(center->positionX(), host->designSize().width * 0.5f);
    EXPECT_FLOAT_EQ(center->positionY(), host->designSize().height * 0.5f);
    EXPECT_FLOAT_EQ(center->scaleX(), 0.0f) << "the dialog grows from nothing";
    EXPECT_FALSE(bill->listView()->isScrollBarShown());
    EXPECT_EQ(HeadlessHost::playingAnimation(bill->root()), "animation0");

    const int openSounds = effectsPlayed(SoundId::kPay);
    // Ends one frame before 0.2 s, where the count must not have moved yet.
    advanceJustBefore(CheckOutForm::kOpenSoundDelay);
    EXPECT_EQ(effectsPlayed(SoundId::kPay), openSounds);
    host->step();
    EXPECT_EQ(effectsPlayed(SoundId::kPay), openSounds + 1) << "at 0.2 s";

    // The clock stands at 0.2 s, so this covers the remaining 0.3 s less one frame: the dialog has
    // its full size and the title has not started.
    advanceJustBefore(CheckOutForm::kTitleBounceDelay - CheckOutForm::kOpenSoundDelay);
    EXPECT_FLOAT_EQ(center->scaleX(), 1.0f) << "open by 0.4 s";
    EXPECT_FLOAT_EQ(title->scaleX(), 1.0f) << "the title waits for 0.5 s";
    host->advance(0.05);
    EXPECT_GT(title->scaleX(), 1.0f) << "then gets its soft press";
    // Long enough to show that the animation loops while the press and the sound do not come
    // again.
    host->advance(5.0);
    EXPECT_EQ(HeadlessHost::playingAnimation(bill->root()), "animation0") << "looped while open";
    EXPECT_FLOAT_EQ(title->scaleX(), 1.0f) << "one press only";
    EXPECT_EQ(effectsPlayed(SoundId::kPay), openSounds + 1);
}

TEST_F(BillTest, OkPaysTheTotalOnceAndTheCoinsFlyToTheBoard) {
    const struct {
        const char* what;
        int savedBefore;  // -1: nothing saved yet
        std::vector<int> outPuts;
        // In the int range case only 10 of the 50 coins fit, so the saved value stops at INT_MAX
        // while the label still names the full +50.
        int savedAfter;
        const char* plusLabel;  // "" when no "+" label shows
    } cases[] = {
        {"30 and 20 onto 100", 100, {30, 20}, 150, "+50"},
        {"a first bill on a store without coins", -1, {10}, 10, "+10"},
        {"nothing to pay: the coins still fly, with no + label", 70, {}, 70, ""},
        {"a sum past the int range stays at its end", INT_MAX - 10, {30, 20}, INT_MAX, "+50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new device for each case, since the balance before the bill is preset in its store.
        ASSERT_TRUE(enterGame(device(c.savedBefore)));
        int id = 1;
        for (int outPut : c.outPuts) finish(id++, outPut);
        CheckOutForm* bill = openBill();
        ASSERT_NE(bill, nullptr);
        e2d::ui::Widget* ok = okButton(bill);
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isTouchEnabled());
        const int okSounds = effectsPlayed(SoundId::kButton);

        ASSERT_TRUE(host->tap(ok));
        EXPECT_EQ(savedCoins(), c.savedAfter);
        // Reads the file on disk rather than the running store, so a payment kept only in memory
        // would fail here.
        EXPECT_EQ(e2d::Store::readDisk(host->storeFile()).at(kCoins), "int:" + std::to_string(c.savedAfter))
            << "flushed at once";
        EXPECT_EQ(effectsPlayed(SoundId::kButton), okSounds + 1);
        EXPECT_FALSE(ok->isTouchEnabled());
        EXPECT_EQ(flyingCoins(), CheckOutForm::kFlyingCoins);

        // A second tap, at once and again while the bill shrinks.
        ASSERT_TRUE(host->tap(ok));
        host->advance(0.3);
        // The last use of ok: the bill leaves 0.5 s after the first tap and takes its button with
        // it.
        ASSERT_TRUE(host->tap(ok));
        EXPECT_EQ(savedCoins(), c.savedAfter) << "paid once";
        EXPECT_EQ(effectsPlayed(SoundId::kButton), okSounds + 1);

        // The "+" label shows from 1.0 s; the board shows the new total when the first coin lands.
        host->advance(0.75);
        const e2d::Node* plus = host->find("Label_AddCoin");
        ASSERT_NE(plus, nullptr);
        // The label node exists even with nothing to pay; it is only kept hidden, hence the
        // separate null check above.
        EXPECT_EQ(HeadlessHost::isEffectivelyVisible(plus), *c.plusLabel != '\0');
        if (*c.plusLabel) {
            EXPECT_EQ(HeadlessHost::text(plus), c.plusLabel);
        }
        host->advance(0.6);
        EXPECT_EQ(host->text("Label_Coin"), std::to_string(c.savedAfter));
        EXPECT_EQ(flyingCoins(), 0) << "every coin has landed";
        EXPECT_EQ(savedCoins(), c.savedAfter);

        // A restart makes the balance come from what was stored, not from values left in memory.
        host->restart();
        EXPECT_EQ(savedCoins(), c.savedAfter) << "after a restart";
    }
}

TEST_F(BillTest, TheCallbackRunsAsTheBillClosesAndTheHallComesBack) {
    ASSERT_TRUE(enterGame(device(100)));
    finish(1, 30);
    finish(2, 20);
    const int resets = posts("ENotify_ResetModule");
    // Captured by reference in the callback below, so it is declared before the bill and lives
    // past the close.
    bool registeredAtClose = false;
    // What the station's callback does.
    CheckOutForm* bill = openBill([&] {
        // Asks from inside the callback, to show that the bill is still registered while its
        // opener reacts and goes only afterwards.
        registeredAtClose = openForm() != nullptr;
        scene->showWinForm(WINDOW_ID_HALL);
        e2d::Notifications::instance().post("ENotify_ResetModule");
    });
    ASSERT_NE(bill, nullptr);
    e2d::Node* center = HeadlessHost::findIn(bill->root(), "Img_Center");
    ASSERT_TRUE(host->tap(okButton(bill)));

    advanceJustBefore(CheckOutForm::kCloseDelay + CheckOutForm::kShrinkSeconds);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(openForm(), bill);
    EXPECT_EQ(Player::getInstance()->ServicesDone.size(), 2u) << "kept while the bill is open";
    host->step();
    EXPECT_EQ(closes, 1) << "at 0.5 s";
    // Only the addresses are compared. The panel has gone with the bill by now and must not be
    // dereferenced.
    EXPECT_EQ(closedPanel, center);
    // 100 and the two services' 30 and 20 were already saved when the callback read them, so an
    // opener may rely on the new balance.
    EXPECT_EQ(coinsAtClose, 150) << "the coins were saved first";
    EXPECT_TRUE(registeredAtClose);
    EXPECT_EQ(openForm(), nullptr) << "gone in the same frame";
    EXPECT_TRUE(Player::getInstance()->ServicesDone.empty());
    EXPECT_EQ(scene->getCurrentForm(), WINDOW_ID_HALL);
    EXPECT_EQ(scene->contentForm(), scene->hall());
    EXPECT_EQ(posts("ENotify_ResetModule"), resets + 1);

    host->advance(2.0);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(savedCoins(), 150);
}

TEST_F(BillTest, WithoutCallbackOrDialogPanelTheBillStillLeavesOnTime) {
    const struct {
        const char* what;
        const char* fixture;
        bool callback;
    } cases[] = {
        {"no callback given", nullptr, false},
        {"a layout without its dialog panel", "bill_without_center", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(enterGame(device(5), c.fixture));
        finish(4, 10);
        CheckOutForm* bill = nullptr;
        // openBill always sets a callback, so the case without one repeats its steps by hand,
        // including the 0.5 s of opening.
        if (c.callback) {
            bill = openBill();
        } else {
            bill = CheckOutForm::create();
            ASSERT_NE(bill, nullptr);
            bill->show();
            host->advance(0.5);
        }
        ASSERT_NE(bill, nullptr);
        ASSERT_TRUE(host->tap(okButton(bill)));
        EXPECT_EQ(savedCoins(), 15);
        // With no panel to shrink the bill still takes the same time: it is there one frame before
        // the end and gone one step later.
        advanceJustBefore(CheckOutForm::kCloseDelay + CheckOutForm::kShrinkSeconds);
        EXPECT_EQ(openForm(), bill);
        host->step();
        EXPECT_EQ(openForm(), nullptr);
        EXPECT_EQ(closes, c.callback ? 1 : 0);
        EXPECT_TRUE(Player::getInstance()->ServicesDone.empty());
    }
}

TEST_F(BillTest, ALayoutWithoutOkOpensNoBill) {
    // Declared before the boot so that it is in force when create() logs its errors.
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    ASSERT_TRUE(enterGame(device(5), "bill_without_ok"));
    finish(1, 10);
    EXPECT_EQ(CheckOutForm::create(), nullptr);
    EXPECT_EQ(openForm(), nullptr);
    EXPECT_EQ(savedCoins(), 5);
}

TEST_F(BillTest, RefreshRecomputesTheRowsAndNeverPays) {
    ASSERT_TRUE(enterGame(device(100)));
    finish(1, 30);
    ServiceItem* second = finish(2, 20);
    CheckOutForm* bill = openBill();
    ASSERT_NE(bill, nullptr);
    // Taken after the bill has opened, so the later comparison covers the refreshes alone.
    const unsigned flushes = e2d::Store::instance().flushCount();

    e2d::Notifications::instance().post("ENotify_Refresh");
    // Still two rows after a refresh with nothing changed: the rows are rebuilt or updated, never
    // added to the old ones.
    EXPECT_EQ(rowCoins(bill), (std::vector<std::string>{"30", "20"}));
    EXPECT_EQ(total(bill), "50");
    EXPECT_EQ(flyingCoins(), 0);

    // The rows follow their records.
    second->setOutPut(25);
    e2d::Notifications::instance().post("ENotify_Refresh");
    EXPECT_EQ(rowCoins(bill), (std::vector<std::string>{"30", "25"}));
    EXPECT_EQ(total(bill), "55");
    EXPECT_EQ(savedCoins(), 100);
    EXPECT_EQ(e2d::Store::instance().flushCount(), flushes) << "nothing written";

    ASSERT_TRUE(host->tap(okButton(bill)));
    // 100 and the refreshed 55: OK pays the total as it stands now, not the 50 of the opening.
    EXPECT_EQ(savedCoins(), 155);
    // Comes while the bill is closing after its payment, and must neither pay again nor change the
    // total.
    e2d::Notifications::instance().post("ENotify_Refresh");
    EXPECT_EQ(total(bill), "55");
    host->advance(1.0);
    EXPECT_EQ(savedCoins(), 155);
}

TEST_F(BillTest, ABillGoneWithoutOkEmptiesTheServicesAndHearsNoMore) {
    ASSERT_TRUE(enterGame(device(100)));
    // Counted before the bill opens, as other parts of the game may listen too; the bill must add
    // one observer and take it away again.
    const std::size_t observers = e2d::Notifications::instance().observerCount("ENotify_Refresh");
    finish(1, 30);
    CheckOutForm* bill = openBill();
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(e2d::Notifications::instance().observerCount("ENotify_Refresh"), observers + 1);

    bill->removeFromParent();
    host->step();
    EXPECT_EQ(openForm(), nullptr);
    EXPECT_TRUE(Player::getInstance()->ServicesDone.empty());
    EXPECT_EQ(e2d::Notifications::instance().observerCount("ENotify_Refresh"), observers);
    // Posted with the bill gone, so an observer left behind would be called on a form that no
    // longer exists.
    e2d::Notifications::instance().post("ENotify_Refresh");
    host->advance(1.0);
    EXPECT_EQ(savedCoins(), 100) << "nothing paid";
    // The callback belongs to the close after OK; plain removal empties the services but does not
    // call it.
    EXPECT_EQ(closes, 0);
}

TEST_F(BillTest, TheBackKeyDoesNothingWhileTheBillIsOpen) {
    ASSERT_TRUE(enterGame(device(100)));
    finish(1, 30);
    CheckOutForm* bill = openBill();
    ASSERT_NE(bill, nullptr);
    // The hall lies under the bill and its own answer to the back key would be one more of these
    // posts.
    const int leaves = posts("ENotify_Finish_GoBackMenu");

    host->pressBack();
    host->advance(1.0);
    EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), leaves) << "the hall below never hears it";
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_ALERT), nullptr);
    EXPECT_EQ(openForm(), bill);

    // The ignored key must leave the bill in working order: OK still pays 30 onto 100 and closes
    // it with one callback.
    ASSERT_TRUE(host->tap(okButton(bill)));
    host->advance(0.5);
    EXPECT_EQ(openForm(), nullptr);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(savedCoins(), 130);
}

}  // namespace
}  // namespace billtest
