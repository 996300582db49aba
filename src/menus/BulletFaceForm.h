#pragma once
// The falling-faces bonus (window 39) the menu's face bubble opens. A rain face record sends one
// face every 2 s, Delay of them, falling from above the window to below it in 2 s; each face the
// child taps turns into a coin that pays the record's OutPut; the bonus closes itself 2 s after the
// last face. A face of Type 1 instead pops one coin where the bubble was and closes.
//
// - A caught face pays at the tap, and its coin animates afterwards: the close that comes while a
//   coin still pops takes nothing away.
// - Over the station and the menu at the pop-up z-order; no button closes it and the back key does
//   nothing here.

#include "engine/base/Geometry.h"
#include "ui/Form.h"

class Face;

namespace e2d::ui {
class Widget;
}

class BulletFaceForm : public Form {
  public:
    static constexpr float kRainInterval = 2.0f;
    static constexpr float kFallSeconds = 2.0f;
    static constexpr float kBelowWindow = -200.0f;
    static constexpr const char* kTimerKey = "createItem";
    static constexpr const char* kRainEffect = "particle/Effect_danmu2.plist";

    // A built bonus for the record, its single coin at the world point; null when it cannot be
    // built.
    static BulletFaceForm* create(Face* face, e2d::Vec2 worldPoint);
    ~BulletFaceForm() override;

    void show();
    void closeForm(e2d::Object* sender) override;
    // One tick of the rain (or the single coin).
    void createItem(float dt);
    // Turns the face into a coin and pays for it.
    void addGold(e2d::Node* item);

    const Face* face() const { return face_; }
    int itemCount() const { return itemCount_; }
    e2d::Node* root() const { return root_; }

  protected:
    BulletFaceForm();

  private:
    bool createUI();
    e2d::ui::Widget* copyTemplate();

    e2d::Node* root_ = nullptr;
    e2d::ui::Widget* template_ = nullptr;
    Face* face_ = nullptr;
    e2d::Vec2 startPoint_;
    int itemCount_ = 0;
};
