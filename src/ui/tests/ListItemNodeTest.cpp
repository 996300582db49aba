// The lockable list entry as a station shows it: the lock rule and its badges, the video lock
// lowered to coins for the run, taps against drags, the tap guard, and a coin-locked entry
// unlocked through the coin-unlock dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogStage.h"
#include "core/Permission.h"
#include "core/SaveManage.h"
#include "data/ItemList.h"
#include "engine/storage/Store.h"
#include "ui/AlertDialog.h"
#include "ui/BuySuccessForm.h"
#include "ui/ListItemNode.h"
#include "ui/UnlockItemForm.h"

namespace dialogtest {
namespace {

using e2d::Vec2;
using e2d::host::HeadlessHost;

// Items of the shipped tables.
constexpr int kCoinTyre = 3;    // decoration of type 1, coin lock, 100 coins
constexpr int kVideoTyre = 4;   // decoration of type 1, video lock
constexpr int kFreeRag = 4;     // tool of kind 2, free
constexpr int kVideoGun = 3;    // tool of kind 1, video lock
constexpr int kCoinSponge = 6;  // tool of kind 2, coin lock, 100 coins
constexpr int kClickSound = 4;
const e2d::Size kCell(100, 100);

// A station showing a list, as the stations do: it refreshes its entries on "ENotify_Refresh" and
// after a watched video, and a video watched for one of its items unlocks that item for the run and
// shows the reward pop-up half a second later.
class StationProbe : public Form {
  public:
    // Construction takes two steps because init() can fail. The half-built station is then deleted
    // by hand, and its destructor takes back what the constructor registered. On success it is
    // autoreleased, so a test adds it to the stage straight away.
    static StationProbe* create(int id = WINDOW_ID_TYRE_SELECT) {
        auto* form = new StationProbe(id);
        if (!form->init()) {
            delete form;
            return nullptr;
        }
        form->autorelease();
        return form;
    }
    // Undoes both registrations made in the constructor. The observer's lambda holds a plain this,
    // so a registration left behind would call into a deleted station.
    ~StationProbe() override {
        removeVideoListener();
        e2d::Notifications::instance().removeAllObservers(this);
    }
    // The argument is ignored, which is why the reward's close handler below can pass nullptr. The
    // entries are plain pointers that this list does not keep alive, so a test that removes an
    // entry from the station must also clear the list before the next refresh.
    void refresh(e2d::Object*) override {
        for (ListItemNode* entry : entries) entry->refresh();
    }
    // Three kinds of key end here without a reward: an empty one, the menu's "Video_Reward", and
    // one that names no tool. The lookup goes through the tools alone, so this probe rewards no
    // decoration.
    void finishVideoWatch(const std::string& key) override {
        if (key.empty() || key == "Video_Reward") return;
        Props* prop = ItemList::getInstance()->getPropsByKey(key);
        if (!prop) return;
        // Counted after the early returns, so rewards tells how many watched videos really
        // belonged to a tool. The tests rely on that to show that the menu's video adds nothing.
        ++rewards;
        Permission::getInstance()->setVideoUnlock(prop->getKey());
        // The picture and the message id are taken out now because the pop-up is built half a
        // second later; the lambda holds copies and does not need the record again. A tool with no
        // picture gives an empty path, where indexing the empty list would be undefined.
        const std::string picture = prop->getPic().empty() ? std::string() : prop->getPic()[0];
        const int tip = prop->getMsgId();
        delayExecute(this, 0.5f, [this, picture, tip] {
            // Closing the pop-up refreshes the entries once more. A reward that could not be
            // created is skipped by the null check on the next line.
            BuySuccessForm* reward = BuySuccessForm::create(
                picture, 0, 1.0f, tip, [this](BuySuccessForm*) { refresh(nullptr); }, 0);
            if (reward) reward->show();
        });
    }
    std::vector<ListItemNode*> entries;
    int rewards = 0;

  private:
    // The id is a parameter so that a second probe can stand in for another window, as the menu
    // does in the watched-video test. Both registrations made here have their counterpart in the
    // destructor.
    explicit StationProbe(int id) : Form(static_cast<WINDOW_ID>(id)) {
        addVideoListener();
        e2d::Notifications::instance().addObserver(this, "ENotify_Refresh",
                                                   [this](e2d::Object* o) { refresh(o); });
    }
};

enum class Badge { None, Coin, Video };

class ListItemNodeTest : public DialogStage {
  protected:
    // A failed assertion here is fatal to the set-up, so gtest skips the test body and no test
    // runs with a null station.
    void SetUp() override {
        station = StationProbe::create();
        ASSERT_NE(station, nullptr);
        stage()->addChild(station);
    }
    // Puts the entry both under the station, which draws it and gives it touches, and into the
    // station's list, which refreshes it. Touches are switched on here, so a test that wants them
    // off has to clear the flag afterwards. The check is an EXPECT with a null return because
    // gtest's ASSERT macros work only in functions returning void.
    ListItemNode* addEntry(EItemType type, int id, Vec2 at = Vec2(480, 320), e2d::Size cell = kCell) {
        ListItemNode* entry = ListItemNode::create(station, type, id, cell);
        EXPECT_NE(entry, nullptr);
        if (!entry) return nullptr;
        entry->setPosition(at);
        entry->ItemTouchEnabled = true;
        station->addChild(entry);
        station->entries.push_back(entry);
        return entry;
    }
    // Reads the lock state from what the player would see, the visibility of the two lock
    // pictures, and not from the entry's own flags. Should both be visible, the expectation fails
    // and Coin is returned.
    static Badge badge(const ListItemNode* entry) {
        const bool coin = HeadlessHost::findIn(entry, "Img_Lock_Coin")->isVisible();
        const bool video = HeadlessHost::findIn(entry, "Img_Lock_Vedio")->isVisible();
        EXPECT_FALSE(coin && video) << "one badge at most";
        return coin ? Badge::Coin : video ? Badge::Video : Badge::None;
    }
    // Sets both answers that the lock rule asks for. A video lock needs both to be true to stay a
    // video lock. Call it before the entry is created, refreshed or tapped, since each of these
    // applies the rule with the answers of that moment.
    static void setDevice(bool network, bool video) {
        shellAnswers("isNetworkAvailable", network);
        shellAnswers("canPlayVideo", video);
    }
    static void setCoins(int coins) { SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, coins); }
    // The default of -1 keeps a balance that was never saved apart from one that was spent down to
    // 0.
    static int coins() { return SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, -1); }
    // Taps are given in world coordinates, so the centre comes from the world box of the touch
    // panel and not from the entry's own position.
    static Vec2 centre(const ListItemNode* entry) {
        const e2d::Rect box = HeadlessHost::worldBox(entry->getTouchWidget());
        return Vec2(box.midX(), box.midY());
    }

    StationProbe* station = nullptr;
};

// Runs one decoration record through the combinations of lock type, device state and earlier
// unlocks. Besides the badge, it checks the two side effects of filling an entry: the lock type in
// the shared record may be changed, and the item's permission may be saved.
TEST_F(ListItemNodeTest, TheLockRule) {
    // The first fields are the input: lock type (0 free, 1 video, 2 coins), device answers and
    // earlier unlocks. The rest is the outcome, where lockTypeAfter shows whether the entry wrote
    // to the record and savedAfter whether the item now counts as unlocked for good.
    struct Case {
        const char* name;
        int lockType;
        bool network, video;
        bool unlockedForGood, unlockedByVideo;
        bool unlocked;
        Badge badge;
        int lockTypeAfter;
        bool savedAfter;
    };
    // Earlier unlocks are looked at before the device. With lock type 1 and no network, an item
    // not yet unlocked is lowered to 2 and shows the coin badge, but the same item watched in this
    // run keeps its 1 and shows no badge. Lock type 3 takes the coin badge when no video can be
    // played, yet its number stays 3.
    const Case cases[] = {
        {"free", 0, true, true, false, false, true, Badge::None, 0, true},
        {"free, offline", 0, false, false, false, false, true, Badge::None, 0, true},
        {"coins", 2, true, true, false, false, false, Badge::Coin, 2, false},
        {"coins, no video", 2, true, false, false, false, false, Badge::Coin, 2, false},
        {"coins, bought", 2, true, true, true, false, true, Badge::None, 2, true},
        {"video, ready", 1, true, true, false, false, false, Badge::Video, 1, false},
        {"video, offline", 1, false, true, false, false, false, Badge::Coin, 2, false},
        {"video, online without a video", 1, true, false, false, false, false, Badge::Coin, 2, false},
        {"video, offline, watched this run", 1, false, false, false, true, true, Badge::None, 1, false},
        {"video, ready, watched this run", 1, true, true, false, true, true, Badge::None, 1, false},
        {"video, bought", 1, false, false, true, false, true, Badge::None, 1, true},
        {"unknown lock, video ready", 3, true, true, false, false, false, Badge::None, 3, false},
        {"unknown lock, no video", 3, true, false, false, false, false, Badge::Coin, 3, false},
    };
    // This is the record the entries themselves look up, not a copy, so what the loop sets here is
    // what the next entry sees.
    Decoration* record = ItemList::getInstance()->getDecorationByID(kCoinTyre);
    ASSERT_NE(record, nullptr);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on an item of its own.
        const std::string key = "Deco_lock_case_" + std::to_string(++n);
        // Both kinds of unlock are stored under the key. With one key for the whole table, the
        // purchase in the fifth case would open every later case too; as it is, that case leaves
        // its mark on "Deco_lock_case_5" alone.
        record->setKey(key);
        record->setLockType(c.lockType);
        // The unlocks and the device answers have to be in place before addEntry, because the
        // expectations below look at the entry as it was created, with no refresh in between.
        if (c.unlockedForGood) Permission::getInstance()->unlockItemPermission(key);
        if (c.unlockedByVideo) Permission::getInstance()->setVideoUnlock(key);
        setDevice(c.network, c.video);

        ListItemNode* entry = addEntry(ITEM_TYPE_DECORATION, kCoinTyre);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->getDecoData(), record);
        EXPECT_EQ(entry->getPropData(), nullptr);
        EXPECT_EQ(entry->isUnlocked(), c.unlocked);
        EXPECT_EQ(badge(entry), c.badge);
        EXPECT_EQ(record->getLockType(), c.lockTypeAfter);
        EXPECT_EQ(Permission::getInstance()->getItemPermission(key), c.savedAfter);
        // Reads the file itself, so a value that so far exists only in the store's memory does not
        // count.
        const auto disk = e2d::Store::readDisk(host.storeFile());
        // A free item's unlock waits for the store's next flush.
        const bool onDisk = c.savedAfter && c.lockType != 0;
        // The count is tested first because at() throws for a missing key. In the case "free" the
        // permission is already true in memory while the file has no such key, so both sides are
        // false and the check passes.
        EXPECT_EQ(disk.count(key) == 1 && disk.at(key) == "bool:true", onDisk) << "on disk";
        // The entry leaves the station and the list together; otherwise a later refresh would
        // follow a dangling pointer.
        entry->removeFromParent();
        station->entries.clear();
    }
}

TEST_F(ListItemNodeTest, RefreshingAListFlushesNothing) {
    // A free tool, a bought sponge and a video gun: filled and refreshed as a station does it.
    Permission::getInstance()->unlockItemPermission(
        ItemList::getInstance()->getPropsByID(kCoinSponge)->getKey());
    // Taken after the sponge's purchase, because unlocking for good writes to disk at once and
    // would otherwise be counted. The entries are created after this line, so filling them is
    // measured as well as refreshing them.
    const unsigned flushes = e2d::Store::instance().flushCount();
    std::vector<ListItemNode*> entries = {addEntry(ITEM_TYPE_PROPS, kFreeRag, Vec2(200, 320)),
                                          addEntry(ITEM_TYPE_PROPS, kCoinSponge, Vec2(480, 320)),
                                          addEntry(ITEM_TYPE_PROPS, kVideoGun, Vec2(760, 320))};
    // Nine refreshes in all, three for each entry. A flush hidden in the refresh of a free or
    // bought item would show up in the count.
    for (int round = 0; round < 3; ++round)
        for (ListItemNode* entry : entries) entry->refresh();
    EXPECT_EQ(e2d::Store::instance().flushCount(), flushes);
    EXPECT_TRUE(entries[0]->isUnlocked());
    EXPECT_TRUE(entries[1]->isUnlocked());
    // The free tool's unlock is recorded although nothing was flushed, so the unchanged count does
    // not come from skipping the save.
    EXPECT_TRUE(Permission::getInstance()->getItemPermission(
        ItemList::getInstance()->getPropsByID(kFreeRag)->getKey()));
}

// The lowering is written into the item's record, which all entries for that item share. That is
// why it outlasts the entry that caused it and ends only when a new run loads the table.
TEST_F(ListItemNodeTest, AVideoLockLoweredToCoinsStaysSoForTheRun) {
    Decoration* tyre = ItemList::getInstance()->getDecorationByID(kVideoTyre);
    ASSERT_NE(tyre, nullptr);
    ASSERT_EQ(tyre->getLockType(), 1);
    // A video is reported as playable, yet the missing network alone is enough to lower the lock.
    setDevice(false, true);
    ListItemNode* offline = addEntry(ITEM_TYPE_DECORATION, kVideoTyre, Vec2(300, 320));
    EXPECT_EQ(badge(offline), Badge::Coin);
    EXPECT_EQ(tyre->getLockType(), 2) << "every screen now sees a coin item";

    // Back online with a video ready: still a coin item, on this entry and on a new one.
    setDevice(true, true);
    offline->refresh();
    EXPECT_EQ(badge(offline), Badge::Coin);
    ListItemNode* later = addEntry(ITEM_TYPE_DECORATION, kVideoTyre, Vec2(600, 320));
    EXPECT_EQ(badge(later), Badge::Coin);

    // A video unlock of the same key in this run takes the badge away.
    Permission::getInstance()->setVideoUnlock(tyre->getKey());
    // Setting the unlock does not touch entries already on screen; the badge changes when the
    // entry is refreshed.
    later->refresh();
    EXPECT_EQ(badge(later), Badge::None);
    EXPECT_TRUE(later->isUnlocked());

    // A new run reads the table again.
    host.restart();
    // The record is looked up again instead of using tyre, which points into the table of the run
    // that has ended.
    EXPECT_EQ(ItemList::getInstance()->getDecorationByID(kVideoTyre)->getLockType(), 1);
}

// All positions follow from the cell size. For 150 x 120 the panel and the icon sit at (75, 60),
// both lock badges at (120, 24), and each badge is 50 units wide.
TEST_F(ListItemNodeTest, TheCellLayout) {
    struct Case {
        e2d::Size cell;
    };
    // The second cell is not square, so a layout that mixed up width and height would fail there
    // even though it passes on 100 x 100.
    const Case cases[] = {{e2d::Size(100, 100)}, {e2d::Size(150, 120)}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.cell.width) + " x " + std::to_string(c.cell.height);
        ListItemNode* entry = addEntry(ITEM_TYPE_PROPS, kCoinSponge, Vec2(480, 320), c.cell);
        e2d::ui::Widget* panel = entry->getTouchWidget();
        EXPECT_EQ(panel->parent(), entry) << what;
        EXPECT_EQ(entry->childCount(), 1u) << what;
        EXPECT_EQ(entry->contentSize(), c.cell) << what;
        EXPECT_EQ(panel->contentSize(), c.cell) << what;
        EXPECT_EQ(panel->position(), Vec2(c.cell.width / 2, c.cell.height / 2)) << what;
        e2d::Node* icon = HeadlessHost::findIn(entry, "Img_Icon");
        EXPECT_EQ(icon->position(), Vec2(c.cell.width / 2, c.cell.height / 2)) << what;
        EXPECT_EQ(HeadlessHost::picturePath(icon), entry->getPropData()->getPic().at(0)) << what;
        for (const char* name : {"Img_Lock_Coin", "Img_Lock_Vedio"}) {
            e2d::Node* b = HeadlessHost::findIn(entry, name);
            EXPECT_EQ(b->position(), Vec2(0.8f * c.cell.width, 0.2f * c.cell.height)) << what << " " << name;
            // The badge is sized by its scale, so its width on screen is the scale times the
            // picture's own width. Comparing the product keeps the test independent of the
            // picture's size.
            EXPECT_FLOAT_EQ(b->scaleX() * b->contentSize().width, c.cell.width / 3) << what << " " << name;
        }
        entry->removeFromParent();
        station->entries.clear();
    }
}

// A touch becomes a drag once it has moved more than 3 units. Until then nothing is reported to
// the touch callback, not even the start: the still touch leaves phases empty and ends as a click.
TEST_F(ListItemNodeTest, ATapMovesAtMost3Units) {
    struct Case {
        const char* name;
        Vec2 move;
        int clicks;
        std::vector<int> phases;
    };
    // The limit belongs to the tap: 3 units still click, 3.1 do not. One move past the limit gives
    // both the held-back start (0) and the move itself (1), and the release adds 2.
    const Case cases[] = {
        {"still", Vec2(0, 0), 1, {}},           {"3 units", Vec2(3, 0), 1, {}},
        {"3 units across", Vec2(0, -3), 1, {}}, {"3.1 units", Vec2(3.1f, 0), 0, {0, 1, 2}},
        {"far", Vec2(40, 25), 0, {0, 1, 2}},
    };
    ListItemNode* entry = addEntry(ITEM_TYPE_PROPS, kFreeRag);
    ASSERT_TRUE(entry->isUnlocked());
    int clicks = 0;
    e2d::ui::Widget* clicked = nullptr;
    std::vector<int> phases;
    entry->ClickCallback = [&](e2d::ui::Widget* w) {
        ++clicks;
        clicked = w;
    };
    entry->setTouchCallBack([&](ListItemNode* from, int phase) {
        EXPECT_EQ(from, entry);
        phases.push_back(phase);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        phases.clear();
        const Vec2 at = centre(entry);
        host.touchBegan(at);
        host.touchMoved(Vec2(at.x + c.move.x, at.y + c.move.y));
        host.touchEnded(Vec2(at.x + c.move.x, at.y + c.move.y));
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(phases, c.phases);
        // clicked keeps the widget of an earlier case, so it says something only where a click was
        // expected.
        if (c.clicks) {
            EXPECT_EQ(clicked, entry->getTouchWidget());
        }
        // A tap switches the entry's touches off for half a second. Without this wait the next
        // case would meet the guard and record nothing.
        host.advance(0.6);
    }
}

TEST_F(ListItemNodeTest, ADragReportsEveryMoveOnce) {
    ListItemNode* entry = addEntry(ITEM_TYPE_PROPS, kFreeRag);
    std::vector<int> phases;
    entry->setTouchCallBack([&](ListItemNode*, int phase) { phases.push_back(phase); });
    const Vec2 at = centre(entry);
    host.drag(at, Vec2(at.x + 300, at.y), 4);
    // The first of the four moves reports the start and itself, so there are four 1s between the
    // single 0 and the single 2, with no move lost to the detection of the drag.
    EXPECT_EQ(phases, (std::vector<int>{0, 1, 1, 1, 1, 2}));
}

// A locked entry keeps its drag to itself, and a release far from the start must not count as the
// tap that would open the unlock dialog.
TEST_F(ListItemNodeTest, ALockedEntryNeverDrags) {
    setCoins(0);
    ListItemNode* entry = addEntry(ITEM_TYPE_PROPS, kCoinSponge);
    ASSERT_FALSE(entry->isUnlocked());
    int reports = 0;
    entry->setTouchCallBack([&](ListItemNode*, int) { ++reports; });
    const Vec2 at = centre(entry);
    host.drag(at, Vec2(at.x + 300, at.y + 100), 5);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(form(WINDOW_ID_UNLOCK_ITEM), nullptr) << "released far away: no tap";
}

// The guard works by turning off touch on the entry's panel and turning it on again after 0.5 s.
// The tap made just before that time is lost and does not lengthen the wait, since one more frame
// is enough to open the entry again.
TEST_F(ListItemNodeTest, ASecondTapWithinHalfASecondIsIgnored) {
    ListItemNode* entry = addEntry(ITEM_TYPE_PROPS, kFreeRag);
    int clicks = 0;
    entry->ClickCallback = [&](e2d::ui::Widget*) { ++clicks; };
    host.tap(centre(entry));
    EXPECT_FALSE(entry->getTouchWidget()->isTouchEnabled());
    advanceJustBefore(0.5);
    host.tap(centre(entry));
    EXPECT_EQ(clicks, 1);
    host.step();
    EXPECT_TRUE(entry->getTouchWidget()->isTouchEnabled());
    host.tap(centre(entry));
    EXPECT_EQ(clicks, 2);
}

TEST_F(ListItemNodeTest, WithTouchesOffNothingHappens) {
    setCoins(0);
    ListItemNode* free = addEntry(ITEM_TYPE_PROPS, kFreeRag, Vec2(300, 320));
    ListItemNode* locked = addEntry(ITEM_TYPE_PROPS, kCoinSponge, Vec2(600, 320));
    int reports = 0;
    // Both callbacks feed one counter on a free and a locked entry, so a single zero at the end
    // covers clicks and drags on either.
    for (ListItemNode* entry : {free, locked}) {
        entry->ItemTouchEnabled = false;
        entry->ClickCallback = [&](e2d::ui::Widget*) { ++reports; };
        entry->setTouchCallBack([&](ListItemNode*, int) { ++reports; });
    }
    const int sounds = effectsPlayed(kClickSound);
    host.tap(centre(free));
    host.drag(centre(free), Vec2(100, 100), 3);
    host.tap(centre(locked));
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(effectsPlayed(kClickSound), sounds) << "not even the click sound";
    EXPECT_EQ(form(WINDOW_ID_UNLOCK_ITEM), nullptr);
    // The panel itself still takes touches; ItemTouchEnabled is a separate flag, and a touch it
    // turns away must not start the half-second guard.
    EXPECT_TRUE(free->getTouchWidget()->isTouchEnabled()) << "no tap guard either";
}

TEST_F(ListItemNodeTest, ATouchPlaysTheClickSound) {
    ListItemNode* entry = addEntry(ITEM_TYPE_PROPS, kFreeRag);
    const int sounds = effectsPlayed(kClickSound);
    host.touchBegan(centre(entry));
    // Checked before the release, so the sound is tied to the finger going down and not to the
    // finished click.
    EXPECT_EQ(effectsPlayed(kClickSound), sounds + 1);
    host.touchEnded(centre(entry));
}

// Paying and telling the list are two steps. The unlock button takes the coins and saves the
// permission, while the entry keeps its badge until OK posts "ENotify_Refresh" and the station
// refreshes its entries.
TEST_F(ListItemNodeTest, ACoinLockedDecorationIsUnlockedThroughTheCoinDialog) {
    const Decoration* tyre = ItemList::getInstance()->getDecorationByID(kCoinTyre);
    ASSERT_NE(tyre, nullptr);
    // Exactly the price, so the balance must end at 0 and a wrong amount taken would show.
    setCoins(tyre->getCoin());
    ListItemNode* entry = addEntry(ITEM_TYPE_DECORATION, kCoinTyre);
    int clicks = 0;
    entry->ClickCallback = [&](e2d::ui::Widget*) { ++clicks; };
    ASSERT_EQ(badge(entry), Badge::Coin);

    host.tap(centre(entry));
    EXPECT_EQ(clicks, 0) << "a locked entry does not choose";
    auto* dialog = dynamic_cast<UnlockItemForm*>(form(WINDOW_ID_UNLOCK_ITEM));
    ASSERT_NE(dialog, nullptr) << "the coin-unlock dialog opens";
    EXPECT_EQ(dialog->getItemCategory(), ITEM_TYPE_DECORATION);
    EXPECT_EQ(dialog->getItemId(), kCoinTyre);
    EXPECT_EQ(dialog->getItemType(), tyre->getType());
    host.advance(0.4);
    ASSERT_TRUE(host.tap("Img_Unlock_Item"));
    EXPECT_TRUE(Permission::getInstance()->getItemPermission(tyre->getKey()));
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(badge(entry), Badge::Coin) << "the list hears of it on OK";

    host.advance(0.4);
    // Earlier posts are dropped so that the count of 1 below belongs to the OK button alone.
    e2d::Notifications::instance().clearPosts();
    ASSERT_TRUE(host.tap("Btn_Ok"));
    EXPECT_EQ(posts("ENotify_Refresh"), 1);
    EXPECT_EQ(badge(entry), Badge::None);
    EXPECT_TRUE(entry->isUnlocked());
    host.advance(0.5);
    host.tap(centre(entry));
    EXPECT_EQ(clicks, 1) << "now it chooses";

    // For good: after a restart the coins are still gone and the entry is still open.
    const auto disk = e2d::Store::readDisk(host.storeFile());
    EXPECT_EQ(disk.at("SAVE_ID_INT_COIN"), "int:0");
    EXPECT_EQ(disk.at(tyre->getKey()), "bool:true");
    // The old station and entry belong to the run that ended, so a new station is built before an
    // entry is added again.
    host.restart();
    EXPECT_EQ(coins(), 0);
    station = StationProbe::create();
    stage()->addChild(station);
    EXPECT_EQ(badge(addEntry(ITEM_TYPE_DECORATION, kCoinTyre)), Badge::None);
}

TEST_F(ListItemNodeTest, ACoinLockedToolOpensTheDialogWithItsKind) {
    ListItemNode* entry = addEntry(ITEM_TYPE_PROPS, kCoinSponge);
    host.tap(centre(entry));
    auto* dialog = dynamic_cast<UnlockItemForm*>(form(WINDOW_ID_UNLOCK_ITEM));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getItemCategory(), ITEM_TYPE_PROPS);
    EXPECT_EQ(dialog->getItemId(), kCoinSponge);
    // For a tool the dialog's type is the tool's kind from getPType(), where the decoration test
    // compares it with getType().
    EXPECT_EQ(dialog->getItemType(), entry->getPropData()->getPType());
}

// Follows one video from the tap to the reward: the alert box, the shell's playback, the finish
// notification, the unlock for the run, and the pop-up half a second later.
TEST_F(ListItemNodeTest, AVideoLockedToolIsUnlockedForTheRunByAWatchedVideo) {
    setDevice(true, true);
    ListItemNode* entry = addEntry(ITEM_TYPE_PROPS, kVideoGun);
    const std::string key = entry->getPropData()->getKey();
    ASSERT_EQ(badge(entry), Badge::Video);

    host.tap(centre(entry));
    EXPECT_EQ(form(WINDOW_ID_UNLOCK_ITEM), nullptr);
    ASSERT_NE(form(WINDOW_ID_ALERT), nullptr) << "the watch-video box";
    EXPECT_EQ(HeadlessHost::text(HeadlessHost::findIn(host.find("Panel_Video"), "Label_Content")),
              message(AlertDialog::kWatchVideoMessage));
    // The station holds the key of the item the video is for. finishVideoWatch finds the tool by
    // this key, so a wrong one would end without a reward.
    EXPECT_EQ(station->getVideoKey(), key);
    host.advance(0.4);
    ASSERT_TRUE(host.tap("Btn_Video"));
    host.advance(0.3);
    EXPECT_EQ(shellCalls("playRewardVideo"), 1) << "the shell plays";
    EXPECT_EQ(badge(entry), Badge::Video) << "nothing before the shell says it was watched";

    // Stops as soon as the notification has been posted, so the half second before the pop-up can
    // be measured from here.
    ASSERT_TRUE(host.runUntil([] { return posts("ENotify_Finish_WatchVideo") == 1; }, 1.6));
    EXPECT_EQ(station->rewards, 1);
    EXPECT_TRUE(Permission::getInstance()->isVideoUnlock(key));
    EXPECT_FALSE(Permission::getInstance()->getItemPermission(key)) << "for this run only";
    EXPECT_EQ(badge(entry), Badge::None);
    EXPECT_TRUE(entry->isUnlocked());
    // The video was ready all the way through, so the lock was never lowered: the badge went
    // because of the unlock, not because the record changed.
    EXPECT_EQ(entry->getPropData()->getLockType(), 1);

    // The pop-up must be absent just short of 0.5 s and present one frame later, which pins the
    // delay from both sides.
    advanceJustBefore(0.5);
    EXPECT_EQ(form(WINDOW_ID_BUY_SUCCESS), nullptr);
    host.step();
    ASSERT_NE(form(WINDOW_ID_BUY_SUCCESS), nullptr) << "the reward pop-up";
    EXPECT_EQ(host.picturePath(HeadlessHost::findIn(form(WINDOW_ID_BUY_SUCCESS), "Img_Icon")),
              entry->getPropData()->getPic().at(0));
    host.advance(0.4);
    ASSERT_TRUE(host.tap("Btn_Ok"));
    host.advance(0.5);
    EXPECT_EQ(form(WINDOW_ID_BUY_SUCCESS), nullptr);

    // A second video, requested by the menu: nothing more for the station.
    StationProbe* menu = StationProbe::create(WINDOW_ID_NAV_MENU);
    stage()->addChild(menu, 3);
    // finishVideoWatch returns on this key before it counts or unlocks anything, so neither probe
    // gives a reward for it.
    menu->showRewardVideo("Video_Reward");
    host.advance(2.5);
    // The posts were not cleared after the first video, so 2 means one for each video.
    EXPECT_EQ(posts("ENotify_Finish_WatchVideo"), 2);
    EXPECT_EQ(station->rewards, 1);
    EXPECT_EQ(form(WINDOW_ID_BUY_SUCCESS), nullptr) << "the reward pop-up showed once";

    // A new run has forgotten the video.
    host.restart();
    // Said again for the new run, because without a network and a ready video the new entry would
    // be lowered to coins and show the wrong badge.
    setDevice(true, true);
    station = StationProbe::create();
    stage()->addChild(station);
    EXPECT_EQ(badge(addEntry(ITEM_TYPE_PROPS, kVideoGun)), Badge::Video);
}

// The lock rule is applied again at the tap, not only when the entry is filled. The entry still
// shows the video badge when the video goes away, yet the tap lowers the lock from 1 to 2 and
// opens the coin dialog instead of the alert box.
TEST_F(ListItemNodeTest, AVideoToolWhoseVideoIsGoneByTheTapOffersCoins) {
    setDevice(true, true);
    ListItemNode* entry = addEntry(ITEM_TYPE_PROPS, kVideoGun);
    ASSERT_EQ(badge(entry), Badge::Video);
    setDevice(true, false);
    host.tap(centre(entry));
    EXPECT_NE(form(WINDOW_ID_UNLOCK_ITEM), nullptr);
    EXPECT_EQ(form(WINDOW_ID_ALERT), nullptr);
    EXPECT_EQ(entry->getPropData()->getLockType(), 2);
}

// An unknown id still gives an entry, only without a record. Code that reads getDecoData()
// therefore has to expect null.
TEST_F(ListItemNodeTest, AnIdWithoutRecordShowsNothingAndTakesNoTap) {
    ListItemNode* entry = addEntry(ITEM_TYPE_DECORATION, 999);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getDecoData(), nullptr);
    EXPECT_EQ(badge(entry), Badge::None);
    int clicks = 0;
    entry->ClickCallback = [&](e2d::ui::Widget*) { ++clicks; };
    host.tap(centre(entry));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(form(WINDOW_ID_UNLOCK_ITEM), nullptr);
}

TEST_F(ListItemNodeTest, ACopyIsAnEntryOfItsOwn) {
    ListItemNode* entry = addEntry(ITEM_TYPE_PROPS, kCoinSponge);
    auto* copy = dynamic_cast<ListItemNode*>(entry->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPropData(), entry->getPropData());
    EXPECT_TRUE(copy->ItemTouchEnabled);
    // A copy that took over the original's panel next to one of its own would have two children
    // here.
    EXPECT_EQ(copy->childCount(), 1u);
    EXPECT_NE(copy->getTouchWidget(), entry->getTouchWidget());
    EXPECT_EQ(badge(copy), Badge::Coin);
}

}  // namespace
}  // namespace dialogtest
