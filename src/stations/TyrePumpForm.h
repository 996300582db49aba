#pragma once
// The tyre pump (window 40): seven taps on the pump fill the pressure bar, then the dialog reports
// back and leaves 0.5 s later. Each tap plays a stroke animation of the pump (strokes 1-2 the
// first, 3-4 the second, ...), a tap during a stroke restarts it with the next one, and the bar
// climbs a percent a frame to 12.5 % per stroke. Taps after the seventh are not taken, so the
// dialog reports back once.

#include <functional>

#include "ui/Form.h"

namespace e2d {
class Timeline;
namespace ui {
class LoadingBar;
}
}  // namespace e2d

class TyrePumpForm : public Form {
  public:
    using Callback = std::function<void()>;

    static constexpr const char* kPercentKey = "TyrePumpForm::updatePercent";
    static constexpr int kFullStrokes = 7;
    static constexpr float kPercentPerStroke = 12.5f;
    static constexpr float kHintDelay = 1.0f;
    static constexpr float kLeaveDelay = 0.5f;

    // A built dialog, or null when it cannot be built.
    static TyrePumpForm* create();
    ~TyrePumpForm() override;

    void setCallback(Callback fn) { callback_ = std::move(fn); }
    const Callback& getCallback() const { return callback_; }

    // One stroke: the pump's animation for the new count.
    void playPumpAnimation();
    // The bar's climb, every frame after a stroke until it reaches the stroke's share.
    void updatePercent(float dt);

    int strokeCount() const { return strokeCount_; }
    float pressure() const { return pressure_; }
    e2d::Node* touchPanel() const { return touchPanel_; }
    e2d::ui::LoadingBar* bar() const { return bar_; }

  protected:
    TyrePumpForm();
    bool init() override;

  private:
    bool createUI();
    void onStroke();
    void onStrokeEnd(int n);
    void showPumpHint();

    Callback callback_;
    e2d::Node* root_ = nullptr;
    e2d::Node* pumpPanel_ = nullptr;
    e2d::Node* carPicture_ = nullptr;
    e2d::ui::LoadingBar* bar_ = nullptr;
    e2d::Node* touchPanel_ = nullptr;
    e2d::Timeline* timeline_ = nullptr;
    int strokeCount_ = 0;
    float pressure_ = 0;
};
