#pragma once
// The preview of one mini game with its Start button; the back key goes back to the loading
// screen and the list.

#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

class MiniGamePreview : public e2d::Layer {
  public:
    static e2d::Scene* createScene(int index);
    static MiniGamePreview* create();

    void onEnter() override;
    void onExit() override;
    void onKeyReleased(e2d::KeyEvent& event) override;

    virtual int getGameIndex() const { return gameIndex; }
    virtual void setGameIndex(int index) { gameIndex = index; }

    void onStartGameClick(e2d::ui::Widget* sender, e2d::ui::TouchEventType type);

  protected:
    MiniGamePreview() = default;

  private:
    void createUI();
    int gameIndex = 0;
    bool built_ = false;
    bool left_ = false;
};
