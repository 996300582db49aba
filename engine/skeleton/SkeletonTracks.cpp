/*
 * Moves animation tracks through time and reports the event keys and ends that a step passes.
 * update() visits the tracks in ascending order; advance() works out how far the current entry may
 * run, has fireKeys() report what lies in that span, and hands leftover time to the next queued
 * entry. Listeners run in the middle of this and may change the tracks, so replacing an entry
 * stamps its track with a new serial. The firing code compares serials after a listener returns
 * and drops the rest of the track's frame when they differ.
 */
#include "engine/skeleton/SkeletonTracks.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"

namespace e2d {

namespace {

// The same tolerance the actions use for frame times adding up just short of a duration.
constexpr double kEps = Action::kTimeEpsilon;
// Loops a looping entry may finish in one update before the older ones are passed over (a very
// short animation under a very long frame).
constexpr double kMaxLoopsPerUpdate = 1000;

// The span is open at from and closed at to, both shifted by the tolerance, so a key on the border
// of two updates fires in just one. A step ending a hair under 0.5 fires a key at 0.5, and the
// next step, starting there, rejects it.
bool crossed(double key, double from, double to) {
    return key > from + kEps && key <= to + kEps;
}

}  // namespace

// With a duration of 2 and a time of 5, a looping entry is at 1 and a once-only one holds at 2.
double SkeletonTracks::Entry::animationTime() const {
    if (duration <= 0) return 0;
    if (!loop) return std::min(time, static_cast<double>(duration));
    return std::fmod(time, static_cast<double>(duration));
}

SkeletonTracks::SkeletonTracks(SkeletonData* data) : data_(data ? data : SkeletonData::create()) {}

SkeletonTracks::Track* SkeletonTracks::find(int track) {
    auto it = tracks_.find(track);
    return it == tracks_.end() ? nullptr : &it->second;
}

// The checks come before out is written and before the callers touch tracks_, so a refused call
// leaves no empty track behind.
bool SkeletonTracks::makeEntry(int track, const std::string& name, bool loop, float delay, Entry& out,
                               const char* what) {
    if (track < 0) {
        logWarning("Skeleton \"%s\": %s \"%s\" on track %d: no such track", data_->path().c_str(), what,
                   name.c_str(), track);
        return false;
    }
    const SkeletonData::Animation* anim = data_->findAnimation(name);
    if (!anim) {
        logWarning("Skeleton \"%s\": %s: no animation \"%s\"; nothing changed", data_->path().c_str(), what,
                   name.c_str());
        return false;
    }
    out = Entry();
    out.animation = name;
    out.loop = loop;
    out.delay = std::isfinite(delay) && delay > 0 ? delay : 0;
    out.duration = anim->duration;
    out.data = anim;
    return true;
}

bool SkeletonTracks::setAnimation(int track, const std::string& name, bool loop) {
    Entry e;
    if (!makeEntry(track, name, loop, 0, e, "setAnimation")) return false;
    Track& t = tracks_[track];
    t.entry = std::move(e);
    t.hasEntry = true;
    t.queue.clear();
    touch(t);
    return true;
}

bool SkeletonTracks::addAnimation(int track, const std::string& name, bool loop, float delay) {
    Entry e;
    if (!makeEntry(track, name, loop, delay, e, "addAnimation")) return false;
    if (!std::isfinite(delay))
        logWarning("Skeleton \"%s\": addAnimation \"%s\": delay is not a number; 0 taken",
                   data_->path().c_str(), name.c_str());
    Track& t = tracks_[track];
    if (!t.hasEntry) {
        // Only an entry that finds the track empty counts its delay down; for a queued one,
        // takeOverTime() measures the delay from the start of the entry before it.
        e.delayLeft = e.delay;
        t.entry = std::move(e);
        t.hasEntry = true;
        touch(t);
    } else {
        // Queuing behind the entry leaves it as it is: an update in progress may go on.
        t.queue.push_back(std::move(e));
    }
    return true;
}

void SkeletonTracks::clearTracks() {
    tracks_.clear();
    ++serial_;
}

void SkeletonTracks::clearTrack(int track) {
    tracks_.erase(track);
    ++serial_;
}

const SkeletonTracks::Entry* SkeletonTracks::current(int track) const {
    auto it = tracks_.find(track);
    return it == tracks_.end() || !it->second.hasEntry ? nullptr : &it->second.entry;
}

const std::deque<SkeletonTracks::Entry>& SkeletonTracks::queue(int track) const {
    static const std::deque<Entry> none;
    auto it = tracks_.find(track);
    return it == tracks_.end() ? none : it->second.queue;
}

std::vector<int> SkeletonTracks::trackNumbers() const {
    std::vector<int> out;
    for (const auto& [n, t] : tracks_)
        if (t.hasEntry) out.push_back(n);
    return out;
}

void SkeletonTracks::update(double dt) {
    // The negated comparison refuses NaN along with negative steps.
    if (!(dt >= 0) || !std::isfinite(dt)) return;
    // trackNumbers() returns a copy, so listeners may add or erase tracks during the walk;
    // advance() ignores a number that has gone.
    for (int track : trackNumbers()) advance(track, dt);
}

double SkeletonTracks::takeOverTime(const Entry& current, const Entry& next) const {
    double p;
    double d = current.duration;
    if (next.delay > 0) {
        p = next.delay;
    } else if (!current.loop || d <= 0) {
        p = d;
    } else {
        p = (std::floor((current.time + kEps) / d) + 1) * d;  // the end of the loop it is in
    }
    return std::max(p, current.time);
}

void SkeletonTracks::advance(int track, double dt) {
    Track* t = find(track);
    if (!t || !t->hasEntry) return;
    // Each pass either ends the track's frame or hands the rest of it to the next queued entry.
    while (true) {
        Entry& e = t->entry;
        if (e.delayLeft > 0) {
            if (dt + kEps < e.delayLeft) {
                e.delayLeft -= dt;
                return;
            }
            dt = std::max(0.0, dt - e.delayLeft);
            e.delayLeft = 0;
        }
        double from = e.time, to = e.time + dt;
        double until = to;
        bool switching = false;
        if (!t->queue.empty()) {
            double p = takeOverTime(e, t->queue.front());
            if (to + kEps >= p) {
                switching = true;
                until = p;
            }
        }
        if (!fireKeys(track, from, until, switching)) return;
        t = find(track);  // still there: fireKeys said nothing changed it
        // Set only after the keys have fired, so a listener that asks for the time still gets the
        // value from before this step.
        t->entry.time = until;
        t->entry.started = true;
        if (!switching || t->queue.empty()) return;
        // A step from 0.9 to 1.1 with the take-over at 1.0 leaves 0.1 for the next entry, whose
        // keys at 0 fire in the coming pass.
        dt = std::max(0.0, to - until);
        t->entry = std::move(t->queue.front());
        t->queue.pop_front();
    }
}

bool SkeletonTracks::fireKeys(int track, double from, double to, bool leaving) {
    Track* t = find(track);
    const Entry& e = t->entry;
    const SkeletonData::Animation* anim = e.data;
    if (!anim) return true;
    double lo = e.started ? from : -1.0;  // the first update takes keys at time 0
    double d = e.duration;
    if (!e.loop || d <= 0) {
        for (const SkeletonData::EventKey& key : anim->events)
            if (crossed(key.time, lo, to) && !fireEvent(track, t->entry, key, 0)) return false;
        t = find(track);
        if (!t->entry.ended && crossed(d, lo, to)) {
            t->entry.ended = true;
            t->entry.loops = 1;
            if (!fireEnd(track, t->entry)) return false;
        }
        return true;
    }
    // Begins one loop before the one holding lo, as a margin against rounding; crossed() drops
    // what has already fired. With d 1, a step from 1.9 to 3.2 looks at loops 0 to 3 and fires the
    // ends at 2 and 3.
    double first = std::max(0.0, std::floor(std::max(lo, 0.0) / d) - 1);
    double last = std::floor((to + kEps) / d);
    if (last - first > kMaxLoopsPerUpdate) {
        logWarning("Skeleton \"%s\": \"%s\" ran %.0f loops in one update; only the last %.0f fire their keys",
                   data_->path().c_str(), e.animation.c_str(), last - first, kMaxLoopsPerUpdate);
        first = last - kMaxLoopsPerUpdate;
    }
    for (double k = first; k <= last; k += 1) {
        // A loop that would start just as the entry is left never plays: not even its keys at 0.
        if (leaving && k > 0 && k * d >= to - kEps) break;
        for (const SkeletonData::EventKey& key : anim->events)
            if (crossed(k * d + key.time, lo, to) &&
                !fireEvent(track, find(track)->entry, key, static_cast<unsigned>(k)))
                return false;
        if (crossed((k + 1) * d, lo, to)) {
            t = find(track);
            // Set from k rather than counted up, so it stays right when older loops were passed
            // over.
            t->entry.loops = static_cast<unsigned>(k) + 1;
            if (!fireEnd(track, t->entry)) return false;
        }
    }
    return true;
}

// False when the listener erased the track or caused a new serial; the entry behind e may then be
// gone. The event enters the history before the listener runs, and once the history is full the
// oldest record makes room.
bool SkeletonTracks::fireEvent(int track, const Entry& e, const SkeletonData::EventKey& key, unsigned loop) {
    unsigned long serial = find(track)->serial;
    FiredEvent f;
    f.track = track;
    f.animation = e.animation;
    f.event = key.event;
    f.time = key.time;
    f.loop = loop;
    if (fired_.size() >= kEventHistory) fired_.erase(fired_.begin());
    fired_.push_back(f);
    ++firedCount_;
    if (onEvent_) {
        // Copies: the listener may replace itself or the entry whose names it is given.
        EventListener fn = onEvent_;
        fn(track, f.animation, f.event.name);
    }
    Track* t = find(track);
    return t && t->serial == serial;
}

bool SkeletonTracks::fireEnd(int track, const Entry& e) {
    unsigned long serial = find(track)->serial;
    if (onEnd_) {
        EndListener fn = onEnd_;
        std::string animation = e.animation;
        fn(track, animation);
    }
    Track* t = find(track);
    return t && t->serial == serial;
}

}  // namespace e2d
