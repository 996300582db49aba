/*
 * Drives one body action through times_ passes, feeding the time a pass leaves over into the next.
 * start() opens the first pass, run() opens the later ones, and bodyStarted_ tells stop() whether
 * a body is open and must be closed. Code in the body may stop or restart this action, so run()
 * asks interrupted() after running the body and again after stopping it.
 */
#include "engine/actions/Repeat.h"

#include "engine/base/Log.h"

namespace e2d {

Repeat* Repeat::create(Action* action, unsigned times) {
    if (!action) {
        log("Repeat::create: no action to repeat");
        return nullptr;
    }
    auto* r = new Repeat();
    r->body_ = action;
    r->times_ = times;
    r->autorelease();
    return r;
}

void Repeat::start(Node* target) {
    Action::start(target);
    passes_ = 0;
    bodyStarted_ = false;
    // With zero times the body is never started, and run() finishes at once and hands back all of
    // dt.
    if (times_ > 0) {
        body_->start(target);
        bodyStarted_ = true;
    }
}

double Repeat::run(double dt) {
    if (isDone() || isStopped()) return dt;
    const unsigned starts = startCount();
    // Every pass finishes something, so a finite repeat ends this loop even for instant bodies.
    while (passes_ < times_) {
        if (!bodyStarted_) {
            body_->start(target());
            bodyStarted_ = true;
        }
        dt = body_->run(dt);
        if (interrupted(starts) || !body_->isDone()) return 0;
        // Cleared first, so a Repeat::stop() reached from body_->stop() leaves the body alone.
        bodyStarted_ = false;
        if (!body_->isStopped()) body_->stop();
        ++passes_;
        if (interrupted(starts)) return 0;
        // Checked only between passes: after the last one the repeat finishes even when held.
        if (passes_ < times_ && held()) return 0;
    }
    finish();
    return dt;
}

void Repeat::stop() {
    if (bodyStarted_) {
        bodyStarted_ = false;
        if (!body_->isStopped()) body_->stop();
    }
    Action::stop();
}

double Repeat::duration() const {
    double d = body_->duration();
    // A negative duration means endless and is passed on; 3 passes of 0.5 give 1.5.
    return d < 0 ? -1 : d * times_;
}

}  // namespace e2d
