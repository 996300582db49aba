// A moving skeleton on the screen, and how tracks, skins and keys pose it.
//
// move.json: one bone "arm" showing slot "box" (region "box", 20 x 20). Its animation "move" (2 s)
// slides the arm 100 to the right in the first second while stretching it to twice its width,
// holds the slide (a stepped key) until 2 s, swaps the picture for "wide" (40 x 10) at 1.5 s, turns
// it a quarter by 1.75 s and hides it (a stepped colour) from 1.9 s.

#include <cmath>

#include "SkeletonFixture.h"
#include "engine/scene/View.h"
#include "engine/skeleton/SkeletonJson.h"
#include "hosts/headless/HeadlessHost.h"

namespace skeleton_test {
namespace {

using e2d::LogCapture;
using e2d::Rect;
using e2d::SkeletonNode;
using e2d::Vec2;

const Vec2 kOrigin(200, 160);

class PoseApp : public e2d::App {
  public:
    bool onLaunch() override {
        e2d::Engine& engine = e2d::Engine::instance();
        engine.setView(e2d::View::create("pose"));
        engine.view()->setDesignResolution(480, 320, e2d::FitPolicy::ShowAll);
        e2d::Scene* scene = e2d::Scene::create();
        SkeletonNode* n = SkeletonNode::create("move.json", "move.atlas");
        if (!n) return false;
        n->setName("figure");
        n->setPosition(kOrigin);
        n->setAnimation(0, "move", false);
        scene->addChild(n);
        engine.runFirst(scene);
        return true;
    }
};

// The box around every pixel that is not the black background, in design points (y up), relative
// to the skeleton's origin; empty when nothing is drawn.
Rect drawnBox(const e2d::Image& shot) {
    int x0 = shot.width(), y0 = shot.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            e2d::Color4B c = shot.at(x, y);
            if (c.r + c.g + c.b < 96) continue;  // background or a faint edge
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    if (x1 < 0) return Rect();
    float top = static_cast<float>(shot.height() - y0);
    return Rect(static_cast<float>(x0) - kOrigin.x, static_cast<float>(shot.height() - 1 - y1) - kOrigin.y,
                static_cast<float>(x1 - x0 + 1), top - static_cast<float>(shot.height() - 1 - y1));
}

TEST(SkeletonPoseTest, TheDrawnBoxFollowsTheKeysFrameByFrame) {
    e2d::host::BootOptions options;
    options.frameSize = e2d::Size(480, 320);
    options.assetRoot = E2D_FIXTURES;
    options.packRoot = "";
    e2d::host::HeadlessHost host(e2d::host::HeadlessHost::entryOf<PoseApp>(), options);
    ASSERT_TRUE(host.launched());
    struct Case {
        int frame;  // at 60 frames a second
        Rect box;   // around the skeleton's origin
        const char* why;
    };
    const Case cases[] = {
        {0, Rect(-10, -10, 20, 20), "the first key is the setup pose"},
        {30, Rect(35, -10, 30, 20), "half way: 50 to the right, one and a half wide"},
        {60, Rect(80, -10, 40, 20), "the slide's end, twice as wide"},
        {75, Rect(80, -10, 40, 20), "the stepped slide holds; the stretch stays after its last key"},
        {90, Rect(60, -5, 80, 10), "the wide picture, stretched"},
        {105, Rect(95, -40, 10, 80), "turned a quarter"},
        {114, Rect(), "hidden by the colour key"},
    };
    int at = 0;
    for (const Case& c : cases) {
        host.step(c.frame - at);
        at = c.frame;
        Rect got = drawnBox(host.screenshot());
        EXPECT_TRUE(near(got, c.box, 1.01f)) << "frame " << c.frame << " (" << c.why << "): " << str(got);
    }
}

using SkeletonPoseNodeTest = SkeletonFixture;

TEST_F(SkeletonPoseNodeTest, TracksPoseInOrderAndWhatNoEntryKeysKeepsItsSetup) {
    struct Case {
        const char* what;
        void (*play)(SkeletonNode*);
        int frames;
        float armX;  // the arm's place in node space
        float armAngle;
        std::string shown;
    };
    const Case cases[] = {
        {"nothing played: setup", [](SkeletonNode*) {}, 30, 0, 0, "box"},
        {"once-only at its end holds the last keys",
         [](SkeletonNode* n) { n->setAnimation(0, "move", false); }, 150, 0, 90, "wide"},
        {"a loop starts over", [](SkeletonNode* n) { n->setAnimation(0, "move", true); }, 150, 50, 0, "box"},
        {"a higher track wins where both key",
         [](SkeletonNode* n) {
             n->setAnimation(0, "move", false);
             n->setAnimation(1, "turn", false);
         },
         30, 50, 45, "box"},
        {"a delayed entry shows the setup until it starts",
         [](SkeletonNode* n) { n->addAnimation(0, "move", false, 1.0f); }, 30, 0, 0, "box"},
        {"a cleared track goes back to the setup",
         [](SkeletonNode* n) {
             n->setAnimation(0, "move", false);
             n->clearTracks();
         },
         30, 0, 0, "box"},
    };
    for (const Case& c : cases) {
        SkeletonNode* n = add("move.json", "move.atlas");
        ASSERT_NE(n, nullptr);
        c.play(n);
        frames(c.frames);
        e2d::Affine arm = n->boneTransform("arm");
        EXPECT_NEAR(arm.tx, c.armX, 1e-3f) << c.what;
        EXPECT_NEAR(std::atan2(arm.b, arm.a) * 180 / 3.14159265f, c.armAngle, 1e-2f) << c.what;
        EXPECT_EQ(n->slotAttachment("box"), c.shown) << c.what;
        n->removeFromParent();
    }
}

TEST_F(SkeletonPoseNodeTest, RotationTakesTheShortWayAndSkinsChooseWhatAKeyShows) {
    SkeletonNode* n = add("move.json", "move.atlas");
    ASSERT_NE(n, nullptr);
    n->setAnimation(0, "wrap", false);  // 170 degrees to -170: through 180, not through 0
    frames(30);
    e2d::Affine arm = n->boneTransform("arm");
    EXPECT_NEAR(std::atan2(arm.b, arm.a) * 180 / 3.14159265f, 180.0f, 1e-2f);

    // "small" gives "wide" a picture of its own; a key naming "wide" shows the skin's.
    n->setAnimation(0, "move", false);
    frames(100);
    ASSERT_EQ(drawnRegions(n), std::vector<std::string>{"wide"});
    EXPECT_TRUE(n->setSkin("small"));
    EXPECT_EQ(drawnRegions(n), std::vector<std::string>{"box"});
    LogCapture::clear();
    EXPECT_FALSE(n->setSkin("nosuchskin"));
    EXPECT_TRUE(LogCapture::contains("has no skin \"nosuchskin\"; \"small\" stays"));
    EXPECT_EQ(n->skin(), "small");
    EXPECT_EQ(drawnRegions(n), std::vector<std::string>{"box"});
}

}  // namespace
}  // namespace skeleton_test

namespace skeleton_test {
namespace {

TEST_F(SkeletonPoseNodeTest, BadKeysAreLeftOutAndKeysAreReadInTimeOrder) {
    const std::string json = scratch("keys.json", R"({
      "bones": [ { "name": "root" }, { "name": "arm", "parent": "root", "x": 5 } ],
      "slots": [ { "name": "box", "bone": "arm" } ],
      "animations": { "a": {
        "bones": { "ghost": { "rotate": [ { "angle": 1 } ] },
                   "arm": { "translate": [ { "time": 1, "x": 10 }, { "time": -1, "x": 99 }, "x", { "time": 0 } ],
                            "wobble": [ { "time": 3 } ], "scale": { "time": 0 } } },
        "slots": { "nobody": { "color": [ { "color": "00000000" } ] },
                   "box": { "attachment": [ { "time": 0.5, "name": null }, { "time": 0.25, "name": "x" } ] } } } }
    })");
    LogCapture::clear();
    e2d::Ref<e2d::SkeletonData> data(e2d::SkeletonJson::readFile(json, 2.0f));
    ASSERT_TRUE(data);
    EXPECT_TRUE(LogCapture::contains("moves an unknown bone \"ghost\""));
    EXPECT_TRUE(LogCapture::contains("changes an unknown slot \"nobody\""));
    EXPECT_TRUE(LogCapture::contains("1 key(s) of animation \"a\""));
    const e2d::SkeletonData::Animation& a = data->animations().at(0);
    EXPECT_FLOAT_EQ(a.duration, 3.0f);  // an unread kind still counts for the length
    ASSERT_EQ(a.bones.size(), 1u);
    ASSERT_EQ(a.bones[0].keys.size(), 2u);
    EXPECT_EQ(a.bones[0].keys[0].time, 0.0f);
    EXPECT_EQ(a.bones[0].keys[1].x, 20.0f);  // moves are scaled like every length
    ASSERT_EQ(a.attachments.size(), 1u);
    ASSERT_EQ(a.attachments[0].keys.size(), 2u);
    EXPECT_EQ(a.attachments[0].keys[0].name, "x");
    EXPECT_EQ(a.attachments[0].keys[1].name, "");
    EXPECT_TRUE(a.colors.empty());
}

}  // namespace
}  // namespace skeleton_test
