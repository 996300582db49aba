/*
 * Owns the single ResourceManager and hands its texture sweep to the engine's scheduler, so the
 * sweep runs from a timer and not inside the caller.
 */
#include "core/ResourceManager.h"

#include "engine/base/Lifetime.h"
#include "engine/scene/Engine.h"
#include "engine/textures/TextureCache.h"

namespace {
ResourceManager* g_instance = nullptr;
}

ResourceManager* ResourceManager::getInstance() {
    if (!g_instance) {
        g_instance = new ResourceManager();
        e2d::Lifetime::atProcessEnd([] {
            ResourceManager* inst = g_instance;
            g_instance = nullptr;
            if (!inst) return;
            // The timer is registered with this object as its target, so it has to go before the
            // release that may free the object.
            e2d::Engine::instance().scheduler().unschedule("SCHEDULE_CLEAR", inst);
            inst->release();
        });
    }
    return g_instance;
}

void ResourceManager::delayClearMemory() {
    // Same key and target while one is pending: the scheduler keeps the one timer.
    e2d::Engine::instance().scheduler().schedule(
        [](float) { e2d::TextureCache::instance().removeUnusedTextures(); }, this, 0.02f, 0, 0.0f, false,
        "SCHEDULE_CLEAR");
}
