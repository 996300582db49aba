#pragma once
// The paint station (window 13): a body colour from the colour list, then, after Next, a pattern
// from the pattern list. The first pick in each list marks its service done and shows Next; later
// picks in the same list only repaint. The car picture shows every pick at once; the hall car
// takes the colour when the visit goes on.

#include "stations/DecorationStationForm.h"

class Decoration;

class ColorSelectForm : public DecorationStationForm {
  public:
    static constexpr const char* kLoopAnimation = "animation0";
    static constexpr int kColours = 4;
    static constexpr int kPatterns = 5;

    static ColorSelectForm* create();

    void initDatas() override;
    // The tap on an unlocked colour or pattern.
    void onTapPaint(ListItemNode* entry, Decoration* decoration);
    // Next after the colour: the pattern list.
    void showPatterns();

    bool isStepDone() const { return stepDone_; }

  protected:
    ColorSelectForm();
    void createUI() override;

  private:
    bool stepDone_ = false;
};
