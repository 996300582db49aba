#pragma once
// The shop (window 35): the gift machine's page with a free egg, ready again 600 s after the last
// one (or at once with a rewarded video), and a daily egg for 500 coins, once per calendar day.
// Taking an egg closes the shop and posts "ENotify_ShowEgg" (3 free, 0 daily); the menu opens the
// egg show. While the first-time guide runs the shop leads from its egg tab to the free egg.
//
// - Two 1-s timers keep the free egg's countdown and the daily egg's time to midnight; each stops
//   itself once its egg is ready, and both end with the form.
// - "Bought today" compares the whole date, not only the day of the month.
// - The daily egg is charged only once its egg show is up; when none opens, nothing is taken.

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Widget.h"
#include "ui/Form.h"

class ShopForm : public Form {
  public:
    using Callback = std::function<void()>;

    static constexpr int kFreeEggWait = 600;
    static constexpr int kDayEggPrice = 500;
    static constexpr int kFreeEggType = 3;
    static constexpr int kDayEggType = 0;
    static constexpr const char* kFreeEggVideoKey = "FreeEgg_Reward_Key";
    static constexpr const char* kFreeEggTimer = "ShopForm::updateTime";
    static constexpr const char* kDayEggTimer = "ShopForm::updateDayTime";
    static constexpr const char* kEggTabPicture = "imgs/shop/ui_shop_item17.png";
    static constexpr const char* kFreeButtonVideo = "imgs/common/button/ui_btn_24.png";
    static constexpr const char* kFreeButton = "imgs/common/button/ui_btn_25.png";

    static ShopForm* create();
    ~ShopForm() override;

    // Over the running scene at z 10.
    void show();
    void closeForm(e2d::Object* sender) override;
    void refresh(e2d::Object* sender) override;
    // The egg page shown and both timers running.
    void onCutTag();
    void updateTime(float dt);
    void updateDayTime(float dt);

    virtual Callback getCallback() const { return callback_; }
    virtual void setCallback(Callback fn) { callback_ = std::move(fn); }

    // What the tests read.
    e2d::Node* freeText() const { return freeText_; }
    e2d::ui::Widget* freeButton() const { return freeButton_; }
    e2d::Node* dayText() const { return dayText_; }
    e2d::ui::Widget* dayButton() const { return dayButton_; }
    e2d::Node* dayCoin() const { return dayCoin_; }
    e2d::ui::Widget* eggTab() const { return eggTab_; }

    // Today as the store keeps the daily egg's day: yyyymmdd (older files hold the day of the
    // month alone, which still compares by the day).
    static int today();

  protected:
    ShopForm();
    bool init() override;

  private:
    bool createUI();
    void onFreeEgg();
    void onDayEgg();
    void onEggTab();
    // Posts "ENotify_ShowEgg"; true when a new egg show came up for it.
    bool openEggShow(int eggType);
    void onClose(e2d::ui::Widget* button, e2d::ui::TouchEventType type);
    void showBadges(bool on);
    bool boughtToday() const;

    Callback callback_;
    e2d::Node* root_ = nullptr;
    e2d::Node* content_ = nullptr;
    e2d::Node* eggPage_ = nullptr;
    e2d::ui::Widget* eggTab_ = nullptr;
    e2d::Node* freeText_ = nullptr;
    e2d::ui::Widget* freeButton_ = nullptr;
    e2d::Node* dayText_ = nullptr;
    e2d::Node* dayCoin_ = nullptr;
    e2d::ui::Widget* dayButton_ = nullptr;
};
