/*
 * Boots a small app on the headless host and checks the device around it: boot options, stepped
 * time, the shell, input, node lookup, and what survives a kill, a restart or the end of the host.
 * ProbeApp counts its calls in the global g_probe and fills its first scene through g_probe.build,
 * which a test has to set before it constructs the host. The tests then drive the host and read
 * results from it and from singletons such as Engine, Store and WallClock. Those singletons are
 * shared by the whole program, so tests depend on a host leaving them ready for the next one.
 */
#include "hosts/headless/HeadlessHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/base/Random.h"
#include "engine/scene/Engine.h"
#include "engine/scene/View.h"
#include "engine/shell/Shell.h"
#include "engine/storage/Files.h"
#include "engine/storage/Store.h"

namespace e2d::host {
namespace {

// A delegate shaped like the game's: a view only when the engine has none, the design resolution
// from the window, then a first scene that the test fills.
struct Probe {
    int entries = 0;
    int launches = 0;
    int backgrounds = 0;
    int foregrounds = 0;
    std::function<void(Scene*)> build;
};
// Global because the app is created inside the entry, where a test has nothing to hand over. It
// sits outside the host, so its counters run on across restart().
Probe g_probe;

class ProbeApp : public App {
  public:
    ProbeApp() { ++g_probe.entries; }
    bool onLaunch() override {
        ++g_probe.launches;
        Engine& engine = Engine::instance();
        if (!engine.view()) engine.setView(View::create("ProbeApp"));
        engine.setFrameInterval(1.0f / 60);
        Size win = engine.winSize();
        // The height is fixed at 640 and the width follows the window's shape: 1920 x 1080 gives
        // 640 * 1920 / 1080 = 1137.78.
        engine.view()->setDesignResolution(640 * win.width / win.height, 640, FitPolicy::ShowAll);
        Scene* scene = Scene::create();
        // Calling an empty std::function throws, and several tests leave build unset.
        if (g_probe.build) g_probe.build(scene);
        engine.runFirst(scene);
        return true;
    }
    // The app itself stops the loop here and starts it again in onEnterForeground; the background
    // test counts on both for its frame counts.
    void onEnterBackground() override {
        ++g_probe.backgrounds;
        Engine::instance().stopLoop();
    }
    void onEnterForeground() override {
        ++g_probe.foregrounds;
        Engine::instance().startLoop();
    }
};

// TearDown clears the probe again because build often captures a test's local variables by
// reference, and these are gone once the test body returns.
class HeadlessHostTest : public ::testing::Test {
  protected:
    void SetUp() override { g_probe = Probe(); }
    void TearDown() override { g_probe = Probe(); }
    static Entry entry() { return HeadlessHost::entryOf<ProbeApp>(); }
};

// The rectangle's origin is relative to the parent. The node is returned so a caller can nest
// further boxes in it.
Node* addBox(Node* parent, const std::string& name, Rect r, int z = 0) {
    Node* n = Node::create();
    n->setName(name);
    n->setPosition(r.origin);
    n->setContentSize(r.size);
    parent->addChild(n, z);
    return n;
}

// --- boot ---

TEST_F(HeadlessHostTest, BootsWithOrWithoutAnExistingView) {
    struct Case {
        const char* label;
        bool existing;
        const char* expectedName;
    } cases[] = {
        {"no view before launch: the game makes its own", false, "ProbeApp"},
        {"a view before launch: the game keeps the host's", true, "headless"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // SetUp runs once per test, not per case, so the counters are reset here for the counts of
        // 1 below.
        g_probe = Probe();
        BootOptions options;
        options.existingView = c.existing;
        options.frameSize = Size(1920, 1080);
        HeadlessHost host(entry(), options);
        EXPECT_TRUE(host.launched());
        EXPECT_EQ(g_probe.entries, 1);
        EXPECT_EQ(g_probe.launches, 1);
        EXPECT_EQ(host.viewName(), c.expectedName);
        EXPECT_EQ(Engine::instance().view()->frameSize(), Size(1920, 1080));
        // The first scene is running right after boot, without a frame.
        EXPECT_NE(host.runningScene(), nullptr);
        EXPECT_FALSE(host.hasPendingSwitch());
        EXPECT_EQ(host.sceneCount(), 1u);
        EXPECT_EQ(host.frames(), 0u);
        EXPECT_NEAR(host.designSize().width, 1137.78f, 0.01f);
        EXPECT_FLOAT_EQ(host.designSize().height, 640);
        EXPECT_FLOAT_EQ(host.frameTime(), 1.0f / 60);
    }
}

TEST_F(HeadlessHostTest, BootSetsTheDevice) {
    BootOptions options;
    options.language = static_cast<int>(Language::Chinese);
    options.randomScript = {7, 8};
    HeadlessHost host(entry(), options);
    EXPECT_EQ(App::currentLanguage(), 1);
    EXPECT_EQ(Engine::instance().deviceFrameSize(), Size(1136, 640));
    EXPECT_TRUE(WallClock::isFixed());
    EXPECT_EQ(WallClock::now(), BootOptions::kDefaultWallClockStart);
    EXPECT_EQ(WallClock::local().hour, 9);  // UTC offset 0
    EXPECT_EQ(Files::instance().defaultRoot(), BootOptions::defaultAssetRoot() + "/");
    EXPECT_EQ(Files::instance().writablePath(), host.writablePath());
    EXPECT_EQ(Store::instance().filePath(), host.storeFile());
    // The scripted values come out in order, one per call, and boot has drawn none of them:
    // otherwise the first draw here would be 8.
    EXPECT_EQ(e2d::rand(), 7);
    EXPECT_EQ(e2d::rand(), 8);
    host.setLanguage(0);
    EXPECT_EQ(App::currentLanguage(), 0);
}

TEST_F(HeadlessHostTest, EntryWithoutADelegateIsLoggedNotLaunched) {
    HeadlessHost host([] {});
    EXPECT_FALSE(host.launched());
    EXPECT_EQ(host.app(), nullptr);
    EXPECT_TRUE(LogCapture::contains("made no application delegate"));
    host.step(3);  // a dead launch still steps without harm
    host.background();
    EXPECT_EQ(host.runningScene(), nullptr);
}

// --- time ---

TEST_F(HeadlessHostTest, AdvanceRoundsToWholeFrames) {
    // The float nearest to 1/60 is slightly larger than the double 1.0 / 60. Built from the
    // double, the case of two and a half frames would fall just under the half and round down to
    // 2.
    const double frame = 1.0f / 60;  // the float interval the engine steps
    struct Case {
        const char* label;
        double seconds;
        unsigned long frames;
    } cases[] = {
        {"one second", 1.0, 60},
        {"half a second", 0.5, 30},
        {"under half a frame", frame * 0.49, 0},
        {"just over half a frame", frame * 0.51, 1},
        {"two and a half frames rounds up", frame * 2.5, 3},
        {"zero", 0, 0},
        {"negative", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        HeadlessHost host(entry());
        host.advance(c.seconds);
        EXPECT_EQ(host.frames(), c.frames);
    }
}

TEST_F(HeadlessHostTest, FramesMoveTheWallClockAndTheWallClockMovesAlone) {
    HeadlessHost host(entry());
    const auto start = WallClock::now();
    host.step(59);
    EXPECT_EQ(WallClock::now(), start);  // 59 frames are just under a second
    host.step(1);
    // The 60th frame carries the sum just past one second, as 60 * 0.0166666675 is a little above
    // 1.
    EXPECT_EQ(WallClock::now(), start + 1);
    host.advanceWallClock(600);
    EXPECT_EQ(WallClock::now(), start + 601);
    EXPECT_EQ(host.frames(), 60u);
    EXPECT_NEAR(Engine::instance().time(), 1.0, 1e-5);
}

TEST_F(HeadlessHostTest, RunUntilStopsAtThePredicateOrTheLimit) {
    HeadlessHost host(entry());
    EXPECT_TRUE(host.runUntil([&] { return host.frames() >= 10; }, 1.0));
    EXPECT_EQ(host.frames(), 10u);
    EXPECT_TRUE(host.runUntil([] { return true; }, 1.0));  // already true: no frame
    EXPECT_EQ(host.frames(), 10u);
    // A predicate that stays false uses up the limit: 0.5 s is 30 frames, on top of the 10 already
    // run.
    EXPECT_FALSE(host.runUntil([] { return false; }, 0.5));
    EXPECT_EQ(host.frames(), 40u);
}

TEST_F(HeadlessHostTest, BackgroundStopsFramesButNotTheClock) {
    HeadlessHost host(entry());
    const auto start = WallClock::now();
    host.background();
    EXPECT_EQ(g_probe.backgrounds, 1);
    EXPECT_FALSE(host.isLoopRunning());
    host.advance(2.0);
    EXPECT_EQ(host.frames(), 0u);
    EXPECT_EQ(WallClock::now(), start + 2);
    host.foreground();
    EXPECT_EQ(g_probe.foregrounds, 1);
    host.step(1);
    EXPECT_EQ(host.frames(), 1u);
}

// The device's sound holds still in the background and goes on in front; a process that starts
// and a new device are not held.
TEST_F(HeadlessHostTest, BackgroundHoldsTheSoundOutput) {
    {
        HeadlessHost host(entry());
        EXPECT_FALSE(Audio::instance().isOutputPaused());
        host.background();
        EXPECT_TRUE(Audio::instance().isOutputPaused());
        host.foreground();
        EXPECT_FALSE(Audio::instance().isOutputPaused());
        host.background();
        host.restart();
        EXPECT_FALSE(Audio::instance().isOutputPaused()) << "a process that starts is in front";
        // Leaves the output paused when this host is destroyed, so the host made after the block
        // shows that the pause does not carry over to the next device.
        host.background();
    }
    HeadlessHost next(entry());
    EXPECT_FALSE(Audio::instance().isOutputPaused());
}

TEST_F(HeadlessHostTest, AudioEffectsEndOnFrameTime) {
    HeadlessHost host(entry());
    // The effect is still live after 0.5 s and gone after 0.5 + 0.6 = 1.1 s, so its end lies
    // between the two checks.
    Audio::instance().playEffect("sound/click.ogg");
    host.advance(0.5);
    EXPECT_EQ(Audio::instance().liveEffects().size(), 1u);
    host.advance(0.6);
    EXPECT_TRUE(Audio::instance().liveEffects().empty());
}

// --- the shell ---

// What the game's entry does: the native the shell calls when a video was watched.
class VideoApp : public ProbeApp {
  public:
    // Static because the registered native captures nothing. The fixture's reset does not touch
    // it, so the test sets it to 0 itself.
    static int watched;
    VideoApp() {
        Shell::instance().registerNative(BootOptions::kShellClassPath, "finishWatchView", "()V",
                                         [](const ShellArgs&) { ++watched; });
    }
};
int VideoApp::watched = 0;

// Does nothing when the lookup fails, so a missing method shows up in a test as an answer that
// does not arrive.
void callShell(const char* name, const char* signature) {
    Shell::Method m;
    if (Shell::instance().findStatic(BootOptions::kShellClassPath, name, signature, m))
        Shell::instance().callVoid(m);
}

TEST_F(HeadlessHostTest, RewardedVideoAnswersOnTheSteppedClock) {
    VideoApp::watched = 0;
    HeadlessHost host(HeadlessHost::entryOf<VideoApp>());
    callShell("playRewardVideo", "()V");
    EXPECT_EQ(VideoApp::watched, 0);  // never at once
    // 1.5 s less one frame is 89 frames; the answer has to come on the 90th.
    host.advance(1.5 - 1.0 / 60);
    EXPECT_EQ(VideoApp::watched, 0);
    host.step(1);
    EXPECT_EQ(VideoApp::watched, 1);
    host.advance(5);
    EXPECT_EQ(VideoApp::watched, 1);

    // An answer still on its way when the process dies never comes.
    callShell("playRewardVideo", "()V");
    // The process ends before a single frame of the wait has run, and the 5 s that follow would be
    // ample for the answer.
    host.restart();
    host.advance(5);
    EXPECT_EQ(VideoApp::watched, 1);
}

TEST_F(HeadlessHostTest, ShellSetupRunsAtEveryBoot) {
    struct Case {
        const char* label;
        bool deviceShell;
        bool removeNative;
        bool expected;
    } cases[] = {
        {"the device-like shell answers", true, false, true},
        {"a test removes a method", true, true, false},
        {"no device-like shell", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BootOptions options;
        options.deviceShell = c.deviceShell;
        int setups = 0;
        // The hook runs after the device's shell is in place, or there would be nothing to remove.
        // It holds a reference to setups, which is declared before the host and so outlives it.
        options.shellSetup = [&setups, &c] {
            ++setups;
            if (c.removeNative)
                Shell::instance().removeStatic(BootOptions::kShellClassPath, "isNativeLoaded", "()Z");
        };
        HeadlessHost host(entry(), options);
        // Run 0 looks at the first boot and run 1 at the process after one restart, hence run + 1
        // setups.
        for (int run = 0; run < 2; ++run) {
            Shell::Method m;
            bool found =
                Shell::instance().findStatic(BootOptions::kShellClassPath, "isNativeLoaded", "()Z", m);
            // The && keeps callBool from using m after a failed lookup; a missing method then
            // counts as false.
            EXPECT_EQ(found && Shell::instance().callBool(m), c.expected) << "run " << run;
            EXPECT_EQ(setups, run + 1);
            host.restart();
        }
    }
}

// --- input ---

struct Heard {
    std::vector<std::string> events;
    // One line with single spaces lets a table hold the expected order as plain text; no events
    // give an empty string.
    std::string joined() const {
        std::string s;
        for (auto& e : events) s += (s.empty() ? "" : " ") + e;
        return s;
    }
};

// A button that swallows touches inside it, a panel below that takes every touch, and a fixed -2
// overlay that only watches.
void buildTouchScene(Scene* scene, Heard& heard) {
    // The button covers (100, 100) to (150, 150) inside the panel, so (125, 125) lies in both and
    // (300, 300) in the panel alone.
    Node* panel = addBox(scene, "Panel", Rect(0, 0, 400, 400), 0);
    Node* button = addBox(panel, "Btn", Rect(100, 100, 50, 50), 1);
    auto* watch = TouchListener::create();
    watch->setSwallowsTouches(true);
    // Returning false leaves the touch unclaimed, so the swallow flag has no effect and the
    // listeners after this one still hear it.
    watch->onBegan = [&heard](const Touch&) {
        heard.events.push_back("overlay");
        return false;
    };
    Engine::instance().dispatcher().addListener(watch, -2);

    auto* onButton = TouchListener::create();
    onButton->setSwallowsTouches(true);
    // The listener is also asked about touches outside the button, so it tests the box itself;
    // false passes the touch on to the panel. It keeps a raw node pointer, good only while the
    // scene lives.
    onButton->onBegan = [&heard, button](const Touch& t) {
        Rect box = HeadlessHost::worldBox(button);
        if (!box.contains(t.location)) return false;
        heard.events.push_back("btn-began");
        return true;
    };
    onButton->onEnded = [&heard](const Touch&) { heard.events.push_back("btn-ended"); };
    // Bound to the button, a child of the panel, it is asked before the panel's listener; a touch
    // it claims is swallowed and the panel hears nothing.
    Engine::instance().dispatcher().addListener(onButton, button);

    auto* onPanel = TouchListener::create();
    onPanel->onBegan = [&heard](const Touch&) {
        heard.events.push_back("panel-began");
        return true;
    };
    onPanel->onMoved = [&heard](const Touch& t) {
        heard.events.push_back("panel-moved@" + std::to_string(static_cast<int>(t.location.x)));
    };
    onPanel->onEnded = [&heard](const Touch&) { heard.events.push_back("panel-ended"); };
    Engine::instance().dispatcher().addListener(onPanel, panel);
}

TEST_F(HeadlessHostTest, TapsGoThroughTheDispatchRules) {
    struct Case {
        const char* label;
        std::function<bool(HeadlessHost&)> act;
        bool result;
        const char* heard;
    } cases[] = {
        {"point on the button",
         [](HeadlessHost& h) {
             h.tap(Vec2(125, 125));
             return true;
         },
         true, "overlay btn-began btn-ended"},
        {"point beside it reaches the panel",
         [](HeadlessHost& h) {
             h.tap(Vec2(300, 300));
             return true;
         },
         true, "overlay panel-began panel-ended"},
        {"by name", [](HeadlessHost& h) { return h.tap("Btn"); }, true, "overlay btn-began btn-ended"},
        {"by node: the centre of its world box", [](HeadlessHost& h) { return h.tap(h.find("Panel")); }, true,
         "overlay panel-began panel-ended"},
        {"a missing name taps nothing", [](HeadlessHost& h) { return h.tap("Nope"); }, false, ""},
        {"a null node taps nothing", [](HeadlessHost& h) { return h.tap(static_cast<Node*>(nullptr)); },
         false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Heard heard;
        // heard is new for each case and declared before the host, so the captured reference
        // outlives the host.
        g_probe.build = [&heard](Scene* s) { buildTouchScene(s, heard); };
        HeadlessHost host(entry());
        // A tap by name or node lands on the centre: (125, 125) for Btn, and (200, 200) for Panel,
        // which is outside the button. The failing cases send no touch, so even the overlay stays
        // silent.
        EXPECT_EQ(c.act(host), c.result);
        EXPECT_EQ(heard.joined(), c.heard);
    }
}

TEST_F(HeadlessHostTest, PixelTapsConvertThroughTheView) {
    Heard heard;
    g_probe.build = [&heard](Scene* s) { buildTouchScene(s, heard); };
    BootOptions options;
    options.frameSize = Size(1920, 1080);  // 1.6875 pixels per design unit
    HeadlessHost host(entry(), options);
    // Design (125, 125) is pixel (210.9375, 1080 - 210.9375) with the origin at the top left.
    Vec2 pixel(125 * 1.6875f, 1080 - 125 * 1.6875f);
    // The pixel's y of 869.0625 from the top is 210.9375 from the bottom, and 210.9375 / 1.6875 =
    // 125, since y points up in the design.
    Vec2 design = host.toDesign(pixel);
    EXPECT_NEAR(design.x, 125, 1e-3);
    EXPECT_NEAR(design.y, 125, 1e-3);
    host.tapPixel(pixel);
    EXPECT_EQ(heard.joined(), "overlay btn-began btn-ended");
}

TEST_F(HeadlessHostTest, DragTakesOneFramePerStep) {
    Heard heard;
    g_probe.build = [&heard](Scene* s) { buildTouchScene(s, heard); };
    HeadlessHost host(entry());
    // The 120 units split into 3 moves of 40, so the first move already stands at 240. Press and
    // release take no frame of their own.
    host.drag(Vec2(200, 300), Vec2(320, 300), 3);
    EXPECT_EQ(host.frames(), 3u);
    EXPECT_EQ(heard.joined(),
              "overlay panel-began panel-moved@240 panel-moved@280 panel-moved@320 panel-ended");
}

TEST_F(HeadlessHostTest, BackKeyIsPressedThenReleased) {
    std::vector<std::string> keys;
    g_probe.build = [&keys](Scene* s) {
        auto* l = KeyListener::create();
        l->onPressed = [&keys](KeyEvent& e) { keys.push_back("down " + std::to_string(e.code())); };
        l->onReleased = [&keys](KeyEvent& e) { keys.push_back("up " + std::to_string(e.code())); };
        Engine::instance().dispatcher().addListener(l, s);
    };
    HeadlessHost host(entry());
    host.pressBack();
    EXPECT_EQ(keys, (std::vector<std::string>{"down 6", "up 6"}));
}

// --- find ---

TEST_F(HeadlessHostTest, FindInStackReachesScenesCoveredByAPush) {
    g_probe.build = [](Scene* s) { addBox(s, "Below", Rect(0, 0, 10, 10), 0); };
    HeadlessHost host(entry());
    Scene* top = Scene::create();
    addBox(top, "Above", Rect(0, 0, 10, 10), 0);
    Engine::instance().pushScene(top);
    // A frame is run after the push so that the new scene is the running one when find is asked.
    host.step();
    EXPECT_EQ(host.find("Below"), nullptr);  // covered
    ASSERT_NE(host.findInStack("Below"), nullptr);
    EXPECT_EQ(host.findInStack("Above"), host.find("Above"));
    EXPECT_EQ(host.findInStack("Nowhere"), nullptr);
}

TEST_F(HeadlessHostTest, FindIsDepthFirstRootFirst) {
    g_probe.build = [](Scene* s) {
        s->setName("Root");
        Node* a = addBox(s, "A", Rect(0, 0, 10, 10), 0);
        addBox(a, "Item", Rect(1, 0, 1, 1), 0);  // deep under the first child
        addBox(s, "Item", Rect(2, 0, 1, 1), 1);  // a later sibling of A
        Node* hidden = addBox(s, "Hidden", Rect(0, 0, 1, 1), 2);
        // Hiding the parent leaves the child in the tree: Leaf is still found by name and keeps
        // its own visible flag.
        hidden->setVisible(false);
        addBox(hidden, "Leaf", Rect(5, 5, 1, 1), 0)->setOpacity(128);
    };
    HeadlessHost host(entry());
    EXPECT_EQ(host.find("Root"), host.runningScene());
    ASSERT_NE(host.find("Item"), nullptr);
    // The walk goes Root, A, the Item under A, then the Item beside A. A search level by level
    // would meet the one at x = 2 first.
    EXPECT_FLOAT_EQ(host.find("Item")->positionX(), 1);  // the one under A comes first
    EXPECT_EQ(host.findAll("Item").size(), 2u);
    EXPECT_EQ(host.find("Missing"), nullptr);
    EXPECT_EQ(HeadlessHost::findIn(host.find("A"), "Item"), host.find("Item"));
    EXPECT_EQ(HeadlessHost::findIn(nullptr, "Item"), nullptr);
    EXPECT_EQ(host.findInStack("Leaf"), host.find("Leaf"));

    Node* leaf = host.find("Leaf");
    EXPECT_FALSE(HeadlessHost::isEffectivelyVisible(leaf));  // its parent is hidden
    EXPECT_TRUE(leaf->isVisible());
    EXPECT_EQ(HeadlessHost::displayedOpacity(leaf), 128);
    EXPECT_EQ(HeadlessHost::worldPosition(leaf), Vec2(5, 5));
}

// --- the process ---

// Writes to the store while it is destroyed: on a killed device that never reaches the disk.
class WritesWhenDestroyed : public Node {
  public:
    // Autoreleased, so the scene it is added to keeps it alive and its destructor runs when that
    // scene is torn down.
    static WritesWhenDestroyed* create() {
        auto* n = new WritesWhenDestroyed();
        n->autorelease();
        return n;
    }
    ~WritesWhenDestroyed() override {
        Store::instance().setInt("late", 1);
        Store::instance().flush();
    }
};

TEST_F(HeadlessHostTest, KillLosesUnflushedValuesAndRestartReadsTheDisk) {
    g_probe.build = [](Scene* s) { s->addChild(WritesWhenDestroyed::create()); };
    BootOptions options;
    options.presetInt("preset", 5).presetBool("flag", true).presetFloat("ratio", 0.5f);
    HeadlessHost host(entry(), options);
    Store& store = Store::instance();
    EXPECT_EQ(store.getInt("preset"), 5);
    EXPECT_TRUE(store.getBool("flag"));
    EXPECT_FLOAT_EQ(store.getFloat("ratio"), 0.5f);
    EXPECT_EQ(store.flushCount(), 0u);  // the presets were on disk before this process

    store.setInt("kept", 1);
    store.flush();
    // Set after the last flush, so it is in memory alone when the process is killed.
    store.setInt("lost", 2);
    host.kill();
    EXPECT_FALSE(host.alive());
    EXPECT_EQ(host.runningScene(), nullptr);
    // Reads the file itself, past the Store singleton, to see what a new process would find.
    auto disk = Store::readDisk(host.storeFile());
    EXPECT_EQ(disk.count("kept"), 1u);
    EXPECT_EQ(disk.count("lost"), 0u);
    EXPECT_EQ(disk.count("late"), 0u) << "a write made while the process was torn down reached the disk";

    host.restart();
    EXPECT_TRUE(host.alive());
    EXPECT_EQ(g_probe.entries, 2);
    EXPECT_EQ(g_probe.launches, 2);
    EXPECT_EQ(Store::instance().getInt("kept"), 1);
    EXPECT_FALSE(Store::instance().has("lost"));
    EXPECT_EQ(Store::instance().getInt("preset"), 5);
    EXPECT_NE(host.runningScene(), nullptr);
}

TEST_F(HeadlessHostTest, RestartIsANewProcessOnTheSameDevice) {
    BootOptions options;
    options.randomSeed = 42;
    HeadlessHost host(entry(), options);
    const int first = e2d::rand();
    // 90 frames are 1.5 s, enough to move the clock off its start, so the later equality cannot
    // come from a clock that was set back.
    host.step(90);
    host.setLanguage(1);
    const auto clock = WallClock::now();
    const App* before = host.app();
    ASSERT_NE(before, nullptr);
    // An observer belongs to the process and not to the device, so the restart has to drop it.
    Notifications::instance().addObserver(this, "Anything", [](Object*) {});

    host.restart();
    EXPECT_EQ(e2d::rand(), first);  // the stream starts again from the seed
    EXPECT_EQ(host.frames(), 0u);
    EXPECT_EQ(WallClock::now(), clock);    // the device's clock goes on
    EXPECT_EQ(App::currentLanguage(), 1);  // and so does its language
    EXPECT_EQ(Notifications::instance().observerCount("Anything"), 0u);
    EXPECT_EQ(g_probe.entries, 2);
    EXPECT_EQ(App::current(), host.app());
}

TEST_F(HeadlessHostTest, DestroyingTheHostCleansTheDevice) {
    // Copied out because the host is gone by the time the folder is checked.
    std::string privateWritable;
    {
        HeadlessHost host(entry());
        privateWritable = host.writablePath();
        EXPECT_TRUE(std::filesystem::is_directory(privateWritable));
        Store::instance().setInt("x", 1);
        Store::instance().flush();
    }
    EXPECT_FALSE(std::filesystem::exists(privateWritable));
    EXPECT_EQ(Engine::instance().runningScene(), nullptr);
    EXPECT_EQ(Engine::instance().view(), nullptr);
    EXPECT_FALSE(WallClock::isFixed());
    EXPECT_EQ(App::currentLanguage(), 0);

    std::string kept;
    {
        BootOptions options;
        options.keepWritable = true;
        HeadlessHost host(entry(), options);
        kept = host.writablePath();
        Store::instance().setInt("x", 2);
        Store::instance().flush();
    }
    EXPECT_EQ(Store::readDisk(kept + "settings.store").at("x"), "int:2");
    // The path ends in a slash, so the first parent_path() drops just that and the second goes up
    // one folder: a/b/c/ becomes a/b. The folder around the writable one is removed with it.
    std::filesystem::remove_all(std::filesystem::path(kept).parent_path().parent_path());
}

TEST_F(HeadlessHostTest, AGivenWritableFolderIsUsedAndKept) {
    const std::string dir = std::string(E2D_TEST_BINARY_DIR) + "/host-given-writable/";
    // Clears what an earlier run may have left, so the coins read below come from the preset.
    std::filesystem::remove_all(dir);
    {
        BootOptions options;
        options.writablePath = dir;
        options.presetInt("coins", 30);
        HeadlessHost host(entry(), options);
        EXPECT_EQ(host.storeFile(), dir + "settings.store");
        EXPECT_EQ(Store::instance().getInt("coins"), 30);
    }
    // A folder given by the caller outlives the host, so the test removes it itself.
    EXPECT_EQ(Store::readDisk(dir + "settings.store").at("coins"), "int:30");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace e2d::host
