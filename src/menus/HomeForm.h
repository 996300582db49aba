#pragma once
// The title screen (window 1), the only form of its own scene: an animated cover, logo and start
// figure, the sound switch, the parents' button and the mini-game icon. A tap on the start figure
// leads, 1.5 s later, to the game scene.
//
// Every time is counted from the title scene's entry (delays are actions of the form): 0 s music,
// cover and the start figure's entry; 0.2 s native ad hidden; 0.5 s the logo comes in, the
// shell's start-up ad and the optional ad view; 1.0 s the start area takes taps; 1.5 s the logo
// loops. A skeleton that cannot be made is left out and the rest is built.

#include <string>

#include "engine/base/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "ui/Form.h"

namespace e2d {
class SkeletonNode;
}

class HomeForm : public Form {
  public:
    static constexpr float kStartDelay = 1.5f;  // from the tap to the game scene

    // A new scene holding a new title screen.
    static e2d::Scene* scene();
    // A constructed and initialised title screen, or null.
    static HomeForm* create();
    ~HomeForm() override;

    bool init() override;

    // "ENotify_ShowEgg" while the title shows.
    void showEgg(e2d::Object* sender);

    void onClickSoundOnCallback(e2d::Object* element, e2d::ui::TouchEventType type);
    void onClickSoundOffCallback(e2d::Object* element, e2d::ui::TouchEventType type);
    void onClickToParenetsCallback(e2d::Object* element, e2d::ui::TouchEventType type);
    void onClickMiniGameCallback(e2d::Object* element, e2d::ui::TouchEventType type);
    void onClickStartCallback(e2d::Object* element, e2d::ui::TouchEventType type);

    e2d::Node* root() const { return root_; }
    e2d::SkeletonNode* logo() const { return logo_; }
    e2d::SkeletonNode* startFigure() const { return start_; }
    e2d::SkeletonNode* cover() const { return cover_; }

  protected:
    HomeForm();

  private:
    void createUI();
    void refreshSoundButtons();
    // The skeleton of those files, or null (logged) when it cannot be made.
    static e2d::SkeletonNode* makeSkeleton(const std::string& stem);

    e2d::Node* root_ = nullptr;
    e2d::ui::Widget* btnSoundOn_ = nullptr;
    e2d::ui::Widget* btnSoundOff_ = nullptr;
    e2d::ui::Widget* btnMoreGame_ = nullptr;
    e2d::ui::Widget* btnParent_ = nullptr;
    e2d::SkeletonNode* logo_ = nullptr;
    e2d::SkeletonNode* start_ = nullptr;
    e2d::SkeletonNode* cover_ = nullptr;
    e2d::ui::Widget* startArea_ = nullptr;
};
