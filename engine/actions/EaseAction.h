#pragma once
// Runs an interval action along an easing curve: same duration, eased progress. Subclasses give
// the curve.

#include "engine/actions/Action.h"

namespace e2d {

class EaseAction : public IntervalAction {
  public:
    void start(Node* target) override;
    void update(float t) override;
    void stop() override;
    IntervalAction* inner() const { return inner_.get(); }
    virtual float ease(float t) const = 0;

  protected:
    EaseAction() = default;
    // False (with a log line) when there is nothing to ease.
    bool initWithAction(IntervalAction* inner, const char* kind);

  private:
    Ref<IntervalAction> inner_;
    bool innerStarted_ = false;
};

}  // namespace e2d
