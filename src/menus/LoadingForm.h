#pragma once
// The start-up splash (window 0): the loading layout with its looping animation for 2 s of the
// scene's running time, then the title scene replaces the splash scene.

#include "engine/scene/Scene.h"
#include "ui/Form.h"

class LoadingForm : public Form {
  public:
    static constexpr float kWaitSeconds = 2.0f;

    // A new scene holding the splash; without the splash (it could not be built) nothing follows.
    static e2d::Scene* scene();
    // The built splash, or null when the base initialisation fails.
    static LoadingForm* createInst();
    // Hides the native ad and runs the title scene in place of the running one.
    static void goHome();

    // The part both loading screens share: "ui/UI_Loading.csb" on the form at z 1, the
    // background scaled to the design, the loading picture centred in x, "animation0" looping.
    // Returns the layout's root, or null (logged) when the file gives none.
    static e2d::Node* buildLoadingLayout(Form* form);

    e2d::Node* root() const { return root_; }

  protected:
    LoadingForm();
    void createUI();

  private:
    e2d::Node* root_ = nullptr;
};
