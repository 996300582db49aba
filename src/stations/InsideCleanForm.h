#pragma once
// The interior-cleaning station (window 9): three tools come in one after the other over a
// picture of the car's inside. The duster sweeps the dust clouds away (each pass shrinks a cloud
// to a fifth; one below half its size is gone), the trash is dragged into the bin, and the rag
// rubs the smudges off (each rub takes 50 off a smudge's opacity in 0.8 s; one at 19 or less is
// gone). Each phase marks one service of the station done; after the smudges Next leads to the
// bill. The dust, trash and smudges sit where the car model's tables put them.
//
// One finger at a time works the duster and the rag: a touch of the content that begins while
// another is down is ignored, its moves and its end too.

#include <vector>

#include "stations/StationForm.h"

class InsideCleanForm : public StationForm {
  public:
    static constexpr int kDusterId = 10;
    static constexpr int kBinId = 15;
    static constexpr int kRagId = 4;
    static constexpr float kDustShrink = 0.2f;
    static constexpr float kDustPassTime = 0.5f;
    // A dust cloud smaller than this is gone.
    static constexpr float kDustGoneScale = 0.5f;
    static constexpr int kRubStep = 50;
    static constexpr float kRubTime = 0.8f;
    static constexpr int kSmudgeGoneOpacity = 19;
    static constexpr float kTrashTilt = 25;
    static constexpr float kBinnedSoundDelay = 0.7f;
    static constexpr float kIntoBinTime = 0.5f;
    static constexpr float kToolInDelay = 0.5f;
    static constexpr float kGuideAfterRelease = 0.5f;
    // The trash drops into the bin this far up its collision panel.
    static constexpr float kBinMouth = 0.4f;

    // A built station, or null when the form itself cannot be made.
    static InsideCleanForm* create();

    // The tool of the current phase brought in.
    void showProp();
    void onTouchTrustCallBack(e2d::ui::Widget* sender, e2d::ui::TouchEventType type);
    void onCleanDust();
    void onCleanRag();
    // The station takes nothing from a list and requests no video.
    void refresh(e2d::Object*) override {}
    void finishVideoWatch(const std::string&) override {}

    // The dust clouds "Particle_%d", looked up in "Panel_Particle" each time.
    std::vector<e2d::Node*> dustClouds() const;
    const std::vector<e2d::ui::Widget*>& trashItems() const { return trashItems_; }
    const std::vector<e2d::Node*>& smudges() const { return smudges_; }
    bool isTouchLatched() const { return touchLatched_; }
    // The opacity a rub leaves.
    static int rubTarget(int opacity);

  protected:
    InsideCleanForm();
    void createUI() override;
    void onScheduleGuide() override;
    void onTouchPropCallBack(e2d::ui::Widget* sender, e2d::ui::TouchEventType type) override;
    void onTouchEndedByPhase() override;
    void onPhaseComplete() override;
    void beginNextPhase() override;

  private:
    void placeObjects();
    void bringBin();
    void trashPhaseComplete();
    void binTrash(e2d::ui::Widget* item);
    void showGuideLater();
    bool trashLeft() const;

    e2d::Node* dustPanel_ = nullptr;
    e2d::Node* particlePanel_ = nullptr;
    e2d::Node* trashPanel_ = nullptr;
    e2d::Node* smudgePanel_ = nullptr;
    std::vector<e2d::ui::Widget*> trashItems_;
    std::vector<e2d::Node*> smudges_;
    bool touchLatched_ = false;
    // The finger of that touch; the other fingers' moves and ends are ignored too.
    static constexpr int kNoFinger = -1;
    int latchedFinger_ = kNoFinger;
    // Trash on its way into the bin: the phase ends when the last of it is in.
    int trashFalling_ = 0;
};
