// The hall car driven on a plain stage, as the hall would drive it: the drive-in, the bubble, the
// drives to the stations with their animations and durations, the notifications of a visit, the
// send-away button and the car that has no station to go to.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "data/Car.h"
#include "data/Module.h"
#include "engine/base/Notifications.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/App.h"
#include "engine/scene/Engine.h"
#include "engine/scene/View.h"
#include "engine/storage/Files.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "game/CarArmature.h"
#include "hosts/headless/HeadlessHost.h"

namespace {

using e2d::Vec2;
using e2d::host::HeadlessHost;

// Starts the engine with an empty scene. The design size equals the frame size given in options(),
// so a window width of 960 stands behind the distances in these tests.
class HallStageApp : public e2d::App {
  public:
    bool onLaunch() override {
        e2d::Engine& engine = e2d::Engine::instance();
        e2d::View* view = e2d::View::create("hall");
        engine.setView(view);
        view->setDesignResolution(960, 640, e2d::FitPolicy::ShowAll);
        // The cars use the real layouts and pictures, which are looked up below this folder.
        e2d::Files::instance().addSearchPath(std::string(E2D_SOURCE_ROOT) + "/res");
        engine.runFirst(e2d::Scene::create());
        return true;
    }
};

// The records are built from JSON, so an empty object gives a blank one for the setters to fill.
// The document is static because the returned reference has to outlive the call.
const rapidjson::Value& emptyObject() {
    static rapidjson::Document doc;
    doc.SetObject();
    return doc;
}

// The second picture is the icon that the car's bubble shows. The caller owns the record while the
// car keeps a plain pointer to it, so it must live as long as the car uses it.
std::unique_ptr<Module> station(int id, Vec2 carPos) {
    auto m = std::make_unique<Module>(emptyObject());
    m->setID(id);
    m->setCarPos(carPos);
    m->setPic({"imgs/module/module_" + std::to_string(id) + ".png",
               "imgs/module/module_" + std::to_string(id) + "_icon.png"});
    return m;
}

// The first picture is the body, the second the top.
std::unique_ptr<Car> model(std::vector<std::string> pics) {
    auto c = std::make_unique<Car>(emptyObject());
    c->setID(1);
    c->setPics(std::move(pics));
    return c;
}

// Counts what has been posted since the last clearPosts, so tests that repeat a step compare with
// the count from before it.
int posts(const std::string& name) {
    int n = 0;
    for (const auto& p : e2d::Notifications::instance().posts())
        if (p.name == name) ++n;
    return n;
}

// Each test gets its own fixture and with it a newly started host, so no car or post carries over
// from another test.
class CarTest : public ::testing::Test {
  protected:
    static e2d::host::BootOptions options() {
        e2d::host::BootOptions o;
        o.frameSize = e2d::Size(960, 640);
        return o;
    }

    void SetUp() override {
        ASSERT_TRUE(host.launched());
        carModel = model({"imgs/car/car1/hall_body.png", "imgs/car/car1/hall_top.png"});
        // The hall's car panel.
        hallPanel = e2d::ui::Panel::create(e2d::Size(960, 640));
        host.runningScene()->addChild(hallPanel);
        // Drops whatever was posted during the launch, so the counts start at zero.
        e2d::Notifications::instance().clearPosts();
    }

    // A car on the hall panel, set up the way the hall sets it up.
    CarArmature* addCar(const std::vector<Module*>& stations) {
        CarArmature* car = CarArmature::create(carModel.get(), e2d::Color3B(200, 40, 40));
        if (!car) return nullptr;
        car->StationList = stations;
        hallPanel->addChild(car);
        // Same order as in the hall: the station list is set and the car is on the panel before
        // fresh is called.
        car->fresh();
        return car;
    }

    // Frames stepped until done() holds (at most limit seconds); -1 when it never did.
    int framesUntil(const std::function<bool()>& done, double limit) {
        // With a frame time of 1/60 s, a limit of 10 seconds allows 600 frames.
        const int most = static_cast<int>(std::lround(limit / host.frameTime()));
        for (int n = 0; n <= most; ++n) {
            if (done()) return n;
            host.step();
        }
        return -1;
    }
    // Rounds instead of cutting off, so that 0.4 s at 1/60 s a frame gives 24 even if the division
    // lands just below it.
    int framesFor(double seconds) const { return static_cast<int>(std::lround(seconds / host.frameTime())); }
    // A drive of that length at that speed ends within a frame of its exact time.
    void expectDrive(int frames, float distance, float speed, const std::string& what) {
        // A drive of 320 units at 100 a second takes 3.2 s, which is 192 frames at 1/60 s each.
        EXPECT_NEAR(frames, distance / speed / host.frameTime(), 1.0) << what;
    }
    static std::string playing(const CarArmature* car) {
        return HeadlessHost::playingAnimation(car->carPanel());
    }
    float winWidth() const { return host.designSize().width; }

    // Declared before the other members, so the application is already running when SetUp adds the
    // panel to its scene.
    HeadlessHost host{HeadlessHost::entryOf<HallStageApp>(), options()};
    std::unique_ptr<Car> carModel;
    e2d::ui::Panel* hallPanel = nullptr;
};

// Follows one car through its whole life: drive-in, three stations with a wait before each, the
// finish and the drive-off.
TEST_F(CarTest, AVisitOfThreeStations) {
    auto washing = station(3, Vec2(460, 250));
    auto inside = station(1, Vec2(200, 250));
    auto paint = station(5, Vec2(720, 250));
    CarArmature* car = addCar({washing.get(), inside.get(), paint.get()});
    ASSERT_NE(car, nullptr);
    const float w = winWidth();

    // The drive-in from a third of the window off the left edge.
    EXPECT_FLOAT_EQ(car->positionX(), -w / 3);
    EXPECT_FLOAT_EQ(car->positionY(), CarArmature::kLaneY);
    EXPECT_FALSE(car->bubble()->isVisible());
    host.step();
    EXPECT_EQ(playing(car), "run");
    // The 1 is the step already taken above. From -320 to 0 at 100 a second the drive-in takes 3.2
    // s.
    int frames = 1 + framesUntil([&] { return posts("ENotify_ReadyForEnter") == 1; }, 10);
    expectDrive(frames, w / 3, 100, "the drive-in takes W / 300 s");
    EXPECT_FLOAT_EQ(car->positionX(), 0);
    EXPECT_EQ(playing(car), "stand");
    EXPECT_TRUE(car->bubble()->isVisible());
    EXPECT_EQ(car->TargetModule, washing.get());
    EXPECT_EQ(host.picturePath(HeadlessHost::findIn(car, "Img_Icon")), "imgs/module/module_3_icon.png");

    struct Leg {
        Module* to;
        const char* animation;
    };
    // The car starts at x = 0, so the stations at 460, 200 and 720 make it drive right, left and
    // right again: "back" to the right, "run" to the left.
    const Leg legs[] = {{washing.get(), "back"}, {inside.get(), "run"}, {paint.get(), "back"}};
    for (std::size_t i = 0; i < 3; ++i) {
        const Leg& leg = legs[i];
        const std::string what = "leg " + std::to_string(i + 1);
        // Read before the drive starts, since the expected time depends on the full distance,
        // height included. The second leg goes from 460 to 200, so 260 units at 150 a second take
        // about 1.7 s.
        const Vec2 from = car->position();
        const int arrivedBefore = posts("ENotify_ArrivedModule");
        car->runToModule();
        EXPECT_FALSE(car->bubble()->isVisible()) << what;
        EXPECT_EQ(playing(car), leg.animation) << what;
        frames = framesUntil([&] { return posts("ENotify_ArrivedModule") > arrivedBefore; }, 10);
        const Vec2 to = leg.to->getCarPos();
        expectDrive(frames, std::hypot(to.x - from.x, to.y - from.y), 150, what);
        EXPECT_FLOAT_EQ(car->positionX(), to.x) << what;
        EXPECT_EQ(playing(car), "stand") << what;
        // The wait above ends on any increase; this makes sure that it was a single post.
        EXPECT_EQ(posts("ENotify_ArrivedModule"), arrivedBefore + 1) << what;

        // The station's bill has closed.
        car->ready();
        // After the third station no target is left, so the bubble and the next target are checked
        // for the first two legs.
        if (i < 2) {
            EXPECT_TRUE(car->bubble()->isVisible()) << what;
            EXPECT_EQ(car->TargetModule, legs[i + 1].to) << what;
        }
    }
    // One from the drive-in and one from each of the first two ready() calls; the third finds no
    // station left and posts the finish instead.
    EXPECT_EQ(posts("ENotify_ReadyForEnter"), 3);
    EXPECT_EQ(posts("ENotify_FinishServices"), 1);
    EXPECT_EQ(posts("ENotify_DenyCar"), 0);
    EXPECT_FALSE(car->bubble()->isVisible());
    EXPECT_TRUE(car->facePanel()->isVisible());
    EXPECT_TRUE(HeadlessHost::findIn(car, "Img_Icon_1")->isVisible()) << "happy";
    EXPECT_FALSE(HeadlessHost::findIn(car, "Img_Icon_0")->isVisible());

    // The hall drives it off.
    const float x = car->positionX();
    car->startGoBack();
    EXPECT_EQ(playing(car), "run");
    frames = framesUntil([&] { return !car->isDriving(); }, 20);
    // From x = 720 to 1440, one and a half windows, at 200 a second: 3.6 s.
    expectDrive(frames, 1.5f * w - x, 200, "the drive-off");
    EXPECT_FLOAT_EQ(car->positionX(), 1.5f * w);
    EXPECT_EQ(playing(car), "stand");
    // Driving off does not report the finish a second time.
    EXPECT_EQ(posts("ENotify_FinishServices"), 1);
}

// The position is set by hand before any frame runs, so the drive-off takes over from the drive-in
// and covers exactly 1440 units: 7.2 s at 200 a second.
TEST_F(CarTest, ADriveOffFromTheWaitingPlaceTakes1_5WOver200Seconds) {
    CarArmature* car = addCar({});
    ASSERT_NE(car, nullptr);
    car->setPosition(0, CarArmature::kLaneY);
    car->startGoBack();
    const int frames = framesUntil([&] { return !car->isDriving(); }, 20);
    EXPECT_EQ(frames, framesFor(1.5 * winWidth() / 200));
}

// Only the horizontal direction counts: one unit to the right is enough for "back", while a target
// straight above or below plays "run".
TEST_F(CarTest, TheDriveAnimationFollowsWhereTheStationLies) {
    struct Case {
        const char* name;
        Vec2 from, to;
        const char* animation;
    };
    const Case cases[] = {
        {"to the right", {100, 250}, {400, 250}, "back"},  {"to the left", {400, 250}, {100, 250}, "run"},
        {"straight above", {300, 250}, {300, 400}, "run"}, {"straight below", {300, 250}, {300, 100}, "run"},
        {"right and up", {100, 250}, {101, 500}, "back"},
    };
    for (const Case& c : cases) {
        auto target = station(2, c.to);
        CarArmature* car = addCar({target.get()});
        ASSERT_NE(car, nullptr) << c.name;
        // Four seconds outlast the drive-in of 3.2 s, which would otherwise still be moving the
        // car when its start position is set.
        host.advance(4);  // drive-in over
        car->setPosition(c.from);
        // Posts add up over the cases, so each case waits for one more than it found.
        const int before = posts("ENotify_ArrivedModule");
        car->runToModule();
        EXPECT_EQ(playing(car), c.animation) << c.name;
        const int frames = framesUntil([&] { return posts("ENotify_ArrivedModule") > before; }, 10);
        expectDrive(frames, std::hypot(c.to.x - c.from.x, c.to.y - c.from.y), 150, c.name);
        EXPECT_FLOAT_EQ(car->position().x, c.to.x) << c.name;
        EXPECT_FLOAT_EQ(car->position().y, c.to.y) << c.name;
        // Taken off before the loop turn ends, because the station it points to is destroyed
        // there.
        car->removeFromParent();
    }
}

// Samples the pulse at chosen times after the car has stopped, which is when the bubble appears
// and the pulse begins.
TEST_F(CarTest, TheBubblePulsesFromNothingThenFromItsSize) {
    auto wash = station(1, Vec2(200, 250));
    CarArmature* car = addCar({wash.get()});
    ASSERT_NE(car, nullptr);
    ASSERT_GE(framesUntil([&] { return posts("ENotify_ReadyForEnter") == 1; }, 10), 0);
    e2d::Node* bg = car->bubbleBackground();
    ASSERT_NE(bg, nullptr);
    EXPECT_FLOAT_EQ(bg->scaleX(), 0) << "the first pulse grows from 0";
    struct Point {
        double at;
        float scale;
    };
    // The first pulse rises evenly from 0 to 1.05 in 0.8 s, so it is at 0.525 halfway, then dips
    // to 0.95 and settles at 1. After a rest of 3 s the next one starts from 1, which gives 1.025
    // halfway up instead of 0.525.
    const Point points[] = {{0.4, 0.525f}, {0.8, 1.05f},   {0.9, 0.95f}, {0.95, 1.0f},
                            {3.95, 1.0f},  {4.35, 1.025f}, {4.75, 1.05f}};
    double now = 0;
    for (const Point& p : points) {
        // The times count from the start of the pulse, so just the difference from the last sample
        // is stepped.
        host.step(framesFor(p.at - now));
        now = p.at;
        EXPECT_NEAR(bg->scaleX(), p.scale, 0.01f) << "at " << p.at << " s";
    }
    // Shown again (the hall coming back from a station): the pulse starts over from 0.
    car->showDialog();
    EXPECT_FLOAT_EQ(bg->scaleX(), 0);
    EXPECT_TRUE(dynamic_cast<e2d::ui::Widget*>(bg)->isTouchEnabled());
}

// Pressing the away button during a drive has to replace the drive to the station, not just add a
// second one beside it.
TEST_F(CarTest, ACarSentAwayMidDriveNeverArrives) {
    auto far = station(6, Vec2(850, 250));
    CarArmature* car = addCar({far.get()});
    ASSERT_NE(car, nullptr);
    host.advance(4);
    car->runToModule();
    // At least 850 units at 150 a second take more than 5.6 s, so the car is still on its way
    // after 2.
    host.advance(2);
    ASSERT_TRUE(car->isDriving());
    // Taken before the tap, as the drive-off is timed from this place.
    const float x = car->positionX();
    ASSERT_TRUE(host.tap(car->awayButton()));
    EXPECT_EQ(posts("ENotify_DenyCar"), 1);
    EXPECT_TRUE(car->facePanel()->isVisible());
    EXPECT_TRUE(HeadlessHost::findIn(car, "Img_Icon_0")->isVisible()) << "sad";
    EXPECT_FALSE(HeadlessHost::findIn(car, "Img_Icon_1")->isVisible());
    EXPECT_EQ(car->driveTarget().x, 1.5f * winWidth());

    // A second press does nothing: the button's touch is off for good.
    host.step();
    EXPECT_TRUE(host.tap(car->awayButton()));
    EXPECT_EQ(posts("ENotify_DenyCar"), 1);

    const int frames = framesUntil([&] { return !car->isDriving(); }, 20);
    // The added 1 is the frame stepped between the two presses.
    expectDrive(frames + 1, 1.5f * winWidth() - x, 200, "the drive-off from where it was sent away");
    EXPECT_FLOAT_EQ(car->positionX(), 1.5f * winWidth());
    // Runs on well past the drive-off, so an arrival that had merely been delayed would still be
    // counted.
    host.advance(5);
    EXPECT_EQ(posts("ENotify_ArrivedModule"), 0);
}

// The drive has to end and report its arrival even though the picture's timeline is gone by the
// time the car stops.
TEST_F(CarTest, ADriveEndsSafelyAfterTheCarPanelsActionsWereStopped) {
    auto far = station(6, Vec2(850, 250));
    CarArmature* car = addCar({far.get()});
    ASSERT_NE(car, nullptr);
    host.advance(4);
    car->runToModule();
    host.step();
    // Something stops every action of the car's picture mid-drive: its timeline is dropped.
    car->carPanel()->stopAllActions();
    // Any result but -1 means that the drive ended within the limit.
    EXPECT_GE(framesUntil([&] { return !car->isDriving(); }, 20), 0);
    host.advance(1);
    EXPECT_EQ(posts("ENotify_ArrivedModule"), 1);
}

TEST_F(CarTest, ACarSentAwayWhileDrivingInNeverWaits) {
    auto wash = station(1, Vec2(200, 250));
    CarArmature* car = addCar({wash.get()});
    ASSERT_NE(car, nullptr);
    // One second into a drive-in of 3.2 s, so the car is still left of its waiting place.
    host.advance(1);
    ASSERT_TRUE(host.tap(car->awayButton()));
    // From about x = -220 to 1440 at 200 a second takes some 8.3 s, so ten seconds cover the whole
    // way out.
    host.advance(10);
    EXPECT_EQ(posts("ENotify_ReadyForEnter"), 0);
    EXPECT_FALSE(car->bubble()->isVisible());
    EXPECT_FLOAT_EQ(car->positionX(), 1.5f * winWidth());
}

// Both ways of having no target are tried: a list that was empty from the start and one whose last
// station is done.
TEST_F(CarTest, ACarWithNoStationLeftIsFinishedInsteadOfReachingForOne) {
    // The hall answers "ENotify_FinishServices" by sending the car off.
    CarArmature* finished = nullptr;
    // finished is captured by reference, so the one observer serves both cars below. It is null
    // until the first car has been made, hence the test inside.
    e2d::Notifications::instance().addObserver(this, "ENotify_FinishServices", [&](e2d::Object*) {
        if (finished) finished->startGoBack();
    });

    {
        SCOPED_TRACE("an empty station list");
        CarArmature* car = finished = addCar({});
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->TargetModule, nullptr);
        // The finish is posted once the drive-in ends, in the place where a car with a station
        // would announce that it is waiting.
        ASSERT_GE(framesUntil([&] { return posts("ENotify_FinishServices") == 1; }, 10), 0);
        EXPECT_EQ(posts("ENotify_ReadyForEnter"), 0);
        EXPECT_FALSE(car->bubble()->isVisible());
        EXPECT_TRUE(HeadlessHost::findIn(car, "Img_Icon_1")->isVisible()) << "happy";
        host.advance(10);
        EXPECT_FLOAT_EQ(car->positionX(), 1.5f * winWidth()) << "it drove off";
        car->removeFromParent();
    }
    // Lets the second part count its posts from zero again.
    e2d::Notifications::instance().clearPosts();
    {
        SCOPED_TRACE("a list that has run out");
        auto wash = station(1, Vec2(200, 250));
        CarArmature* car = finished = addCar({wash.get()});
        ASSERT_NE(car, nullptr);
        host.advance(4);
        // The list has one station, so moving on from it already runs past the end.
        car->ready();
        EXPECT_EQ(posts("ENotify_FinishServices"), 1);
        // Told to drive on anyway: still finished, never at a station.
        car->runToModule();
        // The finish is posted again for this call; the hall's finishServices is what keeps such a
        // repeat from being counted twice.
        EXPECT_EQ(posts("ENotify_FinishServices"), 2);
        host.advance(10);
        EXPECT_EQ(posts("ENotify_ArrivedModule"), 0);
        EXPECT_FLOAT_EQ(car->positionX(), 1.5f * winWidth());
    }
    // The observer refers to a local variable, so it has to go before the test returns.
    e2d::Notifications::instance().removeAllObservers(this);
}

TEST_F(CarTest, FreshShowsTheModelTheTintAndTheStationIcon) {
    auto wash = station(1, Vec2(200, 250));
    auto tyre = station(4, Vec2(590, 250));
    CarArmature* car = addCar({wash.get(), tyre.get()});
    ASSERT_NE(car, nullptr);
    e2d::Node* body = HeadlessHost::findIn(car, "Img_Car0");
    e2d::Node* top = HeadlessHost::findIn(car, "Img_Car1");
    e2d::Node* icon = HeadlessHost::findIn(car, "Img_Icon");
    EXPECT_EQ(HeadlessHost::picturePath(body), "imgs/car/car1/hall_body.png");
    EXPECT_EQ(HeadlessHost::picturePath(top), "imgs/car/car1/hall_top.png");
    EXPECT_EQ(body->color(), e2d::Color3B(200, 40, 40));
    EXPECT_EQ(top->color(), e2d::Color3B::WHITE) << "only the body is tinted";
    EXPECT_EQ(HeadlessHost::picturePath(icon), "imgs/module/module_1_icon.png");

    car->BodyTint = e2d::Color3B(10, 20, 30);
    // Applies the new tint on its own, without fresh; the hall does the same when a colour was
    // picked during a station visit.
    car->refreshColor();
    EXPECT_EQ(body->color(), e2d::Color3B(10, 20, 30));

    // Records too short for a picture leave that picture as it was.
    carModel->setPics({"imgs/car/car2/hall_body.png"});
    tyre->setPic({"imgs/module/module_4.png"});
    car->StationIndex = 1;
    car->fresh();
    EXPECT_EQ(car->TargetModule, tyre.get());
    EXPECT_EQ(HeadlessHost::picturePath(body), "imgs/car/car2/hall_body.png");
    EXPECT_EQ(HeadlessHost::picturePath(top), "imgs/car/car1/hall_top.png");
    EXPECT_EQ(HeadlessHost::picturePath(icon), "imgs/module/module_1_icon.png");

    // An index past the list leaves the station and the icon alone.
    car->StationIndex = 5;
    car->fresh();
    EXPECT_EQ(car->TargetModule, tyre.get());
}

}  // namespace
