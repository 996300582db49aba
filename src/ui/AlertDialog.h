#pragma once
// The message box (window 2): a message with Yes and No (a confirmation) or with OK (a notice), or,
// in its watch-video mode, the offer of a rewarded video. The opener hears the pressed button only
// after the 0.3 s close animation, just before the box leaves the scene; the watch-video box's
// close button ends it without a word. The leave confirmations (messages 1, 10 and 13) may show
// the shell's native ad in the upper half of the window, with the box raised above it.
//
// The box is built when it enters the scene, so the factories' settings are in place by then.
// While it is on top, the back key reaches it first and does nothing.

#include <functional>
#include <string>

#include "ui/AlertDialogButtonEnum.h"
#include "ui/Form.h"

namespace e2d::ui {
class Widget;
}

class AlertDialog : public Form {
  public:
    using Callback = std::function<void(AlertDialogButtonEnum)>;

    static constexpr int kWatchVideoMessage = 8;
    static constexpr float kNativeAdDelay = 0.5f;

    // A box of that message: Yes and No when confirm is set, OK otherwise. Null when it cannot be
    // initialised. Show it with show().
    static AlertDialog* createDialog(int msgId, bool confirm, Callback callback);
    // The watch-video box (message 8); only its Video button calls back.
    static AlertDialog* createWatchVideoDialog(Callback callback);

    ~AlertDialog() override;

    // Over the running scene at the pop-up z-order.
    void show();

    void onEnter() override;
    void onExit() override;

    virtual int getMsgID() const { return msgID_; }
    virtual void setMsgID(int id) { msgID_ = id; }
    virtual bool getIsConfirmButton() const { return isConfirmButton_; }
    virtual void setIsConfirmButton(bool on) { isConfirmButton_ = on; }
    virtual const Callback& getCallback() const { return callback_; }
    virtual void setCallback(Callback fn) { callback_ = std::move(fn); }
    // 0 message box, 1 watch-video box.
    virtual int getDialogMode() const { return dialogMode_; }
    virtual void setDialogMode(int mode) { dialogMode_ = mode; }
    virtual bool getIsAutoHideBanner() const { return isAutoHideBanner_; }
    virtual void setIsAutoHideBanner(bool on) { isAutoHideBanner_ = on; }

    int getPressedTag() const { return pressedTag_; }
    bool isNativeAdShown() const { return nativeAdShown_; }
    e2d::Node* root() const { return root_; }

  protected:
    AlertDialog();

  private:
    void createUI();
    void buildVideoMode(e2d::Node* panel);
    void buildMessageMode(e2d::Node* panel);
    // Whether a leave confirmation shows the native ad beside it.
    bool decideNativeAd() const;
    void onAnswer(e2d::ui::Widget* button);
    void onCloseVideo();

    int msgID_ = 0;
    bool isConfirmButton_ = false;
    Callback callback_;
    int dialogMode_ = 0;
    e2d::Node* root_ = nullptr;
    e2d::ui::Widget* btnYes_ = nullptr;
    e2d::ui::Widget* btnNo_ = nullptr;
    e2d::ui::Widget* btnOK_ = nullptr;
    e2d::ui::Widget* btnVideo_ = nullptr;
    e2d::ui::Widget* btnClose_ = nullptr;
    int pressedTag_ = 1;
    bool nativeAdShown_ = false;
    bool isAutoHideBanner_ = false;
    // Set by the first answer or close: the box is on its way out and takes no second one.
    bool closing_ = false;
};
