/*
 * Turns calls from the shell activity into engine notifications. registerShellNatives has to run
 * first, since it ties each native's name and signature to a small closure that checks the
 * arguments and calls the matching function.
 */
#include "platform/NativeCallbacks.h"

#include "core/NotifyNames.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/base/Object.h"
#include "engine/shell/Shell.h"
#include "platform/KivSDK.h"

void finishWatchView() {
    e2d::Notifications::instance().post(Notify::kWatchedVideo);
    e2d::log("*******finishWatchView******");
}

void finishgift(int amount) {
    // Autoreleased: the pool drops it when the frame ends, after every observer has seen it.
    e2d::Notifications::instance().post(Notify::kOfferWallReward, e2d::IntValue::create(amount));
    e2d::log("*******finishgift******");
}

void registerShellNatives() {
    e2d::Shell& shell = e2d::Shell::instance();
    shell.registerNative(KivSDK::kActivityClass, "finishWatchView", "()V",
                         [](const e2d::ShellArgs& /*args*/) { finishWatchView(); });
    shell.registerNative(KivSDK::kActivityClass, "finishgift", "(I)V", [](const e2d::ShellArgs& args) {
        // The size is tested before args[0] is read and the kind before its integer is used, so an
        // empty list or a text "5" is logged and dropped without posting a reward.
        if (args.empty() || args[0].kind != e2d::ShellValue::Int) {
            e2d::log("finishgift: no int argument; skipped");
            return;
        }
        finishgift(args[0].i);
    });
}
