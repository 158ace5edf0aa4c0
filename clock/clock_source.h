#pragma once

#include <ctime>

// Where the clock learns what time it is. Logic takes the time from a source so that tests can
// put the clock at any moment and move it.
namespace clockapp {

class ClockSource {
public:
    virtual ~ClockSource() = default;
    // The local time now, broken down as localtime gives it (tm_sec, tm_yday, tm_wday filled in).
    virtual std::tm Now() const = 0;
};

// The system's clock in the user's time zone.
class SystemClockSource final : public ClockSource {
public:
    std::tm Now() const override;
};

}  // namespace clockapp
