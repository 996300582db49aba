#pragma once
// One of find the cat's boxes: the box armature, whether the cat is inside, the slot it stands on
// (or is moving to) and whether the child picked it.

#include <string>

#include "engine/armature/ArmatureNode.h"

enum BOXSTATE { BOXSTATE_CAT = 0, BOXSTATE_EMPTY = 1 };

// The box armature's movements, by index.
enum BOX_ANIMATION {
    BOX_ANIMATION_SHOW_CAT = 0,
    BOX_ANIMATION_SHOW_EMPTY = 1,
    BOX_ANIMATION_OPEN_CAT = 4,
    BOX_ANIMATION_OPEN_EMPTY = 5,
    BOX_ANIMATION_OPEN_PICKED = 6,
};

class Box : public e2d::ArmatureNode {
  public:
    // Null when the armature cache lacks the name.
    static Box* create(const std::string& armatureName, int state);

    virtual int getState() const { return state; }
    virtual void setState(int s) { state = s; }
    virtual int getTarget() const { return target; }
    virtual void setTarget(int t) { target = t; }
    virtual bool getSelected() const { return selected; }
    virtual void setSelected(bool s) { selected = s; }

    // Opens the box as a reveal: the cat inside, or empty; after the delay when it is above 0.
    void playOpenAnimation(float delay);

  private:
    Box() = default;
    int state = BOXSTATE_EMPTY;
    int target = 0;
    bool selected = false;
};
