/*
 * Plays timelines from layout files on nodes of a small scene, steps the engine frame by frame,
 * and compares end callbacks, current frames and node properties with fixed numbers. Most tests
 * start from runTimed, which loads the layout, runs its timeline on the layout's root and records
 * the ends in ends_. The others build the pair by hand because they need another file, another
 * node or another order of calls. Nothing moves between calls to steps, so a frame count in a test
 * is the exact number of engine frames that passed.
 */
#include "engine/layout/Timeline.h"

#include <functional>
#include <utility>
#include <vector>

#include "LayoutFixture.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/ui/ImageView.h"

namespace {

using namespace layout_test;
using e2d::LayoutReader;
using e2d::Node;
using e2d::Timeline;
using e2d::Vec2;

class TimelineTest : public LayoutFixture {
  protected:
    // The timed layout in the scene, its timeline running on its root, every end noted with the
    // engine frame it came in.
    Timeline* runTimed(Node** rootOut = nullptr) {
        // The checks here are EXPECT_ because GoogleTest's ASSERT_ macros return without a value
        // and so don't compile in a function that returns a pointer. Callers that must not go on
        // with a null timeline assert on the result.
        Node* root = LayoutReader::load("ui/Timed.csb");
        EXPECT_NE(root, nullptr);
        scene_->addChild(root);
        Timeline* tl = Timeline::create("ui/Timed.csb");
        EXPECT_NE(tl, nullptr);
        root->runAction(tl);
        // The callback writes into the fixture, so it hears the ends of all later plays of this
        // timeline until a test sets another one. The frame is stored as the engine counts it, not
        // relative to a play.
        tl->setEndCallback([this](const std::string& name) { ends_.emplace_back(name, frame()); });
        if (rootOut) *rootOut = root;
        return tl;
    }
    // Signed, so that differences between frames can be compared with plain ints and with the -1
    // that tests use for "not yet".
    static int frame() { return static_cast<int>(e2d::Engine::instance().frames()); }

    std::vector<std::pair<std::string, int>> ends_;
};

using Ends = std::vector<std::pair<std::string, int>>;

// Frames below count from the first play, which happens before engine frame 0 ends: an animation
// of n frames at 60 fps ends in engine frame n.
TEST_F(TimelineTest, EndCallbacksComeOnlyForAnimationsPlayedToTheirEnd) {
    // The script gets the timeline and the root it runs on, and does both the playing and the
    // stepping. The expected ends count engine frames from the start of the script.
    struct Case {
        const char* name;
        std::function<void(Timeline*, Node*)> script;
        Ends ends;
    };
    const Case cases[] = {
        {"played to the end", [](Timeline* t, Node*) { t->play("once", false), steps(100); }, {{"once", 60}}},
        {"replaced mid-way by another",
         [](Timeline* t, Node*) {
             // "once" would need 60 frames and is dropped after 30 without an end. "half" then
             // takes its own 30, so the single end comes in frame 30 + 30 = 60.
             t->play("once", false);
             steps(30);
             t->play("half", false);
             steps(100);
         },
         {{"half", 60}}},
        {"the same name twice in a row",
         [](Timeline* t, Node*) {
             // The 30 steps run the first play exactly to its end, so the second is a new play and
             // not a replacement. Both report, in frames 30 and 60.
             t->play("half", false);
             steps(30);
             t->play("half", false);
             steps(30);
         },
         {{"half", 30}, {"half", 60}}},
        {"the same name replayed mid-way starts over",
         [](Timeline* t, Node*) {
             // The replay begins again at the first frame instead of going on from the middle: 30
             // frames are lost and a full 60 follow, which gives one end in frame 90.
             t->play("once", false);
             steps(30);
             t->play("once", false);
             steps(100);
         },
         {{"once", 90}}},
        {"looped", [](Timeline* t, Node*) { t->play("loop", true), steps(200); }, {}},
        {"a loop replaced by a once-play",
         [](Timeline* t, Node*) {
             // A loop reports no end, neither on wrapping round nor on being replaced. Only "half"
             // is heard, in frame 45 + 30 = 75.
             t->play("loop", true);
             steps(45);
             t->play("half", false);
             steps(100);
         },
         {{"half", 75}}},
        {"stopAllActions before the end",
         [](Timeline* t, Node* n) {
             t->play("once", false);
             steps(30);
             n->stopAllActions();
             steps(100);
         },
         {}},
        {"node removed before the end",
         [](Timeline* t, Node* n) {
             // The script touches neither the node nor the timeline after the removal, since the
             // scene no longer holds them.
             t->play("once", false);
             steps(30);
             n->removeFromParent();
             steps(100);
         },
         {}},
        {"paused, then resumed",
         [](Timeline* t, Node*) {
             // Paused frames don't count towards the length: 10 played, 50 held and the remaining
             // 20 played put the end in frame 80.
             t->play("half", false);
             steps(10);
             t->pause();
             steps(50);
             t->resume();
             steps(100);
         },
         {{"half", 80}}},
        {"put on a frame outside the animation",
         [](Timeline* t, Node*) {
             // "once" covers frames 0 to 60 of the file, so frame 100 lies past its end. Resuming
             // from there must not count as having played to the end.
             t->play("once", false);
             steps(10);
             t->pauseAtFrame(100);
             t->resume();
             steps(100);
         },
         {}},
        {"an unknown name leaves the play running",
         [](Timeline* t, Node*) {
             // The failed play must neither stop nor restart the running one, so the end still
             // comes in frame 60, as if the second call had not been made.
             t->play("once", false);
             steps(10);
             t->play("nope", false);
             steps(100);
         },
         {{"once", 60}}},
        {"a zero-length animation ends in the next frame",
         [](Timeline* t, Node*) { t->play("still", false), steps(5); },
         {{"still", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest builds one fixture for the whole test, so each case makes its own fresh
        // start: the engine is reset, the scene is set up again by hand, and the ends of the case
        // before are dropped.
        e2d::Engine::instance().reset();
        SetUp();
        ends_.clear();
        Node* root = nullptr;
        Timeline* tl = runTimed(&root);
        ASSERT_NE(tl, nullptr);
        // Taken just before the script, whose first play comes ahead of its first step.
        // Subtracting it makes the expected numbers independent of where the engine's counter
        // stands.
        const int start = frame();
        c.script(tl, root);
        Ends relative;
        for (auto& e : ends_) relative.emplace_back(e.first, e.second - start);
        EXPECT_EQ(relative, c.ends);
    }
}

TEST_F(TimelineTest, PerPlayCallbacksFollowTheSameRulesAndMayChainPlays) {
    Timeline* tl = runTimed();
    std::vector<std::string> calls;
    // Like the egg: when "half" ends, "once" plays; the replaced play's own callback never runs.
    tl->play("loop", false, [&](const std::string& n) { calls.push_back("dropped " + n); });
    steps(10);
    // The callback starts the next play on the same timeline from inside the end of the current
    // one, so the timeline has to be done with the old play before it calls out.
    tl->play("half", false, [&](const std::string& n) {
        calls.push_back("play " + n);
        tl->play("once", false, [&](const std::string& m) { calls.push_back("play " + m); });
    });
    // "half" ends on the last of these steps and its callback plays "once" at once. The timeline
    // is therefore already playing again when steps returns, and 60 more frames finish the chain.
    steps(30);
    EXPECT_EQ(tl->currentAnimation(), "once");
    EXPECT_TRUE(tl->isPlaying());
    steps(60);
    EXPECT_EQ(calls, (std::vector<std::string>{"play half", "play once"}));
    // The file-wide callback heard both ends too, before each play's own.
    EXPECT_EQ(ends_.size(), 2u);
    EXPECT_FALSE(tl->isPlaying());
}

// The file-wide callback runs before the play's own, so the node is removed between the two. The
// second one must then be dropped, which the counter left at 0 shows. The 40 steps reach past the
// 30-frame end and a few frames beyond it.
TEST_F(TimelineTest, AnEndCallbackThatRemovesTheNodeIsSafe) {
    Node* root = nullptr;
    Timeline* tl = runTimed(&root);
    int later = 0;
    tl->setEndCallback([&](const std::string&) { root->removeFromParent(); });
    tl->play("half", false, [&](const std::string&) { ++later; });
    steps(40);
    EXPECT_EQ(later, 0) << "the play's callback ran after its node was cleaned up";
    EXPECT_EQ(scene_->childCount(), 0u);
}

TEST_F(TimelineTest, DurationsComeFromTheFileOnTheSteppedClock) {
    struct Case {
        const char* file;
        const char* animation;
        float seconds;
        int frames;  // engine frames at 60 fps until its end
    };
    const Case cases[] = {
        {"ui/Timed.csb", "once", 1.0f, 60}, {"ui/Timed.csb", "half", 0.5f, 30},
        {"ui/Timed.csb", "still", 0.0f, 1}, {"ui/Slow.csb", "animation0", 0.5f, 30},
        {"ui/Slow.csb", "long", 3.0f, 180}, {"ui/Film.csb", "animation0", 0.5f, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.animation);
        Node* node = Node::create();
        scene_->addChild(node);
        Timeline* tl = Timeline::create(c.file);
        ASSERT_NE(tl, nullptr);
        // The length is known before the timeline runs on a node; it comes from the file alone.
        EXPECT_FLOAT_EQ(tl->duration(c.animation), c.seconds);
        node->runAction(tl);
        int endedAt = -1;
        const int start = frame();
        tl->play(c.animation, false, [&](const std::string&) { endedAt = frame() - start; });
        // Stops one frame short to show that the end isn't early, then a single step must bring
        // it. For "still" this is steps(0), so the play is checked right after it was made and
        // ends in the first frame.
        steps(c.frames - 1);
        EXPECT_EQ(endedAt, -1) << "ended early";
        EXPECT_TRUE(tl->isPlaying());
        steps(1);
        EXPECT_EQ(endedAt, c.frames);
    }
    Timeline* tl = Timeline::create("ui/Timed.csb");
    // An unknown name gives 0, the same value as the zero-length "still", so a duration of 0
    // doesn't tell whether the animation exists.
    EXPECT_EQ(tl->duration("nope"), 0.0f);
    EXPECT_FLOAT_EQ(tl->frameRate(), 60.0f);
    EXPECT_EQ(tl->animationNames(), (std::vector<std::string>{"once", "half", "loop", "still"}));
}

TEST_F(TimelineTest, APlayFromAnEarlierActionOfTheFrameMovesFromTheNextFrame) {
    // The caller's actions step before the timeline's: it got its first action first.
    Node* caller = Node::create();
    scene_->addChild(caller);
    Node* node = Node::create();
    scene_->addChild(node);
    Timeline* tl = Timeline::create("ui/Timed.csb");
    ASSERT_NE(tl, nullptr);
    int playedIn = -1, endedIn = -1;
    // The delay is half a second, about 30 frames, so the play is made from inside the engine's
    // action step and not between two frames as in the other tests. The frames are recorded as
    // they come, and only their difference is checked.
    caller->runAction(e2d::Sequence::create({e2d::Delay::create(0.5f), e2d::Call::create([&] {
                                                 playedIn = frame();
                                                 tl->play("half", false,
                                                          [&](const std::string&) { endedIn = frame(); });
                                             })}));
    node->runAction(tl);
    steps(30);
    ASSERT_NE(playedIn, -1);
    // Current frames are counted on the file's own scale, not from the start of the animation:
    // "half" begins at frame 60. A value of 61 would mean that the timeline had already moved in
    // the frame of the play.
    EXPECT_EQ(tl->currentFrame(), 60) << "the frame of the play shows the first frame";
    steps(40);
    EXPECT_EQ(endedIn - playedIn, 30) << "half lasts 30 frames from the one after its play";
}

TEST_F(TimelineTest, TracksInterpolateBetweenKeyFramesAndHoldOutsideThem) {
    Node* root = nullptr;
    Timeline* tl = runTimed(&root);
    Node* a = LayoutReader::find(root, "Img_A");
    // The picture path is read through ImageView, so the node is cast; a node of another type
    // gives null and fails the assertion below.
    auto* b = dynamic_cast<e2d::ui::ImageView*>(LayoutReader::find(root, "Img_B"));
    Node* group = LayoutReader::find(root, "Node_Group");
    ASSERT_TRUE(a && b && group);

    tl->play("once", false);  // frame 0 shows at once
    EXPECT_EQ(a->position(), Vec2(0, 0));
    EXPECT_EQ(a->opacity(), 0);
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(b->picturePath(), "imgs/b0.png");
    EXPECT_EQ(root->position(), Vec2(0, 0));

    steps(29);
    EXPECT_FALSE(b->isVisible()) << "a held value switched before its key frame";
    steps(1);  // frame 30: half-way
    EXPECT_EQ(tl->currentFrame(), 30);
    // Half-way between the keys at frames 0 and 60, position runs from (0, 0) to (120, 60) and so
    // gives (60, 30). Opacity from 0 to 255 gives 127.5, which is expected rounded up to 128.
    EXPECT_FLOAT_EQ(a->positionX(), 60);
    EXPECT_FLOAT_EQ(a->positionY(), 30);
    EXPECT_EQ(a->opacity(), 128);
    EXPECT_EQ(a->color(), e2d::Color3B(100, 50, 25));
    EXPECT_TRUE(b->isVisible());
    EXPECT_FLOAT_EQ(group->scaleX(), 1.5f);
    EXPECT_FLOAT_EQ(group->scaleY(), 2.0f);
    EXPECT_FLOAT_EQ(root->positionY(), 300) << "a track without a target drives the timeline's own node";

    steps(30);  // the end lands exactly on the last key
    EXPECT_EQ(a->position(), Vec2(120, 60));
    EXPECT_EQ(a->opacity(), 255);
    EXPECT_EQ(tl->currentFrame(), 60);

    tl->play("loop", false);  // past every key of the first tracks: their last values hold
    steps(15);
    EXPECT_EQ(a->position(), Vec2(120, 60));
    EXPECT_EQ(b->picturePath(), "imgs/b1.png");
    EXPECT_FLOAT_EQ(b->rotation(), 45);
}

// The layout's own values differ from frame 0 of "once", which would put Img_A at (0, 0) with
// opacity 0 and hide Img_B. Any track applied too early would show here. A timeline can thus be
// running on a node while it is not playing.
TEST_F(TimelineTest, NothingChangesUntilPlayed) {
    Node* root = nullptr;
    Timeline* tl = runTimed(&root);
    Node* a = LayoutReader::find(root, "Img_A");
    Node* b = LayoutReader::find(root, "Img_B");
    steps(30);
    EXPECT_EQ(a->position(), Vec2(5, 5));
    EXPECT_EQ(a->opacity(), 255);
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(tl->isPlaying());
    EXPECT_EQ(tl->currentAnimation(), "");
    EXPECT_EQ(Timeline::runningOn(root), tl);
}

// Sets up by hand, because runTimed runs the timeline before a test can play it. Without a node
// the play changes nothing, so Img_A keeps its (5, 5). Running it then applies the first frame of
// "half" without waiting for a step.
TEST_F(TimelineTest, PlayBeforeRunShowsItsFirstFrameWhenRun) {
    Node* root = LayoutReader::load("ui/Timed.csb");
    scene_->addChild(root);
    Timeline* tl = Timeline::create("ui/Timed.csb");
    tl->play("half", false);
    EXPECT_EQ(LayoutReader::find(root, "Img_A")->position(), Vec2(5, 5));
    root->runAction(tl);
    EXPECT_EQ(LayoutReader::find(root, "Img_A")->position(), Vec2(120, 60));
    EXPECT_TRUE(tl->isPlaying());
}

TEST_F(TimelineTest, PauseAtFrameShowsThatFrameAndHolds) {
    Node* root = nullptr;
    Timeline* tl = runTimed(&root);
    Node* a = LayoutReader::find(root, "Img_A");
    tl->play("once", true);
    steps(10);
    // Pausing keeps the animation's name and its looping and only stops the clock. That is why
    // resume needs no new play, and 30 steps from frame 0 lead to frame 30.
    tl->pauseAtFrame(0);
    EXPECT_EQ(a->position(), Vec2(0, 0));
    EXPECT_FALSE(tl->isPlaying());
    EXPECT_EQ(tl->currentAnimation(), "once");
    EXPECT_TRUE(tl->isLooping());
    steps(20);
    EXPECT_EQ(tl->currentFrame(), 0);
    tl->resume();
    steps(30);
    EXPECT_EQ(tl->currentFrame(), 30);
    EXPECT_FLOAT_EQ(a->positionX(), 60);
}

// Both timelines come from the same file, and only the first is played. The second node's
// unchanged opacity shows that playing state and targets belong to the instance and are not shared
// through the file.
TEST_F(TimelineTest, EveryCreateIsANewInstanceOnItsOwnNode) {
    Node* first = LayoutReader::load("ui/Inner.csb");
    Node* second = LayoutReader::load("ui/Inner.csb");
    scene_->addChild(first);
    scene_->addChild(second);
    Timeline* t1 = Timeline::create("ui/Inner.csb");
    Timeline* t2 = Timeline::create("ui/Inner.csb");
    ASSERT_NE(t1, t2);
    first->runAction(t1);
    second->runAction(t2);
    t1->play("animation0", false);
    steps(15);
    EXPECT_EQ(LayoutReader::find(first, "Img_Shine")->opacity(), 128);
    EXPECT_EQ(LayoutReader::find(second, "Img_Shine")->opacity(), 255) << "the other timeline moved too";
    EXPECT_FALSE(t2->isPlaying());
    EXPECT_EQ(Timeline::runningOn(first), t1);
    EXPECT_EQ(Timeline::runningOn(second), t2);
}

TEST_F(TimelineTest, ANestedLayoutNodeRunsItsOwnFilesTimeline) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    Node* root = LayoutReader::load("ui/Outer.csb");
    scene_->addChild(root);
    // Both nested nodes contain an Img_Shine, so each search starts from its own node. The
    // timeline on the first must find its targets below that node and leave the twin in the second
    // alone.
    Node* one = LayoutReader::find(root, "FileNode_1");
    Node* two = LayoutReader::find(root, "FileNode_2");
    ASSERT_TRUE(one && two);
    Timeline* tl = Timeline::create("ui/Inner.csb");
    one->runAction(tl);
    tl->play("animation0", true);
    steps(15);
    EXPECT_EQ(LayoutReader::find(one, "Img_Shine")->opacity(), 128);
    EXPECT_EQ(LayoutReader::find(two, "Img_Shine")->opacity(), 255);
    EXPECT_EQ(Timeline::runningOn(one), tl);
    EXPECT_EQ(Timeline::runningOn(two), nullptr);
}

// Img_B lies inside the group and follows its track, while Img_A lies outside and keeps the
// layout's (5, 5), though the file has a track for it.
TEST_F(TimelineTest, ASubNodeRunsOnlyTheTracksInsideIt) {
    Node* root = LayoutReader::load("ui/Timed.csb");
    scene_->addChild(root);
    Node* group = LayoutReader::find(root, "Node_Group");
    Timeline* tl = Timeline::create("ui/Timed.csb");
    group->runAction(tl);
    tl->play("once", false);
    steps(30);
    EXPECT_TRUE(LayoutReader::find(root, "Img_B")->isVisible());
    EXPECT_FLOAT_EQ(group->scaleX(), 1.5f);
    EXPECT_EQ(LayoutReader::find(root, "Img_A")->position(), Vec2(5, 5))
        << "a node outside the sub-tree moved";
    EXPECT_EQ(root->position(), Vec2(0, 0));
    // The file's untargeted track drives the node the timeline runs on: here the group.
    EXPECT_FLOAT_EQ(group->positionY(), 300);
}

TEST_F(TimelineTest, FilesWithoutATimelineGiveNull) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    const char* files[] = {"ui/NotThere.csb", "ui/NoTimeline.csb", "ui/Broken.csb", "ui/Empty.csb", ""};
    for (const char* f : files) {
        SCOPED_TRACE(f);
        // Cleared for each file, so that a line logged for an earlier one can't satisfy the check.
        e2d::LogCapture::clear();
        EXPECT_EQ(Timeline::create(f), nullptr);
        EXPECT_TRUE(logged("Timeline::create")) << "no log line";
    }
    EXPECT_EQ(Timeline::runningOn(nullptr), nullptr);
}

TEST_F(TimelineTest, AStoppedTimelineIsNoLongerRunningOnItsNode) {
    Node* root = nullptr;
    Timeline* tl = runTimed(&root);
    tl->play("loop", true);
    root->stopAllActions();
    EXPECT_EQ(Timeline::runningOn(root), nullptr);
    EXPECT_FALSE(tl->isPlaying());
}

TEST_F(TimelineTest, ATimelineKeptPastItsNodeTouchesNothing) {
    Node* root = nullptr;
    // The Ref keeps the timeline alive after the node lets go of it, which the calls below depend
    // on.
    e2d::Ref<Timeline> kept(runTimed(&root));
    kept->play("loop", true);
    steps(2);
    root->removeFromParent();  // the node goes, the timeline stays with its holder
    // Releases what was waiting in the pool, so the calls that follow meet a timeline whose node
    // has really been let go.
    e2d::AutoreleasePool::drain();
    kept->pauseAtFrame(5);
    kept->play("once", false);
    kept->resume();
    EXPECT_FALSE(kept->isPlaying());
    EXPECT_TRUE(logged("was stopped"));
}

}  // namespace
