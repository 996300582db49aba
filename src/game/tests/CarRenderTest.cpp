// The car picture of the stations on a plain stage, built from the test car table: its layers
// and z-orders, the parts chosen during the visit and the number plate of the hall car, where
// the car table puts everything, the dirt and damage spots chosen from the one rand() stream with
// their counts, tags and water, the tyre bounce, the shine, the three water effects in their
// order, and records, pictures and layouts that are missing.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/GTools.h"
#include "core/Player.h"
#include "data/ItemList.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/scene/App.h"
#include "engine/scene/Engine.h"
#include "engine/scene/View.h"
#include "engine/storage/Files.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "game/CarArmature.h"
#include "game/CarRender.h"
#include "hosts/headless/HeadlessHost.h"

namespace carrendertest {
namespace {

using e2d::Color3B;
using e2d::Node;
using e2d::Vec2;
using e2d::host::HeadlessHost;

// Fixture folders searched before the game's pack, in order.
std::vector<std::string>& fixtureFolders() {
    // A static local is built on first use and handed out by reference, so FixtureFolders can swap
    // the list and StageApp reads the swapped one. The list is read during launch, so a change
    // made after the host is built has no effect on that host.
    static std::vector<std::string> folders{"car_render"};
    return folders;
}

// The smallest app the tests can boot: a view, the search paths and an empty scene.
// HeadlessHost::entryOf<StageApp>() hands it to the host, which runs onLaunch() while booting, so
// tests check launched() before touching the running scene.
class StageApp : public e2d::App {
  public:
    bool onLaunch() override {
        e2d::Engine& engine = e2d::Engine::instance();
        e2d::View* view = e2d::View::create("stations");
        engine.setView(view);
        // The design size equals the frame size given in device(), so one design unit is one pixel
        // and positions in the tests need no scaling.
        view->setDesignResolution(960, 640, e2d::FitPolicy::ShowAll);
        e2d::Files& files = e2d::Files::instance();
        // Fixture folders go in before res, so a file found in both places is taken from the
        // fixture. With two folders listed, the first one wins over the second in the same way.
        for (const std::string& folder : fixtureFolders())
            files.addSearchPath(std::string(E2D_FIXTURES) + "/" + folder);
        files.addSearchPath(std::string(E2D_SOURCE_ROOT) + "/res");
        engine.runFirst(e2d::Scene::create());
        return true;
    }
};

// Shared by the fixture and by the tests that boot their own host. Returned by value, so a test
// can change its copy, as the seed test does with randomSeed, without touching the others.
e2d::host::BootOptions device() {
    e2d::host::BootOptions o;
    o.frameSize = e2d::Size(960, 640);
    return o;
}

// A colour different from white and from both paint colours in the tests, so a body that shows it
// can have got it only from BodyTint.
const Color3B kArrivalTint(200, 40, 40);

// Turns a list of nodes into names that gtest can print and compare. A null entry becomes "(null)"
// instead of being dropped, so the index of each later name still matches its index in the list.
std::vector<std::string> names(const std::vector<Node*>& nodes) {
    std::vector<std::string> list;
    for (const Node* n : nodes) list.push_back(n ? n->name() : "(null)");
    return list;
}

// Boots a fresh host for each test, as gtest builds a new fixture object every time and host is
// initialised with it. SetUp() then has a running scene to put the stage on. Tests that need other
// folders or boot options use plain TEST and build their own host, since this one is already up
// before the test body starts.
class CarRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp() makes gtest skip the test body, so no test goes on with a
        // scene that is not there.
        ASSERT_TRUE(host.launched());
        // The player is reached through a single shared instance, so parts chosen by an earlier
        // test in the same process would otherwise show up on this test's car.
        Player::getInstance()->reset();
        Player::getInstance()->CurrentCar = nullptr;
        // The station's car panel, with the car picture at its centre.
        stage = e2d::ui::Panel::create(e2d::Size(960, 640));
        host.runningScene()->addChild(stage);
    }

    // A car picture set up as a station sets it up: tint and top copied, then the model.
    CarRender* addRender(int model, Color3B tint = kArrivalTint, int top = 0) {
        // Tint and top index are set before setModelID(), because that call builds the layers from
        // them. Player choices must also be in place before this helper is called, or they wait
        // for fresh(). Returns null if the picture could not be created, so callers assert on the
        // result before using it.
        CarRender* render = CarRender::create();
        if (!render) return nullptr;
        render->setPosition(480, 320);
        stage->addChild(render);
        render->BodyTint = tint;
        render->TopPicIndex = top;
        render->setModelID(model);
        return render;
    }

    static Node* in(CarRender* render, const std::string& name) { return e2d::findByName(render, name); }
    // Rounds to the nearest frame instead of cutting off. At 60 frames a second, 1.0 s divided by
    // the frame time can come out a hair below 60, and a plain cast would then give 59.
    int framesFor(double seconds) const { return static_cast<int>(std::lround(seconds / host.frameTime())); }

    // Declared before stage and built from StageApp, so the app has already launched when SetUp()
    // runs. The fixture folders in use are those listed at this moment.
    HeadlessHost host{HeadlessHost::entryOf<StageApp>(), device()};
    e2d::ui::Panel* stage = nullptr;
};

// --- layout, layers and parts -----------------------------------------------------------------

TEST_F(CarRenderTest, LayoutElementsTakeTheirZOrdersAndStartHidden) {
    // Created directly and not through addRender(), so no model has been set and the values
    // checked are those the picture has straight after create().
    CarRender* render = CarRender::create();
    ASSERT_NE(render, nullptr);
    stage->addChild(render);
    struct Element {
        const char* name;
        int z;
        bool visible;
    };
    // Z-orders decide what covers what. For the car layers they run 0, 1, 2, 3, 4 for Img_Car0,
    // Img_Car2, Img_Car4, Img_Car3 and Img_Car1, so the numbers in the names are not the drawing
    // order. The elements expected to be hidden are the shine, the water nodes and the dirt and
    // damage panels, which the show calls bring up later.
    const Element table[] = {
        {"Img_Car0", 0, true},      {"Img_Car1", 4, true},         {"Img_Car2", 1, true},
        {"Img_Car3", 3, true},      {"Img_Car4", 2, true},         {"Img_Tyre1", 0, true},
        {"Img_Tyre2", 0, true},     {"Img_Light1", 5, true},       {"Img_Light2", 5, true},
        {"Img_Bumper", 10, true},   {"Img_Pattern", 5, true},      {"Img_Hand", 5, true},
        {"Img_Code", 5, true},      {"Particle_Light", 10, false}, {"FileNode_1", 0, false},
        {"FileNode_2", 0, false},   {"FileNode_3", 0, false},      {"Panel_Dirty", 11, false},
        {"Panel_Hurt1", 10, false}, {"Panel_Hurt2", 10, false},    {"Panel_Hurt3", 10, false},
    };
    for (const Element& e : table) {
        Node* node = in(render, e.name);
        ASSERT_NE(node, nullptr) << e.name;
        EXPECT_EQ(node->zOrder(), e.z) << e.name;
        EXPECT_EQ(node->isVisible(), e.visible) << e.name;
    }
    // The numbered spots the car table is written for.
    EXPECT_EQ(render->dirtySpots().size(), 6u);
    for (int t = 1; t <= 3; ++t) EXPECT_EQ(render->hurtSpots(t).size(), 4u) << "damage type " << t;
    for (Node* spot : render->dirtySpots()) EXPECT_NE(render->getWater(spot), nullptr) << spot->name();
    // Every picture of the car panel takes its texture's size.
    for (Node* child : render->carPanel()->children()) {
        // Children that are no ImageView give a null cast and are passed over, so other kinds of
        // node may sit in the panel without failing the test.
        if (auto* picture = dynamic_cast<e2d::ui::ImageView*>(child)) {
            EXPECT_TRUE(picture->isSizeFromPicture()) << picture->name();
        }
    }
    EXPECT_EQ(render->getCollisionWidget(), in(render, "Panel_Dirty"));
    EXPECT_EQ(render->getModelID(), 0);
    EXPECT_EQ(render->getCar(), nullptr);
    EXPECT_FALSE(render->isWaterShown());
}

TEST_F(CarRenderTest, LayersComeFromTheModelTopIndexAndTint) {
    // Top index 1 is used and not the default 0, so a picture that ignored TopPicIndex would be
    // caught: the expected file is top_b.png.
    CarRender* render = addRender(1, kArrivalTint, 1);
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->getModelID(), 1);
    ASSERT_NE(render->getCar(), nullptr);
    // The three l pictures are attached in reverse: Img_Car2 takes l3, Img_Car3 takes l2 and
    // Img_Car4 takes l1. With the z-orders of the layout, the stack from back to front is body,
    // l3, l1, l2, top.
    const std::pair<const char*, const char*> layers[] = {
        {"Img_Car0", "imgs/car/t1/body.png"}, {"Img_Car1", "imgs/car/t1/top_b.png"},
        {"Img_Car2", "imgs/car/t1/l3.png"},   {"Img_Car3", "imgs/car/t1/l2.png"},
        {"Img_Car4", "imgs/car/t1/l1.png"},
    };
    for (const auto& [name, path] : layers)
        EXPECT_EQ(HeadlessHost::picturePath(in(render, name)), path) << name;
    EXPECT_EQ(in(render, "Img_Car0")->color(), kArrivalTint);
    EXPECT_EQ(in(render, "Img_Car1")->color(), Color3B::WHITE) << "only the body is tinted";
}

TEST_F(CarRenderTest, PartsChosenDuringTheVisitAndThePlate) {
    // The hall car whose plate the picture shows.
    CarArmature* hallCar = CarArmature::create(ItemList::getInstance()->getCarByID(1), kArrivalTint);
    ASSERT_NE(hallCar, nullptr);
    // Holds a reference for the whole test, because each row of the table writes to this car and
    // all but one make it the player's current car.
    e2d::Ref<CarArmature> keep(hallCar);
    struct Case {
        const char* what;
        int model;
        int tyre, light, bumper, pattern;
        // 0 and -1 are different cases with the same result. With 0 there is a hall car that has
        // no plate chosen; with -1 CurrentCar is null, so there is no car to ask for a plate.
        int plate;  // -1: no hall car
        std::vector<std::pair<const char*, const char*>> pictures;
    };
    // Id 0 means nothing chosen, and only then does the model's own bumper come in: model 1 with
    // bumper 0 shows bumper_own.png, but with the unusable bumper 97 it shows the layout's
    // bumper_car1.png. An empty path means the element has no picture. Rows list just the elements
    // that matter to them.
    const Case table[] = {
        {"nothing chosen keeps the layout's parts and the model's bumper",
         1,
         0,
         0,
         0,
         0,
         0,
         {{"Img_Tyre1", "imgs/deco/tyre_basic.png"},
          {"Img_Tyre2", "imgs/deco/tyre_basic.png"},
          {"Img_Light1", "imgs/deco/light_round.png"},
          {"Img_Bumper", "imgs/deco/t/bumper_own.png"},
          {"Img_Pattern", ""},
          {"Img_Code", ""}}},
        {"chosen parts on the car",
         1,
         1,
         2,
         4,
         8,
         9,
         {{"Img_Tyre1", "imgs/deco/t/tyre.png"},
          {"Img_Tyre2", "imgs/deco/t/tyre.png"},
          {"Img_Light1", "imgs/deco/t/lamp.png"},
          {"Img_Light2", "imgs/deco/t/lamp.png"},
          {"Img_Bumper", "imgs/deco/t/bumper_sport.png"},
          {"Img_Pattern", "imgs/deco/t/pattern.png"},
          {"Img_Code", "imgs/deco/t/plate.png"}}},
        {"parts without a record or without a car picture keep the layout's",
         1,
         99,
         98,
         97,
         96,
         95,
         {{"Img_Tyre1", "imgs/deco/tyre_basic.png"},
          {"Img_Light2", "imgs/deco/light_round.png"},
          {"Img_Bumper", "imgs/deco/bumper_car1.png"},
          {"Img_Pattern", ""},
          {"Img_Code", ""}}},
        {"a tyre with only an icon keeps the layout's",
         1,
         10,
         0,
         0,
         0,
         0,
         {{"Img_Tyre2", "imgs/deco/tyre_basic.png"}}},
        {"no hall car: no plate", 1, 0, 0, 0, 0, -1, {{"Img_Code", ""}}},
        {"a model without a bumper of its own keeps the layout's",
         3,
         0,
         0,
         0,
         0,
         0,
         {{"Img_Bumper", "imgs/deco/bumper_car1.png"}}},
    };
    for (const Case& c : table) {
        Player* player = Player::getInstance();
        // Clears what the previous row chose. The choices must be written before addRender(),
        // since setModelID() reads them while it builds the picture.
        player->reset();
        player->TyreDecorationId = c.tyre;
        player->LightDecorationId = c.light;
        player->BumperDecorationId = c.bumper;
        player->PatternDecorationId = c.pattern;
        player->CurrentCar = c.plate < 0 ? nullptr : hallCar;
        hallCar->CodeDecorationId = c.plate;
        CarRender* render = addRender(c.model);
        ASSERT_NE(render, nullptr) << c.what;
        for (const auto& [name, path] : c.pictures)
            EXPECT_EQ(HeadlessHost::picturePath(in(render, name)), path) << c.what << ": " << name;
        // Takes the old picture off the stage, so each row is checked with one car picture there.
        render->removeFromParent();
    }
}

TEST_F(CarRenderTest, PaintTintsTheBodyByItsPlaceInThePaintList) {
    struct Case {
        const char* what;
        int paint;
        Color3B body;
    };
    // The colour follows from the paint's position among the paints, not from its id: ids 5, 6 and
    // 7 are the first, second and third paint. Model 1 has two colours, so the third paint finds
    // none and the body falls back to BodyTint, as it does for id 3, which is a part of another
    // kind, and for id 77, which has no record.
    const Case table[] = {
        {"no paint: the tint the car arrived with", 0, kArrivalTint},
        {"first paint: colour 1", 5, Color3B(10, 20, 30)},
        {"second paint: colour 2, whatever BodyTint holds", 6, Color3B(40, 50, 60)},
        {"third paint has no colour: the arrival tint", 7, kArrivalTint},
        {"a part that is no paint: the arrival tint", 3, kArrivalTint},
        {"a paint without a record: the arrival tint", 77, kArrivalTint},
    };
    for (const Case& c : table) {
        Player::getInstance()->ColorDecorationId = c.paint;
        CarRender* render = addRender(1);
        ASSERT_NE(render, nullptr) << c.what;
        EXPECT_EQ(in(render, "Img_Car0")->color(), c.body) << c.what;
        render->removeFromParent();
    }
}

TEST_F(CarRenderTest, AChoiceShowsAfterFresh) {
    CarRender* render = addRender(1);
    ASSERT_NE(render, nullptr);
    Player::getInstance()->TyreDecorationId = 1;
    Player::getInstance()->ColorDecorationId = 6;
    // Writing to the player does not touch a picture already built: the tyre is still the basic
    // one here, until fresh() reads the choices again.
    EXPECT_EQ(HeadlessHost::picturePath(in(render, "Img_Tyre1")), "imgs/deco/tyre_basic.png");
    render->fresh();
    EXPECT_EQ(HeadlessHost::picturePath(in(render, "Img_Tyre1")), "imgs/deco/t/tyre.png");
    EXPECT_EQ(in(render, "Img_Car0")->color(), Color3B(40, 50, 60));
}

TEST_F(CarRenderTest, TheCarTablePlacesPartsSpotsAndWater) {
    CarRender* render = addRender(1);
    ASSERT_NE(render, nullptr);
    struct Place {
        Node* node;
        Vec2 at;
    };
    // Samples from each group: both tyres and lights, the first and last dirt spot, one spot of
    // each damage type and all three water nodes. Each point differs from the others, so two parts
    // with swapped places would be noticed.
    const Place table[] = {
        {in(render, "Img_Tyre1"), Vec2(145, 55)},  {in(render, "Img_Tyre2"), Vec2(505, 55)},
        {in(render, "Img_Light1"), Vec2(55, 160)}, {in(render, "Img_Light2"), Vec2(590, 165)},
        {in(render, "Img_Bumper"), Vec2(320, 70)}, {in(render, "Img_Pattern"), Vec2(320, 180)},
        {render->dirtySpots()[0], Vec2(100, 190)}, {render->dirtySpots()[5], Vec2(550, 140)},
        {render->hurtSpots(1)[0], Vec2(120, 170)}, {render->hurtSpots(2)[3], Vec2(510, 125)},
        {render->hurtSpots(3)[1], Vec2(230, 250)}, {render->waterNode(0), Vec2(170, 190)},
        {render->waterNode(1), Vec2(320, 210)},    {render->waterNode(2), Vec2(470, 190)},
    };
    for (const Place& p : table) {
        ASSERT_NE(p.node, nullptr);
        const Vec2 at = p.node->position();  // the table's points are places inside each element's panel
        EXPECT_NEAR(at.x, p.at.x, 1e-3) << p.node->name();
        EXPECT_NEAR(at.y, p.at.y, 1e-3) << p.node->name();
    }
    // The two tyres have separate scales in the car table. The bounce test builds on these same
    // values, 0.8 and 0.75, as the sizes the tyres return to.
    EXPECT_FLOAT_EQ(in(render, "Img_Tyre1")->scale(), 0.8f);
    EXPECT_FLOAT_EQ(in(render, "Img_Tyre2")->scale(), 0.75f);
}

TEST_F(CarRenderTest, FreshMovesSpotsButKeepsTheirChoice) {
    CarRender* render = addRender(1);
    ASSERT_NE(render, nullptr);
    // No random script is needed here: whatever the draw picks is recorded and compared with
    // itself after fresh().
    render->showDirty();
    std::vector<bool> shown;
    std::vector<int> tags;
    for (Node* spot : render->dirtySpots()) {
        shown.push_back(spot->isVisible());
        tags.push_back(spot->tag());
    }
    std::vector<Vec2> moved = render->getCar()->getBlotPos();
    // Shifts each spot by 7, for example the first from (100, 190) to (100, 197). The edited list
    // goes back to the car record, and the picture follows when fresh() reads it.
    for (Vec2& p : moved) p.y += 7;
    render->getCar()->setBlotPos(moved);
    render->fresh();
    for (std::size_t k = 0; k < render->dirtySpots().size(); ++k) {
        Node* spot = render->dirtySpots()[k];
        EXPECT_NEAR(spot->position().y, moved[k].y, 1e-3) << spot->name();
        EXPECT_EQ(spot->isVisible(), shown[k]) << spot->name();
        EXPECT_EQ(spot->tag(), tags[k]) << spot->name();
    }
}

// --- dirt spots -------------------------------------------------------------------------------

// Shuffle draws that leave the spots in their order: the spot at i swaps with rand() % (i + 1).
const std::vector<int> kKeepOrder6 = {5, 4, 3, 2, 1};
// With six spots the shuffle runs i from 5 down to 1, and the draws give 5 % 6 = 5, 4 % 5 = 4 and
// so on to 1 % 2 = 1, so each spot swaps with itself. For four spots the same holds from 3 % 4 =
// 3. The spots chosen are then the first ones in order.
const std::vector<int> kKeepOrder4 = {3, 2, 1};

// Puts the draws in the order they are used: first the one that decides how many spots show, then
// one per shuffle step. Six dirt spots thus need 1 + 5 = 6 values and four damage spots need 1 + 3
// = 4.
std::vector<int> script(int countDraw, const std::vector<int>& shuffle) {
    std::vector<int> values{countDraw};
    values.insert(values.end(), shuffle.begin(), shuffle.end());
    return values;
}

TEST_F(CarRenderTest, DirtSpotCountsFromTheRange) {
    CarRender* render = addRender(1);
    ASSERT_NE(render, nullptr);
    struct Case {
        const char* what;
        std::vector<int> range;
        int draw;
        int shown;
    };
    // The expected counts follow low + draw % (high - low), so the upper end is left out: for
    // {2,5}, draw 2 gives 2 + 2 = 4 and draw 3 gives 2 + 0 = 2. Equal ends give that number
    // whatever the draw. The result is then held to the spots there are: {9,12} with draw 1 gives
    // 10, cut to 6, and {-2,1} with draw 0 gives -2, shown as none.
    const Case table[] = {
        {"{2,5}, lowest draw", {2, 5}, 0, 2},
        {"{2,5}, middle draw", {2, 5}, 1, 3},
        {"{2,5}, highest draw", {2, 5}, 2, 4},
        {"{2,5} never shows 5", {2, 5}, 3, 2},
        {"{3,3} exactly", {3, 3}, 7, 3},
        {"more than the car has: all", {9, 12}, 1, 6},
        {"{0,0}: none", {0, 0}, 4, 0},
        {"no range: none", {}, 4, 0},
        {"a negative count: none", {-2, 1}, 0, 0},
    };
    for (const Case& c : table) {
        render->getCar()->setBlotRange(c.range);
        e2d::RandomScript::set(script(c.draw, kKeepOrder6));
        render->showDirty();
        // The same six values are used up even when the count is 0 or there is no range, so how
        // far the random stream moves does not depend on the outcome. Later draws from the stream
        // keep their place.
        EXPECT_EQ(e2d::RandomScript::remaining(), 0u) << c.what << ": one count and five shuffle draws";
        EXPECT_TRUE(render->getCollisionWidget()->isVisible()) << c.what;
        std::vector<std::string> expected;
        for (int k = 1; k <= c.shown; ++k) expected.push_back("Img_Dirty" + std::to_string(k));
        EXPECT_EQ(names(render->getDirtys()), expected) << c.what;
        // The choice is kept in three places that must agree after showDirty(): visibility for the
        // eye, tag 1 for a dirty spot, and the list behind getChosenSpots().
        for (std::size_t k = 0; k < 6; ++k) {
            const bool chosen = static_cast<int>(k) < c.shown;
            Node* spot = render->dirtySpots()[k];
            EXPECT_EQ(spot->isVisible(), chosen) << c.what << ": " << spot->name();
            EXPECT_EQ(spot->tag(), chosen ? 1 : 0) << c.what << ": " << spot->name();
            EXPECT_EQ(render->getChosenSpots()[k], chosen) << c.what << ": " << spot->name();
        }
    }
}

TEST_F(CarRenderTest, UnscriptedDrawsOfTwoToFiveShowTwoThreeOrFour) {
    CarRender* render = addRender(1);
    ASSERT_NE(render, nullptr);
    std::set<std::size_t> counts;
    // With three counts equally likely, missing a given one in 200 calls has a chance of
    // (2/3)^200, far below anything a test run would meet, so the exact comparison of the set does
    // not make the test flaky.
    for (int n = 0; n < 200; ++n) {
        render->showDirty();
        counts.insert(render->getDirtys().size());
    }
    EXPECT_EQ(counts, (std::set<std::size_t>{2, 3, 4}));
}

TEST_F(CarRenderTest, TheChoiceIsAShuffleFromTheOneStream) {
    CarRender* render = addRender(1);
    ASSERT_NE(render, nullptr);
    struct Case {
        const char* what;
        std::vector<int> values;
        std::vector<std::string> dirty;  // in spot order
    };
    // In the second row each draw is 0, so the spots go from 1 2 3 4 5 6 through 6 2 3 4 5 1 and 5
    // 2 3 4 6 1 to 2 3 4 5 6 1, and the first four are taken. In the third row only the first swap
    // moves anything, giving 6 2 3 4 5 1; the first three are 6, 2 and 3, listed in spot order as
    // 2, 3, 6.
    const Case table[] = {
        {"no swaps", script(0, kKeepOrder6), {"Img_Dirty1", "Img_Dirty2"}},
        {"every spot swaps with the first",
         script(2, {0, 0, 0, 0, 0}),
         {"Img_Dirty2", "Img_Dirty3", "Img_Dirty4", "Img_Dirty5"}},
        {"the last spot comes first", script(1, {0, 4, 3, 2, 1}), {"Img_Dirty2", "Img_Dirty3", "Img_Dirty6"}},
    };
    for (const Case& c : table) {
        std::vector<int> values = c.values;
        values.push_back(12345);  // left for whoever draws next
        e2d::RandomScript::set(values);
        render->showDirty();
        // Exactly one value left proves that six were drawn. Without the extra value, a seventh
        // draw could not be told from a correct run.
        EXPECT_EQ(e2d::RandomScript::remaining(), 1u) << c.what;
        EXPECT_EQ(names(render->getDirtys()), c.dirty) << c.what;
        // Drops the value left on purpose, so it does not reach a later draw.
        e2d::RandomScript::clear();
    }
}

// Two hosts are booted one after the other with the same seed, each destroyed at the end of its
// loop pass. Everything from boot to showDirty() is the same in both, so the draws must be too. No
// script is set here, as scripted values would hide the effect of the seed.
TEST(CarRenderStream, TheSameSeedGivesTheSameSpots) {
    std::vector<std::vector<bool>> choices;
    for (int run = 0; run < 2; ++run) {
        e2d::host::BootOptions options = device();
        options.randomSeed = 4242;
        HeadlessHost host(HeadlessHost::entryOf<StageApp>(), options);
        ASSERT_TRUE(host.launched());
        CarRender* render = CarRender::create();
        ASSERT_NE(render, nullptr);
        host.runningScene()->addChild(render);
        render->setModelID(1);
        render->showDirty();
        choices.push_back(render->getChosenSpots());
    }
    EXPECT_EQ(choices[0], choices[1]);
}

TEST_F(CarRenderTest, ASecondShowDirtyReplacesTheChoice) {
    CarRender* render = addRender(1);
    ASSERT_NE(render, nullptr);
    // Count draw 0 with range {2,5} and no swaps selects spots 1 and 2. The second script selects
    // spots 2 to 5, so the two choices overlap in spot 2 and spot 1 has to be cleared again.
    e2d::RandomScript::set(script(0, kKeepOrder6));
    render->showDirty();
    EXPECT_EQ(render->getChosenSpots(), (std::vector<bool>{true, true, false, false, false, false}));
    e2d::RandomScript::set(script(2, {0, 0, 0, 0, 0}));
    render->showDirty();
    EXPECT_EQ(render->getChosenSpots(), (std::vector<bool>{false, true, true, true, true, false}));
    EXPECT_FALSE(render->dirtySpots()[0]->isVisible());
    EXPECT_EQ(render->dirtySpots()[0]->tag(), 0);
}

TEST_F(CarRenderTest, ResetDirtysMakesEveryChosenSpotDirtyAgain) {
    CarRender* render = addRender(1);
    ASSERT_NE(render, nullptr);
    e2d::RandomScript::set(script(2, {0, 0, 0, 0, 0}));  // spots 2 to 5
    render->showDirty();
    const std::vector<Node*>& spots = render->dirtySpots();
    // A step of the washing station treats two of them.
    spots[1]->setTag(0);
    spots[1]->setVisible(false);
    spots[3]->setTag(0);
    spots[3]->setOpacity(0);
    // getDirtys() goes by the tag. Spots 2 and 4 carry tag 0 and are gone from the list, although
    // spot 4 is still visible and has just been made transparent.
    EXPECT_EQ(names(render->getDirtys()), (std::vector<std::string>{"Img_Dirty3", "Img_Dirty5"}));
    // The set of chosen spots outlives the tags: it still holds 2 to 5 after two of them were
    // treated, and that is how resetDirtys() knows which ones to mark as dirty again and which to
    // leave alone.
    render->resetDirtys();
    EXPECT_EQ(names(render->getDirtys()),
              (std::vector<std::string>{"Img_Dirty2", "Img_Dirty3", "Img_Dirty4", "Img_Dirty5"}));
    EXPECT_FALSE(spots[1]->isVisible()) << "visibility is left as it is";
    EXPECT_EQ(spots[3]->opacity(), 0) << "opacity is left as it is";
    EXPECT_EQ(spots[0]->tag(), 0) << "a spot not chosen stays clean";
}

TEST_F(CarRenderTest, WaterOfTheDirtSpotsFadesOnItsOwn) {
    CarRender* render = addRender(1);
    ASSERT_NE(render, nullptr);
    // Gives each water a left-over opacity of 180, so the 0 expected after showDirty() has to come
    // from that call and not from the starting state.
    for (Node* spot : render->dirtySpots()) render->getWater(spot)->setOpacity(180);
    render->showDirty();
    for (Node* spot : render->dirtySpots()) {
        EXPECT_FALSE(spot->opacityCascades()) << spot->name();
        EXPECT_EQ(render->getWater(spot)->opacity(), 0) << spot->name();
    }
    // The spot fades out while its water fades in, as a wiping tool does it.
    Node* spot = render->getDirtys().front();
    Node* water = render->getWater(spot);
    spot->runAction(e2d::FadeOut::create(0.5f));
    water->runAction(e2d::FadeIn::create(0.5f));
    // Slightly longer than the 0.5 s fades, so both have ended. If a spot passed its opacity on,
    // the water would be displayed at 255 * 0 = 0 here, which is why the cascade must be off and
    // why the displayed value is checked.
    host.advance(0.6);
    EXPECT_EQ(HeadlessHost::displayedOpacity(spot), 0);
    EXPECT_EQ(HeadlessHost::displayedOpacity(water), 255);
    EXPECT_EQ(render->getWater(nullptr), nullptr);
}

// --- damage spots -----------------------------------------------------------------------------

TEST_F(CarRenderTest, ThreeKindsOfDamageSpots) {
    CarRender* render = addRender(1);
    ASSERT_NE(render, nullptr);
    struct Case {
        int type;
        int draw;
        std::vector<std::string> spots;
    };
    // The counts follow the same rule as for dirt: {1,3} with draw 1 gives 1 + 1 % 2 = 2. The
    // draws 9 and 0 for {2,2} and {4,4} make no difference to the count, yet are still used up.
    const Case table[] = {
        {1, 1, {"Img_Hurt1", "Img_Hurt2"}},                            // grooves {1,3}
        {2, 9, {"Img_Hurt1", "Img_Hurt2"}},                            // oil {2,2}
        {3, 0, {"Img_Hurt1", "Img_Hurt2", "Img_Hurt3", "Img_Hurt4"}},  // cracks {4,4}
    };
    for (const Case& c : table) {
        e2d::RandomScript::set(script(c.draw, kKeepOrder4));
        render->showHurtByType(c.type);
        EXPECT_EQ(e2d::RandomScript::remaining(), 0u) << "type " << c.type;
        // One type is shown at a time. The rows run on the same picture, so showing type 2 must
        // also hide the panel of type 1 left open by the row before.
        for (int t = 1; t <= 3; ++t)
            EXPECT_EQ(render->hurtPanel(t)->isVisible(), t == c.type) << "type " << c.type << ", panel " << t;
        EXPECT_EQ(names(render->getHurtByType(c.type)), c.spots) << "type " << c.type;
        for (Node* spot : render->hurtSpots(c.type)) {
            const bool chosen = spot->tag() == 1;
            EXPECT_EQ(spot->isVisible(), chosen) << "type " << c.type << ": " << spot->name();
        }
    }
    // A spot a tool has rubbed but not yet repaired still counts.
    render->hurtSpots(3)[2]->setTag(2);
    render->hurtSpots(3)[0]->setTag(0);
    EXPECT_EQ(names(render->getHurtByType(3)),
              (std::vector<std::string>{"Img_Hurt2", "Img_Hurt3", "Img_Hurt4"}));
    for (int type : {0, 4, -1}) EXPECT_TRUE(render->getHurtByType(type).empty()) << "type " << type;

    // Three values are laid out only to be counted afterwards. An unknown type hides the damage
    // panels, including the one of type 3 still open from the loop, and leaves the random stream
    // alone.
    e2d::RandomScript::set({1, 2, 3});
    render->showHurtByType(4);
    for (int t = 1; t <= 3; ++t)
        EXPECT_FALSE(render->hurtPanel(t)->isVisible()) << "type 4 hides panel " << t;
    EXPECT_EQ(e2d::RandomScript::remaining(), 3u) << "no draw for an unknown type";
}

// --- effects ----------------------------------------------------------------------------------

TEST_F(CarRenderTest, TyresBounceAndSettle) {
    CarRender* render = addRender(1);
    ASSERT_NE(render, nullptr);
    Node* tyres[2] = {in(render, "Img_Tyre1"), in(render, "Img_Tyre2")};
    // Without being stopped this action would keep pulling the scale towards 3.0 for 5 s, and
    // neither the peak nor the rest size below would be met.
    tyres[0]->runAction(e2d::ScaleTo::create(5.0f, 3.0f));  // stopped by the bounce
    render->showTyreAction();
    // After one bounce time the tyres are at their peak, 0.05 above their own scale: 0.8 becomes
    // 0.85 and 0.75 becomes 0.80. A second one of equal length brings them back to the size from
    // the car table.
    host.step(framesFor(CarRender::kTyreBounceTime));
    EXPECT_NEAR(tyres[0]->scale(), 0.85f, 1e-3);
    EXPECT_NEAR(tyres[1]->scale(), 0.80f, 1e-3);
    host.step(framesFor(CarRender::kTyreBounceTime));
    EXPECT_NEAR(tyres[0]->scale(), 0.8f, 1e-3);
    EXPECT_NEAR(tyres[1]->scale(), 0.75f, 1e-3);
    // Zero shows that the bounce has ended and that the earlier ScaleTo was stopped and not merely
    // outrun.
    EXPECT_EQ(tyres[0]->runningActionCount(), 0u);
}

TEST_F(CarRenderTest, TheShineStartsWhenShown) {
    CarRender* render = addRender(1);
    ASSERT_NE(render, nullptr);
    auto* light = dynamic_cast<e2d::ParticleEmitter*>(in(render, "Particle_Light"));
    ASSERT_NE(light, nullptr);
    host.advance(2.0);
    EXPECT_FALSE(light->isActive()) << "a hidden shine does not spend itself";
    render->showLight();
    EXPECT_TRUE(light->isVisible());
    // One frame has to pass before the emitter is looked at, so that it gets an update while
    // visible and can send out its first particles.
    host.step();
    EXPECT_TRUE(light->isActive());
    EXPECT_GT(light->particleCount(), 0u);
}

TEST_F(CarRenderTest, WaterComesOnceInItsOrder) {
    CarRender* render = addRender(1);
    ASSERT_NE(render, nullptr);
    render->showWaterAnimation();
    EXPECT_TRUE(render->isWaterShown());
    // All three water nodes are visible at once but fully transparent. What separates them in time
    // is the start of each fade, so visibility says nothing about which one has come.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(render->waterNode(i)->isVisible()) << i;
        EXPECT_EQ(render->waterNode(i)->opacity(), 0) << i;
    }
    const std::string intro[3] = {"animation1", "animation2", "animation3"};
    const std::string loop[3] = {"animation1_0", "animation2_0", "animation3_0"};
    // Frame numbers at which each water first shows, is fully opaque and starts its loop. -1 means
    // not seen yet; if something does not happen within the run, the -1 stays and the comparison
    // below fails.
    int firstLight[3] = {-1, -1, -1}, full[3] = {-1, -1, -1}, looped[3] = {-1, -1, -1};
    std::string atFull[3];
    const int frames = framesFor(6.0);
    for (int f = 1; f <= frames; ++f) {
        host.step();
        // A second call, while the first water fades in, starts nothing again.
        if (f == framesFor(1.0)) render->showWaterAnimation();
        for (int i = 0; i < 3; ++i) {
            Node* node = render->waterNode(i);
            if (firstLight[i] < 0 && node->opacity() > 0) firstLight[i] = f;
            // The animation name is taken in the very frame the water becomes full, because the
            // intro is expected to start there and is replaced by the loop later on.
            if (full[i] < 0 && node->opacity() == 255) {
                full[i] = f;
                atFull[i] = HeadlessHost::playingAnimation(node);
            }
            if (looped[i] < 0 && HeadlessHost::playingAnimation(node) == loop[i]) looped[i] = f;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const float delay = CarRender::kWaterDelays[i];
        // At the end of the delay the opacity is still 0 and the first step of the fade lifts it,
        // so light is expected one frame after the delay. The tolerance of one frame covers
        // rounding in framesFor(). A restart by the second call at 1 s would move these frames.
        EXPECT_NEAR(firstLight[i], framesFor(delay) + 1, 1)
            << "water " << i << " appears after " << delay << " s";
        EXPECT_NEAR(full[i], framesFor(delay + CarRender::kWaterFade), 1)
            << "water " << i << " full 1 s later";
        EXPECT_EQ(atFull[i], intro[i]) << "water " << i;
        e2d::Timeline* timeline = e2d::Timeline::runningOn(render->waterNode(i));
        ASSERT_NE(timeline, nullptr) << i;
        // The loop follows as soon as the intro has run its length, which is read from the
        // timeline itself, so the test holds if the animation file gets longer or shorter within
        // the 6 s watched.
        EXPECT_NEAR(looped[i] - full[i], framesFor(timeline->duration(intro[i])), 1) << "water " << i;
        EXPECT_EQ(HeadlessHost::playingAnimation(render->waterNode(i)), loop[i]) << "still looping";
        EXPECT_TRUE(timeline->isLooping()) << i;
    }
}

// --- missing data -----------------------------------------------------------------------------

TEST_F(CarRenderTest, NothingToChooseBeforeAModel) {
    CarRender* render = CarRender::create();
    ASSERT_NE(render, nullptr);
    stage->addChild(render);
    // Values that should stay untouched: each show call must return before drawing when there is
    // no model, and the count of 3 left over proves it.
    e2d::RandomScript::set({1, 2, 3});
    render->showDirty();
    render->showHurtByType(1);
    render->showTyreAction();
    EXPECT_EQ(e2d::RandomScript::remaining(), 3u);
    EXPECT_FALSE(render->getCollisionWidget()->isVisible());
    EXPECT_FALSE(render->hurtPanel(1)->isVisible());
    EXPECT_TRUE(render->getDirtys().empty());

    render->setModelID(99);
    EXPECT_EQ(render->getCar(), nullptr);
    EXPECT_TRUE(e2d::LogCapture::contains("CarRender: no car 99"));
    render->showDirty();
    EXPECT_EQ(e2d::RandomScript::remaining(), 3u) << "an unknown model chooses nothing either";
    e2d::RandomScript::clear();
}

// Model 2 has a record with little more than a body picture. Whatever the record leaves out must
// stay as the layout has it, so the positions are noted before the model is set and compared
// afterwards.
TEST_F(CarRenderTest, ABareRecordLeavesTheLayoutAsItIs) {
    CarRender* render = CarRender::create();
    ASSERT_NE(render, nullptr);
    stage->addChild(render);
    Node* tyre = in(render, "Img_Tyre1");
    const Vec2 tyreAt = tyre->position();
    const Vec2 spotAt = render->dirtySpots()[0]->position();
    render->TopPicIndex = 5;  // past the end of any top list
    render->setModelID(2);
    EXPECT_EQ(HeadlessHost::picturePath(in(render, "Img_Car0")), "imgs/car/t2/body.png");
    for (const char* name : {"Img_Car1", "Img_Car2", "Img_Car3", "Img_Car4"})
        EXPECT_EQ(HeadlessHost::picturePath(in(render, name)), "") << name;
    EXPECT_EQ(tyre->position(), tyreAt);
    EXPECT_EQ(render->dirtySpots()[0]->position(), spotAt);
    EXPECT_TRUE(e2d::LogCapture::contains("has no place for Img_Dirty1"));

    render->showDirty();
    render->showHurtByType(2);
    render->showTyreAction();
    render->showWaterAnimation();
    render->showLight();
    // Lets several seconds pass so that effects started on a car with so little data also get
    // their frame updates, not just their first call.
    host.advance(4.0);
    EXPECT_TRUE(render->getDirtys().empty());
    EXPECT_TRUE(render->getHurtByType(2).empty());
    EXPECT_EQ(tyre->runningActionCount(), 0u);

    // A top index below the list keeps the top picture too.
    render->TopPicIndex = -1;
    render->setModelID(1);
    // Model 1 does have top pictures, as the layer test shows, so the empty path here comes from
    // the index -1 being refused and the element left unchanged.
    EXPECT_EQ(HeadlessHost::picturePath(in(render, "Img_Car1")), "");
}

// Swaps the fixture folders for the length of a scope. It has to be declared before the
// HeadlessHost, as the folders are read when the host boots. Restoring in the destructor also
// covers a test that leaves early through a failed ASSERT.
class FixtureFolders {
  public:
    // The old list is copied into saved_ in the initialiser, which runs before the body overwrites
    // it.
    explicit FixtureFolders(std::vector<std::string> folders) : saved_(fixtureFolders()) {
        fixtureFolders() = std::move(folders);
    }
    ~FixtureFolders() { fixtureFolders() = saved_; }

  private:
    std::vector<std::string> saved_;
};

TEST(CarRenderLayout, TheShippedCarsFitTheShippedLayout) {
    // An empty list leaves res as the one search path, so the layout and the car table are those
    // of the game and not of the fixtures.
    FixtureFolders folders({});
    HeadlessHost host(HeadlessHost::entryOf<StageApp>(), device());
    ASSERT_TRUE(host.launched());
    const std::vector<Car*> cars = ItemList::getInstance()->getCarList();
    // Without a car the loop below would not run and the test would pass having checked nothing.
    ASSERT_FALSE(cars.empty());
    for (Car* car : cars) {
        CarRender* render = CarRender::create();
        ASSERT_NE(render, nullptr);
        render->setPosition(480, 320);
        host.runningScene()->addChild(render);
        // Empties the log before each model is set, so a "CarRender:" line found afterwards
        // belongs to this car and the failure names the right one.
        e2d::LogCapture::clear();
        render->setModelID(car->getID());
        EXPECT_FALSE(e2d::LogCapture::contains("CarRender:")) << "car " << car->getID();
        // The hit area holds every dirt spot, so a tool over a spot is over the car.
        const e2d::Rect area = GTools::getInstance()->toWorldRect(render->getCollisionWidget());
        // Area and spots are compared in world coordinates, as the area belongs to the panel and
        // the spots lie inside it. This comes after setModelID(), which moves the spots to the
        // places of this car.
        for (Node* spot : render->dirtySpots())
            EXPECT_TRUE(area.contains(GTools::getInstance()->toWorldPoint(spot)))
                << "car " << car->getID() << ": " << spot->name();
        render->removeFromParent();
    }
}

TEST(CarRenderLayout, ABrokenLayoutGivesNoCarPicture) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    // The broken folder comes first, so its layout is found before the good one of the same name.
    // The car_render folder behind it still supplies the files the broken folder does not have.
    FixtureFolders folders({"car_render_broken", "car_render"});
    HeadlessHost host(HeadlessHost::entryOf<StageApp>(), device());
    ASSERT_TRUE(host.launched());
    EXPECT_EQ(CarRender::create(), nullptr);
    EXPECT_TRUE(e2d::LogCapture::contains("CarRender: \"ui/Node_CarRender.csb\" gave no layout"));
}

TEST(CarRenderLayout, ALayoutWithoutMostElementsStillWorks) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    FixtureFolders folders({"car_render_sparse", "car_render"});
    HeadlessHost host(HeadlessHost::entryOf<StageApp>(), device());
    ASSERT_TRUE(host.launched());
    CarRender* render = CarRender::create();
    ASSERT_NE(render, nullptr);
    host.runningScene()->addChild(render);
    Player::getInstance()->TyreDecorationId = 1;
    Player::getInstance()->ColorDecorationId = 5;
    render->setModelID(1);
    EXPECT_EQ(render->carPanel(), nullptr);
    // Elements are checked for type as well as name: a Panel_Dirty that is no widget is not handed
    // out as the collision widget, while the dirt spots under it are still found.
    EXPECT_EQ(render->getCollisionWidget(), nullptr) << "the layout's Panel_Dirty is no widget";
    // "Img_Dirty2" is missing; the panel's third child is "Img_Dirty3".
    EXPECT_EQ(names(render->dirtySpots()), (std::vector<std::string>{"Img_Dirty1", "(null)", "Img_Dirty3"}));
    e2d::RandomScript::set(script(0, {0, 0}));  // {2,5}: two spots, swapped
    // The gap is not counted as a spot. Draw 0 gives 2 + 0 % 3 = 2, and the two spots that exist
    // are both chosen, whatever order the shuffle leaves them in. If the null entry took part, one
    // of the two could be missing.
    render->showDirty();
    EXPECT_EQ(names(render->getDirtys()), (std::vector<std::string>{"Img_Dirty1", "Img_Dirty3"}));
    EXPECT_EQ(render->getWater(render->dirtySpots()[0]), nullptr);
    render->resetDirtys();
    render->showHurtByType(2);
    EXPECT_TRUE(render->hurtPanel(2)->isVisible());
    render->showHurtByType(1);
    EXPECT_FALSE(render->hurtPanel(2)->isVisible());
    render->showTyreAction();
    render->showLight();
    render->showWaterAnimation();
    // The effects run on past their first call, so their later steps also meet the missing
    // elements. isWaterShown() is still expected to be true, as it records the call and does not
    // depend on water nodes being there.
    host.advance(4.0);
    EXPECT_TRUE(render->isWaterShown());
    // Plain TESTs have no SetUp() to clear the player, so the tyre and paint chosen here are taken
    // back by hand.
    Player::getInstance()->reset();
}

}  // namespace
}  // namespace carrendertest
