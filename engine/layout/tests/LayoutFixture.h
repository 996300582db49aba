/*
 * Gives each layout test a scene that is already running and an emptied log, then resets the
 * engine and the search paths afterwards. Tests call steps() to let time pass.
 */
#pragma once
// A running scene stepped at 60 frames a second, with the layout fixtures on the search path.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Files.h"

namespace layout_test {

constexpr float kFrame = 1.0f / 60;

class LayoutFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        e2d::Files::instance().setSearchPaths({E2D_FIXTURES});
        e2d::LogCapture::clear();
        scene_ = e2d::Scene::create();
        e2d::Engine::instance().runFirst(scene_);
        // Applies the switch to the first scene at once, so that scene_ is running before the test
        // body begins.
        e2d::Engine::instance().applyPendingSwitch();
    }
    void TearDown() override {
        e2d::Engine::instance().reset();
        e2d::Files::instance().setSearchPaths({});
    }
    static void steps(int frames) {
        for (int i = 0; i < frames; ++i) e2d::Engine::instance().step(kFrame);
    }
    static bool logged(const std::string& fragment) { return e2d::LogCapture::contains(fragment); }

    e2d::Scene* scene_ = nullptr;
};

}  // namespace layout_test
