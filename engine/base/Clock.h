#pragma once
// The wall clock (seconds since the epoch and the local date and time) that the game's reward timers
// read. Tests and the headless host freeze and move it apart from frame time.

#include <cstdint>

namespace e2d {

struct LocalTime {
    int year;
    int month;  // 0..11
    int day;    // 1..31
    int hour;
    int minute;
    int second;
    int weekday;  // 0 Sunday
};

class WallClock {
  public:
    // Whole seconds since the epoch (what time() gives).
    static std::int64_t now();
    // now() in the local zone.
    static LocalTime local();
    static LocalTime local(std::int64_t t);
    // Freezes the clock at t (tests, headless host).
    static void setFixed(std::int64_t t);
    // Moves a fixed clock; fractions accumulate. A running clock is first frozen at its present time.
    static void advance(double seconds);
    // Back to the real clock and the machine's zone.
    static void useSystem();
    static bool isFixed();
    // The local zone used by local() while the clock is fixed (default: the machine's zone at that time).
    static void setUtcOffset(int seconds);
};

}  // namespace e2d
