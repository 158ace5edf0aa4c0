#include <gtest/gtest.h>

#include "platform/sleep_watch.h"

namespace {

using platform::SleepWatch;

TEST(SleepWatch, ASleepIsSeenOnceAndReadingNoiseNever) {
    constexpr std::int64_t kSecond = 1'000'000'000;
    struct Reading {
        const char* what;
        std::int64_t sleptNs;
        bool slept;
    };
    const Reading readings[] = {
        {"no sleep", 5 * kSecond, false},
        {"the noise of reading two clocks", 5 * kSecond + 20'000, false},
        {"a night's sleep", 8 * 3600 * kSecond, true},
        {"the tick after it", 8 * 3600 * kSecond, false},
        {"a sleep of a second", 8 * 3600 * kSecond + kSecond, true},
        {"a sleep within the margin", 8 * 3600 * kSecond + kSecond + SleepWatch::kMarginNs, false},
    };
    SleepWatch watch(5 * kSecond);
    for (const Reading& reading : readings) {
        EXPECT_EQ(watch.SleptSince(reading.sleptNs), reading.slept) << reading.what;
    }
}

TEST(SleepWatch, TheTimeSleptNeverRunsBackAndStandsStillWhileAwake) {
    const std::int64_t first = platform::TimeSleptNs();
    const std::int64_t second = platform::TimeSleptNs();
    EXPECT_GE(first, 0);
    EXPECT_GE(second, first - SleepWatch::kMarginNs);
    EXPECT_FALSE(SleepWatch(first).SleptSince(second)) << "awake, no sleep is seen";
}

}  // namespace
