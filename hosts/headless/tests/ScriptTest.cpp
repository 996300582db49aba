/*
 * Checks input scripts in two stages: text parsed into events, then events run against a booted
 * host. The parsing tests need no host and look at the events and the count of skipped lines. The
 * run test boots RecordingApp, whose listeners write what they hear, with the engine's frame
 * number, into a vector owned by the test. They reach it through a static pointer, which has to be
 * set before input arrives.
 */
#include "hosts/headless/Script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "hosts/headless/HeadlessHost.h"

namespace e2d::host {
namespace {

TEST(ScriptTest, ParsesEachLineKindAndSkipsBadOnes) {
    struct Case {
        const char* line;
        bool ok;
        Script::Event::Kind kind;
    } cases[] = {
        {"0 tap 10 20", true, Script::Event::TapPoint},
        {"1.5 tap Btn_Start", true, Script::Event::TapName},
        {"2 drag 0 0 100 50", true, Script::Event::Drag},
        {"2 drag 0 0 100 50 4", true, Script::Event::Drag},
        {"3 back", true, Script::Event::Back},
        {"4 back   # trailing comment", true, Script::Event::Back},
        {"tap 10 20", false, {}},  // no time
        {"-1 back", false, {}},    // before launch
        {"nan back", false, {}},
        {"1 tap 10", true, Script::Event::TapName},  // one word after tap is a name, even a number
        {"1 tap 10 y", false, {}},
        {"1 drag 0 0 100", false, {}},
        {"1 drag 0 0 100 50 0", false, {}},  // no steps
        {"1 drag 0 0 100 50 2.5", false, {}},
        {"1 jump", false, {}},
        {"1 back now", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Script s = Script::parse(c.line);
        EXPECT_EQ(s.events().size(), c.ok ? 1u : 0u);
        EXPECT_EQ(s.skippedLines(), c.ok ? 0 : 1);
        // EXPECT_EQ does not stop the test, so the empty check keeps a line that failed to parse
        // from being indexed. The kind given for bad lines is a filler and is not compared.
        if (c.ok && !s.events().empty()) {
            EXPECT_EQ(s.events()[0].kind, c.kind);
        }
    }
}

TEST(ScriptTest, KeepsValuesAndOrdersByTime) {
    Script s = Script::parse("# input\n\n2 back\n0.5 drag 1 2 3 4 6\n0.5 tap Btn\n");
    ASSERT_EQ(s.events().size(), 3u);
    EXPECT_EQ(s.events()[0].kind, Script::Event::Drag);  // equal times stay in file order
    EXPECT_EQ(s.events()[0].from, Vec2(1, 2));
    EXPECT_EQ(s.events()[0].to, Vec2(3, 4));
    EXPECT_EQ(s.events()[0].steps, 6);
    EXPECT_EQ(s.events()[0].line, 4);
    EXPECT_EQ(s.events()[1].name, "Btn");
    EXPECT_EQ(s.events()[2].kind, Script::Event::Back);
    EXPECT_EQ(Script::load("/nonexistent/script.txt").events().size(), 0u);
}

class RecordingApp : public App {
  public:
    static std::vector<std::string>* heard;
    bool onLaunch() override {
        Engine& engine = Engine::instance();
        Scene* scene = Scene::create();
        Node* btn = Node::create();
        btn->setName("Btn");
        btn->setPosition(Vec2(100, 100));
        btn->setContentSize(Size(20, 20));
        scene->addChild(btn);
        auto* touch = TouchListener::create();
        // Returning false leaves the touch unclaimed, so a drag is recorded by its start alone.
        touch->onBegan = [](const Touch& t) {
            heard->push_back("touch " + std::to_string(static_cast<int>(t.location.x)) + " at frame " +
                             std::to_string(Engine::instance().frames()));
            return false;
        };
        engine.dispatcher().addListener(touch, scene);
        auto* key = KeyListener::create();
        // Recording the release and not the press gives one entry per back key.
        key->onReleased = [](KeyEvent&) {
            heard->push_back("back at frame " + std::to_string(Engine::instance().frames()));
        };
        engine.dispatcher().addListener(key, scene);
        engine.runFirst(scene);
        return true;
    }
};
std::vector<std::string>* RecordingApp::heard = nullptr;

TEST(ScriptTest, RunsEventsWhenTheirTimeComes) {
    std::vector<std::string> heard;
    RecordingApp::heard = &heard;
    HeadlessHost host(HeadlessHost::entryOf<RecordingApp>());
    Script s = Script::parse(
        "0 tap 5 5\n"
        "0.5 tap Btn\n"
        "1 drag 40 0 80 0 3\n"
        "1.1 back\n"
        "5 back\n");
    // At 60 frames a second, 0.5 s is frame 30 and 1.1 s is frame 66. Btn is tapped at its centre,
    // 100 + 20 / 2 = 110. The drag's 3 frames count towards the 120, and the event at 5 s is
    // beyond the 2 s run.
    s.run(host, 2.0);
    EXPECT_EQ(host.frames(), 120u);
    EXPECT_EQ(heard, (std::vector<std::string>{"touch 5 at frame 0", "touch 110 at frame 30",
                                               "touch 40 at frame 60", "back at frame 66"}));
    EXPECT_TRUE(LogCapture::contains("past the end of the run"));
    // The vector is local to this test, so the static pointer must not keep its address.
    RecordingApp::heard = nullptr;
}

}  // namespace
}  // namespace e2d::host
