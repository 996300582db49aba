#pragma once
// What plays on a skeleton: numbered tracks, each with a current entry and a queue behind it, moved
// on by update(dt). The rules, stated once:
// - setAnimation replaces the track's entry and clears its queue; the new entry starts at time 0.
// - addAnimation queues behind the last entry of the track; on an empty track it becomes the entry
//   at once and starts after `delay` seconds. A queued entry takes over from the one before it:
//   with a delay above 0, that many seconds after the one before it started; with delay 0, when
//   the one before it ends: a once-only entry at its duration, a looping one at the end of the loop
//   it is playing then. Negative delays count as 0. What the frame runs past the take-over point is
//   already the new entry's time, so a chain keeps exact time on the stepped clock.
// - A once-only entry that has ended stays on the track, holding its last pose, until replaced.
// - Keys fire in the frame whose time crosses them, in time order: the events of the animation (on
//   every loop of a looping entry) and the entry's end (once for a once-only entry, at the end of
//   every loop of a looping one). Keys at time 0 fire in the entry's first update.
// - A listener may set, queue or clear animations and may end the skeleton; the rest of that
//   track's frame is then dropped, other tracks go on.
// - An unknown animation name or a negative track is logged and changes nothing.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/skeleton/SkeletonData.h"

namespace e2d {

class SkeletonTracks {
  public:
    using EventListener =
        std::function<void(int track, const std::string& animation, const std::string& event)>;
    using EndListener = std::function<void(int track, const std::string& animation)>;

    struct Entry {
        std::string animation;
        bool loop = false;
        float delay = 0;       // as queued
        double delayLeft = 0;  // before an entry on an empty track starts
        double time = 0;       // since the entry started
        float duration = 0;
        const SkeletonData::Animation* data = nullptr;
        bool started = false;  // its first update ran
        bool ended = false;    // a once-only entry reached its duration
        unsigned loops = 0;    // loops finished
        // Time inside the animation: within the current loop, or held at the end.
        double animationTime() const;
    };
    struct FiredEvent {
        int track = 0;
        std::string animation;
        SkeletonData::EventInfo event;
        float time = 0;     // in the animation
        unsigned loop = 0;  // the loop it fired in, from 0
    };
    // The most recent fired events kept for observation.
    static constexpr std::size_t kEventHistory = 256;

    explicit SkeletonTracks(SkeletonData* data);
    SkeletonTracks(const SkeletonTracks&) = delete;
    SkeletonTracks& operator=(const SkeletonTracks&) = delete;

    bool setAnimation(int track, const std::string& name, bool loop);
    bool addAnimation(int track, const std::string& name, bool loop, float delay);
    void clearTracks();
    void clearTrack(int track);
    void update(double dt);

    void setEventListener(EventListener fn) { onEvent_ = std::move(fn); }
    void setEndListener(EndListener fn) { onEnd_ = std::move(fn); }

    // Null when the track plays nothing.
    const Entry* current(int track) const;
    const std::deque<Entry>& queue(int track) const;  // empty for an unknown track
    std::vector<int> trackNumbers() const;            // tracks with an entry, ascending
    // Calls f(track, entry) for each track's entry, ascending; f must not change the tracks.
    template <typename F>
    void forEachEntry(F&& f) const {
        for (const auto& [n, t] : tracks_)
            if (t.hasEntry) f(n, t.entry);
    }
    const std::vector<FiredEvent>& firedEvents() const { return fired_; }
    unsigned long firedEventCount() const { return firedCount_; }
    void clearFiredEvents() { fired_.clear(); }
    const SkeletonData& data() const { return *data_; }

  private:
    struct Track {
        bool hasEntry = false;
        Entry entry;
        std::deque<Entry> queue;
        unsigned long serial = 0;  // changes whenever a caller changes the track
    };
    bool makeEntry(int track, const std::string& name, bool loop, float delay, Entry& out, const char* what);
    Track* find(int track);
    void touch(Track& t) { t.serial = ++serial_; }
    void advance(int track, double dt);
    // Fires the keys of the track's entry in (from, to], from the start when it has not started;
    // `leaving`: the entry is left at `to`. False when a listener changed the track.
    bool fireKeys(int track, double from, double to, bool leaving);
    bool fireEvent(int track, const Entry& e, const SkeletonData::EventKey& key, unsigned loop);
    bool fireEnd(int track, const Entry& e);
    double takeOverTime(const Entry& current, const Entry& next) const;

    Ref<SkeletonData> data_;
    std::map<int, Track> tracks_;
    unsigned long serial_ = 0;
    EventListener onEvent_;
    EndListener onEnd_;
    std::vector<FiredEvent> fired_;
    unsigned long firedCount_ = 0;
};

}  // namespace e2d
