#pragma once
// The two drag-tool stations as a child reaches and plays them: the first car of the hall made to
// ask for the station, a tap on the station, and then a finger on the tool that moves it so its
// working end lies over the dust, the smudges or the damage.

#include <string>
#include <vector>

#include "core/SaveManage.h"
#include "data/Demand.h"
#include "engine/particles/ParticleEmitter.h"
#include "stations/InsideCleanForm.h"
#include "stations/OutsideMaintainForm.h"
#include "stations/tests/StationStage.h"

namespace stationtest {

// The first car of the hall asks for that station alone (the table's count is the station's id).
inline void firstCarAsksFor(int moduleId) {
    if (Demand* first = ItemList::getInstance()->getDemandByID(0)) first->setModules({moduleId});
}

// A device past the first-time guide with the hints of both drag-tool stations still to come.
inline BootOptions dragDevice() {
    BootOptions options = device();
    options.presetBool("SAVE_ID_BOOL_IS_MODULE_GUID2", true);
    options.presetBool("SAVE_ID_BOOL_IS_MODULE_GUID3", true);
    return options;
}

template <class T>
T* stationOf(int window) {
    return dynamic_cast<T*>(UIManager::getInstance()->findForm(window));
}

inline InsideCleanForm* inside() {
    return stationOf<InsideCleanForm>(WINDOW_ID_INSIDE_CLEAN);
}
inline OutsideMaintainForm* outside() {
    return stationOf<OutsideMaintainForm>(WINDOW_ID_OUTSIDE_MAINTAIN);
}

// Sparkles now on the station (each removes itself about a second later).
inline int sparklesOn(const e2d::Node* station) {
    int n = 0;
    for (const e2d::Node* child : station->children())
        if (auto* effect = dynamic_cast<const e2d::ParticleEmitter*>(child))
            if (effect->file() == StationForm::kSparkleStar) ++n;
    return n;
}

// A finger that holds a station's drag tool.
class ToolHand {
  public:
    explicit ToolHand(HeadlessHost& host) : host_(host) {}

    // The finger down on the middle of the tool's collision panel.
    void grab(StationForm* station, int id = 0) {
        station_ = station;
        id_ = id;
        const e2d::Rect grip = HeadlessHost::worldBox(station->tool()->getCollisionWidget());
        finger_ = Vec2(grip.midX(), grip.midY());
        toCollision_ = finger_ - HeadlessHost::worldPosition(station->tool());
        host_.touchBegan(finger_, id_);
        host_.step();
    }
    // The finger where the middle of the collision panel lies on the point.
    void moveTo(Vec2 point) {
        finger_ = point - toCollision_ - Vec2(StationForm::kToolGripX, StationForm::kToolGripY);
        host_.touchMoved(finger_, id_);
        host_.step();
    }
    // Small moves over the point, one a frame.
    void scrub(Vec2 point, int frames) {
        for (int i = 0; i < frames; ++i) moveTo(point + Vec2(i % 2 == 0 ? 2.0f : -2.0f, 0));
    }
    // Moves over the object until it is gone (hidden), at most the seconds given.
    bool rubAway(e2d::Node* object, double seconds) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames && HeadlessHost::isEffectivelyVisible(object); ++i)
            scrub(HeadlessHost::worldPosition(object), 1);
        return !HeadlessHost::isEffectivelyVisible(object);
    }
    void release() {
        host_.touchEnded(finger_, id_);
        host_.step();
    }
    Vec2 finger() const { return finger_; }

  private:
    HeadlessHost& host_;
    StationForm* station_ = nullptr;
    int id_ = 0;
    Vec2 finger_;
    Vec2 toCollision_;
};

// One device in the hall, its first car asking for the station of moduleId.
class DragToolDevice : public Washer {
  public:
    explicit DragToolDevice(BootOptions options = dragDevice()) : Washer(std::move(options)), hand(host) {}

    // From the hall to the station of module k (window 7 + k): the car's drive, its picture and
    // the loading screen.
    template <class T>
    T* enter(int k) {
        const int window = WINDOW_ID_HALL + k;
        EXPECT_EQ(Player::getInstance()->CurrentModule->getWinID(), window);
        tapStation(k);
        EXPECT_TRUE(waitFor("ENotify_ArrivedModule", 10));
        EXPECT_TRUE(host.runUntil([&] { return stationOf<T>(window) != nullptr; }, 6));
        return stationOf<T>(window);
    }

    // Every phase of the interior: the dust, the trash into the bin, the smudges.
    void cleanInside(InsideCleanForm* station) {
        host.advance(InsideCleanForm::kToolInDelay + StationForm::kToolHomeTime + 0.05);
        hand.grab(station);
        for (e2d::Node* cloud : station->dustClouds()) EXPECT_TRUE(hand.rubAway(cloud, 4));
        hand.moveTo(hand.finger() + Vec2(-3, 0));
        hand.release();
        // The duster leaves, the bin comes, and 0.5 s later the trash can be picked up.
        host.advance(0.8 + InsideCleanForm::kToolInDelay + 0.05);
        binAll(station);
        // The bin leaves, the rag comes.
        host.advance(InsideCleanForm::kIntoBinTime + InsideCleanForm::kToolInDelay + 0.05);
        hand.grab(station);
        for (e2d::Node* smudge : station->smudges()) EXPECT_TRUE(hand.rubAway(smudge, 10));
        hand.moveTo(hand.finger() + Vec2(-3, 0));
        hand.release();
        host.advance(0.85);
    }
    // Each trash item dragged onto the bin.
    void binAll(InsideCleanForm* station) {
        const Vec2 bin = centre(station->tool()->getCollisionWidget());
        for (e2d::ui::Widget* item : station->trashItems()) {
            if (item->tag() < 1) continue;
            host.drag(centre(item), bin - Vec2(StationForm::kToolGripX, StationForm::kToolGripY), 12);
            host.advance(InsideCleanForm::kIntoBinTime + 0.05);
        }
    }
    // Every damage type in turn, each spot rubbed away.
    void repairOutside(OutsideMaintainForm* station) {
        for (int phase = 1; phase <= OutsideMaintainForm::kPhases; ++phase) {
            host.advance(StationForm::kToolHomeTime + 0.05);
            EXPECT_EQ(station->phase(), phase);
            hand.grab(station);
            for (e2d::Node* spot : station->carPicture()->getHurtByType(phase))
                EXPECT_TRUE(hand.rubAway(spot, 4));
            hand.moveTo(hand.finger() + Vec2(-3, 0));
            hand.release();
            host.advance(0.85);
        }
    }
    // Next, the bill's OK, and the hall again; the coins the bill paid.
    int payTheBill() {
        const int coins = SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0);
        EXPECT_TRUE(host.tap("Btn_Next"));
        host.advance(1.1);
        EXPECT_TRUE(host.tap("Btn_Ok"));
        host.advance(0.6);
        return SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0) - coins;
    }

    ToolHand hand;
};

// A test on one such device, in the hall with the first car waiting; beforeTheGame runs on the
// title, before the game reads its tables.
class DragToolStage : public ::testing::Test, public DragToolDevice {
  protected:
    void SetUp() override {
        beforeTheGame();
        reachHall();
    }
    virtual void beforeTheGame() = 0;
};

}  // namespace stationtest
