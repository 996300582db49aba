#pragma once
// Timed input for a headless run, one event a line:
//
//   # a comment; blank lines are skipped
//   <seconds> tap <x> <y>                 a tap at a design point
//   <seconds> tap <name>                  a tap on the first node of that name in the running scene
//   <seconds> drag <x1> <y1> <x2> <y2> [steps]   a drag between design points (default 10 steps)
//   <seconds> back                        the back key, pressed and released
//
// Times count from launch. Events run in time order (lines with equal times in file order), each
// once the run has reached the first frame at or after its time. A line that does not parse is
// logged with its number and skipped.

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace e2d::host {

class HeadlessHost;

class Script {
  public:
    struct Event {
        enum Kind { TapPoint, TapName, Drag, Back } kind = TapPoint;
        double at = 0;
        Vec2 from, to;
        std::string name;
        int steps = 10;
        int line = 0;
    };

    static Script parse(const std::string& text);
    // "" and a log line when the file cannot be read.
    static Script load(const std::string& path);

    const std::vector<Event>& events() const { return events_; }
    int skippedLines() const { return skipped_; }

    // Steps the host for `seconds` from now, running each event when its time comes. Events past
    // the end are not run (logged).
    void run(HeadlessHost& host, double seconds) const;

  private:
    std::vector<Event> events_;
    int skipped_ = 0;
};

}  // namespace e2d::host
