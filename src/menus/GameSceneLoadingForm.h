#pragma once
// The station loading screen (window 30): the loading layout for 2 s of running time while the
// game scene switches to a station; then it hides the native ad, removes itself and has the
// running scene build the station. Removed earlier, it never gets that far.
//
// The game scene builds the station in its finishLoading; it hands that step over once with
// setFinishLoadingHandler (the handler gets the running scene).

#include <functional>

#include "engine/scene/Scene.h"
#include "ui/Form.h"

class GameSceneLoadingForm : public Form {
  public:
    static constexpr float kWaitSeconds = 2.0f;
    using FinishLoading = std::function<void(e2d::Scene* running)>;

    GameSceneLoadingForm();
    // A constructed and initialised screen, or null.
    static GameSceneLoadingForm* create();

    bool init() override;

    // Hides the native ad, removes the screen from its parent with clean-up, then the running
    // scene's finishLoading.
    void finishLoadAction();

    // What finishLoadAction runs on the running scene (the game scene's finishLoading); until one
    // is set the step is logged and skipped. Forgotten when the process ends.
    static void setFinishLoadingHandler(FinishLoading fn);

    e2d::Node* root() const { return root_; }

  private:
    void createUI();

    e2d::Node* root_ = nullptr;
};
