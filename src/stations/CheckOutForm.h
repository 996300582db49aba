#pragma once
// The bill (window 5) that ends every station: one row per service finished during the job, with
// its coins and its tick, the total, and OK. OK pays the total into the saved coins once, starts
// the menu's coin animation and closes the bill 0.5 s later (0.2 s wait, 0.3 s shrink); the
// opener's callback runs with the dialog panel as the shrink ends, then the bill removes itself.
//
// - "ENotify_Refresh" recomputes the rows and the total from the records; it never pays.
// - The back key does nothing while the bill is open: OK is the only way out.
// - Destroying the bill empties Player's ServicesDone, so each bill lists one station's services.

#include <functional>

#include "ui/Form.h"

namespace e2d::ui {
class ListView;
class Widget;
}  // namespace e2d::ui

class CheckOutForm : public Form {
  public:
    using Callback = Form::PanelCallback;

    static constexpr float kOpenSoundDelay = 0.2f;
    static constexpr float kTitleBounceDelay = 0.5f;
    static constexpr float kCloseDelay = 0.2f;
    static constexpr float kShrinkSeconds = 0.3f;
    static constexpr int kFlyingCoins = 3;

    // A built bill listing Player's ServicesDone, or null when its layout cannot be built or has
    // no OK button (a bill that could never close is not opened).
    static CheckOutForm* create();
    ~CheckOutForm() override;

    bool init() override;

    virtual const Callback& getCallback() const { return callback_; }
    virtual void setCallback(Callback fn) { callback_ = std::move(fn); }

    // Over the running scene at the pop-up z-order.
    void show();
    // Every row again from its record, then the total.
    void refresh(e2d::Object* sender) override;

    int getTotalCoins() const { return totalCoins_; }
    e2d::Node* root() const { return root_; }
    e2d::ui::ListView* listView() const { return listView_; }

  protected:
    CheckOutForm();

  private:
    bool createUI();
    void onOk();
    void close();

    Callback callback_;
    int totalCoins_ = 0;
    e2d::Node* root_ = nullptr;
    e2d::ui::ListView* listView_ = nullptr;
    e2d::ui::Widget* btnOk_ = nullptr;
    bool paid_ = false;
};
