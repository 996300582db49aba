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

protected:
    Action() = default;
    void finish() { done_ = true; }
    // A fresh start for actions that repeat.
    void rearm() {
        done_ = false;
        stopped_ = false;
    }

private:
    Node* target_ = nullptr;
    int tag_ = -1;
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
