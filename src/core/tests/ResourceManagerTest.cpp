/*
 * Checks that ResourceManager releases unused textures a short time after it is asked, and once
 * for several requests. Each test starts the game in a headless host, since the request becomes a
 * timer in the engine's scheduler and runs only when the host steps frames. The texture cache then
 * shows which textures were dropped.
 */
#include "core/ResourceManager.h"

#include <gtest/gtest.h>

#include "app/TandrelEntry.h"
#include "engine/scene/Engine.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"
#include "hosts/headless/HeadlessHost.h"

namespace {

using e2d::host::HeadlessHost;

e2d::host::Entry game() {
    return [] { tandrelEntry(nullptr); };
}

TEST(ResourceManager, RequestsInOneFrameFoldIntoOneReleaseOfUnusedTextures) {
    HeadlessHost host(game());
    e2d::TextureCache& cache = e2d::TextureCache::instance();
    cache.load("imgs/left_screen.png", e2d::Size(4, 4));
    // The Ref held here keeps this texture in use. The result of the load above is dropped, so the
    // cache alone holds that one and it may be released.
    e2d::Ref<e2d::Texture> shown = cache.load("imgs/still_shown.png", e2d::Size(4, 4));
    ASSERT_TRUE(cache.contains("imgs/left_screen.png"));

    // Two station screens destroyed in the same frame.
    ResourceManager* resources = ResourceManager::getInstance();
    resources->delayClearMemory();
    resources->delayClearMemory();
    e2d::Scheduler& scheduler = e2d::Engine::instance().scheduler();
    ASSERT_EQ(scheduler.count("SCHEDULE_CLEAR"), 1u);
    ASSERT_TRUE(scheduler.isScheduled("SCHEDULE_CLEAR", resources));
    for (const auto& timer : scheduler.timers()) {
        if (timer.key != "SCHEDULE_CLEAR") continue;
        EXPECT_FLOAT_EQ(timer.interval, 0.02f);
        EXPECT_EQ(timer.repeat, 0u);
        EXPECT_FLOAT_EQ(timer.delay, 0);
    }

    // One step is about 0.0167 s, short of the 0.02 s interval; the second brings the total to
    // about 0.033 s and the timer fires.
    host.step();  // 1/60 s: not yet
    EXPECT_TRUE(cache.contains("imgs/left_screen.png"));
    host.step();  // past 0.02 s
    EXPECT_FALSE(cache.contains("imgs/left_screen.png"));
    EXPECT_TRUE(cache.contains("imgs/still_shown.png")) << "a texture a live screen shows stays";
    EXPECT_EQ(scheduler.count("SCHEDULE_CLEAR"), 0u);

    // It ran once: a texture left over afterwards is kept until the next request.
    cache.load("imgs/later.png", e2d::Size(4, 4));
    // Half a second is 25 intervals of 0.02 s, so a timer that repeated would have released the
    // texture by now.
    host.advance(0.5);
    EXPECT_TRUE(cache.contains("imgs/later.png"));
    resources->delayClearMemory();
    host.advance(0.05);
    EXPECT_FALSE(cache.contains("imgs/later.png"));
}

TEST(ResourceManager, OneInstanceUntilTheProcessEnds) {
    HeadlessHost host(game());
    ResourceManager* first = ResourceManager::getInstance();
    EXPECT_EQ(ResourceManager::getInstance(), first);
    first->delayClearMemory();
    // The request is still waiting when the process is killed, and its timer must not be left in
    // the scheduler.
    host.kill();
    EXPECT_EQ(e2d::Engine::instance().scheduler().count("SCHEDULE_CLEAR"), 0u);
}

}  // namespace
