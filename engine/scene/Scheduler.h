#pragma once
// Timers of the frame loop. One list in registration order holds both kinds:
// - node schedules (Node::schedule): owned by a node, held while the node is not active, dropped by
//   its clean-up or destruction;
// - keyed engine callbacks (schedule with a target and a key): not bound to any scene, so pushes
//   and pops do not hold them. A second registration under the same key and target while one is
//   pending keeps the one timer and takes the new interval.
// Timing: a timer counts from the moment it is scheduled; the first call comes after its delay, or
// after one interval when it has no delay; it fires at most once a frame, with the seconds since
// its last call. What a frame runs past the due time counts towards the next call unless it is a
// whole interval or more, so a long frame gives one late call, not several. A timer made while a
// frame runs (its actions, its timers, its hooks, its scene switch) or between two frames counts
// from the next frame: the engine's one rule for work made during a frame. Negative intervals and delays
// count as zero (logged); an interval of 0 fires every frame.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace e2d {

class Scheduler {
  public:
    static constexpr unsigned kRepeatForever = 0xfffffffeu;

    // Keyed engine callback: repeat is the number of calls after the first (0 = once).
    void schedule(TimerFn fn, const void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllFor(const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void setPaused(const void* target, bool paused);

    void update(float dt);

    struct TimerInfo {
        std::string key;
        const void* target;
        const Node* owner;  // null for keyed engine callbacks
        float interval;
        unsigned repeat;
        float delay;
    };
    std::vector<TimerInfo> timers() const;
    std::size_t count(const std::string& key) const;
    void clear();

    // Node schedules (through Node).
    void scheduleFor(Node* owner, TimerFn fn, float interval, unsigned repeat, float delay,
                     const std::string& key);

  private:
    struct Timer {
        std::string key;
        const void* target = nullptr;
        Node* owner = nullptr;
        TimerFn fn;
        float interval = 0;
        unsigned repeat = 0;
        float delay = 0;
        bool paused = false;
        bool dead = false;
        unsigned long madeIn = 0;  // the engine frame it was made in: it counts from the next one
        double elapsed = 0;        // towards the next call
        double since = 0;          // since the last call
        bool delayDone = false;
        unsigned fired = 0;
    };
    Timer* find(const std::string& key, const void* target) const;
    void compact();

    std::vector<std::shared_ptr<Timer>> timers_;
    bool updating_ = false;
};

}  // namespace e2d
