#pragma once
// The large, layered picture of the current car at the washing, outside-repair, tyre, light and
// paint stations: body, top and three further layers of the car's model, the parts chosen during
// the visit, the number plate of the hall car, the dirt spots with their water, the three kinds of
// damage spots and the water effects. The stations find the spots through it and hide, fade and
// retag them; the car picture creates, places and chooses them.
//
// Positions of the car table are points of the car picture's own space (its origin is the car's
// centre, where the station puts it); each is turned into the space of the panel holding the
// element, so the layout may size and place its panels as it likes.
//
// Spot tags: 1 chosen and still to treat, 0 not chosen or treated (the stations write 0). The
// number of spots shown is GTools::random over the record's range; which ones is a shuffle drawn
// from the same rand() stream: for i from the last spot down to the second, the spot at i swaps
// with the one at rand() % (i + 1). A draw of more spots than the panel has shows them all.

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

class Car;

class CarRender : public e2d::ui::Widget {
  public:
    static constexpr int kDirtyZOrder = 11;
    static constexpr int kHurtZOrder = 10;
    static constexpr int kLightZOrder = 10;
    static constexpr int kHurtTypes = 3;
    // The water nodes start this long after showWaterAnimation, one after the other, each
    // fading in over kWaterFade.
    static constexpr float kWaterDelays[3] = {0.5f, 1.5f, 2.5f};
    static constexpr float kWaterFade = 1.0f;
    static constexpr float kTyreBounce = 0.05f;
    static constexpr float kTyreBounceTime = 0.5f;

    // A car picture with its layout and nothing of a car shown yet; null when the layout cannot
    // be built.
    static CarRender* create();

    // The car of that ID from ItemList, then fresh. An unknown ID keeps no record (logged).
    void setModelID(int id);
    // (Re)loads every layer and part from the record, TopPicIndex, BodyTint, Player and the hall
    // car, and places the parts and spots. Never changes the spots' visibility or tags.
    void fresh();

    // Chooses and shows the dirt spots; nothing before setModelID.
    void showDirty();
    // Hides the three damage panels, then chooses and shows the spots of type 1 (grooves), 2 (oil)
    // or 3 (cracks); nothing before setModelID.
    void showHurtByType(int type);
    // The dirt spots still dirty (tag 1), in spot order.
    std::vector<e2d::Node*> getDirtys() const;
    // The spots of damage type 1, 2 or 3 with tag 1 or more, in spot order; empty for other types.
    std::vector<e2d::Node*> getHurtByType(int type) const;
    // Every spot the last showDirty chose gets tag 1 again; visibility and opacity stay.
    void resetDirtys();
    // The spot's "Img_Water" child (null when it has none).
    e2d::Node* getWater(e2d::Node* spot) const;
    // "Panel_Dirty": the car's hit area (null when the layout's is not a widget).
    e2d::ui::Widget* getCollisionWidget() const;
    // The polish sparkle, started afresh.
    void showLight();
    // Both tyres bounce to their scale plus kTyreBounce and back.
    void showTyreAction();
    // The three water effects, once per car picture.
    void showWaterAnimation();

    // Copied from the hall car by the station before setModelID.
    int TopPicIndex = 0;
    e2d::Color3B BodyTint;

    int getModelID() const { return modelId_; }
    ::Car* getCar() const { return car_; }
    bool isWaterShown() const { return waterShown_; }
    // For each dirt spot (index k - 1 for "Img_Dirty%d" with k): whether the last showDirty chose it.
    const std::vector<bool>& getChosenSpots() const { return chosenSpots_; }
    // The numbered spots of each panel (entries may be null where the layout lacks the name).
    const std::vector<e2d::Node*>& dirtySpots() const { return dirty_; }
    const std::vector<e2d::Node*>& hurtSpots(int type) const;
    e2d::Node* carPanel() const { return carPanel_; }
    e2d::Node* hurtPanel(int type) const;
    e2d::Node* waterNode(int i) const { return i >= 0 && i < 3 ? water_[i] : nullptr; }

  protected:
    CarRender() = default;
    bool build();

  private:
    void placeSpots(const std::vector<e2d::Node*>& spots, const std::vector<e2d::Vec2>& points);
    // The count from a range and the shuffled choice; the chosen ones shown with tag 1.
    std::vector<bool> chooseSpots(const std::vector<e2d::Node*>& spots, const std::vector<int>& range);

    e2d::Node* carPanel_ = nullptr;
    e2d::Node* water_[3] = {nullptr, nullptr, nullptr};
    e2d::Node* dirtyPanel_ = nullptr;
    e2d::Node* hurtPanels_[kHurtTypes] = {nullptr, nullptr, nullptr};
    e2d::Node* light_ = nullptr;
    e2d::Node* cars_[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    e2d::Node* tyres_[2] = {nullptr, nullptr};
    e2d::Node* lights_[2] = {nullptr, nullptr};
    e2d::Node* bumper_ = nullptr;
    e2d::Node* pattern_ = nullptr;
    e2d::Node* hand_ = nullptr;
    e2d::Node* code_ = nullptr;
    std::vector<e2d::Node*> dirty_;
    std::vector<e2d::Node*> hurt_[kHurtTypes];

    int modelId_ = 0;
    bool waterShown_ = false;
    ::Car* car_ = nullptr;
    std::vector<bool> chosenSpots_;
};
