#pragma once
// The outside-repair station (window 10): the car's damage mended kind by kind, grooves, then oil
// stains, then cracks. Each phase shows that kind's spots on the car picture and brings in its
// tool; every rub of the tool over a spot takes 80 off its opacity in 0.5 s, and a spot at 30 or
// less goes with a sparkle. A rub that has started finishes by itself when the finger lifts. Each
// phase marks one service of the station done; after the cracks Next leads to the bill.

#include "core/SoundIds.h"
#include "stations/StationForm.h"

class OutsideMaintainForm : public StationForm {
  public:
    static constexpr int kPhases = 3;
    // By phase (damage type 1 to 3): the tool's record and its looping rub sound.
    static constexpr int kToolIds[kPhases] = {12, 13, 14};
    // The grooves play 32 and the cracks 27, though the sound table names them the other way round.
    static constexpr RES_SOUND_ID kRubSounds[kPhases] = {SoundId::kRepairCrack, SoundId::kRepairOil,
                                                         SoundId::kRepairGroove};
    static constexpr int kRubStep = 80;
    static constexpr float kRubTime = 0.5f;
    // A spot this faint is gone.
    static constexpr int kGoneOpacity = 30;

    // A built station, or null when the form itself cannot be made.
    static OutsideMaintainForm* create();

    // The damage of the current phase shown and its tool brought in.
    void showMaintainType();
    // The per-move rub test, then the phase's end when no spot is left.
    void onRepirHurt();
    // The station takes nothing from a list and requests no video.
    void refresh(e2d::Object*) override {}

    // The opacity a rub leaves.
    static int rubTarget(int opacity);

  protected:
    OutsideMaintainForm();
    void createUI() override;
    void onScheduleGuide() override;
    void onToolMoved() override { onRepirHurt(); }
    void onTouchPropCallBack(e2d::ui::Widget* sender, e2d::ui::TouchEventType type) override;
    void onPhaseComplete() override;
    void beginNextPhase() override;

  private:
    std::vector<e2d::Node*> spots() const;
    void endOfRub(e2d::Node* spot);
    void stopRubSound();

    // The rub sound loops from a rub's start until a spot goes or the finger lifts; a second
    // rub in between does not start it twice.
    bool rubSounding_ = false;
};
