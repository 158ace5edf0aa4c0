#include "platform/sleep_watch.h"

#include <ctime>

namespace platform {

namespace {

std::int64_t Ns(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

std::int64_t TimeSleptNs() {
    timespec monotonic{};
    timespec boot{};
    ::clock_gettime(CLOCK_MONOTONIC, &monotonic);
    ::clock_gettime(CLOCK_BOOTTIME, &boot);
    return Ns(boot) - Ns(monotonic);
}

}  // namespace platform
