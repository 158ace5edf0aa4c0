#include "clock/clock_source.h"

namespace clockapp {

std::tm SystemClockSource::Now() const {
    // time() reads the kernel's coarse clock, which can lag the precise one by a scheduler tick:
    // woken just after a second begins, the clock would sample the second that has ended.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    return local;
}

}  // namespace clockapp
