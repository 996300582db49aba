#pragma once
// The game's only way to the shell activity: every operation is one call of a static method of the
// activity through the engine's shell bridge. A method the shell lacks is simply not called: a
// void operation does nothing, a query gives false, a text query "". Banner, interstitial and
// native ads also stay away while the saved ads switch is off.

#include <string>

#include "core/Singleton.h"
#include "engine/base/Object.h"

class KivSDK : public kiv::Singleton<KivSDK, e2d::Object> {
  public:
    // The shell activity's class path; its static methods and the natives live there.
    static constexpr const char* kActivityClass = "org/tandrel/carcare/AppActivity";

    void showBannerAD();
    void hideBannerAD();
    void showPopAD();
    bool haveNativeAd();
    // Device pixels; -1 leaves a value to the shell. The last int is always 0 from the game.
    void showNativeAdWithRect(int x, int y, int width, int height, int extra);
    void hideNativeAd();
    bool isNativeWithNgs();
    bool canShowOptAD();
    void showOptAD(int x, int y, int width, int height);
    void hideOptAD();
    void showOnLoadAd();
    void exitAD();
    bool canPlayVideo();
    // The reward comes back through the shell's finishWatchView, never as a result.
    void playVideo();
    bool isNetworkAvailable();
    // The text is not passed on.
    void share(const std::string& text);
    void shareToEmail(const std::string& photoPath);
    void flushCapturePicture(const std::string& photoPath);
    std::string getCaptureImgPath();
    void showParentsMail();
    void showUmEvent(const std::string& eventId);

  private:
    friend class kiv::Singleton<KivSDK, e2d::Object>;
    KivSDK() = default;
};
