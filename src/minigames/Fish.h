#pragma once
// One fish of the fishing game: its kind's picture, which kind it is, which way it swims and
// whether it has crossed the window (then the game takes it away).

#include "engine/sprites/Sprite.h"
#include "minigames/FishLevelData.h"

class Fish : public e2d::Sprite {
  public:
    // Null when the fishing atlas lacks the kind's frame.
    static Fish* create(int fishId);

    virtual int getFishID() const { return fishID; }
    virtual void setFishID(int id) { fishID = id; }
    virtual int getDirection() const { return direction; }
    virtual void setDirection(int d) { direction = d; }
    virtual bool getIsFinishMove() const { return isFinishMove; }
    virtual void setIsFinishMove(bool done) { isFinishMove = done; }

  private:
    Fish() = default;
    int fishID = FISH_ID_0;
    int direction = FISH_DIRECTION_LEFT;
    bool isFinishMove = false;
};
