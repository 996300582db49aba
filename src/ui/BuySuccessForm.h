#pragma once
// The reward pop-up (window 33) every reward path shows: the reward's picture over a turning light,
// a title, and either a count ("x50") or a tip message, with an OK button. OK runs the opener's
// callback and then the pop-up is gone at once. The back key does nothing here: it stays until OK.

#include <functional>
#include <string>

#include "ui/Form.h"

class BuySuccessForm : public Form {
  public:
    using OkCallback = std::function<void(BuySuccessForm*)>;

    static constexpr int kTitleMessage = 27;
    static constexpr int kCountMessage = 28;
    static constexpr float kLightTurnSeconds = 3.0f;

    // A built pop-up, or null. A number above 0 shows message 28 and "x<number>" (the tip is then
    // ignored); otherwise a tip message above 0 shows that message.
    static BuySuccessForm* create(const std::string& iconPath, int textureKind, float scale, int tipMsgId,
                                  OkCallback callback, int number);

    bool init() override;
    // Sound 5, then over the running scene at the pop-up z-order.
    void show();

    virtual int getNumber() const { return number_; }
    virtual void setNumber(int number) { number_ = number; }

    const std::string& iconPath() const { return iconPath_; }
    int tipMessageId() const { return tipMsgId_; }
    e2d::Node* root() const { return root_; }

  protected:
    BuySuccessForm();

  private:
    void createUI();
    void onOk();

    int number_ = 0;
    std::string iconPath_;
    int textureKind_ = 0;
    float scale_ = 1.0f;
    int tipMsgId_ = 0;
    OkCallback callback_;
    e2d::Node* root_ = nullptr;
};
