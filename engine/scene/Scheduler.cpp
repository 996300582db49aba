/*
 * Keeps a list of timers and, once per update, calls the ones whose time has come. Removal only
 * marks a timer dead; the entry itself is erased when no update is running, so the loop in update
 * can walk the list by index while callbacks add and remove timers. Lookups skip dead entries,
 * which frees a key for reuse at once.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"

namespace e2d {

Scheduler::Timer* Scheduler::find(const std::string& key, const void* target) const {
    for (auto& t : timers_)
        if (!t->dead && t->target == target && t->key == key) return t.get();
    return nullptr;
}

namespace {
// The test is written so that NaN fails it too and becomes 0.
float nonNegative(float seconds, const char* what, const std::string& key) {
    if (seconds >= 0) return seconds;
    log("Scheduler: %s %g for \"%s\" counts as 0", what, static_cast<double>(seconds), key.c_str());
    return 0;
}
}  // namespace

void Scheduler::schedule(TimerFn fn, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    interval = nonNegative(interval, "interval", key);
    delay = nonNegative(delay, "delay", key);
    // A pending timer takes only the new interval. The callback, repeat, delay and pause state
    // passed in are dropped, and the time already counted stays.
    if (Timer* t = find(key, target)) {
        t->interval = interval;
        return;
    }
    if (!fn) {
        log("Scheduler: no callback for \"%s\"; ignored", key.c_str());
        return;
    }
    auto t = std::make_shared<Timer>();
    t->key = key;
    t->target = target;
    t->fn = std::move(fn);
    t->interval = interval;
    t->repeat = repeat;
    t->delay = delay;
    t->paused = paused;
    t->madeIn = Engine::instance().frames();
    timers_.push_back(std::move(t));
}

void Scheduler::scheduleFor(Node* owner, TimerFn fn, float interval, unsigned repeat, float delay,
                            const std::string& key) {
    if (!owner || find(key, owner)) return;  // already scheduled: it keeps running as it was
    // schedule adds nothing when the callback is empty. Without the size check the owner would
    // then be written into some other timer, or back() would be called on an empty list.
    std::size_t before = timers_.size();
    schedule(std::move(fn), owner, interval, repeat, delay, false, key);
    if (timers_.size() > before) timers_.back()->owner = owner;
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (Timer* t = find(key, target)) {
        t->dead = true;
    }
    if (!updating_) compact();
}

// Node schedules use their node as target, so this reaches them as well as keyed callbacks.
void Scheduler::unscheduleAllFor(const void* target) {
    for (auto& t : timers_)
        if (t->target == target) t->dead = true;
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return find(key, target) != nullptr;
}

void Scheduler::setPaused(const void* target, bool paused) {
    for (auto& t : timers_)
        if (t->target == target) t->paused = paused;
}

void Scheduler::update(float dt) {
    bool outer = !updating_;
    updating_ = true;
    // Timers added by callbacks land past n and wait for a later update. The list cannot shrink
    // below n, since compact is held back.
    std::size_t n = timers_.size();
    const unsigned long frame = Engine::instance().frames();
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<Timer> t = timers_[i];  // the callback may drop it from the list
        if (t->dead || t->paused) continue;
        if (t->madeIn == frame) continue;  // made earlier in this frame
        if (t->owner && !t->owner->isActive()) continue;
        // Skipped frames add no time, so a held timer goes on from where it stopped.
        t->elapsed += dt;
        t->since += dt;
        // The delay replaces the first interval: with delay 2 and interval 0.5 the calls are due
        // at 2, 2.5 and 3 seconds.
        double wait = !t->delayDone && t->delay > 0 ? t->delay : t->interval;
        if (t->elapsed + Action::kTimeEpsilon < wait) continue;
        t->delayDone = true;
        // Carry what the frame ran past the due time, but never more than one interval.
        double over = t->elapsed - wait;
        // With interval 0.5, an elapsed 0.6 carries 0.1, while 1.2 is 0.7 over and carries 0.
        t->elapsed = t->interval > 0 && over < t->interval ? over : 0;
        float since = static_cast<float>(t->since);
        t->since = 0;
        ++t->fired;
        // Repeat 2 gives three calls: the third makes fired 3, which is above 2.
        bool last = t->repeat != kRepeatForever && t->fired > t->repeat;
        // Marked before the call, so the last callback can schedule its own key again and get a
        // new timer.
        if (last) t->dead = true;
        // Dead timers keep their callable until the update ends, so a callback may unschedule itself.
        Ref<Node> hold(t->owner);
        if (t->fn) t->fn(since);
    }
    // A nested update must not compact, or the outer loop's indexes would shift.
    if (outer) {
        updating_ = false;
        compact();
    }
}

void Scheduler::compact() {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->dead; }),
                  timers_.end());
}

std::vector<Scheduler::TimerInfo> Scheduler::timers() const {
    std::vector<TimerInfo> out;
    for (auto& t : timers_)
        if (!t->dead) out.push_back({t->key, t->target, t->owner, t->interval, t->repeat, t->delay});
    return out;
}

std::size_t Scheduler::count(const std::string& key) const {
    return static_cast<std::size_t>(std::count_if(timers_.begin(), timers_.end(),
                                                  [&](const auto& t) { return !t->dead && t->key == key; }));
}

void Scheduler::clear() {
    for (auto& t : timers_) t->dead = true;
    if (!updating_) compact();
}

}  // namespace e2d
