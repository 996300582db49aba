/*
 * Drives the inner action through its update with eased progress, not through its run, so the
 * inner elapsed time does not advance.
 */
#include "engine/actions/EaseAction.h"

#include "engine/base/Log.h"

namespace e2d {

bool EaseAction::initWithAction(IntervalAction* inner, const char* kind) {
    if (!inner) {
        log("%s::create: no action to ease", kind);
        return false;
    }
    inner_ = inner;
    initDuration(static_cast<float>(inner->duration()));
    return true;
}

void EaseAction::start(Node* target) {
    IntervalAction::start(target);
    inner_->start(target);
    innerStarted_ = true;
}

void EaseAction::update(float t) {
    // Both ends stay exact whatever the curve does in between.
    inner_->update(t <= 0 ? 0.0f : t >= 1 ? 1.0f : ease(t));
}

void EaseAction::stop() {
    // The flag lets the inner action be stopped at most once per start, and not if it has stopped
    // already.
    if (innerStarted_) {
        innerStarted_ = false;
        if (!inner_->isStopped()) inner_->stop();
    }
    IntervalAction::stop();
}

}  // namespace e2d
