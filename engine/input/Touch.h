#pragma once
// Touches and keys as the dispatcher hands them to listeners. Points are in design units with the
// origin at the bottom left of the window.

#include <functional>

#include "engine/base/Geometry.h"
#include "engine/input/Listener.h"

namespace e2d {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previous;
    Vec2 start;
};

// One touch at a time per handler call; a listener that answers true on began claims that touch
// and hears its moves and its end; a swallowing claimer hides the began from listeners after it.
class TouchListener : public Listener {
  public:
    static TouchListener* create();
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
    void setSwallowsTouches(bool on) { swallows_ = on; }
    bool swallowsTouches() const { return swallows_; }

  protected:
    TouchListener() : Listener(Kind::Touch) {}

  private:
    bool swallows_ = false;
};

// The engine's key codes; only the back key matters to the game.
constexpr int kKeyBack = 6;

class KeyEvent {
  public:
    explicit KeyEvent(int code) : code_(code) {}
    int code() const { return code_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

  private:
    int code_;
    bool stopped_ = false;
};

class KeyListener : public Listener {
  public:
    static KeyListener* create();
    std::function<void(KeyEvent&)> onPressed;
    std::function<void(KeyEvent&)> onReleased;

  protected:
    KeyListener() : Listener(Kind::Key) {}
};

}  // namespace e2d
