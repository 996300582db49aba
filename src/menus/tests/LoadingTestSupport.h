#pragma once
// The game on a 1920 x 1080 device, as the loading screens' tests run it.

#include <gtest/gtest.h>

#include <string>

#include "app/TandrelEntry.h"
#include "engine/base/Notifications.h"
#include "engine/shell/Shell.h"
#include "hosts/headless/HeadlessHost.h"

namespace loadingtest {

inline e2d::host::Entry gameEntry() {
    return [] { tandrelEntry(nullptr); };
}

// A 1920 x 1080 screen; a pack root of "" keeps the repository's own.
inline e2d::host::BootOptions onWideScreen(const std::string& packRoot = "") {
    e2d::host::BootOptions options;
    options.frameSize = e2d::Size(1920, 1080);
    if (!packRoot.empty()) options.assetRoot = packRoot;
    return options;
}

inline int shellCalls(const std::string& method) {
    return e2d::Shell::instance().callCount(method);
}

inline int posts(const std::string& name) {
    int n = 0;
    for (const auto& p : e2d::Notifications::instance().posts())
        if (p.name == name) ++n;
    return n;
}

}  // namespace loadingtest
