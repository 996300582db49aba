#pragma once
// One runner of whack-a-mole: an armature of "HitMouseAni" playing its kind's run and hit
// movements, with its kind's tickets, escape penalty and escape picture.

#include <string>

#include "engine/armature/ArmatureNode.h"

enum MOUSE { MOUSE_PLAIN = 0, MOUSE_ZIGZAG = 1, MOUSE_FAST = 2 };
enum MOUSESTATE { MOUSESTATE_RUNNING = 0, MOUSESTATE_HIT = 1 };

class Mouse : public e2d::ArmatureNode {
  public:
    // Null when the armature is not loaded.
    static Mouse* create(const std::string& armatureName, MOUSE kind);

    virtual MOUSE getMouse() const { return kind_; }
    virtual void setMouse(MOUSE kind) { kind_ = kind; }
    virtual MOUSESTATE getState() const { return state_; }
    virtual void setState(MOUSESTATE state) { state_ = state; }

    // Both clear any movement listener.
    void playRunAnimation();
    void playDieAnimation();

    int tickets() const;
    int secondsLost() const;
    const char* escapePicture() const;

  protected:
    Mouse() = default;

  private:
    MOUSE kind_ = MOUSE_PLAIN;
    MOUSESTATE state_ = MOUSESTATE_RUNNING;
};
