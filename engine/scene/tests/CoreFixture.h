#pragma once
// A running scene stepped at 60 frames a second, and small probes: nodes and scenes that report
// their entries, exits and destruction, and two local actions (a long counting one and a call at
// the end of a delay) so these tests do not lean on the engine's own action types.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace core_test {

constexpr float kFrame = 1.0f / 60;

// Counts its steps; runs far longer than any test.
class CountAction : public e2d::IntervalAction {
  public:
    static CountAction* create(int* steps, float duration = 1000) {
        auto* a = new CountAction(steps);
        a->initDuration(duration);
        a->autorelease();
        return a;
    }
    void update(float) override { ++*steps_; }

  private:
    explicit CountAction(int* steps) : steps_(steps) {}
    int* steps_;
};

// Calls fn once when its duration has passed: a delayed call.
class CallAfter : public e2d::IntervalAction {
  public:
    static CallAfter* create(float delay, std::function<void()> fn) {
        auto* a = new CallAfter(std::move(fn));
        a->initDuration(delay);
        a->autorelease();
        return a;
    }
    void update(float t) override {
        if (t >= 1.0f && !fired_) {
            fired_ = true;
            fn_();
        }
    }

  private:
    explicit CallAfter(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
    bool fired_ = false;
};

// Calls fn at once when it is reached (the next frame after runAction).
class CallNow : public e2d::InstantAction {
  public:
    static CallNow* create(std::function<void()> fn) {
        auto* a = new CallNow(std::move(fn));
        a->autorelease();
        return a;
    }
    void fire() override { fn_(); }

  private:
    explicit CallNow(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

// A layer that writes its life into a shared journal ("+name" on entry, "-name" on exit,
// "~name" when destroyed) and can run extra work in its handlers.
class ProbeLayer : public e2d::Layer {
  public:
    static ProbeLayer* create(const std::string& name, std::vector<std::string>* journal = nullptr) {
        auto* n = new ProbeLayer(name, journal);
        n->init();
        n->autorelease();
        return n;
    }
    ~ProbeLayer() override {
        if (journal_) journal_->push_back("~" + name());
        if (gone_) *gone_ = true;
    }
    void onEnter() override {
        Layer::onEnter();
        ++entries;
        if (journal_) journal_->push_back("+" + name());
        if (onEnterDo) onEnterDo(this);
    }
    void onExit() override {
        Layer::onExit();
        ++exits;
        if (journal_) journal_->push_back("-" + name());
        if (onExitDo) onExitDo(this);
    }
    bool onTouchBegan(const e2d::Touch&) override {
        ++touches;
        if (touchCalls) ++*touchCalls;
        return true;
    }
    void onKeyReleased(e2d::KeyEvent&) override { ++keys; }
    void reportGone(bool* gone) { gone_ = gone; }

    int entries = 0, exits = 0, touches = 0, keys = 0;
    int* touchCalls = nullptr;  // counted too, outside the layer
    std::function<void(ProbeLayer*)> onEnterDo, onExitDo;

  private:
    ProbeLayer(const std::string& name, std::vector<std::string>* journal) : journal_(journal) {
        setName(name);
    }
    std::vector<std::string>* journal_;
    bool* gone_ = nullptr;
};

class ProbeScene : public e2d::Scene {
  public:
    static ProbeScene* create(const std::string& name, std::vector<std::string>* journal = nullptr) {
        auto* s = new ProbeScene(name, journal);
        s->init();
        s->autorelease();
        return s;
    }
    ~ProbeScene() override {
        if (journal_) journal_->push_back("~" + name());
    }
    void onEnter() override {
        Scene::onEnter();
        if (journal_) journal_->push_back("+" + name());
        if (onEnterDo) onEnterDo(this);
    }
    void onExit() override {
        Scene::onExit();
        if (journal_) journal_->push_back("-" + name());
    }
    std::function<void(ProbeScene*)> onEnterDo;

  private:
    ProbeScene(const std::string& name, std::vector<std::string>* journal) : journal_(journal) {
        setName(name);
    }
    std::vector<std::string>* journal_;
};

class CoreFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        e2d::Engine::instance().reset();
        e2d::LogCapture::clear();
        scene_ = e2d::Scene::create();
        engine().runFirst(scene_);
        engine().applyPendingSwitch();
    }
    void TearDown() override { engine().reset(); }

    static e2d::Engine& engine() { return e2d::Engine::instance(); }
    static void steps(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) engine().step(dt);
    }
    e2d::Node* addNode(e2d::Node* parent = nullptr) {
        e2d::Node* n = e2d::Node::create();
        (parent ? parent : scene_)->addChild(n);
        return n;
    }

    e2d::Scene* scene_ = nullptr;
};

}  // namespace core_test
