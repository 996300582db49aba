#pragma once
// The light station (window 12): first the lights made for the car's model; a tap fits a light
// and opens the wiring puzzle, whose third line marks the light service done and shows Next.
// Next brings the bumpers of the model; the first bumper tap marks the bumper service done and
// shows Next again, now for the bill. Later bumper taps only change the bumper.

#include "stations/DecorationStationForm.h"

class Decoration;
class LightLineDialogForm;

class LightSelectForm : public DecorationStationForm {
  public:
    static constexpr int kPuzzleZ = 10;
    static constexpr float kPuzzleLeaveDelay = 0.6f;
    static constexpr int kLights = 2;
    static constexpr int kBumpers = 3;

    static LightSelectForm* create();

    void initDatas() override;
    // The tap on an unlocked light or bumper.
    void onTapEntry(ListItemNode* entry, Decoration* decoration);
    // A puzzle's third line.
    void onWired(LightLineDialogForm* puzzle);
    // Next after the wiring: the bumper list.
    void showBumpers();

    bool isBumperDone() const { return bumperDone_; }
    // The newest puzzle open now, or null.
    LightLineDialogForm* puzzle() const;

  protected:
    LightSelectForm();

  private:
    bool bumperDone_ = false;
};
