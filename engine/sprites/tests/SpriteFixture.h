#pragma once
// A running scene stepped at 60 frames a second, the sprite fixtures on the search path, and empty
// picture caches before and after each test.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/FrameCache.h"
#include "engine/storage/Files.h"
#include "engine/textures/TextureCache.h"

namespace sprites_test {

constexpr float kFrame = 1.0f / 60;

class SpriteFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        e2d::Files::instance().setSearchPaths({E2D_FIXTURES});
        clearCaches();
        scene_ = e2d::Scene::create();
        e2d::Engine::instance().runFirst(scene_);
        e2d::Engine::instance().applyPendingSwitch();
        e2d::LogCapture::clear();
    }
    void TearDown() override {
        e2d::Engine::instance().reset();
        clearCaches();
        e2d::Files::instance().reset();
    }
    static void clearCaches() {
        e2d::AnimationCache::instance().clear();
        e2d::FrameCache::instance().clear();
        e2d::AutoreleasePool::drain();
        e2d::TextureCache::instance().clear();
    }
    static void steps(int frames) {
        for (int i = 0; i < frames; ++i) e2d::Engine::instance().step(kFrame);
    }
    // The end of the frame: what the pool held is let go, as after every real frame.
    static void endFrame() { e2d::AutoreleasePool::drain(); }
    static e2d::TextureCache& textures() { return e2d::TextureCache::instance(); }
    static e2d::FrameCache& frames() { return e2d::FrameCache::instance(); }

    e2d::Scene* scene_ = nullptr;
};

}  // namespace sprites_test
