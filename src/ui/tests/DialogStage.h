#pragma once
// The stage of the dialog tests: a device showing one empty scene of the 960 x 640 design with the
// game's asset pack on the search paths, and small readers of what the player sees and what the
// game told the shell, the store and the notification centre.

#include <gtest/gtest.h>

#include <string>

#include "core/SoundList.h"
#include "data/MessageList.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/scene/App.h"
#include "engine/scene/Engine.h"
#include "engine/scene/View.h"
#include "engine/shell/Shell.h"
#include "engine/storage/Files.h"
#include "hosts/headless/HeadlessHost.h"
#include "platform/NativeCallbacks.h"
#include "ui/UIManager.h"

namespace dialogtest {

class StageApp : public e2d::App {
  public:
    bool onLaunch() override {
        e2d::Engine& engine = e2d::Engine::instance();
        e2d::View* view = e2d::View::create("dialogs");
        engine.setView(view);
        view->setDesignResolution(960, 640, e2d::FitPolicy::ShowAll);
        e2d::Files::instance().addSearchPath(std::string(E2D_SOURCE_ROOT) + "/res");
        // The shell's answers (a watched video) come back as they do in the game.
        registerShellNatives();
        engine.runFirst(e2d::Scene::create());
        return true;
    }
};

// A stage whose asset pack has the given app's search paths.
template <class App>
class DialogStageOf : public ::testing::Test {
  protected:
    static e2d::host::BootOptions stageOptions() {
        e2d::host::BootOptions o;
        o.frameSize = e2d::Size(960, 640);
        // Ads on, as after the first run; no native ad unless a test loads one.
        o.presetBool("Enum_SaveID_IsShowAd", true);
        o.deviceShellOptions.nativeLoaded = false;
        return o;
    }
    // One frame less than the seconds, so the next step is the one that reaches them.
    void advanceJustBefore(double seconds) { host.advance(seconds - host.frameTime()); }

    e2d::Scene* stage() const { return host.runningScene(); }
    static Form* form(int id) { return UIManager::getInstance()->findForm(id); }
    static std::string message(int id) {
        const Message* m = MessageList::getInstance()->getMessageByID(id);
        return m ? m->getMessageText() : std::string();
    }
    static int posts(const std::string& name) {
        int n = 0;
        for (const auto& p : e2d::Notifications::instance().posts())
            if (p.name == name) ++n;
        return n;
    }
    static int shellCalls(const std::string& method) { return e2d::Shell::instance().callCount(method); }
    // A shell query of the activity answering this from now on.
    static void shellAnswers(const std::string& method, bool answer) {
        e2d::Shell::instance().defineStatic(
            e2d::host::BootOptions::kShellClassPath, method, "()Z",
            [answer](const e2d::ShellArgs&) { return e2d::ShellValue::ofBool(answer); });
    }
    // How many times the sound's effect was started.
    static int effectsPlayed(int soundId) {
        const Sound* sound = SoundList::getInstance()->getSoundByID(soundId);
        if (!sound) return 0;
        const std::string line = "playEffect " + sound->soundFile();
        int n = 0;
        for (const std::string& call : e2d::Audio::instance().calls())
            if (call.compare(0, line.size(), line) == 0) ++n;
        return n;
    }

    e2d::host::HeadlessHost host{e2d::host::HeadlessHost::entryOf<App>(), stageOptions()};
};

using DialogStage = DialogStageOf<StageApp>;

// The game's pack with the broken or partial layouts of this area's fixtures in front of it.
class BrokenPackApp : public StageApp {
  public:
    bool onLaunch() override {
        const bool ok = StageApp::onLaunch();
        e2d::Files::instance().addSearchPath(std::string(E2D_FIXTURES) + "/broken_dialogs", true);
        return ok;
    }
};

using BrokenPackStage = DialogStageOf<BrokenPackApp>;

}  // namespace dialogtest
