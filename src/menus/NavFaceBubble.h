#pragma once
// The navigation menu's face bubble: 20 s into a station a face from the face table floats in the
// middle of the screen for 5 s; a tap on it sparkles and starts the falling-faces bonus. A screen
// change hides the bubble and calls off its 5 s, so the next station keeps its own. Part of
// the menu (NavMenuForm owns it); its timer and delays run on the menu, so they die with it.

#include "engine/ui/Widget.h"

class Face;
class NavMenuForm;

class NavFaceBubble {
  public:
    static constexpr const char* kTimerKey = "updateFaceTime";
    static constexpr const char* kTimeOutKey = "hideFaceBubble";
    static constexpr int kTicks = 20;  // one a second before the bubble shows
    static constexpr float kShowTime = 5.0f;
    static constexpr int kSounds = 6;  // face sounds, from SoundId::kFace1 on

    explicit NavFaceBubble(NavMenuForm& menu);
    NavFaceBubble(const NavFaceBubble&) = delete;
    NavFaceBubble& operator=(const NavFaceBubble&) = delete;

    // Finds the bubble in the menu's layout and sets its tap handler.
    void build();

    void showFaceStart();
    void updateFaceTime(float dt);
    void showBulletFace();
    void hideBulletFace();

    const Face* faceRecord() const { return faceRecord_; }
    int faceTickCount() const { return faceTickCount_; }

  private:
    void onBubbleTap(e2d::ui::Widget* bubble);

    NavMenuForm& menu_;
    e2d::ui::Widget* panelBulletFace_ = nullptr;
    e2d::ui::Widget* imgFace_ = nullptr;
    Face* faceRecord_ = nullptr;
    int faceTickCount_ = 0;
};
