#pragma once
// The tyre station (window 11): every tyre in the list, whatever the car; a tap fits the tyre,
// bounces the wheels and opens the pump. The pump's seventh stroke marks the station's one
// service done and shows Next; another tyre after that hides Next and opens a fresh pump.

#include "stations/DecorationStationForm.h"

class Decoration;
class TyrePumpForm;

class TyreSelectForm : public DecorationStationForm {
  public:
    static constexpr int kPumpZ = 10;

    static TyreSelectForm* create();

    void initDatas() override;
    // The tap on an unlocked tyre.
    void onTapTyre(ListItemNode* entry, Decoration* tyre);
    // The pump's seventh stroke.
    void onPumped();
    // The pump open now, or null.
    TyrePumpForm* pump() const;

  protected:
    TyreSelectForm();
};
