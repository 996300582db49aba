#pragma once
// The washing station (window 8): three steps, each with its own tools dragged out of the choice
// list onto the car picture. Water guns wet the dirt spots, wiping tools dry them (each dried spot
// goes with a sparkle), polishers shine the car while the percentage bar fills; each step marks
// one service of the station done, and after the polish Next leads to the bill.
//
// Tools by OperatePType: 1 a gun that snaps onto a spot and is then tapped, 2 a gun that sprays
// while dragged, 3 a rubbing tool (wiping, or polishing in passes of 10 frames), 4 a polisher that
// is placed on the car and runs by itself. A tool whose kind does not fit its step does nothing on
// the car. A gun adds 255 / Sustain to a spot's water per pass or tap, and a polisher fills the bar
// in Sustain seconds of work; a Sustain of 0 adds no water and fills the bar at once.

#include <vector>

#include "stations/StationForm.h"

class ListItemNode;
class Props;

namespace e2d::ui {
class LoadingBar;
}

class SprayForm : public StationForm {
  public:
    static constexpr const char* kNozzleAnimation = "animation0";
    static constexpr const char* kSteam = "particle/effect_qi.plist";
    static constexpr const char* kPolishKey = "SprayForm::updatePercentBar";
    static constexpr float kPassTime = 0.5f;
    static constexpr int kFullWater = 255;
    static constexpr int kWipeStep = 10;
    // A rubbing polisher works for this many frames per move over the car.
    static constexpr int kRubFrames = 10;
    static constexpr float kStepSoundDelay = 0.2f;
    static constexpr float kSparkleSoundDelay = 0.5f;
    static constexpr float kGuideDelayAfterFill = 0.5f;

    // A built station, or null when the form itself cannot be made.
    static SprayForm* create();

    // Fills the list with the tools of the current step.
    void initDatas();
    // The drag of a tool out of the list: phases 0 began, 1 moved, 2 ended.
    void onTouchListItem(ListItemNode* entry, int phase);
    void onTouchMoveWaterGun();
    void onTouchMoveMobu();
    void onTouchMoveLight();
    // The tool is a cleaning tool and no spot is left to treat in this step.
    bool checkFinishWaterGun() const;
    // The polish, every frame while a polisher works.
    void updatePercentBar(float dt);
    // The step machine: the next step's tools, or Next after the polish.
    void resetDatas();

    e2d::Node* percentPanel() const { return percentPanel_; }
    e2d::ui::LoadingBar* loadingBar() const { return loadingBar_; }
    const std::vector<Props*>& choiceItems() const { return choiceItems_; }
    int polishFrames() const { return polishFrames_; }
    bool isPolishDone() const { return polishDone_; }
    bool areGunsDone() const { return gunsDone_; }
    bool isWipingDone() const { return wipingDone_; }

    // Water a gun adds per pass or tap; none for a Sustain of 0 or less.
    static int waterPerPass(int sustain);
    // Percent a polisher adds in dt seconds; the whole bar for a Sustain of 0 or less.
    static float polishPerSecond(int sustain);

  protected:
    SprayForm();
    void createUI() override;
    void onScheduleGuide() override;
    void afterIntroScroll() override;

  private:
    void takeTool(ListItemNode* entry);
    void moveTool(ListItemNode* entry);
    void putToolDown();
    void onTapTool();
    // The first spot still to treat whose water passes the test and whose screen rectangle holds
    // the tool; null when none.
    template <class WaterTest>
    e2d::Node* spotUnderTool(WaterTest test) const;
    e2d::Node* water(e2d::Node* spot) const;
    // The spot dried: gone with its water, a sparkle and its sound a moment later.
    void dryOut(e2d::Node* spot, e2d::Node* w);
    // The tool back to where it was taken, hidden once there.
    void sendToolHome(bool guideAfter);
    // Service k marked done, the next step, and the step sound a moment later.
    void stepDone(int k);
    void playLater(int sound, float seconds);

    e2d::Node* percentPanel_ = nullptr;
    e2d::ui::LoadingBar* loadingBar_ = nullptr;
    std::vector<Props*> choiceItems_;
    int polishFrames_ = 0;
    // The bar's value, kept here too so a layout without the bar can still finish the polish.
    float polishPercent_ = 0;
    bool polishDone_ = false;
    bool gunsDone_ = false;
    bool wipingDone_ = false;
};
