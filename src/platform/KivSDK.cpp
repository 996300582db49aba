/*
 * Turns game-side operations into static calls on the shell activity. The helpers in the unnamed
 * namespace look a method up by name and JNI signature and call it only if the look-up succeeds,
 * which leaves most public methods one line long. Operations that depend on the saved ads switch
 * ask it before the look-up, so a switched-off ad costs no bridge call. The video and network
 * operations do the look-up themselves because they log its result.
 */
#include "platform/KivSDK.h"

#include "core/Permission.h"
#include "engine/base/Log.h"
#include "engine/shell/Shell.h"

namespace {

bool find(const char* name, const char* signature, e2d::Shell::Method& method) {
    return e2d::Shell::instance().findStatic(KivSDK::kActivityClass, name, signature, method);
}

// The method handle lives for this one call; nothing is cached, so the next call looks the method
// up again.
void callVoid(const char* name, const char* signature, const e2d::ShellArgs& args = {}) {
    e2d::Shell::Method method;
    if (find(name, signature, method)) e2d::Shell::instance().callVoid(method, args);
}

// Fits only methods that take no arguments and return a boolean, because the signature is fixed to
// ()Z.
bool callBool(const char* name) {
    e2d::Shell::Method method;
    if (!find(name, "()Z", method)) return false;
    return e2d::Shell::instance().callBool(method);
}

bool adsEnabled() {
    return Permission::getInstance()->isEnableShowAd();
}

e2d::ShellValue intArg(int v) {
    return e2d::ShellValue::ofInt(v);
}
e2d::ShellValue textArg(const std::string& v) {
    return e2d::ShellValue::ofString(v);
}

const char* yesNo(bool found) {
    return found ? "true" : "false";
}

}  // namespace

void KivSDK::showBannerAD() {
    if (!adsEnabled()) return;
    callVoid("showBannerAD", "()V");
}

// Does not ask the ads switch, so a banner shown earlier can still be taken down after the switch
// goes off.
void KivSDK::hideBannerAD() {
    callVoid("hideBannerAD", "()V");
}

void KivSDK::showPopAD() {
    if (!adsEnabled()) return;
    callVoid("showPopAD", "()V");
}

bool KivSDK::haveNativeAd() {
    if (!adsEnabled()) return false;
    return callBool("isNativeLoaded");
}

void KivSDK::showNativeAdWithRect(int x, int y, int width, int height, int extra) {
    if (!adsEnabled()) return;
    callVoid("showNativeAdWithRect", "(IIIII)V",
             {intArg(x), intArg(y), intArg(width), intArg(height), intArg(extra)});
}

void KivSDK::hideNativeAd() {
    callVoid("hideNativeAd", "()V");
}

// The shell knows this query as isNativeWithPop; renaming either side must leave that string
// matching the activity.
bool KivSDK::isNativeWithNgs() {
    return callBool("isNativeWithPop");
}

bool KivSDK::canShowOptAD() {
    return callBool("canShowOptAD");
}

void KivSDK::showOptAD(int x, int y, int width, int height) {
    callVoid("showOptAD", "(IIII)V", {intArg(x), intArg(y), intArg(width), intArg(height)});
}

void KivSDK::hideOptAD() {
    callVoid("hideOptAD", "()V");
}

void KivSDK::showOnLoadAd() {
    callVoid("showOnLoadAds", "()V");
}

void KivSDK::exitAD() {
    callVoid("ExitAD", "()V");
}

bool KivSDK::canPlayVideo() {
    e2d::Shell::Method method;
    const bool found = find("canPlayVideo", "()Z", method);
    e2d::log("canPlayVideo isHaved = %s", yesNo(found));
    // The && keeps the unfilled method handle from being called after a failed look-up.
    return found && e2d::Shell::instance().callBool(method);
}

void KivSDK::playVideo() {
    e2d::Shell::Method method;
    const bool found = find("playRewardVideo", "()V", method);
    e2d::log("playRewardVideo isHaved = %s", yesNo(found));
    if (found) e2d::Shell::instance().callVoid(method);
}

bool KivSDK::isNetworkAvailable() {
    e2d::Shell::Method method;
    const bool found = find("isNetworkAvailable", "()Z", method);
    e2d::log("isNetworkAvailable isHaved = %s", yesNo(found));
    return found && e2d::Shell::instance().callBool(method);
}

void KivSDK::share(const std::string& /*text*/) {
    callVoid("share", "()V");
}

void KivSDK::shareToEmail(const std::string& photoPath) {
    callVoid("sendEmail", "(Ljava/lang/String;)V", {textArg(photoPath)});
}

void KivSDK::flushCapturePicture(const std::string& photoPath) {
    callVoid("flushCameraEnviroment", "(Ljava/lang/String;)V", {textArg(photoPath)});
}

std::string KivSDK::getCaptureImgPath() {
    e2d::Shell::Method method;
    if (!find("getCaptureImgPath", "()Ljava/lang/String;", method)) return std::string();
    // The bridge hands back the Java string as its UTF-8 bytes; a null or empty string gives "".
    return e2d::Shell::instance().callString(method);
}

void KivSDK::showParentsMail() {
    callVoid("showParentsMail", "()V");
}

void KivSDK::showUmEvent(const std::string& eventId) {
    callVoid("censusEventTimes", "(Ljava/lang/String;)V", {textArg(eventId)});
}
