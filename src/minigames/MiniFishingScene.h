#pragma once
// Fishing: a rope with a hook swings from a boat; a tap throws the hook along the rope; a fish the
// hook touches is pulled up into the boat and pays tickets, extra seconds or lost seconds. A 120-s
// clock runs from the start (the countdown included); the game ends when it reaches 0.

#include "engine/base/Geometry.h"
#include "minigames/MiniBaseLayer.h"

namespace e2d {
struct Touch;
class NineSlice;
class Sprite;
namespace ui {
class AtlasText;
}
}  // namespace e2d
class Fish;

class MiniFishingScene : public MiniBaseLayer {
  public:
    // gameState of this game (over is kGameStateOver).
    static constexpr int kCountingDown = 0;
    static constexpr int kReady = 1;
    static constexpr int kHookOut = 2;
    static constexpr int kThrowTag = 1000;
    static constexpr int kPullTag = 1001;

    static MiniFishingScene* create();
    bool init() override;
    ~MiniFishingScene() override;

    void restartGame() override;
    void refresh() override;
    void pauseMiniGame() override;
    void resumeMiniGame() override;
    bool onTouchBegan(const e2d::Touch& touch) override;

    // For tests and the desktop window: what the screen holds now.
    int getTimeLeft() const { return timeLeft; }
    int getWaveCount() const { return waveCount; }
    e2d::Vec2 getRopeAnchor() const { return ropeAnchor; }
    e2d::Vec2 getBoatDrop() const { return boatDrop; }
    e2d::NineSlice* getRope() const { return rope; }
    e2d::Sprite* getHook() const { return hook; }
    Fish* hookedFish() const;

  protected:
    void countdownFinished() override;

  private:
    MiniFishingScene();
    void preLoadResource();
    bool createUI();
    void startGame();
    void cunDownTick(float dt);
    void createWaveFish(float dt);
    void addFish();
    void onFishFinishAction(Fish* fish);
    void tick(float dt);
    void catchFish(Fish* fish);
    void pullBack(float seconds, bool withFish);
    void restartRopeSound();
    void onReturnEnd();
    void onCatchEnd();
    void flyTicket(e2d::Vec2 from);
    void flyClock(e2d::Vec2 from, int type, int value);
    void flashHit();
    void onAddCoinCallback();
    void onAddTimeCallback(int seconds);
    void onSubTimeCallback(int seconds);

    e2d::ui::AtlasText* labelTime = nullptr;
    e2d::ui::AtlasText* labelCoin = nullptr;
    int timeLeft = 0;
    e2d::Node* boat = nullptr;
    e2d::NineSlice* rope = nullptr;
    e2d::Sprite* hook = nullptr;
    e2d::Vec2 ropeAnchor;
    e2d::Vec2 boatDrop;
    int waveCount = 0;
    int ropeSoundId = -1;
    float lastFishY = 0;
    float lastFishHalfHeight = 0;
    bool clockStopped = false;
};
