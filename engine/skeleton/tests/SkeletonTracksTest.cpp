// Playing animations on a skeleton node on the stepped clock: queues taking over on time, events
// and ends in the frame their time is crossed, replacing and clearing, listeners that change the
// skeleton, and time that holds while the node does not run.
//
// timing.json: "intro" 1.0 s (events start@0, hit@0.5, tick@1.0), "loop" 0.5 s (start@0,
// tick@0.25), "pose" 0 s, "long" 3.0 s (hit@1.0, tick@2.0).

#include "SkeletonFixture.h"

namespace skeleton_test {
namespace {

using e2d::LogCapture;
using e2d::SkeletonNode;

// Event and end calls as "anim:event@frame" / "anim:end@frame", frames counted by the test.
struct Journal {
    // Calls in the order they arrive, both kinds in one list, so a test can check how events and
    // ends interleave.
    std::vector<std::string> lines;
    int frame = 0;
    // Both listeners hold a pointer to this journal, so it must stay where it is and outlive every
    // step that can still call them.
    void attach(SkeletonNode* n) {
        n->setEventListener([this](int track, const std::string& anim, const std::string& event) {
            lines.push_back(prefix(track) + anim + ":" + event + "@" + std::to_string(frame));
        });
        n->setEndListener([this](int track, const std::string& anim) {
            lines.push_back(prefix(track) + anim + ":end@" + std::to_string(frame));
        });
    }
    // Track 0 is left bare, other tracks show their number: "loop:start" against "4/loop:start".
    static std::string prefix(int track) { return track == 0 ? "" : std::to_string(track) + "/"; }
    // The count goes up before the step, so calls made in the first step are stamped 1. It carries
    // on over several calls: run(40) and then run(19) stamps frames 41 to 59.
    void run(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            e2d::Engine::instance().step(dt);
        }
    }
    std::string text() const { return joined(lines); }
};

using SkeletonTracksTest = SkeletonFixture;

TEST_F(SkeletonTracksTest, AQueuedLoopStartsExactlyWhenTheFirstAnimationEnds) {
    struct Case {
        float dt;
        int framesToEnd;  // the first frame whose time reaches 1.0 s
    };
    // Most steps land on 1.0 s within rounding. 0.3 overshoots it (4 x 0.3 = 1.2), and 1.0 gets
    // there in its only frame, so the checks before the switch then run with no step at all.
    const Case cases[] = {{1.0f / 60, 60}, {1.0f / 30, 30}, {0.1f, 10}, {0.3f, 4}, {1.0f, 1}};
    for (const Case& c : cases) {
        SkeletonNode* n = timing();
        ASSERT_NE(n, nullptr);
        ASSERT_TRUE(n->setAnimation(0, "intro", false));
        ASSERT_TRUE(n->addAnimation(0, "loop", true, 0));
        frames(c.framesToEnd - 1, c.dt);
        EXPECT_EQ(n->currentAnimation(0), "intro") << c.dt;
        EXPECT_EQ(joined(n->queuedAnimations(0)), "loop") << c.dt;
        // The frame that reaches the end must also make the switch; a queue that took over one
        // frame later would fail here.
        frames(1, c.dt);
        EXPECT_EQ(n->currentAnimation(0), "loop") << c.dt;
        EXPECT_TRUE(n->isLooping(0)) << c.dt;
        EXPECT_TRUE(n->queuedAnimations(0).empty()) << c.dt;
        // What the frame ran past the end is already the loop's time.
        double past = static_cast<double>(c.framesToEnd) * c.dt - 1.0;
        // For the 0.3 step this is 0.2 s. The tolerance covers the float step being summed over up
        // to 60 frames.
        EXPECT_NEAR(n->trackTime(0), past, 1e-5) << c.dt;
        // Every case builds its own node; the old one leaves the scene so that it is not stepped
        // along with the next.
        n->removeFromParent();
    }
}

// A loop has no final end, so an entry queued without a delay takes the next loop boundary: added
// at 0.67 s, it starts at 1.0 s, not at 0.5 s steps counted from the call.
TEST_F(SkeletonTracksTest, QueuedBehindALoopTheEntryWaitsForTheEndOfTheLoopItIsIn) {
    SkeletonNode* n = timing();
    Journal j;
    j.attach(n);
    n->setAnimation(0, "loop", true);
    j.run(40);  // 0.67 s: in the second loop
    n->addAnimation(0, "intro", false);
    // Drops the lines of the first loop and the start of the second, leaving only what happens
    // after the entry was queued.
    j.lines.clear();
    j.run(19);  // 0.98 s
    EXPECT_EQ(n->currentAnimation(0), "loop");
    j.run(1);  // 1.0 s: the second loop ends
    EXPECT_EQ(n->currentAnimation(0), "intro");
    EXPECT_NEAR(n->trackTime(0), 0, 1e-5);
    // The tick of the second loop is due at 0.5 + 0.25 = 0.75 s, frame 45. No "loop:start@60"
    // appears: at the boundary the queued entry takes the place of a third loop.
    EXPECT_EQ(j.text(), "loop:tick@45 loop:end@60 intro:start@60");
}

TEST_F(SkeletonTracksTest, DelaysCountFromTheStartOfTheEntryBefore) {
    struct Case {
        const char* what;
        // Seconds from the start of the entry before, or from the call on an empty track; 0 waits
        // for the entry before to end.
        float delay;
        int track;
        bool onEmptyTrack;
        // Frame in which the entry begins to play, at 60 frames a second: 0.5 s is frame 30, and
        // the end of the 3.0 s "long" is frame 180.
        int switchFrame;
    };
    const Case cases[] = {
        {"behind a long entry", 0.5f, 0, false, 30},  // before "long" ends
        {"negative counts as 0", -2.0f, 0, false, 180},
        {"on an empty track", 0.5f, 2, true, 30},
        {"on an empty track, no delay", 0.0f, 3, true, 0},
    };
    for (const Case& c : cases) {
        SkeletonNode* n = timing();
        Journal j;
        j.attach(n);
        if (!c.onEmptyTrack) n->setAnimation(c.track, "long", false);
        ASSERT_TRUE(n->addAnimation(c.track, "intro", false, c.delay)) << c.what;
        // With nothing to wait behind, the entry is current at once, even while its delay still
        // runs. Its name therefore cannot show whether it plays yet; the checks below look for its
        // start event instead.
        if (c.onEmptyTrack) {
            EXPECT_EQ(n->currentAnimation(c.track), "intro") << c.what;
        }
        // One frame short of the switch nothing may have started. Without a delay there is no such
        // frame to look at.
        if (c.switchFrame > 0) {
            j.run(c.switchFrame - 1);
            EXPECT_EQ(j.text().find("intro:start"), std::string::npos) << c.what << ": " << j.text();
        }
        j.run(1);
        EXPECT_EQ(n->currentAnimation(c.track), "intro") << c.what;
        // Events fire only while stepping, so a switch at frame 0 shows up as frame 1.
        EXPECT_NE(j.text().find("intro:start@" + std::to_string(std::max(1, c.switchFrame))),
                  std::string::npos)
            << c.what << ": " << j.text();
        // The wait is not part of the entry's own time: after a 0.5 s delay the track time is at
        // most one frame, not 0.5 s.
        EXPECT_LE(n->trackTime(c.track), kFrame + 1e-6) << c.what;  // started within this frame
        n->removeFromParent();
    }
}

// A key fires in the first frame whose time reaches it: 0.5 s is frame 30, 1.0 s is frame 60. A
// key that sits exactly on the end still fires, and before the end call. The 30 frames run after
// that add nothing.
TEST_F(SkeletonTracksTest, EventsAndEndsFireInTheFrameTheirTimeIsCrossed) {
    SkeletonNode* n = timing();
    Journal j;
    j.attach(n);
    n->setAnimation(0, "intro", false);
    j.run(90);
    EXPECT_EQ(j.text(), "intro:start@1 intro:hit@30 intro:tick@60 intro:end@60");
    EXPECT_EQ(n->currentAnimation(0), "intro");  // ended, holding its last pose
    // Held at the animation's length although 1.5 s have been stepped.
    EXPECT_DOUBLE_EQ(n->animationTime(0), 1.0);

    const auto& fired = n->firedEvents();
    // Ends are not recorded here, so the four journal lines give three events. The indexes below
    // rely on this size.
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[1].event.name, "hit");
    EXPECT_EQ(fired[1].event.stringValue, "bang");
    EXPECT_FLOAT_EQ(fired[1].time, 0.5f);
    EXPECT_EQ(fired[2].event.intValue, 7);

    // Queued behind the ended entry, the next one starts in the next frame, from 0.
    n->addAnimation(0, "loop", true);
    j.run(1);
    EXPECT_EQ(n->currentAnimation(0), "loop");
    // One frame, not the half second stepped since "intro" ended: time past an end is passed on
    // only to an entry that was already queued when the end came.
    EXPECT_NEAR(n->trackTime(0), kFrame, 1e-6);
    EXPECT_EQ(j.lines.back(), "loop:start@91");
}

// A loop is 30 frames. At each boundary the end of the finished loop comes before the start event
// of the next, both in the same frame.
TEST_F(SkeletonTracksTest, ALoopFiresItsEventsAndItsEndOnEveryLoop) {
    SkeletonNode* n = timing();
    Journal j;
    j.attach(n);
    n->setAnimation(1, "loop", true);
    j.run(60);
    EXPECT_EQ(j.text(),
              "1/loop:start@1 1/loop:tick@15 1/loop:end@30 1/loop:start@30 1/loop:tick@45 1/loop:end@60 "
              "1/loop:start@60");
    // Counts finished loops, 2 after 1.0 s. The last event, the start at frame 60, belongs to the
    // loop just begun, which is number 2 when counted from 0.
    EXPECT_EQ(n->tracks().current(1)->loops, 2u);
    EXPECT_EQ(n->firedEvents().back().loop, 2u);

    // One long frame crosses four loops: every key of each, in time order.
    j.lines.clear();
    // 2.0 s over a 0.5 s loop is four rounds of tick, end and start, twelve lines. All carry frame
    // 61, because the journal counts steps and not time.
    j.run(1, 2.0f);
    EXPECT_EQ(j.text(),
              "1/loop:tick@61 1/loop:end@61 1/loop:start@61 1/loop:tick@61 1/loop:end@61 1/loop:start@61 "
              "1/loop:tick@61 1/loop:end@61 1/loop:start@61 1/loop:tick@61 1/loop:end@61 1/loop:start@61");
}

TEST_F(SkeletonTracksTest, TracksRunSideBySideInTrackOrder) {
    SkeletonNode* n = timing();
    Journal j;
    j.attach(n);
    // Track 4 is set first on purpose: the calls below must come by track number, not by order of
    // creation, and the unused numbers between must not be listed.
    n->setAnimation(4, "intro", false);
    n->setAnimation(0, "loop", true);
    j.run(1);
    EXPECT_EQ(j.text(), "loop:start@1 4/intro:start@1");
    EXPECT_EQ(n->tracks().trackNumbers(), (std::vector<int>{0, 4}));
}

TEST_F(SkeletonTracksTest, SetAnimationReplacesTheRunningEntryAndItsQueue) {
    SkeletonNode* n = timing();
    Journal j;
    j.attach(n);
    n->setAnimation(0, "intro", false);
    n->addAnimation(0, "loop", true);
    n->addAnimation(0, "pose", false);
    j.run(20);
    // Takes effect inside the call, so the checks up to the next run see the new entry at time 0
    // without a step.
    ASSERT_TRUE(n->setAnimation(0, "long", false));
    EXPECT_EQ(n->currentAnimation(0), "long");
    EXPECT_FALSE(n->isLooping(0));
    EXPECT_DOUBLE_EQ(n->trackTime(0), 0);
    EXPECT_TRUE(n->queuedAnimations(0).empty());
    j.lines.clear();
    // Times count from the replacement at frame 20: hit at 20 + 60, tick at 20 + 120, end at 20 +
    // 180. The run goes on to frame 260, a full second past that end, which would give a surviving
    // queue time to show.
    j.run(240);
    EXPECT_EQ(n->currentAnimation(0), "long");                      // the old queue never comes
    EXPECT_EQ(j.text(), "long:hit@80 long:tick@140 long:end@200");  // no end for the replaced intro
}

TEST_F(SkeletonTracksTest, UnknownNamesAndTracksAreLoggedAndChangeNothing) {
    SkeletonNode* n = timing();
    n->setAnimation(0, "intro", false);
    n->addAnimation(0, "loop", true);
    // Puts the entry at a time other than 0, so that a refused call which restarted it would be
    // noticed.
    frames(10);
    struct Case {
        const char* what;
        std::function<bool()> call;
        const char* logged;
    };
    const Case cases[] = {
        {"set unknown", [&] { return n->setAnimation(0, "nope", true); }, "no animation \"nope\""},
        {"add unknown", [&] { return n->addAnimation(0, "nope", true, 0); }, "no animation \"nope\""},
        {"set on a negative track", [&] { return n->setAnimation(-1, "loop", true); }, "on track -1"},
        {"add on a negative track", [&] { return n->addAnimation(-3, "loop", true, 0); }, "on track -3"},
        {"empty name", [&] { return n->setAnimation(1, "", true); }, "no animation \"\""},
    };
    for (const Case& c : cases) {
        // Two cases expect the same text; without this a line left by the first would satisfy the
        // second.
        LogCapture::clear();
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_TRUE(LogCapture::contains(c.logged)) << c.what;
        EXPECT_EQ(n->currentAnimation(0), "intro") << c.what;
        EXPECT_NEAR(n->trackTime(0), 10 * kFrame, 1e-6) << c.what;
        EXPECT_EQ(joined(n->queuedAnimations(0)), "loop") << c.what;
        // A refused call must not leave an empty track behind, neither track 1 from the empty name
        // nor a negative one.
        EXPECT_EQ(n->tracks().trackNumbers(), (std::vector<int>{0})) << c.what;
    }
}

TEST_F(SkeletonTracksTest, ListenersMayChangeOrEndTheSkeleton) {
    {
        // An event that switches the track: the rest of that entry's frame is dropped.
        SkeletonNode* n = timing();
        Journal j;
        j.attach(n);
        // Takes the place of the journal's event listener, hence lines without a frame. The
        // journal's end listener stays, so an end reported for the replaced "intro" would show up
        // in the text.
        n->setEventListener([&](int, const std::string& anim, const std::string& event) {
            j.lines.push_back(anim + ":" + event);
            // Runs in the middle of the node's step at frame 30, and drops the queued "long"
            // together with "intro".
            if (event == "hit") n->setAnimation(0, "loop", true);
        });
        n->setAnimation(0, "intro", false);
        n->addAnimation(0, "long", false);
        j.run(31);
        EXPECT_EQ(n->currentAnimation(0), "loop");
        EXPECT_TRUE(n->queuedAnimations(0).empty());
        EXPECT_NEAR(n->trackTime(0), kFrame, 1e-6);  // started in the frame after the switch
        EXPECT_EQ(j.text(), "intro:start intro:hit loop:start");
        n->removeFromParent();
    }
    {
        // The end of a once-only entry queues the next one.
        SkeletonNode* n = timing();
        n->setEndListener([&](int track, const std::string& anim) {
            if (anim == "intro") n->addAnimation(track, "loop", true);
        });
        n->setAnimation(0, "intro", false);
        // The end comes in frame 60 and the listener queues the loop there; one more frame lets it
        // take over.
        frames(61);
        EXPECT_EQ(n->currentAnimation(0), "loop");
        n->removeFromParent();
    }
    {
        // Clearing from a listener, then a track of a removed and destroyed skeleton.
        SkeletonNode* n = timing();
        // The hit of track 0 comes at frame 30, before track 1 has had its turn in that frame, so
        // the second track disappears while the tracks are being stepped.
        n->setEventListener([&](int, const std::string&, const std::string& event) {
            if (event == "hit") n->clearTracks();
        });
        n->setAnimation(0, "intro", false);
        n->setAnimation(1, "long", false);
        frames(31);
        EXPECT_EQ(n->currentAnimation(0), "");
        EXPECT_EQ(n->currentAnimation(1), "");
        n->removeFromParent();
    }
    {
        int events = 0;
        SkeletonNode* n = timing();
        n->setEventListener([&](int, const std::string&, const std::string& event) {
            ++events;
            // Reached twice in frame 15, once for the tick of each track; the second call finds
            // the node already out of its parent.
            if (event == "tick") n->removeFromParent();  // the last reference goes
        });
        n->setAnimation(0, "loop", true);
        n->setAnimation(1, "loop", true);
        // Goes past the loop boundary at frame 30, where a node still running would add two more
        // starts. The node must not be touched after this, as nothing here keeps it alive.
        frames(40);
        // The starts of both tracks, then the first tick removes the node; the frame in progress
        // still finishes (the other track's tick), and nothing comes after it.
        EXPECT_EQ(events, 4);
        EXPECT_EQ(scene_->childCount(), 0u);
    }
}

TEST_F(SkeletonTracksTest, ANodeThatDoesNotRunHoldsItsTime) {
    SkeletonNode* n = timing();
    n->setAnimation(0, "long", false);
    frames(30);
    const double at = n->trackTime(0);
    struct Case {
        const char* what;
        std::function<void()> stop, start;
    };
    // Two of the cases take the node out of the scene; this reference keeps it alive until it is
    // added back.
    e2d::Ref<SkeletonNode> keep(n);
    const Case cases[] = {
        {"paused", [&] { n->pause(); }, [&] { n->resume(); }},
        {"covered by a pushed scene",
         [&] {
             // A pushed scene waits for the pending switch; applying it here puts the cover in
             // place before the frames of the case are stepped.
             e2d::Engine::instance().pushScene(e2d::Scene::create());
             e2d::Engine::instance().applyPendingSwitch();
         },
         [&] {
             e2d::Engine::instance().popScene();
             e2d::Engine::instance().applyPendingSwitch();
         }},
        {"off the stage", [&] { n->removeFromParent(false); }, [&] { scene_->addChild(n); }},
        {"removed with clean-up and added again", [&] { n->removeFromParent(true); },
         [&] { scene_->addChild(n); }},
    };
    // Carries over from case to case, as all of them use the same node: 30 frames, then 6 for each
    // of four cases, is 54 frames or 0.9 s. A further case of 6 frames would reach the first event
    // at 1.0 s and break the last check.
    double expected = at;
    for (const Case& c : cases) {
        c.stop();
        // Two seconds, so time leaking in while stopped, or caught up on restart, is far outside
        // the tolerances.
        frames(120);
        EXPECT_NEAR(n->trackTime(0), expected, 1e-9) << c.what;
        c.start();
        frames(6);
        expected += 6 * static_cast<double>(kFrame);
        EXPECT_NEAR(n->trackTime(0), expected, 1e-6) << c.what;
    }
    EXPECT_TRUE(n->firedEvents().empty());  // "long" keys its first event at 1.0 s
}

// A looping entry of length 0 could repeat without end inside one frame. It ends once instead and
// gives way to its queue, so both poses end and "intro" starts in frame 1.
TEST_F(SkeletonTracksTest, AZeroLengthAnimationEndsAtOnceAndNeverSpins) {
    SkeletonNode* n = timing();
    Journal j;
    j.attach(n);
    n->setAnimation(0, "pose", true);
    n->addAnimation(0, "pose", false);
    n->addAnimation(0, "intro", false);
    j.run(2);
    EXPECT_EQ(n->currentAnimation(0), "intro");
    EXPECT_EQ(j.text(), "pose:end@1 pose:end@1 intro:start@1");
    // The two poses use up no time, so "intro" has both frames to itself.
    EXPECT_NEAR(n->trackTime(0), 2 * kFrame, 1e-6);
}

TEST_F(SkeletonTracksTest, ClearTracksStopsEverything) {
    SkeletonNode* n = timing();
    n->setAnimation(0, "intro", false);
    n->addAnimation(0, "loop", true);
    n->setAnimation(2, "loop", true);
    frames(5);
    n->clearTrack(2);
    EXPECT_EQ(n->currentAnimation(2), "");
    EXPECT_EQ(n->currentAnimation(0), "intro");
    n->clearTracks();
    EXPECT_EQ(n->currentAnimation(0), "");
    EXPECT_TRUE(n->queuedAnimations(0).empty());
    EXPECT_DOUBLE_EQ(n->trackTime(0), 0);
    // Counted after the clear: the 120 frames that follow outlast both the 1.0 s "intro" and a
    // round of the queued loop, and must add nothing.
    std::size_t fired = n->firedEvents().size();
    frames(120);
    EXPECT_EQ(n->firedEvents().size(), fired);
    EXPECT_TRUE(n->tracks().trackNumbers().empty());
}

}  // namespace
}  // namespace skeleton_test
