#include "app/TandrelEntry.h"

#include <memory>

#include "app/GameApp.h"
#include "core/DesignResolution.h"
#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "platform/NativeCallbacks.h"

namespace {

// The only owner of the delegate; it goes when the process ends.
std::unique_ptr<GameApp> g_delegate;
bool g_endRegistered = false;

void endOfProcess() {
    g_endRegistered = false;
    g_delegate.reset();
    // A new process starts with the values the globals have before launch.
    GAME_DEFAULT_W = 960;
    GAME_DEFAULT_H = 640;
    GAME_SCALE_X = 0;
    GAME_SCALE_Y = 0;
    GAME_DESTINY_X = 0;
    GAME_DESTINY_Y = 0;
}

}  // namespace

void tandrelEntry(void* /*env*/) {
    e2d::platformLog("main", "tandrelEntry: creating the application delegate");
    // The old delegate (if any) goes only after the new one is stored.
    std::unique_ptr<GameApp> old = std::move(g_delegate);
    g_delegate = std::make_unique<GameApp>();
    old.reset();
    registerShellNatives();
    if (!g_endRegistered) {
        g_endRegistered = true;
        e2d::Lifetime::atProcessEnd(endOfProcess);
    }
}
