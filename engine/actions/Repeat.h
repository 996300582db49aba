#pragma once
// Runs an action a number of times in a row. Each pass starts again from where the last one left
// the node and gets the time the last one did not use.

#include "engine/actions/Action.h"

namespace e2d {

class Repeat : public Action {
  public:
    static Repeat* create(Action* action, unsigned times);
    void start(Node* target) override;
    double run(double dt) override;
    void stop() override;
    double duration() const override;
    unsigned passes() const { return passes_; }  // passes finished since the start

  protected:
    Repeat() = default;

  private:
    Ref<Action> body_;
    unsigned times_ = 1;
    unsigned passes_ = 0;
    bool bodyStarted_ = false;
};

}  // namespace e2d
