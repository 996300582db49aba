#pragma once
// The video reward offer (window 36): a gift for a rewarded video. Video starts the video through
// the navigation menu under the key "Video_Reward" and marks the gift as pending; the menu opens
// the gift boxes once the shell reports the video watched. With no video ready it says so
// (message 5). Either button closes the offer, and the opener hears whether a video was started.
//
// - The gift's flag is saved before the video starts, so a shell that reports the video watched
//   inside the call still finds the gift pending.
// - The offer closes once: after the first button's action the other button does nothing.

#include "engine/ui/Widget.h"
#include "ui/Form.h"

class VideoRewardForm : public Form {
  public:
    static constexpr const char* kVideoKey = "Video_Reward";
    static constexpr int kContentMessage = 8;
    static constexpr int kNoVideoMessage = 5;
    static constexpr float kActionDelay = 0.2f;
    static constexpr float kButtonGuard = 0.5f;
    static constexpr float kButtonShowDelay = 0.6f;

    static VideoRewardForm* create();

    // Over the running scene at z 10.
    void show();
    // The opener's callback with whether a video was started, then the closing animation.
    void closeForm(e2d::Object* sender) override;

    bool videoStarted() const { return videoStarted_; }
    e2d::Node* root() const { return root_; }

  protected:
    VideoRewardForm();
    bool init() override;

  private:
    bool createUI();
    void onButton(e2d::ui::Widget* w, e2d::ui::TouchEventType type, void (VideoRewardForm::*action)());
    void onVideo();
    void onClose();

    e2d::Node* root_ = nullptr;
    bool videoStarted_ = false;
    bool closing_ = false;
};
