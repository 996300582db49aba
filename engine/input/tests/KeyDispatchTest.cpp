// Keys go to listeners front to back until one stops them; the back key is code 6.

#include <functional>
#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/tests/CoreFixture.h"

namespace {

using namespace core_test;
using Journal = std::vector<std::string>;

// Each test puts forms into the fixture's scene, sends keys through the engine's dispatcher and
// compares the journal with the expected order. An entry is the form's name and the key code, so
// "popup:6" means that popup heard the back key.
class KeyDispatch : public CoreFixture {
  public:
    // A form-like layer at z in the scene whose key-release handler notes the key and, for the
    // back key, stops it.
    e2d::Node* form(const std::string& name, int z, bool stopsBack = true) {
        e2d::Node* n = e2d::Layer::create();
        n->setName(name);
        scene_->addChild(n, z);
        auto* l = e2d::KeyListener::create();
        // The name and the flag are captured by value because the handler runs after form() has
        // returned.
        l->onReleased = [this, name, stopsBack](e2d::KeyEvent& e) {
            journal_.push_back(name + ":" + std::to_string(e.code()));
            // The entry is written before the stop, so a form that stops the key still shows up in
            // the journal.
            if (stopsBack && e.code() == e2d::kKeyBack) e.stopPropagation();
        };
        engine().dispatcher().addListener(l, n);
        return n;
    }
    // Sends a full press and release. form() sets only onReleased, so one call adds at most one
    // entry per form, not two.
    void key(int code) {
        engine().dispatcher().dispatchKey(code, true);
        engine().dispatcher().dispatchKey(code, false);
    }
    Journal journal_;
};

TEST_F(KeyDispatch, RoutingTable) {
    struct Case {
        const char* name;
        std::function<void(KeyDispatch&)> build;
        int code;
        Journal expected;
    };
    const Case cases[] = {
        {"the form drawn on top gets the back key and stops it",
         [](KeyDispatch& t) {
             t.form("hall", 1);
             t.form("popup", 10);
             t.form("menu", 3);
         },
         e2d::kKeyBack,
         {"popup:6"}},
        {"other keys go on to every form",
         [](KeyDispatch& t) {
             t.form("hall", 1);
             t.form("popup", 10);
         },
         4,
         {"popup:4", "hall:4"}},
        {"a form that does not stop the key lets the one below have it",
         [](KeyDispatch& t) {
             t.form("hall", 1);
             t.form("popup", 10, false);
         },
         e2d::kKeyBack,
         {"popup:6", "hall:6"}},
        {"a paused form is passed over",
         [](KeyDispatch& t) {
             t.form("hall", 1);
             t.form("game", 10)->pause();
         },
         e2d::kKeyBack,
         {"hall:6"}},
        {"a form off the stage hears nothing",
         [](KeyDispatch& t) {
             t.form("hall", 1);
             e2d::Node* gone = t.form("closed", 10);
             // keep holds a reference across the removal, so the form leaves the scene without
             // being destroyed by that call.
             e2d::Ref<e2d::Node> keep(gone);
             gone->removeFromParent(false);
         },
         e2d::kKeyBack,
         {"hall:6"}},
        {"a later form at the same z is on top",
         [](KeyDispatch& t) {
             t.form("first", 10);
             t.form("second", 10);
         },
         e2d::kKeyBack,
         {"second:6"}},
        {"a fixed listener below zero comes before every form",
         [](KeyDispatch& t) {
             t.form("popup", 10);
             auto* l = e2d::KeyListener::create();
             l->onReleased = [&t](e2d::KeyEvent& e) {
                 // This handler does not stop the key, so the popup hears it next.
                 t.journal_.push_back("fixed:" + std::to_string(e.code()));
             };
             t.engine().dispatcher().addListener(l, -1);
         },
         e2d::kKeyBack,
         {"fixed:6", "popup:6"}},
        {"a form that closes itself in its handler is destroyed after it, and the key stays stopped",
         [](KeyDispatch& t) {
             t.form("hall", 1);
             e2d::Node* popup = t.form("popup", 10);
             // Empties the pool first, so that no pending autorelease keeps the popup alive and
             // its removal in the handler can really lead to its destruction.
             e2d::AutoreleasePool::drain();
             auto* l = static_cast<e2d::KeyListener*>(popup->listeners().front());
             // Replaces the handler that form() set, so no "popup:6" entry appears. Reading the
             // name after the removal relies on the node living until the handler returns.
             l->onReleased = [&t, popup](e2d::KeyEvent& e) {
                 popup->removeFromParent();
                 t.journal_.push_back(popup->name() + " closed");  // still alive here
                 e.stopPropagation();
             };
         },
         e2d::kKeyBack,
         {"popup closed"}},
        {"a handler that removes the listener below skips it",
         [](KeyDispatch& t) {
             e2d::Node* hall = t.form("hall", 1);
             e2d::Node* popup = t.form("popup", 10, false);
             auto* l = static_cast<e2d::KeyListener*>(popup->listeners().front());
             // The key is not stopped here, so the missing "hall:6" can only come from the removal
             // taking effect in the middle of the dispatch.
             l->onReleased = [&t, hall](e2d::KeyEvent&) {
                 t.journal_.push_back("popup");
                 t.engine().dispatcher().removeListenersFor(hall);
             };
         },
         e2d::kKeyBack,
         {"popup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a reset engine and a new scene. The switch is applied before build runs,
        // so the forms join a scene that is already on, and the journal then holds just this case.
        engine().reset();
        scene_ = e2d::Scene::create();
        engine().runFirst(scene_);
        engine().applyPendingSwitch();
        journal_.clear();
        c.build(*this);
        key(c.code);
        EXPECT_EQ(journal_, c.expected);
    }
}

TEST_F(KeyDispatch, ALayerSwitchesItsBackKeyOnAndOff) {
    struct Screen : e2d::Layer {
        Journal* journal = nullptr;
        void onKeyReleased(e2d::KeyEvent& e) override {
            journal->push_back("screen:" + std::to_string(e.code()));
            e.stopPropagation();
        }
    };
    form("below", 1, false);
    // Layer::create() would not make a Screen, so the object is built, initialised and handed to
    // the autorelease pool by hand.
    auto* screen = new Screen();
    screen->init();
    screen->autorelease();
    screen->journal = &journal_;
    scene_->addChild(screen, 5);
    key(e2d::kKeyBack);
    // The screen at z 5 lies above the form at z 1, yet it hears nothing until its keys are
    // enabled.
    EXPECT_EQ(journal_, (Journal{"below:6"}));
    screen->setKeyEnabled(true);
    journal_.clear();
    key(e2d::kKeyBack);
    EXPECT_EQ(journal_, (Journal{"screen:6"}));
    screen->pause();  // a paused game layer leaves the back key alone
    journal_.clear();
    key(e2d::kKeyBack);
    EXPECT_EQ(journal_, (Journal{"below:6"}));
    // Resumed before the keys are switched off, so that the silence that follows is due to the
    // switch and not to the pause.
    screen->resume();
    screen->setKeyEnabled(false);
    EXPECT_EQ(screen->keyListener(), nullptr);
    journal_.clear();
    key(e2d::kKeyBack);
    EXPECT_EQ(journal_, (Journal{"below:6"}));
}

}  // namespace
