#pragma once
// What the tyre, light and paint stations share beyond the station frame: a list of decorations
// beside the car picture, the list hint at the top of the list, and video keys that name
// decorations. Each station fills the list with its own kind and handles the taps on it.

#include <functional>
#include <vector>

#include "stations/StationForm.h"

class Decoration;
class ListItemNode;

class DecorationStationForm : public StationForm {
  public:
    // The decorations listed now, in list order.
    const std::vector<Decoration*>& choiceItems() const { return choiceItems_; }
    int decorationType() const { return decorationType_; }
    // The entry of a decoration id, or null.
    ListItemNode* entryOf(int decorationId) const;

  protected:
    DecorationStationForm(WINDOW_ID id, const char* layout, int firstType);

    // The list-station screen: background, car picture inside "Panel_Content", list bar, then
    // initDatas and the intro scroll.
    void createUI() override;
    virtual void initDatas() = 0;
    // The list hint: a tap mark near the top of the list.
    void onScheduleGuide() override;
    bool videoItem(const std::string& key, std::string& picture, int& msgId) const override;

    // The list emptied and filled with the decorations of the kind for the model (0: any model),
    // each entry taking touches as asked and calling onTap with itself and its decoration.
    void fillDecorations(int model, bool touchNow,
                         const std::function<void(ListItemNode*, Decoration*)>& onTap);
    // The hall car's model, 0 without a car.
    static int hallCarModel();

    const char* const layout_;
    std::vector<Decoration*> choiceItems_;
    int decorationType_;
};
