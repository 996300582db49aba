#pragma once
// A shell that answers like a plausible device, for hosts without one: ads shown and hidden, a
// rewarded video that reports itself watched a moment later on the main thread, photo paths in the
// writable folder. What it does goes to the platform log under the tag "DeviceShell".

#include "engine/shell/Shell.h"

#include <string>

namespace e2d {

struct DeviceShellOptions {
    // Which queries answer true.
    bool nativeLoaded = true;      // "isNativeLoaded"
    bool nativeWithPop = false;    // "isNativeWithPop"
    bool canShowOptAD = true;      // "canShowOptAD"
    bool canPlayVideo = true;      // "canPlayVideo"; without a video "playRewardVideo" does nothing
    bool networkAvailable = true;  // "isNetworkAvailable"
    double videoSeconds = 1.5;     // from "playRewardVideo" to the native "finishWatchView"
};

// Defines every static method the game calls on classPath (installing again replaces them).
void installDeviceShell(Shell& shell, const std::string& classPath, const DeviceShellOptions& options = {});

}  // namespace e2d
