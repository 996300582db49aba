#pragma once
// The engine: the frame loop, the scene stack and the per-frame services.
//
// One frame (step):
//   1. actions of active nodes advance by dt;
//   2. timers (node schedules and keyed engine callbacks) advance, in registration order;
//   3. frame hooks run (the audio stand-in, drawing, saved pictures), in the order added;
//   4. scene switches requested so far take effect: the old scene exits (and, when it left the
//      stack, is cleaned up and, unless something else holds it, destroyed) before the new one
//      enters; runningScene() is the old scene during its exit and clean-up and the new one from
//      then on: during the old one's destruction, the new one's entry, and whenever a still-held
//      old scene dies later; a switch requested during that exit or entry waits for the next frame;
//   5. the autorelease pool drains.
// Input arrives between frames. While the loop is stopped (the app is in the background) no frame
// runs. The stack keeps one reference to each scene on it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/View.h"

namespace e2d {

class Engine {
  public:
    static Engine& instance();

    // View and sizes.
    View* view() const { return view_.get(); }
    void setView(View* view);
    void setDeviceFrameSize(Size pixels) { deviceFrame_ = pixels; }
    Size deviceFrameSize() const { return deviceFrame_; }
    // The design size once the view has one, the screen size in pixels before.
    Size winSize() const;

    // Scene stack. Requests take effect at the end of the current (or next) frame.
    void runFirst(Scene* scene);
    void replaceScene(Scene* scene);  // replaces the top of the stack, no transition
    void pushScene(Scene* scene);     // the current scene stays below, paused
    void popScene();                  // the scene below runs again
    Scene* runningScene() const { return running_.get(); }
    std::size_t sceneCount() const { return stack_.size(); }
    // The stack as requested so far, bottom first (the last one runs once the switch is applied).
    std::vector<Scene*> scenes() const;
    bool hasPendingSwitch() const { return pending_; }
    void applyPendingSwitch();

    // Frame loop.
    void setStatsShown(bool on) { stats_ = on; }
    bool statsShown() const { return stats_; }
    void setFrameInterval(double seconds) { interval_ = seconds; }
    double frameInterval() const { return interval_; }
    void stopLoop() { looping_ = false; }
    void startLoop() { looping_ = true; }
    bool isLoopRunning() const { return looping_; }
    void step(float dt);
    unsigned long frames() const { return frames_; }
    double time() const { return time_; }
    void addFrameHook(const std::string& name, std::function<void(float)> hook);
    void removeFrameHook(const std::string& name);

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actions() { return actions_; }
    EventDispatcher& dispatcher() { return dispatcher_; }

    // Ends the run: scenes, timers, actions and listeners go; the next run starts clean.
    void reset();

  private:
    Engine() = default;
    bool stacked(const Scene* scene) const;

    Ref<View> view_;
    Size deviceFrame_{960, 640};
    std::vector<Ref<Scene>> stack_;
    Ref<Scene> running_;
    bool pending_ = false;
    bool stats_ = false;
    double interval_ = 1.0 / 60;
    bool looping_ = true;
    unsigned long frames_ = 0;
    double time_ = 0;
    struct Hook {
        std::string name;
        std::function<void(float)> fn;
        bool removed = false;
    };
    // Shared so a hook that removes or replaces itself keeps running to its end; the pass walks a
    // snapshot kept between frames, so a frame allocates nothing for its hooks.
    std::vector<std::shared_ptr<Hook>> hooks_;
    std::vector<std::shared_ptr<Hook>> hookPass_;
    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher dispatcher_;
};

}  // namespace e2d
