/*
 * Plays a script against the host frame by frame and saves screenshots on the way. Time is the
 * frame count multiplied by the host's frame time, and two indexes walk through the events and the
 * sorted shots, each moving on once its entry is due. Each round handles what is due, checks for
 * the end and then steps, so entries due exactly at the end still run.
 */
#include "hosts/desktop/HeadlessRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/base/Log.h"
#include "hosts/headless/HeadlessHost.h"

namespace e2d::host {

std::vector<std::string> HeadlessRun::run(HeadlessHost& host, const Script& script,
                                          const std::vector<DesktopOptions::Shot>& shotList, double seconds,
                                          bool realTime) {
    std::vector<std::string> written;
    std::vector<DesktopOptions::Shot> shots = shotList;
    // Stable, so shots with the same time keep the order they were given in.
    std::stable_sort(
        shots.begin(), shots.end(),
        [](const DesktopOptions::Shot& a, const DesktopOptions::Shot& b) { return a.at < b.at; });
    const std::vector<Script::Event>& events = script.events();
    const double dt = host.frameTime();
    // Rounded to the nearest frame: 1 s at 0.3 s a frame is 3 frames. With zero or negative
    // seconds no frame is stepped by the loop, but whatever is due at time 0 still runs.
    const long total = dt > 0 && seconds > 0 ? std::lround(seconds / dt) : 0;
    long frame = 0;
    const auto start = std::chrono::steady_clock::now();
    std::size_t nextEvent = 0, nextShot = 0;
    // The small margin keeps a product that rounds to just under the wanted time from delaying an
    // entry by a whole frame.
    auto due = [&](double at) { return static_cast<double>(frame) * dt + 1e-9 >= at; };
    for (;;) {
        // Events are taken in the script's order; one that is not due yet holds back those after
        // it.
        while (nextEvent < events.size() && due(events[nextEvent].at)) {
            const Script::Event& e = events[nextEvent++];
            log("HeadlessRun: line %d at frame %ld", e.line, frame);
            switch (e.kind) {
                case Script::Event::TapPoint:
                    host.tap(e.from);
                    break;
                case Script::Event::TapName:
                    host.tap(e.name);
                    break;
                case Script::Event::Drag:
                    // A drag takes its own frames; the count below catches up on them.
                    host.drag(e.from, e.to, e.steps);
                    // A drag of 20 steps begun at frame 10 leaves the count at 30, so a shot meant
                    // for frame 15 is taken at 30.
                    frame += e.steps;
                    break;
                case Script::Event::Back:
                    host.pressBack();
                    break;
            }
        }
        while (nextShot < shots.size() && due(shots[nextShot].at)) {
            const DesktopOptions::Shot& s = shots[nextShot++];
            if (host.savePng(s.path)) {
                log("HeadlessRun: screenshot at %.2f s written to %s", static_cast<double>(frame) * dt,
                    s.path.c_str());
                written.push_back(s.path);
            }
        }
        if (frame >= total) break;
        host.step(1);
        ++frame;
        // Each wake-up is reckoned from the start, so small delays do not add up.
        if (realTime)
            std::this_thread::sleep_until(start +
                                          std::chrono::duration<double>(static_cast<double>(frame) * dt));
    }
    for (; nextEvent < events.size(); ++nextEvent)
        log("HeadlessRun: input line %d (at %.3f s) is past the end of the run, not run",
            events[nextEvent].line, events[nextEvent].at);
    for (; nextShot < shots.size(); ++nextShot)
        log("HeadlessRun: the shot at %.3f s (%s) is past the end of the run, not taken", shots[nextShot].at,
            shots[nextShot].path.c_str());
    return written;
}

}  // namespace e2d::host
