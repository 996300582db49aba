/*
 * Gives armature tests a repeatable stage on which they step the clock themselves, so a report can
 * be tied to an exact frame. SetUp() and TearDown() work on shared instances (files, engine,
 * caches), and the clearing at the end keeps one test's assets out of the next. Heard collects a
 * node's reports while driving the clock, and drawOf() passes a node through a RecordingContext
 * and returns the calls.
 */
#pragma once
// A running scene on the stepped clock with the asset root at the fixtures and the fixtures'
// armature files in the cache, and a drawing context that writes down what an armature draws.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/armature/ArmatureDataCache.h"
#include "engine/armature/ArmatureNode.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/FrameCache.h"
#include "engine/storage/Files.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"

namespace armature_test {

constexpr float kFrame = 1.0f / 60;

class ArmatureFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Read before the root is replaced, so that TearDown() can put it back.
        savedRoot_ = e2d::Files::instance().defaultRoot();
        e2d::Files::instance().reset();
        e2d::Files::instance().setDefaultRoot(E2D_FIXTURES);
        scene_ = e2d::Scene::create();
        e2d::Engine::instance().runFirst(scene_);
        // Switches now, so scene_ is running before the test adds its first node.
        e2d::Engine::instance().applyPendingSwitch();
        ASSERT_TRUE(e2d::ArmatureDataCache::instance().addFile("Timing.json"));
        ASSERT_TRUE(e2d::ArmatureDataCache::instance().addFile("Parts.json"));
        // Drops what loading logged; a test's log checks then see just its own lines.
        e2d::LogCapture::clear();
    }
    void TearDown() override {
        e2d::Engine::instance().reset();
        e2d::ArmatureDataCache::instance().clear();
        e2d::FrameCache::instance().clear();
        e2d::TextureCache::instance().clear();
        e2d::Files::instance().reset();
        e2d::Files::instance().setDefaultRoot(savedRoot_);
    }

    static void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) e2d::Engine::instance().step(dt);
    }
    // Null for an unknown name, with nothing added. The pointer holds no reference: a test that
    // removes the node and adds it again needs a Ref.
    e2d::ArmatureNode* add(const std::string& name, e2d::Node* parent = nullptr) {
        e2d::ArmatureNode* n = e2d::ArmatureNode::create(name);
        if (n) (parent ? parent : scene_)->addChild(n);
        return n;
    }

    e2d::Scene* scene_ = nullptr;
    std::string savedRoot_;
};

// What a listener heard, one line per report: "Start once30".
struct Heard {
    std::vector<std::string> lines;
    std::vector<int> frames;  // the step each came in, counted by the test
    int step = 0;
    // The function keeps a pointer to this Heard, which must stay in place for as long as the node
    // may report.
    e2d::ArmatureNode::MovementListener listener() {
        return [this](e2d::ArmatureNode*, e2d::MovementKind kind, const std::string& name) {
            // Indexed by the enum's value, so the order must match MovementKind.
            static const char* kinds[] = {"Start", "Complete", "LoopComplete"};
            lines.push_back(std::string(kinds[static_cast<int>(kind)]) + " " + name);
            frames.push_back(step);
        };
    }
    // Steps frame by frame, counting.
    void run(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the step, so a report from the first step is numbered 1. The
            // fixture's frames() does not count here.
            ++step;
            e2d::Engine::instance().step(kFrame);
        }
    }
};

// Writes down every picture drawn.
class RecordingContext : public e2d::RenderContext {
  public:
    struct Call {
        std::string texture;
        e2d::Rect src, dst;
        e2d::Affine world;
        uint8_t opacity = 0;
        // The axis-aligned box on the stage, with the node's position and the bone's pose applied.
        e2d::Rect box() const { return world.apply(dst); }
    };
    std::vector<Call> calls;

    // An armature draws through drawGroup(), not overridden here; its pictures arrive as single
    // calls, in drawing order. The colour is not kept.
    void drawTexture(const e2d::Texture& t, const e2d::Rect& src, const e2d::Rect& dst,
                     const e2d::Affine& world, e2d::Color3B, uint8_t opacity) override {
        calls.push_back({t.path(), src, dst, world, opacity});
    }
    void fillRect(const e2d::Rect&, const e2d::Affine&, e2d::Color4B) override {}
    void drawText(const std::string&, const e2d::Rect&, const e2d::Affine&, const TextStyle&,
                  uint8_t) override {}
    void pushClip(const e2d::Rect&, const e2d::Affine&) override {}
    void popClip() override {}
};

// Draws the node as it stands, without moving time on.
inline RecordingContext drawOf(e2d::ArmatureNode* n) {
    RecordingContext ctx;
    n->draw(ctx, n->worldTransform(), n->displayedOpacity(), n->displayedColor());
    return ctx;
}

}  // namespace armature_test
