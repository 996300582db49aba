#pragma once
// The application delegate: the engine calls its launch handler once the drawing surface is ready,
// and its background and foreground handlers when the app leaves or comes back.

#include "engine/scene/App.h"

class GameApp : public e2d::App {
  public:
    GameApp() = default;
    ~GameApp() override;
    bool onLaunch() override;
    void onEnterBackground() override;
    void onEnterForeground() override;
    void initContextAttrs() override;

    // Random seed, resource search paths and the first-run saved settings.
    void initGameConfig();
};
