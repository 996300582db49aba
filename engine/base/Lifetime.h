#pragma once
// Process-wide state that a simulated restart must drop. Services that live "until the process
// ends" register here; the headless host ends a run by calling endProcess(), which runs the
// registered steps newest first and forgets them. On a device the process simply ends.

#include <functional>

namespace e2d {

class Lifetime {
  public:
    static void atProcessEnd(std::function<void()> step);
    static void endProcess();
};

}  // namespace e2d
