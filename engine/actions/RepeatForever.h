#pragma once
// Runs an action again and again until stopped. Each pass gets the time the last one did not use;
// a pass that takes no time at all runs once a frame.

#include "engine/actions/Action.h"

namespace e2d {

class RepeatForever : public Action {
  public:
    static RepeatForever* create(Action* action);
    void start(Node* target) override;
    double run(double dt) override;
    void stop() override;
    double duration() const override { return -1; }
    unsigned long passes() const { return passes_; }  // passes finished since the start

  protected:
    RepeatForever() = default;

  private:
    Ref<Action> body_;
    unsigned long passes_ = 0;
    bool bodyStarted_ = false;
};

}  // namespace e2d
