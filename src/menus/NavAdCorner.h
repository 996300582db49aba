#pragma once
// The navigation menu's ad corner: the corner panel with its alternating teasers (the mini games
// and the video offer, at least 40 s apart on the wall clock), the two video icons, and the cover
// the gift video puts over the game. Part of the menu (NavMenuForm owns it); its delays are actions
// of the menu's elements, so they die with the menu.

#include <cstdint>
#include <string>

#include "engine/ui/Widget.h"

class NavMenuForm;

class NavAdCorner {
  public:
    static constexpr const char* kTeaserSkeleton = "skeleton/ui/ui.json";
    static constexpr const char* kTeaserAtlas = "skeleton/ui/ui.atlas";
    static constexpr const char* kGiftVideoKey = "Video_Reward";
    // The video icon's own video: a request like any other, which pays nothing itself but takes
    // the place of an older one that was skipped.
    static constexpr const char* kIconVideoKey = "Video_Icon";
    static constexpr int kTeaserTag = 100;
    static constexpr int kAdInterval = 40;  // seconds between two teasers at least
    static constexpr float kCheckInterval = 2.0f;

    explicit NavAdCorner(NavMenuForm& menu);
    NavAdCorner(const NavAdCorner&) = delete;
    NavAdCorner& operator=(const NavAdCorner&) = delete;

    // Finds the corner's elements in the menu's layout and sets their handlers.
    void build();

    // 1 at the second place, 0 at home, any other where it is.
    void showAdPanelWith(int place);
    void playAdRewardCheck();
    void playVideoAvailableCheck();
    // The gift video with its saved flag set opens the gift boxes under the cover.
    void finishVideoWatch(const std::string& key);

    int nextAdKind() const { return nextAdKind_; }
    std::int64_t lastAdShowTime() const { return lastAdShowTime_; }

  private:
    // The 2-s check.
    void checkAdReward();
    void tapAdCorner();
    // Back from the mini games: the screen's music again.
    void afterMiniGame();
    void onAdBlock(e2d::ui::Widget* w, e2d::ui::TouchEventType type);
    void onMiniGame(e2d::ui::Widget* w, e2d::ui::TouchEventType type);
    void onVideoAd(e2d::ui::Widget* w, e2d::ui::TouchEventType type);
    void onVideoReward(e2d::ui::Widget* w, e2d::ui::TouchEventType type);

    NavMenuForm& menu_;
    e2d::ui::Widget* panelAdLayout_ = nullptr;
    e2d::ui::Widget* panelAdBlock_ = nullptr;
    e2d::ui::Widget* imgAdPos2_ = nullptr;
    e2d::ui::Widget* imgMiniGame_ = nullptr;
    e2d::ui::Widget* imgVideoAd_ = nullptr;
    e2d::ui::Widget* imgVideoReward_ = nullptr;
    e2d::ui::Widget* panelSpine_ = nullptr;
    std::int64_t lastAdShowTime_ = 0;
    int nextAdKind_ = 1;
};
