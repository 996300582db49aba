/*
 * Serves the time from one shared State, which either lets the system clock through or holds a
 * frozen second count with a fraction. now() picks the source, both local() overloads turn a
 * second count into calendar fields, and setFixed(), advance() and useSystem() switch or move the
 * state they read.
 */
#include "engine/base/Clock.h"

#include "engine/base/Log.h"

#include <cmath>
#include <ctime>

namespace e2d {

namespace {
struct State {
    bool fixed = false;
    std::int64_t seconds = 0;
    double fraction = 0;  // 0 <= fraction < 1, so half seconds add up
    bool hasOffset = false;
    int offset = 0;
};
State& state() {
    static State s;
    return s;
}

LocalTime fromTm(const std::tm& tm) {
    // tm counts years from 1900, so 124 becomes 2024. The month stays zero-based, as LocalTime
    // expects.
    return {tm.tm_year + 1900, tm.tm_mon, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
}
}  // namespace

std::int64_t WallClock::now() {
    const State& s = state();
    if (s.fixed) return s.seconds;
    return static_cast<std::int64_t>(std::time(nullptr));
}

LocalTime WallClock::local() {
    return local(now());
}

LocalTime WallClock::local(std::int64_t t) {
    const State& s = state();
    std::tm tm{};
    // The offset applies only while the clock is fixed. Added before a UTC conversion it gives
    // local fields: t = 0 with offset 3600 reads 01:00 on 1 January 1970.
    if (s.fixed && s.hasOffset) {
        std::time_t shifted = static_cast<std::time_t>(t + s.offset);
        gmtime_r(&shifted, &tm);
    } else {
        std::time_t tt = static_cast<std::time_t>(t);
        localtime_r(&tt, &tm);
    }
    return fromTm(tm);
}

void WallClock::setFixed(std::int64_t t) {
    State& s = state();
    s.fixed = true;
    s.seconds = t;
    s.fraction = 0;
}

void WallClock::advance(double seconds) {
    if (!std::isfinite(seconds)) {
        log("WallClock: advance by a non-finite amount skipped");
        return;
    }
    State& s = state();
    if (!s.fixed) setFixed(now());
    double total = s.fraction + seconds;
    // floor() rather than truncation keeps the fraction in range for backward moves too: 0.25
    // advanced by -0.5 totals -0.25, so seconds drop by 1 and the fraction becomes 0.75.
    double whole = std::floor(total);
    s.seconds += static_cast<std::int64_t>(whole);
    s.fraction = total - whole;
}

void WallClock::useSystem() {
    State& s = state();
    s.fixed = false;
    s.fraction = 0;
    s.hasOffset = false;
}

bool WallClock::isFixed() {
    return state().fixed;
}

void WallClock::setUtcOffset(int seconds) {
    State& s = state();
    s.hasOffset = true;
    s.offset = seconds;
}

}  // namespace e2d
