#pragma once
// The common frame of the three mini games. A game derives from it, builds its screen into
// gameLayout (top bar first: buildTopBar), runs the countdown (runCountdown) and starts its play in
// countdownFinished. The frame owns:
// - the score in tickets against the game's target (miniGameDatas);
// - the pause: both volumes saved and silenced, the layer (its schedules, actions, touch handler
//   and back key) and every node in pauseList held, until Close resumes them;
// - the pause panel (Restart, Quit, Close) and the game-over panel (result, score, target, Retry,
//   Quit), each over the running scene;
// - the back key: the pause panel while playing, quit on the game-over panel;
// - the ways out: restart in a fresh layer (each game's restartGame), quit to the list, or to the
//   host with result 1 when the score reached the target.
// Pieces that move on their own (runners, fish) go into pauseList so that the pause holds them.

#include <functional>
#include <vector>

#include "engine/base/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

class MiniBaseLayer : public e2d::Layer {
  public:
    static constexpr int kPlaying = 0;
    static constexpr int kPausePanelShown = 1;
    static constexpr int kGameOverPanelShown = 2;
    // gameState once the game-over panel is up; every game treats it as over.
    static constexpr int kGameStateOver = 6;
    static constexpr int kPanelZOrder = 100;
    static constexpr float kCountdownStepSeconds = 0.6f;

    ~MiniBaseLayer() override;

    void onEnter() override;
    void onExit() override;
    void onKeyReleased(e2d::KeyEvent& event) override;

    virtual void showPausePanel();
    virtual void showGameOverPanel();
    virtual void resumeGame();
    virtual void restartGame();
    virtual void quitGame();
    virtual void refresh() {}
    virtual void pauseMiniGame();
    virtual void resumeMiniGame();

    int getScore() const { return score; }
    int getPanelState() const { return panelState; }
    bool isMuted() const { return muted; }
    int getGameIndex() const { return gameIndex; }
    int getGameState() const { return gameState; }
    int getCountdownStep() const { return countdownStep; }
    int targetTickets() const;
    bool reachedTarget() const { return score >= targetTickets(); }
    e2d::ui::Widget* getPausePanel() const { return pausePanel.get(); }
    e2d::ui::Widget* getGameOverPanel() const { return gameOverPanel.get(); }
    const std::vector<e2d::Ref<e2d::Node>>& getPauseList() const { return pauseList; }

  protected:
    explicit MiniBaseLayer(int index);

    // The top bar of the game's layout (file: its name, for the log): the bar, the pause button
    // at the right and pauseButtonPos.
    void buildTopBar(const char* file);
    // 3, 2, 1, go, 0.6 s a step, as an action of the layer (a pause holds it); the game's music
    // starts with the first step; countdownFinished runs with the fourth advance.
    void runCountdown(int musicId);
    virtual void countdownFinished() {}

    void addToPauseList(e2d::Node* node);
    void removeFromPauseList(e2d::Node* node);

    float savedMusicVolume = 1.0f;
    float savedEffectsVolume = 1.0f;
    int score = 0;
    int panelState = kPlaying;
    bool muted = false;
    int gameIndex = 0;
    e2d::ui::Widget* gameLayout = nullptr;  // a child of the layer
    e2d::Ref<e2d::ui::Widget> pausePanel;
    e2d::Ref<e2d::ui::Widget> gameOverPanel;
    std::vector<e2d::Ref<e2d::Node>> pauseList;
    e2d::Vec2 pauseButtonPos;
    int gameState = 0;
    int countdownStep = 0;

  private:
    bool leaving = false;  // a way out was taken; the layer goes at the frame's end
    void restoreVolumes();
    void showCountdownStep(int musicId);
    // Board parts moved apart for the native ad when it is granted (k: the gap below the board),
    // and the ad asked for 0.5 s after the panel opens.
    void placeAdSpace(e2d::Node* panel, const char* file, bool granted, float k);
    void addPanel(e2d::ui::Widget* panel);
    e2d::Node* centreBoard(e2d::Node* panel, const char* file);
};
