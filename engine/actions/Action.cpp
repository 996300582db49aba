/*
 * Keeps an action's running state and turns frame time into progress. Starting clears the done and
 * stopped flags, so an action can run again; a done or stopped one hands dt back whole.
 */
#include "engine/actions/Action.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace e2d {

void Action::start(Node* target) {
    target_ = target;
    ++starts_;
    done_ = false;
    stopped_ = false;
}

void Action::stop() {
    stopped_ = true;
}

bool Action::held() const {
    return !target_ || !target_->isActive();
}

bool IntervalAction::initDuration(float seconds) {
    // A negative duration is a zero one: it ends in its first step.
    duration_ = std::max(0.0, static_cast<double>(seconds));
    return true;
}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
}

double IntervalAction::run(double dt) {
    if (isDone() || isStopped()) return dt;
    elapsed_ += std::max(0.0, dt);
    // With duration 1 and 0.9 elapsed, a dt of 0.25 ends here and returns 0.15. A zero duration
    // ends here too, so the division below never meets it.
    if (elapsed_ + kTimeEpsilon >= duration_) {
        double left = std::max(0.0, elapsed_ - duration_);
        elapsed_ = duration_;
        update(1.0f);
        finish();
        return left;
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

double InstantAction::run(double dt) {
    if (isDone() || isStopped()) return dt;
    // Done is set before the callback, so a restart from inside it is not overwritten.
    finish();
    fire();
    return dt;
}

}  // namespace e2d
