#pragma once
// The game on a headless device, played up to the washing station the way a child gets there: the
// title's start area, the first car of the hall asking for the washing station, a tap on that
// station, the car's drive, the picture pop-up and the loading screen. Then fingers on the list,
// the tool and the car, and the readers the station tests share.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TandrelEntry.h"
#include "core/Player.h"
#include "core/SoundList.h"
#include "data/Car.h"
#include "data/ItemList.h"
#include "data/Module.h"
#include "data/Props.h"
#include "engine/audio/Audio.h"
#include "engine/base/Notifications.h"
#include "engine/scene/Engine.h"
#include "game/CarArmature.h"
#include "game/CarRender.h"
#include "game/GameScene.h"
#include "game/HallForm.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/HomeForm.h"
#include "menus/NavMenuForm.h"
#include "stations/SprayForm.h"
#include "ui/ListItemNode.h"
#include "ui/PropNode.h"
#include "ui/UIGuideForm.h"
#include "ui/UIManager.h"

namespace stationtest {

using e2d::Vec2;
using e2d::host::BootOptions;
using e2d::host::HeadlessHost;

inline e2d::host::Entry game() {
    return [] { tandrelEntry(nullptr); };
}

// A device past the first-time guide whose washing hints are still to come.
inline BootOptions device() {
    BootOptions options;
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
    // Signed in on the host's default date (4 March): no login reward over the hall.
    options.presetInt("Enum_SaveID_LoginMonth", 2);
    options.presetInt("Enum_SaveID_LoginDate", 4);
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
    options.presetBool("SAVE_ID_BOOL_IS_MODULE_GUID1", true);
    options.presetInt("SAVE_ID_INT_COIN", 100);
    return options;
}

inline int posts(const std::string& name) {
    int n = 0;
    for (const auto& p : e2d::Notifications::instance().posts())
        if (p.name == name) ++n;
    return n;
}

inline std::string soundFile(int id) {
    const Sound* sound = SoundList::getInstance()->getSoundByID(id);
    return sound ? sound->soundFile() : std::string();
}

// Effects of that sound asked for so far.
inline int effectsPlayed(int id) {
    const std::string line = "playEffect " + soundFile(id) + " ";
    int n = 0;
    for (const std::string& call : e2d::Audio::instance().calls())
        if (call.compare(0, line.size(), line) == 0) ++n;
    return n;
}

inline bool effectLive(int id) {
    for (const auto& effect : e2d::Audio::instance().liveEffects())
        if (effect.file.find(soundFile(id)) != std::string::npos) return true;
    return false;
}

inline Vec2 centre(const e2d::Node* node) {
    const e2d::Rect box = HeadlessHost::worldBox(node);
    return Vec2(box.midX(), box.midY());
}

inline UIGuideForm* overlay() {
    return dynamic_cast<UIGuideForm*>(UIManager::getInstance()->findForm(WINDOW_ID_GUIDE));
}

// One device with the game on it, played up to the hall's first waiting car; the tables of the
// tests make one per case.
class Washer {
  public:
    explicit Washer(BootOptions options = device()) : host(game(), std::move(options)) {}

    // The title's start area, then the first car waiting in the hall.
    void reachHall() {
        ASSERT_TRUE(host.launched());
        host.advance(3.0);
        ASSERT_TRUE(host.tap("Panel_2"));
        host.advance(HomeForm::kStartDelay);
        scene = dynamic_cast<GameScene*>(host.runningScene());
        ASSERT_NE(scene, nullptr);
        hall = scene->hall();
        ASSERT_NE(hall, nullptr);
        ASSERT_TRUE(waitForWaitingCar());
    }

    bool waitFor(const std::string& name, double seconds) {
        const int before = posts(name);
        return host.runUntil([&] { return posts(name) > before; }, seconds);
    }
    bool waitForWaitingCar() {
        CarArmature* before = Player::getInstance()->CurrentCar;
        const int ready = posts("ENotify_ReadyForEnter");
        return host.runUntil(
            [&] {
                CarArmature* car = Player::getInstance()->CurrentCar;
                return car && car != before && posts("ENotify_ReadyForEnter") > ready;
            },
            12);
    }
    // The tap high on station k of the hall, clear of the car's bubble.
    void tapStation(int k) {
        const e2d::Rect box = HeadlessHost::worldBox(hall->modulePanels()[static_cast<std::size_t>(k - 1)]);
        host.tap(Vec2(box.midX(), box.maxY() - 20));
    }
    // From the hall to the washing station: the car's drive, its picture and the loading screen.
    void enterWashing() {
        ASSERT_EQ(Player::getInstance()->CurrentModule->getWinID(), WINDOW_ID_SPRAY);
        tapStation(1);
        ASSERT_TRUE(waitFor("ENotify_ArrivedModule", 10));
        ASSERT_TRUE(host.runUntil([&] { return spray() != nullptr; }, 6));
    }
    // The intro scroll's 67 frames.
    void waitForTheList() { host.advance(1.2); }

    SprayForm* spray() const {
        return dynamic_cast<SprayForm*>(UIManager::getInstance()->findForm(WINDOW_ID_SPRAY));
    }
    std::vector<ListItemNode*> entries() const {
        return spray() ? spray()->entries() : std::vector<ListItemNode*>();
    }
    ListItemNode* entryOf(int propId) const {
        for (ListItemNode* entry : entries())
            if (entry->getPropData() && entry->getPropData()->getID() == propId) return entry;
        return nullptr;
    }
    std::vector<e2d::Node*> dirt() const { return spray()->carPicture()->getDirtys(); }
    e2d::Node* water(e2d::Node* spot) const { return spray()->carPicture()->getWater(spot); }

    // A finger on a list entry, moved far enough to pull the tool out.
    void grab(ListItemNode* entry) {
        ASSERT_NE(entry, nullptr);
        finger_ = centre(entry->getTouchWidget());
        host.touchBegan(finger_);
        host.step();
        finger_ = finger_ + Vec2(6, 0);
        host.touchMoved(finger_);
        host.step();
    }
    // The finger where the tool it holds sits on the point (the tool rides up and left of it).
    static Vec2 fingerFor(Vec2 toolPoint) {
        return toolPoint - Vec2(SprayForm::kToolGripX, SprayForm::kToolGripY);
    }
    void moveToolTo(Vec2 toolPoint) {
        finger_ = fingerFor(toolPoint);
        host.touchMoved(finger_);
        host.step();
    }
    // Small moves around the point, one a frame.
    void scrub(Vec2 toolPoint, int frames) {
        for (int i = 0; i < frames; ++i) moveToolTo(toolPoint + Vec2(i % 2 == 0 ? 2.0f : -2.0f, 0));
    }
    void release() {
        host.touchEnded(finger_);
        host.step();
    }
    Vec2 spotPoint(e2d::Node* spot) const { return HeadlessHost::worldPosition(spot); }

    // Every spot still to do in this step wet by the spray gun, pass after pass.
    void sprayAll() {
        grab(entryOf(2));
        for (int guard = 0; guard < 50 && spray()->phase() == 1; ++guard) {
            const std::vector<e2d::Node*> spots = dirt();
            if (spots.empty()) break;
            scrub(spotPoint(spots.front()), 32);
        }
        release();
    }
    // Every spot dried by the rag.
    void wipeAll() {
        grab(entryOf(4));
        for (int guard = 0; guard < 400 && spray()->phase() == 2; ++guard) {
            const std::vector<e2d::Node*> spots = dirt();
            if (spots.empty()) break;
            scrub(spotPoint(spots.front()), 20);
        }
        release();
    }
    // The hand polisher rubbed over the car until the bar is full.
    void polishAll() {
        grab(entryOf(7));
        const Vec2 car = HeadlessHost::worldPosition(spray()->carPicture());
        for (int guard = 0; guard < 100 && !spray()->isPolishDone(); ++guard) scrub(car, 12);
        release();
    }

    HeadlessHost host;
    GameScene* scene = nullptr;
    HallForm* hall = nullptr;
    Vec2 finger_;
};

// A test on one such device, in the hall with the first car waiting; beforeTheGame runs on the
// title, before the game reads its tables.
class StationStage : public ::testing::Test, public Washer {
  protected:
    explicit StationStage(BootOptions options = device()) : Washer(std::move(options)) {}
    void SetUp() override {
        beforeTheGame();
        reachHall();
    }
    virtual void beforeTheGame() {}
};

// Every car of the table comes with exactly n dirt spots.
inline void dirtSpots(int n) {
    for (Car* car : ItemList::getInstance()->getCarList()) car->setBlotRange({n, n});
}

inline Props* prop(int id) {
    return ItemList::getInstance()->getPropsByID(id);
}

}  // namespace stationtest
