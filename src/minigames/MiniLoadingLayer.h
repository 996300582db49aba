#pragma once
// The mini games' loading screen: 3 s with three dots ticking every 0.2 s (none, one, two, three,
// none...), the loading picture pushed down for the native ad when one is ready, then the list.

#include <vector>

#include "engine/scene/Scene.h"

class MiniLoadingLayer : public e2d::Layer {
  public:
    static constexpr float kShowSeconds = 3.0f;
    static constexpr float kTickSeconds = 0.2f;

    static e2d::Scene* createScene();
    static MiniLoadingLayer* create();

    void onEnter() override;
    void onExit() override;

    void tick(float dt);
    void onFinishLoadingCallbakc();
    int getTickCount() const { return tickCount; }

  protected:
    MiniLoadingLayer() = default;

  private:
    void createUI();
    std::vector<e2d::Node*> loadingDots;  // children of the layout, in order
    int tickCount = 0;
    bool built_ = false;
};
