#pragma once
// The daily login reward (window 42): three days of a cycle, one row each, the claimed days greyed
// with their mark and the day due today framed by a running spark. Sign pays the day's coins,
// shows the reward pop-up and closes; the third day also gives an egg and starts the cycle again.
// The hall opens it on a new calendar date.
//
// - The third day's claim starts the new cycle at once and keeps its egg as pending; the reward
//   pop-up's OK opens the egg. A game that ends before that OK keeps the egg for the next hall
//   (deliverPendingEgg), and the cycle never stalls at 3.

#include "ui/Form.h"

class LoginRewardForm : public Form {
  public:
    static constexpr int kCycleDays = 3;
    static constexpr int kTipMessage = 24;
    static constexpr int kSignEvent = 2;
    static constexpr float kClaimDelay = 0.2f;
    static constexpr const char* kRewardIcon = "imgs/common/ui_common_16.png";

    static LoginRewardForm* create();
    ~LoginRewardForm() override;

    // Over the running scene at z 10.
    void show();
    void refresh(e2d::Object* sender) override;
    void closeForm(e2d::Object* sender) override;

    // A third day's egg that was claimed but not yet opened goes to the egg show now; true when
    // an egg show came up for it (the egg stays pending otherwise).
    static bool deliverPendingEgg();

    int dueRewardId() const { return dueRewardId_; }
    e2d::Node* root() const { return root_; }

  protected:
    LoginRewardForm();
    bool init() override;

  private:
    bool createUI();
    void onSign();
    void claim();

    e2d::Node* root_ = nullptr;
    e2d::Node* list_ = nullptr;
    e2d::Node* sign_ = nullptr;
    int dueRewardId_ = 0;
    bool claimed_ = false;
};
