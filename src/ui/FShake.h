#pragma once
// Shakes an element around where it stood when the shake started: each step puts it at a random
// offset, uniform in [-strength, +strength) on each axis and scaled by the progress, so the shake
// grows from nothing to full strength; when the shake stops (at its end or early) the element is
// back at its start. A shake started on an element that another shake is moving first stops that
// one, which puts the element back, so overlapping shakes never leave it off its place.

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

class FShake : public e2d::IntervalAction {
  public:
    // Null when the interval cannot be set up.
    static FShake* create(float duration, float strength);
    bool initWithDuration(float duration, float strengthX, float strengthY);

    void start(e2d::Node* target) override;
    void update(float t) override;
    void stop() override;

    e2d::Vec2 startPosition() const { return startPosition_; }

  protected:
    FShake() = default;

  private:
    // Puts the element back and lets the rest of this shake run without moving it.
    void retire();

    e2d::Vec2 startPosition_;
    float strengthX_ = 0;
    float strengthY_ = 0;
    e2d::Node* shaken_ = nullptr;  // the element while this shake moves it
};
