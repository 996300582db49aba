// The coin-unlock dialog opened directly, as the list entries and the hall open it: what it shows
// for each kind of item, the unlock with enough coins (kept after a restart), too few coins, the
// shop and close buttons and the back key.
#include <gtest/gtest.h>

#include "DialogStage.h"
#include "core/Permission.h"
#include "core/SaveManage.h"
#include "data/ItemList.h"
#include "engine/base/Log.h"
#include "engine/storage/Store.h"
#include "engine/ui/Widget.h"
#include "ui/UnlockItemForm.h"

namespace dialogtest {
namespace {

// Items of the shipped tables.
constexpr int kCoinTyre = 3;     // decoration, type 1, coin lock, 100 coins, tip 32
constexpr int kFreeTyre = 1;     // decoration, type 1, free, 0 coins
constexpr int kTyreStation = 4;  // hall station, coin lock, 300 coins
constexpr int kJetGun = 5;       // tool of kind 1, coin lock, 150 coins
constexpr EItemType kProp = ITEM_TYPE_PROPS;
constexpr EItemType kDecoration = ITEM_TYPE_DECORATION;

// The helpers put one dialog up and look at the results: open() fills in the item and shows it,
// the coin helpers go straight to the save, and touchable() asks whether a named widget takes
// touches.
class UnlockItemFormTest : public DialogStage {
  protected:
    // The item is set before show(), and 0.4 seconds then run so that a test meets a dialog that
    // has had time to open. gtest's ASSERT macros need a function returning void, so a failed
    // create() is reported by EXPECT and handed on as null.
    UnlockItemForm* open(EItemType category, int type, int id) {
        UnlockItemForm* dialog = UnlockItemForm::create();
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        dialog->setItemCategory(category);
        dialog->setItemType(type);
        dialog->setItemId(id);
        dialog->show();
        host.advance(0.4);
        return dialog;
    }
    static void setCoins(int coins) { SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, coins); }
    static int coins() { return SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, -1); }
    static std::string picture(const std::vector<std::string>& pics, std::size_t i) {
        return i < pics.size() ? pics[i] : std::string();
    }
    // A missing node and a node that is not a Widget both count as not touchable, so only a true
    // answer proves that the node is there.
    bool touchable(const char* name) const {
        auto* w = dynamic_cast<e2d::ui::Widget*>(host.find(name));
        return w && w->isTouchEnabled();
    }
};

TEST_F(UnlockItemFormTest, ItShowsThePictureAndPriceOfTheSelectedItem) {
    ItemList* items = ItemList::getInstance();
    struct Case {
        const char* name;
        EItemType category;
        int type, id;
        std::string picture;
        const char* price;  // null: none filled in
    };
    // Pictures are read from the item tables but prices are written out, so a changed price in the
    // tables has to be changed here too. The wrong-kind row uses the id of the jet gun with type 2
    // instead of 1: the same id finds nothing, because the type takes part in the search.
    const Case cases[] = {
        {"a coin tool", kProp, 1, kJetGun, picture(items->getPropsByTypeAndID(1, kJetGun)->getPic(), 0),
         "150"},
        {"a coin decoration", kDecoration, 1, kCoinTyre,
         picture(items->getDecorationByID(kCoinTyre)->getPic(), 0), "100"},
        {"a hall station shows its second picture", kProp, 0, kTyreStation,
         picture(items->getModuleByID(kTyreStation)->getPic(), 1), "300"},
        {"a free decoration", kDecoration, 1, kFreeTyre,
         picture(items->getDecorationByID(kFreeTyre)->getPic(), 0), "0"},
        {"a tool of the wrong kind", kProp, 2, kJetGun, "", nullptr},
        {"a tool kind beyond the lists", kProp, 4, 10, "", nullptr},
        {"an unknown category", static_cast<EItemType>(3), 1, kCoinTyre, "", nullptr},
        {"a decoration id without record", kDecoration, 1, 999, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = host.text("Label_Price");
        UnlockItemForm* dialog = open(c.category, c.type, c.id);
        ASSERT_NE(dialog, nullptr);
        e2d::Node* root = dialog->root();
        // The search starts at this dialog's root, so a node of the same name elsewhere in the
        // scene cannot answer for it.
        EXPECT_EQ(e2d::host::HeadlessHost::picturePath(e2d::host::HeadlessHost::findIn(root, "Img_Icon")),
                  c.picture);
        const std::string price =
            e2d::host::HeadlessHost::text(e2d::host::HeadlessHost::findIn(root, "Label_Price"));
        if (c.price) {
            EXPECT_EQ(price, c.price);
        } else {
            // A free item has the price "0" as well, so in these rows the empty picture is what
            // sets a missing record apart from a free one.
            EXPECT_EQ(price, "0") << "the layout's own text stays";
        }
        dialog->removeFromParent();
    }
}

TEST_F(UnlockItemFormTest, ExactCoinsUnlockForGoodAndLeaveNoCoins) {
    const Decoration* tyre = ItemList::getInstance()->getDecorationByID(kCoinTyre);
    ASSERT_NE(tyre, nullptr);
    // The edge of the price check: 100 coins for a price of 100 must be enough and leave 0.
    setCoins(tyre->getCoin());
    open(kDecoration, tyre->getType(), kCoinTyre);
    ASSERT_FALSE(Permission::getInstance()->getItemPermission(tyre->getKey()));
    e2d::Notifications::instance().clearPosts();

    ASSERT_TRUE(host.tap("Img_Unlock_Item"));
    EXPECT_TRUE(Permission::getInstance()->getItemPermission(tyre->getKey()));
    EXPECT_EQ(coins(), 0);
    Form* reward = form(WINDOW_ID_BUY_SUCCESS);
    ASSERT_NE(reward, nullptr) << "the reward pop-up shows";
    EXPECT_EQ(e2d::host::HeadlessHost::picturePath(e2d::host::HeadlessHost::findIn(reward, "Img_Icon")),
              tyre->getPic()[0]);
    EXPECT_EQ(e2d::host::HeadlessHost::text(e2d::host::HeadlessHost::findIn(reward, "Txt_Tip")),
              message(tyre->getMsgId()));
    EXPECT_FALSE(
        e2d::host::HeadlessHost::isEffectivelyVisible(e2d::host::HeadlessHost::findIn(reward, "Txt_Count")));

    // The two windows overlap: the reward opens with the tap, while the dialog needs up to 0.3
    // seconds more to go. The refresh is tied to the reward's OK button and not to the purchase.
    host.advance(0.3);
    EXPECT_EQ(form(WINDOW_ID_UNLOCK_ITEM), nullptr) << "the dialog has closed";
    EXPECT_EQ(posts("ENotify_Refresh"), 0) << "the lists hear of it on OK";
    ASSERT_TRUE(host.tap("Btn_Ok"));
    EXPECT_EQ(posts("ENotify_Refresh"), 1);
    EXPECT_EQ(form(WINDOW_ID_BUY_SUCCESS), nullptr);

    // Both are on disk; a new process sees them.
    const auto disk = e2d::Store::readDisk(host.storeFile());
    // The count is asserted first because at() throws on a key that is not there. Values are
    // stored as text with their type in front, as in int:0.
    ASSERT_EQ(disk.count("SAVE_ID_INT_COIN"), 1u);
    EXPECT_EQ(disk.at("SAVE_ID_INT_COIN"), "int:0");
    ASSERT_EQ(disk.count(tyre->getKey()), 1u);
    EXPECT_EQ(disk.at(tyre->getKey()), "bool:true");
    const std::string key = tyre->getKey();  // the records go with the process
    // After the restart the answers have to come from the saved file, not from what the first
    // process held in memory.
    host.restart();
    EXPECT_EQ(coins(), 0);
    EXPECT_TRUE(Permission::getInstance()->getItemPermission(key));
}

TEST_F(UnlockItemFormTest, MoreCoinsThanThePriceKeepTheRest) {
    setCoins(1000);
    open(kProp, 1, kJetGun);
    ASSERT_TRUE(host.tap("Img_Unlock_Item"));
    // 1000 coins less the jet gun's 150.
    EXPECT_EQ(coins(), 850);
    // The key is written out because unlocks are stored under it: a renamed key in the tables
    // would lose what players have unlocked, and fails here.
    EXPECT_TRUE(Permission::getInstance()->getItemPermission("Props_gun_jet"));
}

TEST_F(UnlockItemFormTest, OneCoinShortSaysSoAndLeadsToTheShop) {
    const Decoration* tyre = ItemList::getInstance()->getDecorationByID(kCoinTyre);
    // The other side of the edge: 99 coins for a price of 100.
    setCoins(tyre->getCoin() - 1);
    UnlockItemForm* dialog = open(kDecoration, tyre->getType(), kCoinTyre);
    e2d::Notifications::instance().clearPosts();

    ASSERT_TRUE(host.tap("Img_Unlock_Item"));
    EXPECT_EQ(coins(), tyre->getCoin() - 1);
    EXPECT_FALSE(Permission::getInstance()->getItemPermission(tyre->getKey()));
    EXPECT_EQ(form(WINDOW_ID_BUY_SUCCESS), nullptr);
    ASSERT_NE(form(WINDOW_ID_ALERT), nullptr) << "message 3 opens";
    EXPECT_EQ(host.text("Label_Content"), message(3));
    EXPECT_TRUE(host.isEffectivelyVisible("Btn_OK"));
    EXPECT_TRUE(touchable("Panel_KeyBoard_Mask")) << "the dialog takes no further touch";

    host.advance(0.4);
    ASSERT_TRUE(host.tap("Btn_OK"));
    // Time stops right before the 0.3 second mark and one step crosses it, which pins the request
    // for the shop to that moment: none before, one after.
    advanceJustBefore(0.3);
    EXPECT_EQ(posts("ENotify_ShowShop"), 0);
    host.step();
    EXPECT_EQ(posts("ENotify_ShowShop"), 1);
    EXPECT_EQ(form(WINDOW_ID_ALERT), nullptr);
    EXPECT_EQ(form(WINDOW_ID_UNLOCK_ITEM), dialog) << "closing";
    host.advance(0.3);
    EXPECT_EQ(form(WINDOW_ID_UNLOCK_ITEM), nullptr);
    EXPECT_FALSE(Permission::getInstance()->getItemPermission(tyre->getKey()));
}

TEST_F(UnlockItemFormTest, AHallStationUnlockSendsTheEventOfItsIdPlus6) {
    const Module* station = ItemList::getInstance()->getModuleByID(kTyreStation);
    ASSERT_NE(station, nullptr);
    // The station's id is 4, so the event record is number 10; the shell gets that record's event
    // id, not the number.
    const UmengEvent* event = ItemList::getInstance()->getUmengEventByID(kTyreStation + 6);
    ASSERT_NE(event, nullptr);
    setCoins(station->getPrice());
    open(kProp, 0, kTyreStation);
    // Calls made while the dialog opened are dropped, so the single event counted below comes from
    // the tap.
    e2d::Shell::instance().clearCalls();

    ASSERT_TRUE(host.tap("Img_Unlock_Item"));
    ASSERT_EQ(shellCalls("censusEventTimes"), 1);
    for (const auto& call : e2d::Shell::instance().calls()) {
        if (call.name != "censusEventTimes") continue;
        ASSERT_EQ(call.args.size(), 1u);
        EXPECT_EQ(call.args[0].s, event->getEventId());
    }
    EXPECT_TRUE(Permission::getInstance()->getItemPermission(station->getKey()));
    EXPECT_EQ(coins(), 0);
    Form* reward = form(WINDOW_ID_BUY_SUCCESS);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(e2d::host::HeadlessHost::picturePath(e2d::host::HeadlessHost::findIn(reward, "Img_Icon")),
              station->getPic()[1])
        << "the reward shows the station's second picture";
}

TEST_F(UnlockItemFormTest, OtherItemsSendNoEvent) {
    // 1000 coins cover the price of 100, so the missing event is not down to a refused purchase.
    setCoins(1000);
    open(kDecoration, 1, kCoinTyre);
    e2d::Shell::instance().clearCalls();
    ASSERT_TRUE(host.tap("Img_Unlock_Item"));
    EXPECT_EQ(shellCalls("censusEventTimes"), 0);
}

TEST_F(UnlockItemFormTest, APriceOf0OrNoRecordMakesTheUnlockButtonDoNothing) {
    struct Case {
        const char* name;
        EItemType category;
        int type, id;
    };
    const Case cases[] = {{"free decoration", kDecoration, 1, kFreeTyre}, {"no record", kDecoration, 1, 999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setCoins(500);
        UnlockItemForm* dialog = open(c.category, c.type, c.id);
        ASSERT_TRUE(host.tap("Img_Unlock_Item"));
        // Half a second gives a delayed reward, alert or close time to appear before their absence
        // is checked.
        host.advance(0.5);
        EXPECT_EQ(coins(), 500);
        EXPECT_EQ(form(WINDOW_ID_BUY_SUCCESS), nullptr);
        EXPECT_EQ(form(WINDOW_ID_ALERT), nullptr);
        EXPECT_EQ(form(WINDOW_ID_UNLOCK_ITEM), dialog);
        dialog->removeFromParent();
    }
}

TEST_F(UnlockItemFormTest, AnItemWithoutAKeyTakesNoCoins) {
    Decoration* tyre = ItemList::getInstance()->getDecorationByID(kCoinTyre);
    ASSERT_NE(tyre, nullptr);
    // An unlock is saved under the item's key. Without one it could not be recorded, so the coins
    // have to stay as well.
    tyre->setKey("");  // the records go with the host's process
    setCoins(500);
    open(kDecoration, tyre->getType(), kCoinTyre);
    ASSERT_TRUE(host.tap("Img_Unlock_Item"));
    host.advance(0.5);
    EXPECT_EQ(coins(), 500);
    EXPECT_EQ(form(WINDOW_ID_BUY_SUCCESS), nullptr) << "nothing was bought";
    EXPECT_TRUE(e2d::LogCapture::contains("has no key; nothing unlocked, no coins taken"));
}

TEST_F(UnlockItemFormTest, TheUnlockButtonRestsForALittleWhileAfterATap) {
    // The free tyre is used because a tap on it neither buys nor closes anything, so the dialog is
    // still there when the button wakes up again.
    setCoins(0);
    open(kDecoration, 1, kFreeTyre);
    ASSERT_TRUE(host.tap("Img_Unlock_Item"));
    EXPECT_FALSE(touchable("Img_Unlock_Item"));
    host.advance(0.8);
    EXPECT_TRUE(touchable("Img_Unlock_Item"));
}

TEST_F(UnlockItemFormTest, TheShopButtonClosesTheDialogAndAsksForTheShop) {
    UnlockItemForm* dialog = open(kDecoration, 1, kCoinTyre);
    e2d::Notifications::instance().clearPosts();
    ASSERT_TRUE(host.tap("Img_GetMoreCoin"));
    EXPECT_TRUE(touchable("Panel_KeyBoard_Mask")) << "at once";
    advanceJustBefore(0.2);
    EXPECT_EQ(posts("ENotify_ShowShop"), 0);
    host.step();
    EXPECT_EQ(posts("ENotify_ShowShop"), 1);
    EXPECT_EQ(form(WINDOW_ID_UNLOCK_ITEM), dialog);
    host.advance(0.3);
    EXPECT_EQ(form(WINDOW_ID_UNLOCK_ITEM), nullptr);
    EXPECT_EQ(posts("ENotify_ShowShop"), 1);
}

TEST_F(UnlockItemFormTest, TheCloseButtonPopsInAndCloses) {
    // Built by hand instead of with open(), which would run 0.4 seconds before the button's
    // starting scale of 0 could be read.
    UnlockItemForm* dialog = UnlockItemForm::create();
    ASSERT_NE(dialog, nullptr);
    dialog->setItemCategory(kDecoration);
    dialog->setItemType(1);
    dialog->setItemId(kCoinTyre);
    dialog->show();
    e2d::Node* close = host.find("Btn_Close");
    ASSERT_NE(close, nullptr);
    EXPECT_FLOAT_EQ(close->scaleX(), 0.0f) << "hidden until it pops in";
    host.advance(0.9);
    EXPECT_FLOAT_EQ(close->scaleX(), 1.0f);

    e2d::Notifications::instance().clearPosts();
    ASSERT_TRUE(host.tap("Btn_Close"));
    host.advance(0.2);
    EXPECT_EQ(form(WINDOW_ID_UNLOCK_ITEM), dialog) << "closing";
    host.advance(0.3);
    EXPECT_EQ(form(WINDOW_ID_UNLOCK_ITEM), nullptr);
    EXPECT_EQ(posts("ENotify_ShowShop"), 0);
}

TEST_F(UnlockItemFormTest, TheBackKeyClosesItWithItsAnimation) {
    UnlockItemForm* dialog = open(kDecoration, 1, kCoinTyre);
    host.pressBack();
    e2d::Node* body = host.find("Img_Center");
    ASSERT_NE(body, nullptr);
    // Read straight after the key press, so 0.8 is the scale the close begins with and not one it
    // passes through later.
    EXPECT_FLOAT_EQ(body->scaleX(), 0.8f) << "the close animation starts";
    // A second back key during the close changes nothing.
    host.pressBack();
    advanceJustBefore(0.3);
    EXPECT_EQ(form(WINDOW_ID_UNLOCK_ITEM), dialog);
    host.step();
    EXPECT_EQ(form(WINDOW_ID_UNLOCK_ITEM), nullptr);
}

}  // namespace
}  // namespace dialogtest

namespace dialogtest {
namespace {

// A stage of its own, where the dialog's layout comes without Img_Center; setCoins() and open()
// belong to the other fixture, so the test does their work itself.
class UnlockItemFormBadPackTest : public BrokenPackStage {};

TEST_F(UnlockItemFormBadPackTest, ADialogWithoutItsBodyLeavesAtOnceAndUnlocksNothing) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, 1000);
    UnlockItemForm* dialog = UnlockItemForm::create();
    ASSERT_NE(dialog, nullptr);
    dialog->setItemCategory(ITEM_TYPE_DECORATION);
    dialog->setItemType(1);
    dialog->setItemId(kCoinTyre);
    dialog->show();
    // The result of the tap is left unchecked, as the button may not be there to hit; what counts
    // is that the 1000 coins survive.
    host.tap("Img_Unlock_Item");
    // One step is enough: the dialog goes without the timed close of the other tests.
    host.step();
    EXPECT_EQ(form(WINDOW_ID_UNLOCK_ITEM), nullptr);
    EXPECT_TRUE(e2d::LogCapture::contains("has no Img_Center; the dialog leaves at once"));
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0), 1000);
}

}  // namespace
}  // namespace dialogtest
