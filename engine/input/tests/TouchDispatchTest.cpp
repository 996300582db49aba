// Which listeners hear which phase of which touch, in what order.

#include <functional>
#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/tests/CoreFixture.h"

namespace {

using namespace core_test;
using e2d::Rect;
using e2d::TouchPhase;
using e2d::Vec2;
using Journal = std::vector<std::string>;

// The switch has no default, so a compiler can warn when a phase is added without a name here. The
// return after it covers a value outside the enum.
const char* phaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Cancelled:
            return "cancelled";
    }
    return "?";
}

// One call to dispatchTouch: the phase, the touch id and the place in design units.
struct Step {
    TouchPhase phase;
    int id;
    Vec2 at;
};

// Builds nodes whose listeners write what they hear into a journal, plays a script of touches
// through the dispatcher and compares the journal with the expected one. The order of the entries
// is therefore the order of the handler calls, across listeners as well as phases.
class TouchDispatch : public CoreFixture {
  public:
    enum class Mode {
        Take,      // claims touches that begin inside its node and swallows them, like a widget
        TakeOpen,  // claims inside its node, swallowing off
        Watch,     // never claims; notes every began
    };

    // A node covering r (in its parent), added at z, with one listener.
    e2d::Node* box(const std::string& name, Rect r, int z = 0, e2d::Node* parent = nullptr,
                   Mode mode = Mode::Take) {
        e2d::Node* n = e2d::Node::create();
        n->setName(name);
        n->setPosition(r.origin);
        n->setContentSize(r.size);
        e2d::Node* into = parent;
        // Without a parent the box goes straight into the scene, so r is then in scene
        // coordinates.
        if (!into) into = scene_;
        into->addChild(n, z);
        listenOn(n, name, mode);
        return n;
    }
    // Adds a listener to a node that may already have one; the ordering case uses this to put two
    // on the same parent.
    e2d::TouchListener* listenOn(e2d::Node* n, const std::string& name, Mode mode) {
        e2d::TouchListener* l = make(name, mode, n);
        engine().dispatcher().addListener(l, n);
        return l;
    }
    // A fixed listener has no node to measure, so mode must stay Watch unless the test replaces
    // onBegan: the claiming modes read the node's size and would use a null pointer.
    e2d::TouchListener* fixed(const std::string& name, int priority, Mode mode = Mode::Watch) {
        e2d::TouchListener* l = make(name, mode, nullptr);
        engine().dispatcher().addListener(l, priority);
        return l;
    }
    // Joins name, phase and id without a space: the end of touch 1 on "b" is noted as "b:ended1".
    void note(const std::string& name, TouchPhase p, const e2d::Touch& t) {
        journal_.push_back(name + ":" + phaseName(p) + std::to_string(t.id));
    }
    void run(const std::vector<Step>& script) {
        for (const Step& s : script) engine().dispatcher().dispatchTouch(s.phase, s.id, s.at);
    }

    Journal journal_;

  private:
    e2d::TouchListener* make(const std::string& name, Mode mode, e2d::Node* n) {
        auto* l = e2d::TouchListener::create();
        // Swallowing is set for Take alone. TakeOpen claims in the same way but leaves the began
        // visible to the listeners behind it.
        l->setSwallowsTouches(mode == Mode::Take);
        // The handler keeps n as a plain pointer, so the node must be alive whenever it is called.
        // The name is copied because the caller's string may be gone by then.
        l->onBegan = [this, name, mode, n](const e2d::Touch& t) {
            if (mode == Mode::Watch) {
                note(name, TouchPhase::Began, t);
                // Refusing the touch means that a Watch listener gets no move or end, so its
                // journal holds only began entries.
                return false;
            }
            e2d::Size s = n->contentSize();
            // The touch is brought into the node's own space, so the rectangle starts at 0,0 and
            // not at the node's position. For a box at (800, 500), kFar at (900, 600) becomes
            // (100, 100), inside its 200 by 200 size. A miss is not noted.
            if (!Rect(0, 0, s.width, s.height).contains(n->toLocal(t.location))) return false;
            note(name, TouchPhase::Began, t);
            return true;
        };
        // These three do not test the position: once a touch is claimed, its later phases are
        // noted wherever they happen.
        l->onMoved = [this, name](const e2d::Touch& t) { note(name, TouchPhase::Moved, t); };
        l->onEnded = [this, name](const e2d::Touch& t) { note(name, TouchPhase::Ended, t); };
        l->onCancelled = [this, name](const e2d::Touch& t) { note(name, TouchPhase::Cancelled, t); };
        return l;
    }
};

using Mode = TouchDispatch::Mode;
// kIn lies in the 100 by 100 boxes at the origin and outside the ones at (800, 500); kFar is the
// other way round.
const Vec2 kIn(50, 50);
const Vec2 kFar(900, 600);

// Each case builds its nodes, plays its script and gives the whole expected journal, so an extra
// call fails the case just as a missing one does.
TEST_F(TouchDispatch, DispatchTable) {
    struct Case {
        const char* name;
        std::function<void(TouchDispatch&)> build;
        std::vector<Step> script;
        Journal expected;
    };
    const Case cases[] = {
        {"a fixed -2 listener that never claims hears the began first, the widget below takes the touch",
         [](TouchDispatch& t) {
             t.box("button", Rect(0, 0, 100, 100));
             // Added after the button, yet called before it: the negative priority decides, not
             // the order of adding.
             t.fixed("overlay", -2, Mode::Watch);
         },
         {{TouchPhase::Began, 0, kIn}, {TouchPhase::Moved, 0, kIn}, {TouchPhase::Ended, 0, kIn}},
         {"overlay:began0", "button:began0", "button:moved0", "button:ended0"}},
        {"a swallowing widget hides the touch from the one below it",
         [](TouchDispatch& t) {
             // Both boxes cover kIn, so only the swallowing by the one at z 2 keeps this one
             // silent.
             t.box("below", Rect(0, 0, 100, 100), 1);
             t.box("above", Rect(0, 0, 100, 100), 2);
         },
         {{TouchPhase::Began, 0, kIn}, {TouchPhase::Ended, 0, kIn}},
         {"above:began0", "above:ended0"}},
        {"a claimer that does not swallow lets the touch go on, and both hear its end",
         [](TouchDispatch& t) {
             t.box("below", Rect(0, 0, 100, 100), 1);
             t.box("above", Rect(0, 0, 100, 100), 2, nullptr, Mode::TakeOpen);
         },
         {{TouchPhase::Began, 0, kIn}, {TouchPhase::Ended, 0, kIn}},
         {"above:began0", "below:began0", "above:ended0", "below:ended0"}},
        {"a touch beside the top widget reaches the one below",
         [](TouchDispatch& t) {
             t.box("below", Rect(0, 0, 100, 100), 1);
             // The box ends at 10, so kIn at (50, 50) misses it. It refuses the touch, and its
             // swallowing has no effect without a claim.
             t.box("above", Rect(0, 0, 10, 10), 2);
         },
         {{TouchPhase::Began, 0, kIn}, {TouchPhase::Ended, 0, kIn}},
         {"below:began0", "below:ended0"}},
        {"a claimed touch that moves out of its node stays with it",
         [](TouchDispatch& t) {
             t.box("button", Rect(0, 0, 100, 100));
             // This box covers kFar, where the touch moves and ends, and still hears nothing:
             // later phases go to the claimer and are not looked up by position again.
             t.box("other", Rect(800, 500, 200, 200));
         },
         {{TouchPhase::Began, 0, kIn}, {TouchPhase::Moved, 0, kFar}, {TouchPhase::Ended, 0, kFar}},
         {"button:began0", "button:moved0", "button:ended0"}},
        {"a second touch id is dispatched on its own",
         [](TouchDispatch& t) {
             t.box("a", Rect(0, 0, 100, 100));
             // Touch 1 belongs to this box, so its move and end arrive here even though they
             // happen at kIn, over the other box.
             t.box("b", Rect(800, 500, 200, 200));
         },
         {{TouchPhase::Began, 0, kIn},
          {TouchPhase::Began, 1, kFar},
          {TouchPhase::Ended, 0, kIn},
          {TouchPhase::Moved, 1, kIn},
          {TouchPhase::Ended, 1, kIn}},
         {"a:began0", "b:began1", "a:ended0", "b:moved1", "b:ended1"}},
        {"a second finger on the same widget reaches it too",
         [](TouchDispatch& t) { t.box("a", Rect(0, 0, 100, 100)); },
         {{TouchPhase::Began, 0, kIn},
          {TouchPhase::Began, 1, Vec2(60, 60)},
          {TouchPhase::Ended, 1, kIn},
          {TouchPhase::Ended, 0, kIn}},
         {"a:began0", "a:began1", "a:ended1", "a:ended0"}},
        {"a listener removed inside its own began handler hears nothing more; the rest go on",
         [](TouchDispatch& t) {
             t.box("button", Rect(0, 0, 100, 100));
             e2d::TouchListener* l = t.fixed("once", -1);
             // Replaces the Watch handler by one that claims. The listener removes itself before
             // it answers, so the claim must not leave it waiting for an end. It does not swallow,
             // which is why the button hears the same began.
             l->onBegan = [&t, l](const e2d::Touch& touch) {
                 t.note("once", TouchPhase::Began, touch);
                 t.engine().dispatcher().removeListener(l);
                 return true;  // claims, but is gone
             };
         },
         {{TouchPhase::Began, 0, kIn},
          {TouchPhase::Ended, 0, kIn},
          {TouchPhase::Began, 1, kIn},
          {TouchPhase::Ended, 1, kIn}},
         {"once:began0", "button:began0", "button:ended0", "button:began1", "button:ended1"}},
        {"a listener removed inside its moved handler hears no end",
         [](TouchDispatch& t) {
             e2d::Node* n = t.box("button", Rect(0, 0, 100, 100));
             e2d::TouchListener* l = static_cast<e2d::TouchListener*>(n->listeners().front());
             // The removal happens during the first move. The script still sends a second move and
             // an end, and neither may reach the handler.
             l->onMoved = [&t, l](const e2d::Touch& touch) {
                 t.note("button", TouchPhase::Moved, touch);
                 t.engine().dispatcher().removeListener(l);
             };
         },
         {{TouchPhase::Began, 0, kIn},
          {TouchPhase::Moved, 0, kIn},
          {TouchPhase::Moved, 0, kIn},
          {TouchPhase::Ended, 0, kIn}},
         {"button:began0", "button:moved0"}},
        {"a paused node's listener is skipped, its children's are not",
         [](TouchDispatch& t) {
             e2d::Node* panel = t.box("panel", Rect(0, 0, 200, 200));
             t.box("child", Rect(0, 0, 100, 100), 1, panel);
             // At z 5 this box would be asked first and would swallow the touch if pausing did not
             // exclude it.
             e2d::Node* off = t.box("paused", Rect(0, 0, 200, 200), 5);
             off->pause();
             // Pausing the panel does not silence its child. Touch 1 at (150, 150) is inside both
             // paused boxes but outside the child, so nobody claims it. It therefore does not
             // count as down at the end, though the script never ends it.
             panel->pause();
         },
         {{TouchPhase::Began, 0, kIn}, {TouchPhase::Ended, 0, kIn}, {TouchPhase::Began, 1, Vec2(150, 150)}},
         {"child:began0", "child:ended0"}},
        {"listeners of nodes off the stage are skipped",
         [](TouchDispatch& t) {
             // This node is never added to a scene, so its listener is registered with the
             // dispatcher but its node is not running.
             e2d::Node* n = e2d::Node::create();
             n->setContentSize(e2d::Size(100, 100));
             t.listenOn(n, "loose", Mode::Watch);
             t.box("removed", Rect(0, 0, 100, 100), 3)->removeFromParent(false);
         },
         {{TouchPhase::Began, 0, kIn}},
         {}},
        {"front to back: fixed below 0, children above their parent, the parent, children below, fixed above "
         "0",
         [](TouchDispatch& t) {
             // All listeners here only watch, so nothing is claimed or swallowed and one began
             // passes through the whole list. The order alone is tested.
             e2d::Node* parent = t.box("parent", Rect(0, 0, 100, 100), 0, nullptr, Mode::Watch);
             t.box("below", Rect(0, 0, 100, 100), -1, parent, Mode::Watch);
             t.box("above1", Rect(0, 0, 100, 100), 1, parent, Mode::Watch);
             // Same z as above1 but added later, so it lies in front and is called first.
             t.box("above2", Rect(0, 0, 100, 100), 1, parent, Mode::Watch);
             // A second listener on the same node comes after the first one, in the order of
             // adding; this is the reverse of the rule for siblings of equal z.
             t.listenOn(parent, "parent2", Mode::Watch);
             t.box("sibling", Rect(0, 0, 100, 100), -1, nullptr, Mode::Watch);
             // The fixed listeners are added out of order on purpose of the case: the expected
             // journal has them sorted, from -3 up to 5, with the nodes between the negative and
             // the positive ones.
             t.fixed("plus5", 5);
             t.fixed("plus1", 1);
             t.fixed("minus2", -2);
             t.fixed("minus3", -3);
         },
         {{TouchPhase::Began, 0, kIn}},
         {"minus3:began0", "minus2:began0", "above2:began0", "above1:began0", "parent:began0",
          "parent2:began0", "below:began0", "sibling:began0", "plus1:began0", "plus5:began0"}},
        {"a node destroyed inside its own began handler ends the touch safely",
         [](TouchDispatch& t) {
             e2d::Node* n = t.box("button", Rect(0, 0, 100, 100));
             // Drops the pool's hold on the button, so that its removal in the handler can destroy
             // it.
             e2d::AutoreleasePool::drain();
             auto* l = static_cast<e2d::TouchListener*>(n->listeners().front());
             l->onBegan = [&t, n](const e2d::Touch& touch) {
                 t.note("button", TouchPhase::Began, touch);
                 n->removeFromParent();
                 // Uses the node after its removal, which works only if it is kept until the
                 // handler returns. It must already be off the stage by then.
                 t.journal_.push_back(n->isRunning() ? "still running" : "off the stage");
                 // The claim still swallows touch 0, so the box below does not hear it, and its
                 // end goes nowhere. Touch 1 begins after the button is gone and reaches the box
                 // below.
                 return true;
             };
             t.box("below", Rect(0, 0, 100, 100), -1);
         },
         {{TouchPhase::Began, 0, kIn},
          {TouchPhase::Ended, 0, kIn},
          {TouchPhase::Began, 1, kIn},
          {TouchPhase::Ended, 1, kIn}},
         {"button:began0", "off the stage", "below:began1", "below:ended1"}},
        {"a cancelled touch reaches its claimers as cancelled",
         [](TouchDispatch& t) { t.box("button", Rect(0, 0, 100, 100)); },
         {{TouchPhase::Began, 0, kIn}, {TouchPhase::Cancelled, 0, kIn}, {TouchPhase::Ended, 0, kIn}},
         {"button:began0", "button:cancelled0"}},
        {"a began for an id still down cancels the earlier touch first",
         [](TouchDispatch& t) { t.box("button", Rect(0, 0, 100, 100)); },
         {{TouchPhase::Began, 0, kIn}, {TouchPhase::Began, 0, kIn}, {TouchPhase::Ended, 0, kIn}},
         {"button:began0", "button:cancelled0", "button:began0", "button:ended0"}},
        {"a claimer paused during the touch hears no more of it",
         [](TouchDispatch& t) {
             e2d::Node* n = t.box("button", Rect(0, 0, 100, 100));
             auto* l = static_cast<e2d::TouchListener*>(n->listeners().front());
             l->onMoved = [&t, n](const e2d::Touch& touch) {
                 t.note("button", TouchPhase::Moved, touch);
                 // Unlike a removal, the pause leaves the listener registered. The second move and
                 // the end are still withheld, and the touch must not stay down because of that.
                 n->pause();
             };
         },
         {{TouchPhase::Began, 0, kIn},
          {TouchPhase::Moved, 0, kIn},
          {TouchPhase::Moved, 0, kIn},
          {TouchPhase::Ended, 0, kIn}},
         {"button:began0", "button:moved0"}},
        {"moves and ends of a touch nobody claimed go nowhere",
         [](TouchDispatch& t) { t.box("button", Rect(0, 0, 100, 100)); },
         {{TouchPhase::Began, 0, kFar},
          {TouchPhase::Moved, 0, kIn},
          {TouchPhase::Ended, 0, kIn},
          {TouchPhase::Moved, 7, kIn}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine and scene keep listeners and touches of one case out of the next. The
        // pending switch is applied before build, so the nodes are added to a scene that is
        // already on.
        engine().reset();
        scene_ = e2d::Scene::create();
        engine().runFirst(scene_);
        engine().applyPendingSwitch();
        journal_.clear();
        c.build(*this);
        run(c.script);
        EXPECT_EQ(journal_, c.expected);
        // Checked after every script: a touch left behind by a removed, paused or destroyed
        // claimer would show up here even if the journal is right.
        EXPECT_EQ(engine().dispatcher().touchesDown(), 0u) << "a touch stayed down";
    }
}

TEST_F(TouchDispatch, ListenersOfACoveredSceneWaitUntilItComesBack) {
    box("button", Rect(0, 0, 100, 100));
    // The new scene is empty and covers the one with the button, so the first touch finds no
    // active listener.
    engine().pushScene(e2d::Scene::create());
    engine().applyPendingSwitch();
    run({{TouchPhase::Began, 0, kIn}, {TouchPhase::Ended, 0, kIn}});
    EXPECT_TRUE(journal_.empty());
    engine().popScene();
    engine().applyPendingSwitch();
    // The same touch now reaches the button without its listener being added again: it stayed
    // registered while its scene was covered.
    run({{TouchPhase::Began, 0, kIn}, {TouchPhase::Ended, 0, kIn}});
    EXPECT_EQ(journal_, (Journal{"button:began0", "button:ended0"}));
}

// Tests the listener that a layer makes for itself, with a claiming box below it to show whether
// the touch went on. The third case claims nothing with swallowing on, and the box still hears the
// touch, since only a claimer can swallow.
TEST_F(TouchDispatch, ALayersOwnHandlersClaimAndSwallowAsItSays) {
    struct Case {
        const char* name;
        bool claims, swallows;
        Journal expected;
    };
    const Case cases[] = {
        {"claims and swallows", true, true, {"layer:began0", "layer:ended0"}},
        {"claims, lets it go on",
         true,
         false,
         {"layer:began0", "below:began0", "layer:ended0", "below:ended0"}},
        {"never claims", false, true, {"layer:began0", "below:began0", "below:ended0"}},
    };
    // Notes its began before it answers, so the journal shows that the layer was asked even when
    // it refuses.
    struct Menu : e2d::Layer {
        TouchDispatch* t = nullptr;
        bool claims = true;
        bool onTouchBegan(const e2d::Touch& touch) override {
            t->note("layer", TouchPhase::Began, touch);
            return claims;
        }
        void onTouchEnded(const e2d::Touch& touch) override { t->note("layer", TouchPhase::Ended, touch); }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine().reset();
        scene_ = e2d::Scene::create();
        engine().runFirst(scene_);
        engine().applyPendingSwitch();
        journal_.clear();
        box("below", Rect(0, 0, 100, 100), 0);
        auto* menu = new Menu();
        menu->init();
        menu->autorelease();
        menu->t = this;
        menu->claims = c.claims;
        // Touch is enabled and swallowing chosen before the layer joins the scene, so both
        // settings must still hold once it is added.
        menu->setTouchEnabled(true);
        menu->setSwallowsTouches(c.swallows);
        scene_->addChild(menu, 3);
        run({{TouchPhase::Began, 0, kIn}, {TouchPhase::Ended, 0, kIn}});
        EXPECT_EQ(journal_, c.expected);
        // Switching touch off must drop the layer's listener entirely. The box below then gets the
        // touch in all three cases, also where the layer swallowed it before.
        menu->setTouchEnabled(false);
        EXPECT_EQ(menu->touchListener(), nullptr);
        journal_.clear();
        run({{TouchPhase::Began, 0, kIn}, {TouchPhase::Ended, 0, kIn}});
        EXPECT_EQ(journal_, (Journal{"below:began0", "below:ended0"})) << "switched off";
    }
}

TEST_F(TouchDispatch, AFixedPriorityOfZeroIsRefusedWithALogLine) {
    // Zero is neither before nor after the scene-graph listeners, so the dispatcher turns it down:
    // the listener stays unregistered and a log line says why.
    e2d::TouchListener* l = fixed("zero", 0);
    EXPECT_FALSE(l->isRegistered());
    EXPECT_TRUE(e2d::LogCapture::contains("fixed priority cannot be 0"));
    e2d::TouchListener* twice = fixed("twice", -1);
    // A second registration must not move the listener: the priority stays -1 and does not become
    // -5.
    engine().dispatcher().addListener(twice, -5);  // already registered: stays at -1
    EXPECT_EQ(twice->fixedPriority(), -1);
}

}  // namespace
