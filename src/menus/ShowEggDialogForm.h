#pragma once
// The egg show (window 43): an egg from the gift machine pops out, takes four taps, bursts open
// with confetti and shows its prize: coins, a random number of coins, or a tool or decoration that
// is unlocked. OK adds the coins with the menu's flying coins and closes. The free egg of the
// first-time guide (type 3) ends the guide at its OK.
//
// - The prize is drawn and granted once, when the egg has opened (addDrop). A later refresh (any
//   "ENotify_Refresh" while the prize shows) draws the same prize again and grants nothing.
// - OK takes the prize once: its touch goes off at the first press.

#include <string>

#include "ui/Form.h"

class EggDrop;

namespace e2d {
class Timeline;
}
namespace e2d::ui {
class Widget;
}

class ShowEggDialogForm : public Form {
  public:
    static constexpr int kFreeEggType = 3;
    static constexpr int kTaps = 4;
    static constexpr int kRollCount = 1000;
    static constexpr float kAppearDelay = 0.5f;
    static constexpr float kGuideDelay = 0.5f;
    static constexpr float kPrizeGrowSeconds = 0.5f;
    static constexpr float kPrizeLightTurnSeconds = 3.0f;
    static constexpr const char* kParticles[] = {
        "particle/Effect_niudan_caidai.plist",
        "particle/Effect_niudan_huanhuan.plist",
        "particle/Effect_niudan_xingxing.plist",
        "particle/Effect_niudan_xingyun.plist",
    };

    // A built egg show, or null when its layout cannot be built.
    static ShowEggDialogForm* create();
    ~ShowEggDialogForm() override;

    // Over the running scene at z 10; during the guide the marker goes to the free egg.
    void show();
    // Draws the prize, grants it and shows the prize panel; a second call changes nothing.
    void addDrop();
    // Draws the prize panel from the prize already drawn.
    void refresh(e2d::Object* sender) override;
    void closeForm(e2d::Object* sender) override;

    virtual int getEggId() const { return eggId_; }
    virtual void setEggId(int id) { eggId_ = id; }
    virtual int getEType() const { return eType_; }
    virtual void setEType(int type) { eType_ = type; }

    // The drop that wins a roll of 1..1000: the first record in table order whose window holds it.
    static EggDrop* dropForRoll(int roll);

    // What the tests read.
    int tapCount() const { return tapCount_; }
    const EggDrop* chosenDrop() const { return chosenDrop_; }
    int prizeCoins() const { return prizeCoins_; }
    e2d::Node* root() const { return root_; }
    e2d::Node* egg() const { return egg_; }
    e2d::Node* prizePanel() const { return prizePanel_; }
    e2d::Timeline* eggTimeline() const { return eggTimeline_; }

  protected:
    ShowEggDialogForm();
    bool init() override;

  private:
    // What the prize panel shows, settled when the prize is granted.
    struct PrizeView {
        std::string icon;
        bool count = false;
        bool isNew = false;
        bool asCoins = false;
        bool tip = false;
        int tipMessage = 0;
    };

    bool createUI();
    void appear();
    void onTap();
    void onTapEnd();
    void onOpened();
    void grantPrize();
    void grantItem(const std::string& key, int lockType, int msgId, int coins);
    void onOk();

    int eggId_ = 0;
    int eType_ = 0;
    e2d::Node* root_ = nullptr;
    e2d::ui::Widget* content_ = nullptr;
    e2d::Node* egg_ = nullptr;
    e2d::Node* prizePanel_ = nullptr;
    e2d::Node* light_ = nullptr;
    e2d::Timeline* eggTimeline_ = nullptr;
    int tapCount_ = 0;
    EggDrop* chosenDrop_ = nullptr;
    int prizeCoins_ = 0;
    bool drawn_ = false;
    bool taken_ = false;
    bool lightTurning_ = false;
    PrizeView view_;
};
