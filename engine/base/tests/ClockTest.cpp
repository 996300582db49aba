/*
 * Exercises the process-wide wall clock in its two modes, running with the system time or fixed at
 * a second the test chooses, and its split into local calendar fields. Each test puts the clock
 * into the mode it needs, moves it with advance, then reads now or local. Because that state is
 * static and outlives a test, the fixture hands the clock back to the system after each one.
 */
#include "engine/base/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using e2d::WallClock;

class WallClockTest : public ::testing::Test {
  protected:
    void TearDown() override { WallClock::useSystem(); }
};

// 2024-02-29 23:59:30 UTC, a Thursday.
constexpr std::int64_t kLeapNight = 1709251170;

TEST_F(WallClockTest, SystemClockFollowsTime) {
    WallClock::useSystem();
    EXPECT_FALSE(WallClock::isFixed());
    std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    // The system is read first, so the clock cannot be behind it; two seconds of slack cover a
    // slow run.
    std::int64_t now = WallClock::now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, before + 2);
}

TEST_F(WallClockTest, FixedClockAdvancesWithFractionsAddingUp) {
    WallClock::setFixed(1000);
    EXPECT_TRUE(WallClock::isFixed());
    EXPECT_EQ(WallClock::now(), 1000);
    WallClock::advance(0.4);
    EXPECT_EQ(WallClock::now(), 1000);
    WallClock::advance(0.4);
    EXPECT_EQ(WallClock::now(), 1000);
    // The hidden time is now 1001.2, and now() reports its whole seconds.
    WallClock::advance(0.4);
    EXPECT_EQ(WallClock::now(), 1001) << "three 0.4 s steps pass one whole second";
    WallClock::advance(600);
    EXPECT_EQ(WallClock::now(), 1601);
    // From 1601.2 this goes back to 1599.7, which reads as 1599.
    WallClock::advance(-1.5);
    EXPECT_EQ(WallClock::now(), 1599);
    WallClock::setFixed(50);
    // Had the old 0.7 survived setFixed, the sum would be 51.4 and read as 51.
    WallClock::advance(0.7);
    EXPECT_EQ(WallClock::now(), 50) << "setFixed drops the old fraction";
}

TEST_F(WallClockTest, AdvancingARunningClockFreezesItFirst) {
    WallClock::useSystem();
    std::int64_t start = WallClock::now();
    WallClock::advance(600);
    EXPECT_TRUE(WallClock::isFixed());
    // The frozen start may be a little later than the reading above, hence a range instead of one
    // value.
    EXPECT_GE(WallClock::now(), start + 600);
    EXPECT_LE(WallClock::now(), start + 602);
}

TEST_F(WallClockTest, LocalTimeWithAnOffset) {
    struct Case {
        const char* what;
        int offset;
        std::int64_t t;
        e2d::LocalTime want;
    };
    // Months count from 0 and weekdays from Sunday as 0, so {2024, 1, 29, ..., 4} is Thursday 29
    // February.
    const Case cases[] = {
        {"UTC, leap day", 0, kLeapNight, {2024, 1, 29, 23, 59, 30, 4}},
        {"UTC+1 crosses into March", 3600, kLeapNight, {2024, 2, 1, 0, 59, 30, 5}},
        {"UTC-8 same day", -8 * 3600, kLeapNight, {2024, 1, 29, 15, 59, 30, 4}},
        {"new year's eve midnight", 0, 1704067200 - 1, {2023, 11, 31, 23, 59, 59, 0}},
    };
    for (const Case& c : cases) {
        WallClock::setFixed(c.t);
        WallClock::setUtcOffset(c.offset);
        e2d::LocalTime l = WallClock::local();
        EXPECT_EQ(l.year, c.want.year) << c.what;
        EXPECT_EQ(l.month, c.want.month) << c.what;
        EXPECT_EQ(l.day, c.want.day) << c.what;
        EXPECT_EQ(l.hour, c.want.hour) << c.what;
        EXPECT_EQ(l.minute, c.want.minute) << c.what;
        EXPECT_EQ(l.second, c.want.second) << c.what;
        EXPECT_EQ(l.weekday, c.want.weekday) << c.what;
    }
}

TEST_F(WallClockTest, WithoutAnOffsetTheMachineZoneApplies) {
    WallClock::setFixed(kLeapNight);
    std::time_t t = static_cast<std::time_t>(kLeapNight);
    std::tm tm{};
    // The expected fields come from the C library, so the test holds in whatever zone the machine
    // runs.
    localtime_r(&t, &tm);
    e2d::LocalTime l = WallClock::local();
    EXPECT_EQ(l.hour, tm.tm_hour);
    EXPECT_EQ(l.day, tm.tm_mday);
    EXPECT_EQ(l.month, tm.tm_mon);
}

}  // namespace
