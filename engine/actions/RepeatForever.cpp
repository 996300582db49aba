/*
 * Loops its body with no pass limit, so nothing here calls finish() and the loop goes on until
 * stopped. Within one frame, run() keeps opening passes on the leftover time until the body is
 * still busy, the action is interrupted or held, or a pass has used almost no time.
 */
#include "engine/actions/RepeatForever.h"

#include "engine/base/Log.h"

namespace e2d {

RepeatForever* RepeatForever::create(Action* action) {
    if (!action) {
        log("RepeatForever::create: no action to repeat");
        return nullptr;
    }
    auto* r = new RepeatForever();
    r->body_ = action;
    r->autorelease();
    return r;
}

void RepeatForever::start(Node* target) {
    Action::start(target);
    passes_ = 0;
    body_->start(target);
    bodyStarted_ = true;
}

double RepeatForever::run(double dt) {
    if (isDone() || isStopped()) return dt;
    const unsigned starts = startCount();
    for (;;) {
        if (!bodyStarted_) {
            body_->start(target());
            bodyStarted_ = true;
        }
        // Kept apart from dt so the time this pass used can be measured below. With dt 0.25 and a
        // body of 0.1, two passes end and a third begins on about 0.05.
        double left = body_->run(dt);
        if (interrupted(starts) || !body_->isDone()) return 0;
        // Stays false through the returns below, so the next frame starts the body afresh.
        bodyStarted_ = false;
        if (!body_->isStopped()) body_->stop();
        ++passes_;
        if (interrupted(starts) || held()) return 0;
        // A pass that used (next to) none of the frame would spin here for ever.
        if (dt - left <= kTimeEpsilon) return 0;
        dt = left;
    }
}

void RepeatForever::stop() {
    if (bodyStarted_) {
        bodyStarted_ = false;
        if (!body_->isStopped()) body_->stop();
    }
    Action::stop();
}

}  // namespace e2d
