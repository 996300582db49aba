/*
 * Finds the host by casting the running scene at each call, caching nothing between scenes.
 */
#include "ui/ScreenHost.h"

#include "engine/scene/Engine.h"

ScreenHost* ScreenHost::running() {
    return dynamic_cast<ScreenHost*>(e2d::Engine::instance().runningScene());
}

int ScreenHost::runningWindow() {
    ScreenHost* host = running();
    return host ? host->getCurrentForm() : -1;
}
