#pragma once
// The mini games' entry and their game list. The host pushes loadMiniGame(true) over its own scene;
// inside that slot the mini-game screens replace one another (loading, list, preview, a game) and
// only MiniGTools::returnGameMainScene pops it.
//
// The list shows the three games from miniGameDatas; a release on one opens its preview. Its close
// button and the back key leave the mini games with result 0 when a game was started since the
// host opened them ("HAS_RUN_MINIGAME"), 2 otherwise.

#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

class MiniGame : public e2d::Layer {
  public:
    // The saved flag: false from the host's entry, true once a game was started.
    static constexpr const char* kHasRunKey = "HAS_RUN_MINIGAME";

    // A new scene with the loading screen; fromHost first clears and flushes the saved flag.
    static e2d::Scene* loadMiniGame(bool fromHost);
    // A new scene with the list.
    static e2d::Scene* createScene();
    static MiniGame* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onKeyReleased(e2d::KeyEvent& event) override;

    void onListItemClick(e2d::ui::Widget* sender, e2d::ui::TouchEventType type);
    void onQuitMiniGameClick(e2d::ui::Widget* sender, e2d::ui::TouchEventType type);

  protected:
    MiniGame() = default;

  private:
    void createUI();
    void leave();
    bool left_ = false;
};
