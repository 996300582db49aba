/*
 * Runs its children in order on one time budget: run() gives the current child dt and passes what
 * it returns on to the next. index_ and childStarted_ mark the position and are shared with
 * stop(), which closes just the child that is open. Code in a child may stop or restart the
 * sequence, so run() asks interrupted() before it moves the position on.
 */
#include "engine/actions/Sequence.h"

#include "engine/base/Log.h"

namespace e2d {

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
}

Sequence* Sequence::create(const std::vector<Action*>& actions) {
    auto* s = new Sequence();
    s->children_.reserve(actions.size());
    for (Action* a : actions) {
        if (a)
            s->children_.emplace_back(a);
        else
            log("Sequence::create: a missing action was left out");
    }
    s->autorelease();
    return s;
}

void Sequence::start(Node* target) {
    Action::start(target);
    index_ = 0;
    childStarted_ = false;
    // An empty sequence opens nothing; its first run() finishes and returns dt whole.
    if (!children_.empty()) {
        children_[0]->start(target);
        childStarted_ = true;
    }
}

double Sequence::run(double dt) {
    if (isDone() || isStopped()) return dt;
    const unsigned starts = startCount();
    while (index_ < children_.size()) {
        Action* child = children_[index_].get();
        if (!childStarted_) {
            child->start(target());
            childStarted_ = true;
        }
        dt = child->run(dt);
        // An unfinished child has used up the frame; after an interruption the position may
        // already belong to a new start, so it is left untouched.
        if (interrupted(starts) || !child->isDone()) return 0;
        if (!child->isStopped()) child->stop();
        if (interrupted(starts)) return 0;
        ++index_;
        childStarted_ = false;
        // A hold keeps the next child for a later frame and drops the leftover time. After the
        // last child there is nothing to hold back.
        if (index_ < children_.size() && held()) return 0;
    }
    finish();
    return dt;
}

void Sequence::stop() {
    if (childStarted_ && index_ < children_.size()) {
        // A reference of its own keeps the child alive through its stop().
        Ref<Action> child = children_[index_];
        childStarted_ = false;
        if (!child->isStopped()) child->stop();
    }
    Action::stop();
}

double Sequence::duration() const {
    double total = 0;
    for (auto& c : children_) {
        double d = c->duration();
        // One endless child makes the whole sequence endless.
        if (d < 0) return -1;
        total += d;
    }
    return total;
}

}  // namespace e2d
