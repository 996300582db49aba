#pragma once
// The hint overlay over the whole game scene: a pulsing click marker on a point, or a hand that
// slides from one point to another again and again. It never takes a touch: its listener (fixed
// priority -2, ahead of every element) hears each touch begin and lets it go on, so the child can
// do what the hint shows. It has no back-key listener.

#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"
#include "ui/Form.h"

class UIGuideForm : public Form {
  public:
    static constexpr float kHandSpeed = 400;  // units per second
    static constexpr float kHandPause = 1;    // seconds at the end of each slide

    static UIGuideForm* create();
    UIGuideForm();
    ~UIGuideForm() override;

    bool init() override;
    void onExit() override;
    bool onTouchBegan(const e2d::Touch& touch) override;

    // Hides any hint, then shows the pulsing marker at the point (overlay coordinates).
    void showClick(e2d::Vec2 point);
    // Hides any hint, then slides the hand from one point to the other, pausing at the end, forever.
    void showSlideGuide(e2d::Vec2 from, e2d::Vec2 to);
    // Hides the marker and stops and hides the hand.
    void autoHideGuide();

    e2d::Node* root() const { return root_; }
    e2d::Node* clickMarker() const { return click_; }
    e2d::Node* hand() const { return hand_; }

  private:
    // The point in the overlay's coordinates, in the space of the element's parent.
    e2d::Vec2 inParentOf(const e2d::Node* element, e2d::Vec2 point) const;

    e2d::Node* root_ = nullptr;
    e2d::Node* click_ = nullptr;
    e2d::Node* hand_ = nullptr;
    e2d::Ref<e2d::TouchListener> touchListener_;
};
