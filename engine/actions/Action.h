#pragma once
// Actions change a node over time. The model every action follows:
// - start(target) runs when the action is given to a node (Node::runAction) or, inside a sequence,
//   when the sequence reaches it. It records whatever the action starts from.
// - run(dt) advances the action by dt seconds and returns the part of dt it did not need, so a
//   sequence can hand it on: an action that ends in the middle of a frame lets the next one in the
//   same sequence use the rest of that frame. Interval actions land exactly on their end values.
// - stop() runs once when the action leaves its node: at its end or when stopped early.
// An action may end its own node's life from a callback; the engine keeps both alive until the
// step returns, and a stopped action does nothing more.
// Actions that hold others (sequences, spawns, repeats, eases) own their children, start each one
// when they reach it and stop the running one when they are stopped themselves.

#include "engine/base/Object.h"

namespace e2d {

class Node;

class Action : public Object {
  public:
    // Tolerance for float frame times adding up just short of a duration.
    static constexpr double kTimeEpsilon = 1e-6;

    virtual void start(Node* target);
    virtual double run(double dt) = 0;
    virtual void stop();
    virtual double duration() const { return 0; }  // < 0: never ends on its own
    bool isDone() const { return done_; }
    bool isStopped() const { return stopped_; }
    Node* target() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    // Counts the starts; a holder compares it across a child's callback to notice a restart.
    unsigned startCount() const { return starts_; }

  protected:
    Action() = default;
    void finish() { done_ = true; }
    // For holders, after a child ran: stopped or started again from inside the child's callback,
    // given startCount() from before the child ran.
    bool interrupted(unsigned startsBefore) const { return stopped_ || starts_ != startsBefore; }
    // For holders: the node left the stage or was paused (from a callback); the rest waits.
    bool held() const;

  private:
    Node* target_ = nullptr;
    int tag_ = -1;
    unsigned starts_ = 0;
    bool done_ = false;
    bool stopped_ = false;
};

// An action that spreads over a duration: update(t) gets the progress 0..1.
class IntervalAction : public Action {
  public:
    bool initDuration(float seconds);
    void start(Node* target) override;
    double run(double dt) override;
    double duration() const override { return duration_; }
    double elapsed() const { return elapsed_; }
    virtual void update(float t) {}

  protected:
    IntervalAction() = default;
    // Exact at both ends: lerp(a, b, 0) == a and lerp(a, b, 1) == b.
    static float lerp(float a, float b, float t) { return a * (1.0f - t) + b * t; }

  private:
    double duration_ = 0;
    double elapsed_ = 0;
};

// An action that happens at once when reached.
class InstantAction : public Action {
  public:
    double run(double dt) override;
    virtual void fire() = 0;

  protected:
    InstantAction() = default;
};

}  // namespace e2d
