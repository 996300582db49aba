#pragma once
// A running scene to put nodes in, stepped at 60 frames a second, and small probes.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace actions_test {

constexpr float kFrame = 1.0f / 60;

// Frames of 1/60 s that a duration needs (0 for none).
inline int framesFor(double seconds) {
    return seconds <= 0 ? 1 : static_cast<int>(std::ceil(seconds * 60 - 1e-4));
}

class ActionFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        scene_ = e2d::Scene::create();
        e2d::Engine::instance().runFirst(scene_);
        e2d::Engine::instance().applyPendingSwitch();
    }
    void TearDown() override { e2d::Engine::instance().reset(); }

    e2d::Node* addNode() {
        e2d::Node* n = e2d::Node::create();
        scene_->addChild(n);
        return n;
    }
    static void steps(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) e2d::Engine::instance().step(dt);
    }

    e2d::Scene* scene_ = nullptr;
};

// A node that says when it is destroyed.
class ProbeNode : public e2d::Node {
  public:
    static ProbeNode* create(bool* gone) {
        auto* n = new ProbeNode(gone);
        n->autorelease();
        return n;
    }
    ~ProbeNode() override { *gone_ = true; }

  private:
    explicit ProbeNode(bool* gone) : gone_(gone) {}
    bool* gone_;
};

// A custom interval action that counts its hooks, the way game code writes its own.
class ProbeAction : public e2d::IntervalAction {
  public:
    struct Counts {
        int starts = 0, updates = 0, stops = 0;
        float lastT = -1;
    };
    static ProbeAction* create(float duration, Counts* counts) {
        auto* a = new ProbeAction(counts);
        a->initDuration(duration);
        a->autorelease();
        return a;
    }
    void start(e2d::Node* target) override {
        IntervalAction::start(target);
        ++counts_->starts;
    }
    void update(float t) override {
        ++counts_->updates;
        counts_->lastT = t;
    }
    void stop() override {
        ++counts_->stops;
        IntervalAction::stop();
    }

  private:
    explicit ProbeAction(Counts* counts) : counts_(counts) {}
    Counts* counts_;
};

}  // namespace actions_test
