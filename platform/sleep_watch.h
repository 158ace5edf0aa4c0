#pragma once

#include <cstdint>

// The monotonic clock, which timers run on, stands still while the machine is suspended; the
// boot-time clock goes on. Their difference grows by exactly the time slept, and by nothing else.
namespace platform {

// The time the machine has slept since it started, in nanoseconds.
std::int64_t TimeSleptNs();

// Whether the machine slept between two readings of TimeSleptNs. Reading the two clocks one after
// the other leaves microseconds of noise; a sleep shorter than the margin makes no difference to
// a clock that ticks each second.
class SleepWatch {
public:
    static constexpr std::int64_t kMarginNs = 100'000'000;

    explicit SleepWatch(std::int64_t sleptNs) : lastNs_(sleptNs) {}
    // Takes the new reading; true when it shows a sleep since the last.
    bool SleptSince(std::int64_t sleptNs) {
        const bool slept = sleptNs - lastNs_ > kMarginNs;
        lastNs_ = sleptNs;
        return slept;
    }

private:
    std::int64_t lastNs_;
};

}  // namespace platform
