/*
 * Steps its unfinished children side by side with the same dt and ends when none is left. start()
 * opens them together, run() closes each one as it finishes, and stop() closes those still open.
 * started_ tells stop() whether the children still need closing.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace e2d {

Spawn* Spawn::create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
}

Spawn* Spawn::create(const std::vector<Action*>& actions) {
    auto* s = new Spawn();
    s->children_.reserve(actions.size());
    for (Action* a : actions) {
        if (a)
            s->children_.emplace_back(a);
        else
            log("Spawn::create: a missing action was left out");
    }
    s->autorelease();
    return s;
}

void Spawn::start(Node* target) {
    Action::start(target);
    // Raised before the loop, so stop() already reaches the children while they are being started.
    started_ = true;
    for (auto& c : children_) c->start(target);
}

double Spawn::run(double dt) {
    if (isDone() || isStopped()) return dt;
    const unsigned starts = startCount();
    // What is left once the longest child ended; children that ended in earlier frames use none of dt.
    double left = dt;
    bool allDone = true;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Action* child = children_[i].get();
        if (child->isDone()) continue;
        double childLeft = child->run(dt);
        // The child's code may have stopped or restarted the spawn; going on would step children
        // on behalf of a run that is over.
        if (interrupted(starts)) return 0;
        if (!child->isDone()) {
            allDone = false;
            continue;
        }
        // The child that ran longest leaves the least: with dt 0.1, leftovers of 0.08 and 0.03
        // give 0.03.
        left = std::min(left, childLeft);
        if (!child->isStopped()) child->stop();
        if (interrupted(starts)) return 0;
    }
    if (!allDone) return 0;
    // Each child was closed as it ended, so stop() has none left to visit.
    started_ = false;
    finish();
    return left;
}

void Spawn::stop() {
    if (started_) {
        started_ = false;
        for (auto& c : children_)
            if (!c->isStopped()) c->stop();
    }
    Action::stop();
}

double Spawn::duration() const {
    double longest = 0;
    for (auto& c : children_) {
        double d = c->duration();
        if (d < 0) return -1;
        // Children of 1 and 2.5 last 2.5 together; with no children the result is 0.
        longest = std::max(longest, d);
    }
    return longest;
}

}  // namespace e2d
