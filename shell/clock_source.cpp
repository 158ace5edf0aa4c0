#include "shell/clock_source.h"

namespace shell {

std::tm SystemClockSource::Now() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace shell
