// The armature node: its size and pose, the timing of its movements at 60 frames a second, what
// its listener hears, and its life on the stage.
//
// Parts.json: body (40 x 60 picture at the origin) and lid (40 x 20, 40 above the body, drawn over
// it); "open" lifts and turns the lid over 10 frames, then changes its picture (trimmed) and fades it
// out by frame 20, while the body is drawn on top, stretched twice as wide until frame 10.

#include <cmath>

#include "ArmatureFixture.h"
#include "engine/actions/Actions.h"

namespace armature_test {
namespace {

using e2d::Affine;
using e2d::ArmatureNode;
using e2d::LogCapture;
using e2d::MovementKind;
using e2d::Rect;
using e2d::Size;
using e2d::Vec2;

using ArmatureNodeTest = ArmatureFixture;

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : ", ") + s;
    return out;
}

std::string str(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g, %g)", static_cast<double>(r.origin.x),
                  static_cast<double>(r.origin.y), static_cast<double>(r.size.width),
                  static_cast<double>(r.size.height));
    return buf;
}

TEST_F(ArmatureNodeTest, UnknownNamesAndIndicesChangeNothing) {
    EXPECT_EQ(ArmatureNode::create("Nobody"), nullptr);
    EXPECT_TRUE(LogCapture::contains("no armature \"Nobody\""));
    ArmatureNode* n = add("Timing");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->currentIndex(), -1);
    EXPECT_TRUE(n->playIndex(1));
    EXPECT_FALSE(n->playIndex(5));
    EXPECT_FALSE(n->playIndex(-1));
    EXPECT_FALSE(n->play("nothing"));
    EXPECT_TRUE(LogCapture::contains("has no movement 5 (it has 5)"));
    EXPECT_TRUE(LogCapture::contains("has no movement \"nothing\""));
    EXPECT_EQ(n->currentMovement(), "loop20");
    EXPECT_EQ(n->movementName(4), "byKeys");
    EXPECT_EQ(n->movementName(9), "");
    EXPECT_DOUBLE_EQ(n->movementSeconds(4), 0.75);
    EXPECT_EQ(n->movementSeconds(9), -1);
}

TEST_F(ArmatureNodeTest, ContentSizeIsTheBoxOfTheBonesPicturesAroundTheCentre) {
    ArmatureNode* n = add("Parts");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->pictureBounds(), Rect(-20, -30, 40, 80));
    EXPECT_EQ(n->contentSize(), Size(40, 80));
    EXPECT_EQ(n->anchor(), Vec2(0.5f, 0.5f));
    n->setPosition(100, 100);
    RecordingContext ctx = drawOf(n);
    ASSERT_EQ(ctx.calls.size(), 2u);
    EXPECT_EQ(ctx.calls[0].texture, "parts.png");
    EXPECT_EQ(ctx.calls[0].src, Rect(0, 0, 40, 60));
    EXPECT_EQ(ctx.calls[0].box(), Rect(80, 60, 40, 60)) << str(ctx.calls[0].box());
    EXPECT_EQ(ctx.calls[1].box(), Rect(80, 120, 40, 20)) << str(ctx.calls[1].box());
    EXPECT_EQ(n->boundingBox(), Rect(80, 60, 40, 80));
    // Bones without a picture give no size.
    ArmatureNode* bare = add("Timing");
    EXPECT_EQ(bare->contentSize(), Size());
    EXPECT_TRUE(drawOf(bare).calls.empty());
}

TEST_F(ArmatureNodeTest, KeysMoveTheBonesAndChangeTheirPictures) {
    ArmatureNode* n = add("Parts");
    ASSERT_TRUE(n->play("open"));
    // Shown at once: the body stretched and drawn on top, its child lid stretched with it.
    EXPECT_EQ(joined(n->shownPictures()), "part_lid.png, part_body.png");
    Affine lid;
    ASSERT_TRUE(n->boneTransform("lid", lid));
    EXPECT_FLOAT_EQ(lid.a, 2);
    EXPECT_FLOAT_EQ(lid.ty, 70);
    EXPECT_FALSE(n->boneTransform("ghost", lid));

    frames(5);  // halfway to frame 10: interpolated
    ASSERT_TRUE(n->boneTransform("lid", lid));
    EXPECT_NEAR(lid.ty, 80, 1e-3);
    EXPECT_NEAR(lid.a, 2 * std::cos(3.14159265 / 4), 1e-3);
    EXPECT_EQ(joined(n->shownPictures()), "part_lid.png, part_body.png");  // held until frame 10

    frames(5);
    EXPECT_EQ(joined(n->shownPictures()), "part_body.png, part_lid_open.png");
    RecordingContext ctx = drawOf(n);
    ASSERT_EQ(ctx.calls.size(), 2u);
    EXPECT_EQ(ctx.calls[1].src, Rect(40, 20, 36, 16));
    EXPECT_EQ(ctx.calls[1].dst, Rect(-18, -7, 36, 16));  // the kept part inside the whole picture

    frames(5);
    ctx = drawOf(n);
    ASSERT_EQ(ctx.calls.size(), 2u);
    EXPECT_NEAR(ctx.calls[1].opacity, 128, 1);
    n->setOpacity(128);
    EXPECT_NEAR(drawOf(n).calls[1].opacity, 64, 1);

    frames(5);
    EXPECT_TRUE(n->isComplete());
    EXPECT_EQ(drawOf(n).calls.size(), 1u);  // faded out
    frames(30);
    EXPECT_EQ(drawOf(n).calls.size(), 1u);  // the last frame holds

    // A new movement starts from the setup pose of the bones it does not move.
    ASSERT_TRUE(n->play("still"));
    EXPECT_EQ(joined(n->shownPictures()), "part_body.png, part_lid.png");
}

TEST_F(ArmatureNodeTest, AFrameTheCacheLacksIsThePictureBesideTheFile) {
    ArmatureNode* n = add("Parts");
    ASSERT_TRUE(n->play("lost"));
    RecordingContext ctx = drawOf(n);
    ASSERT_EQ(ctx.calls.size(), 2u);
    EXPECT_EQ(ctx.calls[1].texture, "part_missing.png");  // a placeholder: the pack has no such picture
    EXPECT_TRUE(LogCapture::contains("finds no sprite frame \"part_missing.png\""));
}

TEST_F(ArmatureNodeTest, MovementsEndInTheFrameThatReachesTheirLength) {
    struct Case {
        const char* armature;
        const char* movement;
        std::vector<int> ends;  // the frames after the play with a Complete or LoopComplete
    };
    const Case cases[] = {
        {"Timing", "once30", {30}},
        {"Timing", "once1", {1}},
        {"Timing", "zero", {1}},
        {"Timing", "byKeys", {45}},  // no frame count: its last key
        {"Timing", "loop20", {20, 40, 60, 80}},
        {"Slow", "once12", {30}},  // 12 frames at 24 a second
        {"Slow", "loop6", {15, 30, 45, 60, 75, 90}},
    };
    for (const Case& c : cases) {
        ArmatureNode* n = add(c.armature);
        Heard heard;
        n->setMovementListener(heard.listener());
        ASSERT_TRUE(n->play(c.movement));
        heard.run(90);
        ASSERT_FALSE(heard.frames.empty()) << c.movement;
        EXPECT_EQ(heard.lines.front(), std::string("Start ") + c.movement);
        EXPECT_EQ(heard.frames.front(), 1) << c.movement;
        std::vector<int> ends(heard.frames.begin() + 1, heard.frames.end());
        EXPECT_EQ(ends, c.ends) << c.movement;
        n->removeFromParent();
    }
}

TEST_F(ArmatureNodeTest, AMovementPlayedDuringAFrameMovesFromTheNextOne) {
    ArmatureNode* n = add("Timing");
    Heard heard;
    n->setMovementListener(heard.listener());
    // Played from an action, before the timers of that frame.
    n->runAction(e2d::Sequence::create(
        {e2d::Delay::create(kFrame * 2), e2d::Call::create([n] { n->play("once30"); })}));
    heard.run(40);
    // The delay ends in frame 2, where the play shows frame 0; it moves from frame 3 and ends in 32.
    EXPECT_EQ(heard.frames, (std::vector<int>{3, 32}));
    EXPECT_EQ(joined(heard.lines), "Start once30, Complete once30");
}

TEST_F(ArmatureNodeTest, TheListenerHearsEachKindWithTheMovementsName) {
    ArmatureNode* n = add("Timing");
    Heard heard;
    auto record = heard.listener();
    // Complete of once1 plays loop20; its second loop plays once30.
    int loops = 0;
    n->setMovementListener([&](ArmatureNode* self, MovementKind kind, const std::string& name) {
        record(self, kind, name);
        if (kind == MovementKind::Complete && name == "once1") self->play("loop20");
        if (kind == MovementKind::LoopComplete && ++loops == 2) self->play("once30");
    });
    ASSERT_TRUE(n->play("once1"));
    heard.run(100);
    EXPECT_EQ(joined(heard.lines),
              "Start once1, Complete once1, Start loop20, LoopComplete loop20, LoopComplete loop20, "
              "Start once30, Complete once30");
    EXPECT_EQ(heard.frames, (std::vector<int>{1, 1, 2, 21, 41, 42, 71}));
}

TEST_F(ArmatureNodeTest, ARemovalOrAClearedListenerInsideTheListenerEndsIt) {
    struct Case {
        const char* movement;
        MovementKind on;
        int what;  // 0 removal with clean-up, 1 without, 2 clears the listener
        int heard;
    };
    const Case cases[] = {
        {"once30", MovementKind::Start, 0, 1},  // gone in its Start: no Complete
        {"once30", MovementKind::Complete, 0, 2},     {"loop20", MovementKind::LoopComplete, 0, 2},
        {"loop20", MovementKind::LoopComplete, 1, 2}, {"loop20", MovementKind::Start, 2, 1},
    };
    for (const Case& c : cases) {
        ArmatureNode* n = add("Timing");
        int heard = 0;
        n->setMovementListener([&heard, c](ArmatureNode* self, MovementKind kind, const std::string&) {
            ++heard;
            if (kind != c.on) return;
            if (c.what == 2)
                self->setMovementListener(nullptr);
            else
                self->removeFromParent(c.what == 0);  // the last reference: destroyed once this returns
        });
        ASSERT_TRUE(n->play(c.movement));
        frames(100);
        EXPECT_EQ(heard, c.heard) << c.movement << " " << c.what;
        EXPECT_EQ(scene_->childCount(), c.what == 2 ? 1u : 0u) << c.movement;
        scene_->removeAllChildren();
    }
}

TEST_F(ArmatureNodeTest, ItsTimeRunsOnlyWhileTheNodeIsActive) {
    struct Case {
        const char* name;
        std::function<void(e2d::Scene*, ArmatureNode*)> hold, release;
    };
    const Case cases[] = {
        {"paused", [](e2d::Scene*, ArmatureNode* n) { n->pause(); },
         [](e2d::Scene*, ArmatureNode* n) { n->resume(); }},
        {"removed without clean-up", [](e2d::Scene* s, ArmatureNode* n) { s->removeChild(n, false); },
         [](e2d::Scene* s, ArmatureNode* n) { s->addChild(n); }},
        // Removal with clean-up stops its schedule; the next entry makes it again.
        {"removed with clean-up", [](e2d::Scene* s, ArmatureNode* n) { s->removeChild(n, true); },
         [](e2d::Scene* s, ArmatureNode* n) { s->addChild(n); }},
        {"covered by a push",
         [](e2d::Scene*, ArmatureNode*) { e2d::Engine::instance().pushScene(e2d::Scene::create()); },
         [](e2d::Scene*, ArmatureNode*) { e2d::Engine::instance().popScene(); }},
    };
    for (const Case& c : cases) {
        e2d::Ref<ArmatureNode> n(add("Timing"));
        Heard heard;
        n->setMovementListener(heard.listener());
        ASSERT_TRUE(n->play("once30"));
        heard.run(10);
        c.hold(scene_, n.get());
        heard.run(50);  // a push takes effect at the frame's end, so it holds from the next frame
        EXPECT_EQ(heard.lines.size(), 1u) << c.name;
        c.release(scene_, n.get());
        heard.run(40);
        ASSERT_EQ(heard.frames.size(), 2u) << c.name;
        EXPECT_EQ(heard.frames[1], 80) << c.name;  // 10 + 50 + 20 (a push: 11 before, 19 after its pop)
        scene_->removeAllChildren();
    }
}

TEST_F(ArmatureNodeTest, AMovementPlayedOffTheStageCountsFromTheEntry) {
    e2d::Ref<ArmatureNode> n(ArmatureNode::create("Timing"));
    Heard heard;
    n->setMovementListener(heard.listener());
    ASSERT_TRUE(n->play("once30"));
    heard.run(10);
    EXPECT_TRUE(heard.lines.empty());
    scene_->addChild(n.get());
    heard.run(40);
    EXPECT_EQ(heard.frames, (std::vector<int>{11, 40}));
}

}  // namespace
}  // namespace armature_test
