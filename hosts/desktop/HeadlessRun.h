#pragma once
// The desktop program without a window: the game on the stepped clock for a while, the script's
// taps, drags and back presses at their times, and PNG screenshots at theirs. At a moment that has
// both, the input goes first and the shot after it (the input's effect shows in later frames).

#include <string>
#include <vector>

#include "hosts/desktop/DesktopOptions.h"
#include "hosts/headless/Script.h"

namespace e2d::host {

class HeadlessHost;

class HeadlessRun {
  public:
    // Runs for `seconds` from now; shots past the end are not taken (logged). The files written,
    // in order. In real time each frame waits for its moment on the wall clock, so a shell that
    // answers from its own threads (a Java timer) answers within the run.
    static std::vector<std::string> run(HeadlessHost& host, const Script& script,
                                        const std::vector<DesktopOptions::Shot>& shots, double seconds,
                                        bool realTime = false);
};

}  // namespace e2d::host
