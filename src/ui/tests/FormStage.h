#pragma once
// The stage of the form tests: a device showing one empty scene of the 960 x 640 design, with the
// game's asset pack and this folder's fixtures on the search paths, and a form that records what
// reaches it.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Notifications.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/App.h"
#include "engine/scene/Engine.h"
#include "engine/scene/View.h"
#include "engine/shell/Shell.h"
#include "engine/storage/Files.h"
#include "hosts/headless/HeadlessHost.h"
#include "ui/Form.h"

namespace formtest {

class StageApp : public e2d::App {
  public:
    bool onLaunch() override {
        e2d::Engine& engine = e2d::Engine::instance();
        e2d::View* view = e2d::View::create("forms");
        engine.setView(view);
        view->setDesignResolution(960, 640, e2d::FitPolicy::ShowAll);
        e2d::Files& files = e2d::Files::instance();
        files.addSearchPath(E2D_FIXTURES, true);
        files.addSearchPath(std::string(E2D_SOURCE_ROOT) + "/res");
        engine.runFirst(e2d::Scene::create());
        return true;
    }
};

// A device with an empty scene and nothing on the search paths but its asset root.
class BareStageApp : public e2d::App {
  public:
    bool onLaunch() override {
        e2d::Engine::instance().runFirst(e2d::Scene::create());
        return true;
    }
};

// A form of any id that counts its closeForm calls and can build a layout.
class ProbeForm : public Form {
  public:
    static ProbeForm* create(int id, bool backKey = true) {
        auto* form = new ProbeForm(id, backKey);
        if (!form->init()) {
            delete form;
            return nullptr;
        }
        form->autorelease();
        return form;
    }
    // The layout's root, added to the form.
    e2d::Node* load(const std::string& path) {
        e2d::Node* root = e2d::LayoutReader::load(path);
        if (root) addChild(root);
        return root;
    }

    void closeForm(e2d::Object*) override { ++closes; }
    int closes = 0;

  protected:
    // A form that drops the back key does so right after the base constructor, as the navigation
    // menu does.
    ProbeForm(int id, bool backKey) : Form(static_cast<WINDOW_ID>(id)) { enableBackKey_ = backKey; }
};

class StageTest : public ::testing::Test {
  protected:
    static e2d::host::BootOptions options() {
        e2d::host::BootOptions o;
        o.frameSize = e2d::Size(960, 640);
        return o;
    }
    e2d::Scene* stage() const { return host.runningScene(); }
    // A new form on the stage at z.
    ProbeForm* addForm(int id, int z = 0, bool backKey = true) {
        ProbeForm* form = ProbeForm::create(id, backKey);
        stage()->addChild(form, z);
        return form;
    }
    static int posts(const std::string& name) {
        int n = 0;
        for (const auto& p : e2d::Notifications::instance().posts())
            if (p.name == name) ++n;
        return n;
    }
    static int shellCalls(const std::string& method) { return e2d::Shell::instance().callCount(method); }

    e2d::host::HeadlessHost host{e2d::host::HeadlessHost::entryOf<StageApp>(), options()};
};

}  // namespace formtest
