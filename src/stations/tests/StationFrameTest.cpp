// What every station shares, seen through the washing station and a small drag-tool station: the
// guide flag that only Next clears, the texture release after a station closes, the intro scroll
// of lists of 3 and 4 entries with their arrows, a hint that an early touch cancels, the answer to
// a watched video, marking services, and the drag tool's phases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GTools.h"
#include "core/NotifyNames.h"
#include "core/Permission.h"
#include "core/SaveManage.h"
#include "core/SoundManage.h"
#include "data/ServiceItem.h"
#include "engine/actions/Actions.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/scene/Scheduler.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/Panel.h"
#include "stations/CheckOutForm.h"
#include "stations/tests/StationStage.h"
#include "ui/AlertDialog.h"
#include "ui/BuySuccessForm.h"

namespace stationtest {
namespace {

// The release tests look this picture up in the texture cache: it is there while a washing station
// is open and has to be gone once the release has run.
constexpr const char* kStationPicture = "imgs/spray/spray_bg.png";

// The default of false stands in for a missing key, so a true result comes from a stored value;
// device() presets the flag to true.
bool guideFlag() {
    return SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_MODULE_GUID1, false);
}

// With no guide form open, overlay() is null and the hand counts as not shown, so tests can ask at
// any moment.
bool handShown() {
    return overlay() && HeadlessHost::isEffectivelyVisible(overlay()->hand());
}

// SetUp has already played the game to the hall with the first car waiting, so a test here starts
// with enterWashing(). A test that needs its own presets, or one device per case, builds a Washer
// in a plain TEST instead.
class StationFrameTest : public StationStage {};

// --- the guide flag and the end of a station ----------------------------------------------------

TEST_F(StationFrameTest, LeavingThroughTheLeaveDialogKeepsTheGuideFlagAndPaysNothing) {
    enterWashing();
    waitForTheList();
    sprayAll();
    // Phase 2 shows that the first step is finished. Without it, the last check would have no
    // marked service to look at.
    ASSERT_EQ(spray()->phase(), 2);
    const int coins = SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0);
    // The log of posts runs from the start of the game and already holds the post of the car's
    // arrival, so later checks compare with this count and not with zero.
    const int ready = posts("ENotify_ReadyForEnter");

    host.pressBack();
    host.advance(0.6);
    ASSERT_TRUE(host.tap("Btn_Yes"));
    ASSERT_TRUE(host.runUntil([&] { return scene->getCurrentForm() == WINDOW_ID_HALL; }, 2));
    host.step();
    EXPECT_EQ(spray(), nullptr) << "the station is gone";
    EXPECT_TRUE(guideFlag()) << "only Next clears it";
    // This reads the store's file rather than the value in memory, so it also shows that the flag
    // on disk is still true. Entries are text with their type in front.
    EXPECT_EQ(e2d::Store::readDisk(host.storeFile()).at("SAVE_ID_BOOL_IS_MODULE_GUID1"), "bool:true");
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0), coins);
    EXPECT_EQ(posts("ENotify_ReadyForEnter"), ready + 1);
    EXPECT_TRUE(ItemList::getInstance()->getServiceItemByID(1)->getIsFinish())
        << "a marked service stays marked";
}

TEST_F(StationFrameTest, TheBackKeyJustAfterNextLeavesTheStationToItsBillWhichPaysOnce) {
    enterWashing();
    waitForTheList();
    sprayAll();
    wipeAll();
    polishAll();
    ASSERT_TRUE(spray()->isPolishDone());
    host.advance(0.3);
    const int coins = SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0);
    const int ready = posts(Notify::kReadyForEnter);

    // Next, and the back key while the bill is on its way; a leave dialog, if one came, answered Yes
    // at once.
    ASSERT_TRUE(host.tap("Btn_Next"));
    // The key has to fall between the tap on Next and the opening of the bill; a longer wait here
    // would test the back key on the open bill instead.
    host.advance(0.2);
    host.pressBack();
    // If no dialog comes, runUntil gives up after 0.6 s and nothing is tapped. If one does come,
    // it is confirmed at once, so a wrongly offered leave would really take the station away and
    // fail the checks below.
    if (host.runUntil([&] { return host.isEffectivelyVisible("Btn_Yes"); }, 0.6)) host.tap("Btn_Yes");
    host.advance(1.0);
    auto* bill = dynamic_cast<CheckOutForm*>(UIManager::getInstance()->findForm(WINDOW_ID_CHECK_OUT));
    ASSERT_NE(bill, nullptr) << "the bill is open";
    EXPECT_EQ(scene->getCurrentForm(), WINDOW_ID_SPRAY) << "over its station, which nothing took away";
    EXPECT_NE(spray(), nullptr);
    EXPECT_FALSE(host.isEffectivelyVisible("Btn_Yes")) << "no leave dialog";
    EXPECT_EQ(posts(Notify::kReadyForEnter), ready) << "the car was not sent back to wait";

    // Counted with the bill already open, so the one further post expected below belongs to the
    // tap on Ok.
    const int finished = posts(Notify::kFinishServices);
    ASSERT_TRUE(host.tap("Btn_Ok"));
    // The total is read from the bill before the next 0.6 s pass, because the hall takes over in
    // that time and the pointer should not be used after that.
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0), coins + bill->getTotalCoins());
    host.advance(0.6);
    EXPECT_EQ(scene->getCurrentForm(), WINDOW_ID_HALL);
    EXPECT_EQ(posts(Notify::kFinishServices), finished + 1) << "paid once, the car moves on";
    EXPECT_EQ(posts(Notify::kReadyForEnter), ready);
}

TEST_F(StationFrameTest, TheStationsTexturesGoTwoHundredthsOfASecondAfterItCloses) {
    enterWashing();
    waitForTheList();
    e2d::TextureCache& cache = e2d::TextureCache::instance();
    ASSERT_TRUE(cache.contains(kStationPicture));
    scene->showWinForm(WINDOW_ID_HALL);
    e2d::Scheduler& scheduler = e2d::Engine::instance().scheduler();
    // The release is already scheduled when showWinForm returns, before a frame has run. The two
    // steps below then bracket its delay: one frame is about 0.017 s, short of 0.02 s, and two are
    // about 0.033 s.
    EXPECT_EQ(scheduler.count("SCHEDULE_CLEAR"), 1u);
    host.step();  // 1/60 s
    EXPECT_TRUE(cache.contains(kStationPicture));
    host.step();  // past 0.02 s
    EXPECT_FALSE(cache.contains(kStationPicture));
    EXPECT_TRUE(cache.contains("imgs/hall/ui_hall_bg.png")) << "the hall's pictures are still shown";
    EXPECT_EQ(scheduler.count("SCHEDULE_CLEAR"), 0u);
}

TEST_F(StationFrameTest, TwoStationsClosedInOneFrameReleaseOnce) {
    e2d::Ref<SprayForm> first(SprayForm::create());
    e2d::Ref<SprayForm> second(SprayForm::create());
    ASSERT_TRUE(first && second);
    // Resetting the Ref gives up the test's hold, but the station lives on until the frame ends,
    // so both stations close within the same step.
    first.reset();
    second.reset();
    host.step();  // both go at the end of the frame
    e2d::Scheduler& scheduler = e2d::Engine::instance().scheduler();
    // Both closings share one schedule key, so the second must not add a timer of its own.
    EXPECT_EQ(scheduler.count("SCHEDULE_CLEAR"), 1u);
    host.advance(0.05);
    EXPECT_EQ(scheduler.count("SCHEDULE_CLEAR"), 0u);
    EXPECT_FALSE(e2d::TextureCache::instance().contains(kStationPicture));
}

// --- the list --------------------------------------------------------------------------------

TEST(StationListTest, OnlyAListOfMoreThanThreeEntriesScrollsByHandOnceTheIntroScrollEnds) {
    const struct {
        const char* what;
        bool dropFourthGun;
        std::size_t entries;
        bool scrollable;
    } cases[] = {{"three guns", true, 3, false}, {"four guns", false, 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Washer w;
        // Another type takes prop 5 out of the washing list, leaving three entries. It has to
        // happen before the station builds its list, and after the Washer exists. The second case
        // expects four entries again, so the change must not outlive this case's device.
        if (c.dropFourthGun) prop(5)->setPType(9);
        w.reachHall();
        w.enterWashing();
        SprayForm* station = w.spray();
        ASSERT_NE(station, nullptr);
        ASSERT_EQ(station->entries().size(), c.entries);
        // The intro scroll: untouchable list, arrows hidden, from the bottom to the top in 67 frames.
        EXPECT_FALSE(station->choiceList()->isTouchEnabled());
        EXPECT_FALSE(station->arrowUp()->isVisible());
        EXPECT_FALSE(station->arrowDown()->isVisible());
        // The result is not checked here; the next line fails if the scroll did not reach the top.
        // 67 frames take about 1.1 s, so 2 s leave room.
        w.host.runUntil([&] { return station->scrollPercent() <= 0; }, 2);
        EXPECT_FLOAT_EQ(station->choiceList()->scrollPercent(), 0);
        EXPECT_EQ(station->choiceList()->isTouchEnabled(), c.scrollable);
        EXPECT_FALSE(station->arrowUp()->isVisible());
        // At the top there is nothing above, so the upper arrow stays hidden in both cases; the
        // lower one shows just when a fourth entry lies below.
        EXPECT_EQ(station->arrowDown()->isVisible(), c.scrollable);
        if (!c.scrollable) continue;
        // A drag up past the bottom end: the upper arrow says there is more above.
        const e2d::Rect box = HeadlessHost::worldBox(station->choiceList());
        // Two units inside the right edge, the touch lands on the list beside its entries, so the
        // drag scrolls instead of pulling a tool out.
        const Vec2 space(box.maxX() - 2, box.midY());
        w.host.drag(space, space + Vec2(0, 300), 10);
        EXPECT_TRUE(station->arrowUp()->isVisible());
        EXPECT_FALSE(station->arrowDown()->isVisible());
    }
}

TEST_F(StationFrameTest, WashingToolsCanBeDraggedOutWhileTheListStillScrolls) {
    enterWashing();
    // About 18 of the scroll's 67 frames. The check that follows makes sure the list is still
    // moving; otherwise the test would pass without trying the case it is for.
    host.advance(0.3);
    ASSERT_GT(spray()->scrollPercent(), 0);
    grab(entryOf(2));
    EXPECT_TRUE(spray()->tool()->isVisible());
    EXPECT_EQ(spray()->tool()->getData(), prop(2));
    release();
}

// --- the hint --------------------------------------------------------------------------------

TEST(StationHintTest, TheHintAfterTheIntroScrollComesOnlyWithTheFlagAndNotAfterAnEarlyTouch) {
    const struct {
        const char* what;
        bool flag;
        bool touchEarly;
        bool hint;
    } cases[] = {{"no touch", true, false, true},
                 {"a tool taken within 0.1 s", true, true, false},
                 {"flag cleared", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag is preset before the game boots, so the station finds it in the store as it
        // opens.
        Washer w(device().presetBool("SAVE_ID_BOOL_IS_MODULE_GUID1", c.flag));
        w.reachHall();
        w.enterWashing();
        SprayForm* station = w.spray();
        ASSERT_NE(station, nullptr);
        w.host.runUntil([&] { return station->scrollPercent() <= 0; }, 2);
        EXPECT_EQ(station->isGuidePending(), c.flag) << "the hint waits 0.1 s";
        EXPECT_FALSE(handShown());
        if (c.touchEarly) {
            // grab() runs two frames, about 0.03 s, so the touch falls inside the hint's 0.1 s
            // wait.
            w.grab(w.entryOf(2));
            EXPECT_FALSE(station->isGuidePending());
        }
        // Long enough for the 0.1 s to run out even when no touch used up part of it. The finger
        // stays down until the hand has been checked.
        w.host.advance(0.15);
        EXPECT_EQ(handShown(), c.hint);
        if (c.touchEarly) w.release();
    }
}

// --- rewarded videos ---------------------------------------------------------------------------

TEST_F(StationFrameTest, AWatchedVideoUnlocksItsToolAndShowsItsRewardHalfASecondLater) {
    enterWashing();
    waitForTheList();
    // The same entry is asked again after the video, so the unlock has to show on the existing
    // node, not just on a rebuilt list.
    ListItemNode* turbo = entryOf(3);
    ASSERT_NE(turbo, nullptr);
    ASSERT_FALSE(turbo->isUnlocked());

    spray()->showRewardVideo("Props_gun_turbo");
    // No reward is open after 1.5 s and one is after 2 s. With half a second between report and
    // reward, the video's report therefore falls between 1 s and 1.5 s.
    host.advance(1.5);  // the shell reports the video watched
    EXPECT_TRUE(Permission::getInstance()->isVideoUnlock("Props_gun_turbo"));
    EXPECT_TRUE(turbo->isUnlocked()) << "the entry is refreshed at once";
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_BUY_SUCCESS), nullptr);
    host.advance(0.5);
    auto* reward = dynamic_cast<BuySuccessForm*>(UIManager::getInstance()->findForm(WINDOW_ID_BUY_SUCCESS));
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->iconPath(), prop(3)->getPic().front());
    EXPECT_EQ(reward->tipMessageId(), prop(3)->getMsgId());
}

TEST_F(StationFrameTest, VideoKeysThatNameNoToolOfTheStationChangeNothing) {
    enterWashing();
    waitForTheList();
    for (const char* key : {"", "Video_Reward", "No_Such_Tool"}) {
        SCOPED_TRACE(key);
        // Called directly, as if a video had just been watched, so no playback is needed for each
        // key.
        spray()->finishVideoWatch(key);
        // Longer than the half second a reward waits, so one scheduled by mistake would be open by
        // now.
        host.advance(0.6);
        EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_BUY_SUCCESS), nullptr);
        EXPECT_FALSE(Permission::getInstance()->isVideoUnlock(key));
    }
    EXPECT_FALSE(entryOf(3)->isUnlocked());
}

// --- services ----------------------------------------------------------------------------------

TEST_F(StationFrameTest, AServiceIsMarkedOnceAndStepsTheStationDoesNotHaveMarkNothing) {
    enterWashing();
    SprayForm* station = spray();
    Player* player = Player::getInstance();
    station->finishService(1);
    // The repeated call must not add the service to ServicesDone a second time.
    station->finishService(1);
    ASSERT_EQ(player->ServicesDone.size(), 1u);
    // Steps count from 0 while the ids here start at 1, so step 1 gives id 2.
    EXPECT_EQ(player->ServicesDone.front()->getID(), 2) << "entry 1 of the washing station's services";
    EXPECT_TRUE(player->ServicesDone.front()->getIsFinish());

    // 3 is one past the last step, since spraying, wiping and polishing are 0 to 2; -1 lies below
    // the first.
    station->finishService(3);
    station->finishService(-1);
    Module* module = player->CurrentModule;
    // Step 0 exists and is not yet marked, so the missing module alone has to stop it. The module
    // is put back afterwards because the game still runs on it.
    player->CurrentModule = nullptr;
    station->finishService(0);
    player->CurrentModule = module;
    EXPECT_EQ(player->ServicesDone.size(), 1u);
}

TEST_F(StationFrameTest, TheSparkleIsTwoEffectsOverTheStationAtTheElementsPlace) {
    enterWashing();
    SprayForm* station = spray();
    e2d::Node* spot = dirt().front();
    station->showSparkle(spot);
    std::vector<e2d::ParticleEmitter*> effects;
    // Only direct children are searched. The effects hang on the station while the spot sits
    // deeper, in the car picture, so their places are compared in world coordinates.
    for (e2d::Node* child : station->children())
        if (auto* effect = dynamic_cast<e2d::ParticleEmitter*>(child)) effects.push_back(effect);
    ASSERT_EQ(effects.size(), 2u);
    for (e2d::ParticleEmitter* effect : effects) {
        EXPECT_EQ(effect->zOrder(), StationForm::kSparkleZ);
        EXPECT_NEAR(HeadlessHost::worldPosition(effect).x, HeadlessHost::worldPosition(spot).x, 0.01);
        EXPECT_NEAR(HeadlessHost::worldPosition(effect).y, HeadlessHost::worldPosition(spot).y, 0.01);
    }
}

// --- the drag tool -----------------------------------------------------------------------------

// A station of three phases over three objects, each cleaned in one short pass.
class DragStation : public StationForm {
  public:
    // init() runs after the constructor, since virtual calls made during construction would not
    // reach this class's overrides. The result is autoreleased: a caller has to hold it in a Ref
    // or add it to a parent before the frame ends.
    static DragStation* create() {
        auto* station = new DragStation();
        station->init();
        station->autorelease();
        return station;
    }
    // Plain pointers to children of the panel, valid as long as the panel keeps them.
    std::vector<e2d::Node*> objects;
    // Numbers of the phases begun through beginNextPhase. Phase 1 starts in createUI and is not
    // listed, so a full run reads 2, 3.
    std::vector<int> phasesBegun;

  protected:
    DragStation() : StationForm(WINDOW_ID_INSIDE_CLEAN) {}
    void createUI() override {
        auto* panel = e2d::ui::Panel::create();
        panel->setContentSize(e2d::Engine::instance().winSize());
        content_ = panel;
        addChild(panel);
        for (int i = 0; i < 3; ++i) {
            e2d::Node* object = e2d::Node::create();
            // The objects stand in a row at x 300, 450 and 600.
            object->setPosition(300.0f + 150.0f * static_cast<float>(i), 300);
            // Tag 1 means still to clean; the end of a pass sets it to 0.
            object->setTag(1);
            panel->addChild(object);
            objects.push_back(object);
        }
        createDragTool();
        startToolPhase(prop(10));
    }
    // Left empty so that no hint comes up during the drags.
    void onScheduleGuide() override {}
    void onTouchPropCallBack(e2d::ui::Widget* sender, e2d::ui::TouchEventType type) override {
        // The base handles the touch first, because it sets dragging_. A touch that misses the
        // tool leaves dragging_ false and starts no sound.
        StationForm::onTouchPropCallBack(sender, type);
        // A looping tool sound, as the duster's.
        if (type == e2d::ui::TouchEventType::BEGAN && dragging_)
            SoundManage::getInstance()->playSound(31, true, true);
    }
    // Each move may start a pass over an object under the tool, and then asks whether the phase is
    // over. A pass takes 0.1 s and clears the tag when it ends, so the move that starts the last
    // pass cannot finish the phase: one more move is needed after it. If every object is clean
    // already, the first move finishes the phase.
    void onToolMoved() override {
        startPassUnderTool(
            objects, true, [](e2d::Node*) { return e2d::Delay::create(0.1f); },
            [](e2d::Node* object) { object->setTag(0); });
        if (!busy_ && noneLeft(objects)) phaseComplete();
    }
    void beginNextPhase() override {
        // The number goes up before it is stored, so the list holds the phase that begins, not the
        // one that ended.
        phasesBegun.push_back(++phase_);
        startToolPhase(prop(10));
    }
};

TEST_F(StationFrameTest, TheDragToolCleansObjectByObjectAndACleanPhaseEndsAtItsFirstMove) {
    // Finished services are taken from the current module, so it is switched before the station
    // exists; the ids checked below belong to module 2.
    Player::getInstance()->CurrentModule = ItemList::getInstance()->getModuleByID(2);
    // The Ref keeps the station alive on its own, apart from the scene that holds it as a child.
    e2d::Ref<DragStation> station(DragStation::create());
    scene->addChild(station.get(), GameScene::kContentZ);
    PropNode* tool = station->tool();
    ASSERT_NE(tool, nullptr);
    // The menu's touch blocker of the car's arrival goes first.
    ASSERT_TRUE(host.runUntil([&] { return !host.isEffectivelyVisible("Panel_TouchEnabled"); }, 5));
    host.advance(0.3);
    const e2d::Size win = e2d::Engine::instance().winSize();
    ASSERT_NEAR(tool->position().x, win.width * 0.8f, 0.01) << "the tool came home";

    // A touch beside the tool grabs nothing.
    host.touchBegan(Vec2(500, 150));
    EXPECT_FALSE(station->isDragging());
    host.touchEnded(Vec2(500, 150));

    // The finger on the tool's collision panel, then over each object in turn.
    const e2d::Rect grip = GTools::getInstance()->toWorldRect(tool->getCollisionWidget());
    const Vec2 onTool(grip.midX(), grip.midY());
    // The offset from the tool's origin to the middle of its collision panel. Say it is (10, 20)
    // and an object is at (300, 300): the finger goes to (340, 230), the tool rides at (290, 280),
    // and the panel's middle lands on (300, 300).
    const Vec2 toCollision = onTool - HeadlessHost::worldPosition(tool);
    host.touchBegan(onTool);
    ASSERT_TRUE(station->isDragging());
    for (e2d::Node* object : station->objects) {
        // The tool rides up and left of the finger, so its collision panel lies over the object.
        const Vec2 finger = HeadlessHost::worldPosition(object) - toCollision - Vec2(-50, 50);
        host.touchMoved(finger);
        EXPECT_TRUE(station->isBusy());
        // 0.15 s outlasts the 0.1 s pass, so the object is clean and the station is free for the
        // next one.
        host.advance(0.15);
        EXPECT_EQ(object->tag(), 0);
        EXPECT_FALSE(station->isBusy());
    }
    // The last object is clean, but the phase waits for another move. Using 52 instead of 50 puts
    // the finger 2 units lower than before, which makes this a real move.
    host.touchMoved(HeadlessHost::worldPosition(station->objects.back()) - toCollision - Vec2(-50, 52));
    ASSERT_EQ(Player::getInstance()->ServicesDone.size(), 1u) << "phase 1 is done";
    EXPECT_EQ(Player::getInstance()->ServicesDone.front()->getID(), 4);
    EXPECT_FALSE(station->isDragging());
    EXPECT_FALSE(effectLive(31)) << "the phase's end ended the touch, and the tool's sound with it";
    host.touchEnded(onTool);
    // The tool is away for 0.3 s and 0.5 s, 0.8 s together, so phase 2 has begun by 0.85 s.
    host.advance(0.85);
    ASSERT_EQ(station->phasesBegun, std::vector<int>{2}) << "after 0.3 s and 0.5 s off the screen";

    // Phase 2 finds every object clean: the first move of the grabbed tool ends it.
    host.advance(0.3);
    // Measured again once the tool is back for the new phase, so the touch does not rely on its
    // earlier place.
    const e2d::Rect grip2 = GTools::getInstance()->toWorldRect(tool->getCollisionWidget());
    host.touchBegan(Vec2(grip2.midX(), grip2.midY()));
    ASSERT_TRUE(station->isDragging());
    // A short move is enough and need not reach an object, since no tag is left at 1.
    host.touchMoved(Vec2(grip2.midX() - 20, grip2.midY()));
    EXPECT_EQ(Player::getInstance()->ServicesDone.size(), 2u);
    host.touchEnded(Vec2(grip2.midX() - 20, grip2.midY()));
    host.advance(0.85);
    EXPECT_EQ(station->phasesBegun, (std::vector<int>{2, 3}));
    // The test added the station to the scene by hand, so it also takes it out, while the device
    // is still running.
    station->removeFromParent();
}

}  // namespace
}  // namespace stationtest
