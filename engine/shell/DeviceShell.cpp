/*
 * Fills a Shell with canned answers to the activity's static methods, so the game can run where no
 * activity exists. Most methods only write a log line; the queries return answers fixed at install
 * time. The photo counter and the video flag live in one state object that the installed functions
 * share. The rewarded video is the one two-way path: the game's call posts a delayed task on the
 * shell, which then calls the native "finishWatchView". For that answer to arrive, the shell needs
 * a poster and the game must have registered the native.
 */
#include "engine/shell/DeviceShell.h"

#include "engine/base/Log.h"

#include <memory>

namespace e2d {

namespace {
constexpr const char* kTag = "DeviceShell";

// One per installation, kept alive by the functions that capture it. Installing again makes a new
// one, so photo numbers start over and no video counts as playing.
struct DeviceState {
    DeviceShellOptions options;
    int photos = 0;
    bool videoPlaying = false;
};

ShellValue say(const char* text) {
    // The text goes in as an argument, not as the format, so a percent sign in it is printed as it
    // is.
    platformLog(kTag, "%s", text);
    return ShellValue::none();
}
}  // namespace

void installDeviceShell(Shell& shell, const std::string& classPath, const DeviceShellOptions& options) {
    auto state = std::make_shared<DeviceState>();
    state->options = options;
    auto def = [&](const char* name, const char* signature, ShellMethod m) {
        shell.defineStatic(classPath, name, signature, std::move(m));
    };
    auto query = [&](const char* name, bool answer) {
        // The name and answer are captured by value because the function outlives this call; the
        // name may stay a bare pointer since the callers below pass string literals.
        def(name, "()Z", [name, answer](const ShellArgs&) {
            platformLog(kTag, "%s -> %s", name, answer ? "true" : "false");
            return ShellValue::ofBool(answer);
        });
    };

    def("showBannerAD", "()V", [](const ShellArgs&) { return say("banner ad shown"); });
    def("hideBannerAD", "()V", [](const ShellArgs&) { return say("banner ad hidden"); });
    def("showPopAD", "()V", [](const ShellArgs&) { return say("interstitial ad shown and closed"); });
    query("isNativeLoaded", options.nativeLoaded);
    def("showNativeAdWithRect", "(IIIII)V", [](const ShellArgs& a) {
        // The five entries can be read without a size check: Shell::invoke compares the arguments
        // with "(IIIII)V" before it calls.
        platformLog(kTag, "native ad shown at %d,%d size %dx%d (%d)", a[0].i, a[1].i, a[2].i, a[3].i, a[4].i);
        return ShellValue::none();
    });
    def("hideNativeAd", "()V", [](const ShellArgs&) { return say("native ad hidden"); });
    query("isNativeWithPop", options.nativeWithPop);
    query("canShowOptAD", options.canShowOptAD);
    def("showOptAD", "(IIII)V", [](const ShellArgs& a) {
        platformLog(kTag, "optional ad shown at %d,%d size %dx%d", a[0].i, a[1].i, a[2].i, a[3].i);
        return ShellValue::none();
    });
    def("hideOptAD", "()V", [](const ShellArgs&) { return say("optional ad hidden"); });
    def("showOnLoadAds", "()V", [](const ShellArgs&) { return say("start-up ad shown"); });
    def("ExitAD", "()V", [](const ShellArgs&) { return say("exit prompt shown and dismissed"); });
    query("canPlayVideo", options.canPlayVideo);
    // The answer comes later, on the main thread, as on a device.
    Shell* target = &shell;
    def("playRewardVideo", "()V", [state, target](const ShellArgs&) {
        // On this path and the next nothing is posted, so the refused call brings no
        // "finishWatchView" of its own.
        if (!state->options.canPlayVideo) return say("no rewarded video ready");
        if (state->videoPlaying) return say("a rewarded video is already playing");
        state->videoPlaying = true;
        platformLog(kTag, "rewarded video playing");
        target->post(state->options.videoSeconds, [state, target] {
            // Cleared before the native runs, so a native that asks for the next video at once is
            // not turned away as already playing.
            state->videoPlaying = false;
            platformLog(kTag, "rewarded video watched");
            target->callNative("finishWatchView");
        });
        return ShellValue::none();
    });
    query("isNetworkAvailable", options.networkAvailable);
    def("share", "()V", [](const ShellArgs&) { return say("share sheet shown"); });
    def("sendEmail", "(Ljava/lang/String;)V", [](const ShellArgs& a) {
        platformLog(kTag, "e-mail with %s", a[0].s.c_str());
        return ShellValue::none();
    });
    def("flushCameraEnviroment", "(Ljava/lang/String;)V", [](const ShellArgs& a) {
        platformLog(kTag, "gallery sees %s", a[0].s.c_str());
        return ShellValue::none();
    });
    // A name inside the writable folder; the game puts the folder in front.
    def("getCaptureImgPath", "()Ljava/lang/String;", [state](const ShellArgs&) {
        // Counted up before use: the first name is photo_1.jpg, the next photo_2.jpg.
        return ShellValue::ofString("photo_" + std::to_string(++state->photos) + ".jpg");
    });
    def("showParentsMail", "()V", [](const ShellArgs&) { return say("parents' page shown"); });
    def("censusEventTimes", "(Ljava/lang/String;)V", [](const ShellArgs& a) {
        platformLog(kTag, "event %s", a[0].s.c_str());
        return ShellValue::none();
    });
}

}  // namespace e2d
