#pragma once
// Whack-a-mole, game 0. Mice run along four lanes from the left edge towards the house on the
// right; a tap on a lane brings the hammer down there, and a mouse inside the lane's hit zone at
// the house end gives tickets (1, 2 or 3 by kind) that fly to the score. A mouse that gets through
// takes seconds (2, 5 or 10) off the 120-s clock. The game ends when the clock reaches zero and
// succeeds with 40 tickets.
//
// A wave every 4 s: one plain mouse for the first four waves; from then on a zig-zag (one lane
// up or down halfway) or a fast runner may come, and every fourth wave may bring two in two lanes.
// The live mice are pauseList, which the pause holds.

#include <vector>

#include "engine/base/Geometry.h"
#include "minigames/MiniBaseLayer.h"

namespace e2d {
class ArmatureNode;
class ParticleBatch;
namespace ui {
class AtlasText;
}
}  // namespace e2d
class Mouse;

class MiniHitMouseScene : public MiniBaseLayer {
  public:
    static constexpr int kStartSeconds = 120;
    static constexpr float kWaveSeconds = 4.0f;
    static constexpr float kHitZoneX = 650;
    static constexpr float kHitZoneWidth = 100;

    static MiniHitMouseScene* create();
    static e2d::Scene* createScene();
    ~MiniHitMouseScene() override;

    bool init() override;
    bool onTouchBegan(const e2d::Touch& touch) override;
    void restartGame() override;
    void refresh() override;

    void startGame();
    void tick(float dt);
    void createMouseWave();
    void hitCheck();
    void onMouseFinishAction(e2d::Node* mouse);
    void movementCallback(Mouse* mouse);

    int getTimeLeft() const { return timeLeft; }
    int getWaveCount() const { return waveCount; }
    int getStruckLane() const { return struckLane; }
    float getFieldWidth() const { return fieldWidth; }
    float getLaneHeight() const { return laneHeight; }
    float laneCentre(int lane) const { return lane >= 0 && lane < 4 ? laneCentres[lane] : 0; }
    e2d::Rect hitZone(int lane) const { return lane >= 0 && lane < 4 ? hitZones[lane] : e2d::Rect(); }
    const std::vector<int>& getWaveLanes() const { return waveLanes; }
    e2d::ArmatureNode* getHammer() const { return hammer; }

  protected:
    MiniHitMouseScene();
    void countdownFinished() override;

    int timeLeft = 0;
    int waveCount = 0;

  private:
    void preLoadResource();
    void createUI();
    void flyTicket(e2d::Vec2 from);
    e2d::Vec2 layerPointOf(e2d::Node* node) const;

    e2d::ui::AtlasText* labelTime = nullptr;
    e2d::ui::AtlasText* labelCoin = nullptr;
    float fieldWidth = 0;
    float laneHeight = 0;
    float laneEdges[5] = {};
    float laneCentres[4] = {};
    e2d::Rect hitZones[4];
    int struckLane = -1;
    std::vector<int> waveLanes;
    e2d::ArmatureNode* hammer = nullptr;
    e2d::ParticleBatch* burstBatch = nullptr;
    e2d::ParticleBatch* starBatch = nullptr;
};
