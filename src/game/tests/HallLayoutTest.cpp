// The hall as a child sees it on the screens children hold, phones and tablets of every common
// shape: every station on the screen and clear of the menu's buttons and the ad corner, the waiting
// car whole on the screen, and nothing of the car that takes touches (its bubble, its send-away
// button) lying over a station it does not stand at, so a tap on the station it asks for reaches it
// and never sends it away; over the station it stands at, its bubble lets the tap through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TandrelEntry.h"
#include "core/Player.h"
#include "data/ItemList.h"
#include "data/Module.h"
#include "engine/base/Notifications.h"
#include "game/CarArmature.h"
#include "game/GameScene.h"
#include "game/HallForm.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/HomeForm.h"
#include "ui/WINDOW_ID.h"

namespace halllayouttest {
namespace {

using e2d::Rect;
using e2d::Size;
using e2d::host::BootOptions;
using e2d::host::HeadlessHost;

struct Shape {
    const char* name;
    Size frame;
};

const Shape kShapes[] = {
    {"3:2 phone", Size(960, 640)},   {"4:3 tablet", Size(1024, 768)},  {"16:10 tablet", Size(1280, 800)},
    {"16:9 phone", Size(1136, 640)}, {"20:9 phone", Size(2400, 1080)},
};

// The menu's elements that take touches in the hall.
const char* const kMenuTouches[] = {"Btn_Open", "Img_Coin_Bg", "Panel_AdBlock", "Img_MiniGame",
                                    "Img_VideoAd"};

bool overlaps(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

std::string text(const Rect& r) {
    return "(" + std::to_string(r.minX()) + ", " + std::to_string(r.minY()) + ") - (" +
           std::to_string(r.maxX()) + ", " + std::to_string(r.maxY()) + ")";
}

int posts(const std::string& name) {
    int n = 0;
    for (const auto& p : e2d::Notifications::instance().posts())
        if (p.name == name) ++n;
    return n;
}

class HallOnAScreen {
  public:
    explicit HallOnAScreen(Size frame) : host_([] { tandrelEntry(nullptr); }, options(frame)) {}

    // The title's start area, the game, and the first car waiting in the lane.
    bool carWaits() {
        host_.advance(3.0);
        if (!host_.tap("Panel_2")) return false;
        host_.advance(HomeForm::kStartDelay);
        auto* scene = dynamic_cast<GameScene*>(host_.runningScene());
        hall_ = scene ? scene->hall() : nullptr;
        if (!hall_ || hall_->modulePanels().size() != 6u) return false;
        return host_.runUntil(
            [&] { return Player::getInstance()->CurrentCar && posts("ENotify_ReadyForEnter") > 0; }, 12);
    }

    HeadlessHost& host() { return host_; }
    HallForm* hall() const { return hall_; }
    GameScene* scene() const { return dynamic_cast<GameScene*>(host_.runningScene()); }
    CarArmature* car() const { return Player::getInstance()->CurrentCar; }
    Rect screen() const { return Rect(0, 0, host_.designSize().width, host_.designSize().height); }
    Rect station(int k) const {
        return HeadlessHost::worldBox(hall_->modulePanels()[static_cast<std::size_t>(k - 1)]);
    }
    Rect carPart(const char* name) const { return HeadlessHost::worldBox(HeadlessHost::findIn(car(), name)); }

  private:
    static BootOptions options(Size frame) {
        BootOptions options;
        options.frameSize = frame;
        options.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
        // Signed in on the host's default date (4 March): no login reward over the hall.
        options.presetInt("Enum_SaveID_LoginMonth", 2);
        options.presetInt("Enum_SaveID_LoginDate", 4);
        options.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
        return options;
    }

    HeadlessHost host_;
    HallForm* hall_ = nullptr;
};

TEST(HallLayoutTest, OnEveryScreenShapeTheStationsAndTheWaitingCarAreOnScreenAndClearOfTheMenu) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        HallOnAScreen hall(shape.frame);
        ASSERT_TRUE(hall.carWaits());
        ASSERT_TRUE(HeadlessHost::isEffectivelyVisible(hall.host().find("Panel_AdLayout")))
            << "the ad corner is out in the hall";

        for (const char* part : {"Img_Car0", "Img_Car1", "Img_Dialogbg", "Btn_Away"})
            EXPECT_TRUE(inside(hall.carPart(part), hall.screen()))
                << "the waiting car's " << part << " at " << text(hall.carPart(part));
        for (int k = 1; k <= 6; ++k) {
            const Rect station = hall.station(k);
            EXPECT_TRUE(inside(station, hall.screen())) << "station " << k << " at " << text(station);
            for (const char* name : kMenuTouches) {
                const Rect menu = HeadlessHost::worldBox(hall.host().find(name));
                EXPECT_FALSE(overlaps(station, menu)) << "station " << k << " at " << text(station)
                                                      << " under " << name << " at " << text(menu);
            }
        }
    }
}

TEST(HallLayoutTest, TheCarsBubbleAndSendAwayButtonCoverNoStationItDoesNotStandAt) {
    HallOnAScreen hall(Size(1136, 640));
    ASSERT_TRUE(hall.carWaits());
    CarArmature* car = hall.car();

    // In the lane, then where each drive ends: the CarPos of each station (after a bill the car
    // waits there for its next station).
    struct Place {
        std::string name;
        int station;  // the station the car stands at, 0 in the lane
    };
    std::vector<Place> places{{"the lane", 0}};
    for (int k = 1; k <= 6; ++k) places.push_back({"station " + std::to_string(k), k});
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        if (place.station > 0)
            car->setPosition(ItemList::getInstance()->getModuleByID(place.station)->getCarPos());
        for (const char* part : {"Img_Dialogbg", "Btn_Away"}) {
            const Rect box = hall.carPart(part);
            for (int k = 1; k <= 6; ++k) {
                if (k == place.station && std::string(part) == "Img_Dialogbg") continue;
                EXPECT_FALSE(overlaps(box, hall.station(k)))
                    << part << " at " << text(box) << " over station " << k << " at "
                    << text(hall.station(k));
            }
        }
    }
}

TEST(HallLayoutTest, BackFromAStationATapOnTheBubbleOverTheCarsStationDrivesItInAgain) {
    HallOnAScreen hall(Size(1136, 640));
    ASSERT_TRUE(hall.carWaits());
    const Rect first = hall.station(1);
    hall.host().tap(e2d::Vec2(first.midX(), first.maxY() - 20));
    ASSERT_TRUE(hall.host().runUntil([] { return posts("ENotify_ArrivedModule") > 0; }, 10));
    hall.host().advance(4.5);
    GameScene* scene = hall.scene();
    ASSERT_NE(scene, nullptr);

    // Yes on the station's leave dialog: the hall again, the car waiting where it stands.
    scene->showWinForm(WINDOW_ID_HALL);
    e2d::Notifications::instance().post("ENotify_ReadyForEnter");
    hall.host().advance(1.0);
    const Rect station = hall.station(1);
    const e2d::Vec2 middle(station.midX(), station.midY());
    ASSERT_TRUE(hall.carPart("Img_Dialogbg").contains(middle))
        << "the bubble floats over the station's middle";

    const int arrived = posts("ENotify_ArrivedModule");
    hall.host().tap(middle);
    hall.host().step(2);
    EXPECT_EQ(posts("ENotify_ArrivedModule"), arrived + 1);
}

}  // namespace
}  // namespace halllayouttest
