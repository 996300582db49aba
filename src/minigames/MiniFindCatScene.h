#pragma once
// Find the cat: a shell game. Each wave shows two to four boxes with the cat in one, swaps them a
// number of times (catLevelDatas), then waits for a pick: the cat's box pays the wave's tickets and
// the next wave follows; an empty box reveals the cat and ends the game. No clock.

#include <array>

#include "engine/base/Geometry.h"
#include "minigames/FindCatBoard.h"
#include "minigames/MiniBaseLayer.h"

namespace e2d {
struct Touch;
namespace ui {
class AtlasText;
}
}  // namespace e2d
class Box;

class MiniFindCatScene : public MiniBaseLayer {
  public:
    // gameState of this game: boxes shown or moving, a pick awaited (over is kGameStateOver).
    static constexpr int kShowing = 1;
    static constexpr int kAwaitingPick = 2;
    static constexpr int kDemoTag = 1000;

    static MiniFindCatScene* create();
    bool init() override;
    ~MiniFindCatScene() override;

    void restartGame() override;
    void refresh() override;
    bool onTouchBegan(const e2d::Touch& touch) override;

    // For tests and the desktop window: what the screen holds now.
    int getWaveNumber() const { return waveNumber; }
    int getBoxCount() const { return boxCount; }
    int getSwapsDone() const { return swapsDone; }
    e2d::Node* getBoxLayer() const { return boxLayer; }

  protected:
    void countdownFinished() override;

  private:
    MiniFindCatScene();
    void preLoadResource();
    bool createUI();
    void startGame();
    void createBoxWave();
    void randomSwapeBox();
    void swapFinished();
    Box* boxOnSlot(int slot) const;
    void pick(Box* box);
    void flyTicket(e2d::Vec2 from);
    void onAddCoinCallback();

    e2d::ui::AtlasText* labelRound = nullptr;
    e2d::ui::AtlasText* labelCoin = nullptr;
    int waveNumber = 1;  // the next wave to create
    int boxCount = 2;
    float swapDuration = 1.0f;
    int swapCount = 1;
    int swapsDone = 0;
    bool catFound = false;
    int catSlot = 0;
    e2d::Node* boxLayer = nullptr;
    std::array<e2d::Vec2, FindCatBoard::kMaxBoxes> _points{};
};
