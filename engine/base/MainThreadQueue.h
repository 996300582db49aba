#pragma once
// Work handed to the engine's main thread from any other thread (a shell's timer thread calling a
// native, for example). Tasks run at the start of the next frame, in the order they were posted;
// game code never runs on the thread that posted them.

#include <cstddef>
#include <functional>

namespace e2d {

class MainThreadQueue {
  public:
    // Safe from any thread.
    static void post(std::function<void()> task);
    // Runs what was posted before the call (tasks posted meanwhile wait for the next drain). The
    // engine calls this at the start of each frame; main thread only.
    static void drain();
    static std::size_t pending();
    // Process end: what is still queued is dropped without running.
    static void clear();
};

}  // namespace e2d
