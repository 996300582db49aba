#pragma once
// The wiring puzzle of the light station (window 41): three lines, one after the other. Each line
// waits a second, then its target blinks and the child drags a spark from the start area to the
// end area; only where the drag starts and where it arrives count. After the third line the puzzle
// reports back; the station removes it.

#include <functional>

#include "engine/ui/Widget.h"
#include "ui/Form.h"

class LightLineDialogForm : public Form {
  public:
    using Callback = std::function<void()>;

    static constexpr const char* kSparkEffect = "particle/effect_dianliu_lanse.plist";
    static constexpr int kSparkZ = 10;
    static constexpr int kLines = 3;
    static constexpr float kLineDelay = 1.0f;
    static constexpr float kBlinkTime = 0.5f;

    static LightLineDialogForm* create();
    ~LightLineDialogForm() override;

    void setCallback(Callback fn) { callback_ = std::move(fn); }
    const Callback& getCallback() const { return callback_; }

    // The next line: its areas shown, and a second later the drag allowed.
    void initLineData();

    int lineIndex() const { return lineIndex_; }
    bool isDragging() const { return dragging_; }
    e2d::Node* spark() const { return spark_; }
    e2d::Node* startArea() const { return startArea_; }
    e2d::Node* endArea() const { return endArea_; }
    e2d::ui::Widget* content() const { return content_; }

  protected:
    LightLineDialogForm();
    bool init() override;

  private:
    bool createUI();
    void onDrag(e2d::ui::Widget* sender, e2d::ui::TouchEventType type);
    void lineDrawn();
    void dropSpark();
    e2d::Node* element(const char* format, int n) const;

    Callback callback_;
    e2d::Node* root_ = nullptr;
    e2d::ui::Widget* content_ = nullptr;
    e2d::Node* startArea_ = nullptr;
    e2d::Node* endArea_ = nullptr;
    e2d::Node* spark_ = nullptr;
    int lineIndex_ = 0;
    bool dragging_ = false;
};
