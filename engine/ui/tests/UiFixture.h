/*
 * Drives widgets by touch and turns what they do into values a test can compare. A test puts
 * widgets under the scene, sends points through the engine's dispatcher and compares the string a
 * touch log collected, or visits a widget with the drawing context and compares the recorded
 * calls. The engine is one shared instance, so the scene must be current before the first touch
 * and the engine is reset after each test. Both recorders keep order, so one string shows what
 * happened, how often and in which sequence.
 */
#pragma once
// A running scene to put widgets in, touches through the engine's dispatcher, a recorder of touch
// events, and a drawing context that writes down what widgets draw.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/Scene.h"
#include "engine/textures/Texture.h"
#include "engine/ui/Widgets.h"

namespace ui_test {

using e2d::Rect;
using e2d::Size;
using e2d::Vec2;
using e2d::ui::TouchEventType;
using e2d::ui::Widget;

inline const char* nameOf(TouchEventType t) {
    switch (t) {
        case TouchEventType::BEGAN:
            return "began";
        case TouchEventType::MOVED:
            return "moved";
        case TouchEventType::ENDED:
            return "ended";
        case TouchEventType::CANCELED:
            return "canceled";
    }
    return "?";
}

// Every touch event and click of the widgets it is attached to, as "name:event" strings.
struct TouchLog {
    std::vector<std::string> events;
    // The handlers capture this, so the log must stay at its address and outlive the touches sent
    // to the widget.
    void attach(Widget* w) {
        w->onTouch([this](Widget* s, TouchEventType t) { events.push_back(s->name() + ":" + nameOf(t)); });
        w->onClick([this](Widget* s) { events.push_back(s->name() + ":click"); });
    }
    std::string joined() const {
        std::string out;
        for (const auto& e : events) out += (out.empty() ? "" : " ") + e;
        return out;
    }
};

class UiFixture : public ::testing::Test {
  public:
    // The switch is applied here, so a test can send touches without running a frame first.
    void SetUp() override {
        scene_ = e2d::Scene::create();
        e2d::Engine::instance().runFirst(scene_);
        e2d::Engine::instance().applyPendingSwitch();
    }
    void TearDown() override { e2d::Engine::instance().reset(); }

    static void touch(e2d::TouchPhase phase, Vec2 p, int id = 0) {
        e2d::Engine::instance().dispatcher().dispatchTouch(phase, id, p);
    }
    static void tap(Vec2 p, int id = 0) {
        touch(e2d::TouchPhase::Began, p, id);
        touch(e2d::TouchPhase::Ended, p, id);
    }
    // Began at from, moves in steps, ended at to.
    static void drag(Vec2 from, Vec2 to, int steps = 4, int id = 0) {
        touch(e2d::TouchPhase::Began, from, id);
        // From x 0 to 100 in 4 steps the moves land at 25, 50, 75 and 100, so the last is already
        // at the release point. With 0 steps no move is sent.
        for (int i = 1; i <= steps; ++i)
            touch(e2d::TouchPhase::Moved, from + (to - from) * (float(i) / steps), id);
        touch(e2d::TouchPhase::Ended, to, id);
    }
    static void frame() { e2d::Engine::instance().step(1.0f / 60); }

    // A panel of the given size with its bottom-left corner at origin, touch on.
    e2d::ui::Panel* addPanel(const std::string& name, Rect r, e2d::Node* parent = nullptr) {
        auto* p = e2d::ui::Panel::create(r.size);
        p->setName(name);
        // A new panel is anchored at (0, 0), so its position is its bottom-left corner.
        p->setPosition(r.origin);
        p->setTouchEnabled(true);
        (parent ? parent : scene_)->addChild(p);
        return p;
    }

    e2d::Scene* scene_ = nullptr;
};

// Writes down every call, in order.
class RecordingContext : public e2d::RenderContext {
  public:
    // One record serves all calls: each fills the fields it has and the rest keep their defaults,
    // so look at what before reading, say, opacity, which stays 0 for a fill.
    struct Call {
        std::string what;    // "texture", "fill", "text", "push", "pop"
        std::string detail;  // texture path or text
        Rect src, dst;
        e2d::Affine world;
        e2d::Color3B color;
        e2d::Color4B fill;
        uint8_t opacity = 0;
        TextStyle style;
    };
    std::vector<Call> calls;

    void drawTexture(const e2d::Texture& t, const Rect& src, const Rect& dst, const e2d::Affine& world,
                     e2d::Color3B color, uint8_t opacity) override {
        Call c;
        c.what = "texture";
        c.detail = t.path();
        c.src = src;
        c.dst = dst;
        c.world = world;
        c.color = color;
        c.opacity = opacity;
        calls.push_back(c);
    }
    void fillRect(const Rect& dst, const e2d::Affine& world, e2d::Color4B color) override {
        Call c;
        c.what = "fill";
        c.dst = dst;
        c.world = world;
        c.fill = color;
        calls.push_back(c);
    }
    void drawText(const std::string& utf8, const Rect& box, const e2d::Affine& world, const TextStyle& style,
                  uint8_t opacity) override {
        Call c;
        c.what = "text";
        c.detail = utf8;
        c.dst = box;
        c.world = world;
        c.style = style;
        // The text's colour is inside style; the color field is left unset.
        c.opacity = opacity;
        calls.push_back(c);
    }
    void pushClip(const Rect& rect, const e2d::Affine& world) override {
        Call c;
        c.what = "push";
        c.dst = rect;
        c.world = world;
        calls.push_back(c);
    }
    void popClip() override {
        Call c;
        c.what = "pop";
        calls.push_back(c);
    }
    // A picture followed by a title gives "texture text"; a visit that draws nothing gives an
    // empty string.
    std::string kinds() const {
        std::string out;
        for (const auto& c : calls) out += (out.empty() ? "" : " ") + c.what;
        return out;
    }
};

}  // namespace ui_test
