#include <gtest/gtest.h>

#include <ctime>

#include "clock/clock_source.h"

namespace {

timespec PreciseNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// The second ticker wakes the clock a few milliseconds after each second begins. What the clock
// then reads must already be the new second, or the hands stand still for a second and jump two.
TEST(SystemClockSource, ReadsTheNewSecondAsSoonAsItHasBegun) {
    const clockapp::SystemClockSource source;
    constexpr int kSecondsWatched = 4;
    for (int watched = 0; watched < kSecondsWatched; ++watched) {
        const std::time_t second = PreciseNow().tv_sec;
        timespec begun = PreciseNow();
        while (begun.tv_sec == second) {
            begun = PreciseNow();
        }
        std::tm read = source.Now();
        const std::time_t readSecond = std::mktime(&read);
        SCOPED_TRACE(testing::Message() << "second begun " << begun.tv_nsec << " ns before");
        EXPECT_GE(readSecond, begun.tv_sec);
    }
}

}  // namespace
