#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace clockapp {

struct ClockState;

// Two-digit texts with their terminator, as strftime leaves them ("07").
using TwoDigitText = std::array<char, 3>;

// The clock's sampled local time. The reals feed the hands and the hourly chime; the date and the
// texts feed the due test and the defaults of a new alarm.
struct TimeSample {
    float second = 0.0f;
    float minute = 0.0f;
    float hours = 0.0f;  // hour plus minute / 60: the hour hand moves every minute
    float prevSecond = 0.0f;
    float prevMinute = 0.0f;
    float prevHours = 0.0f;
    std::uint16_t year = 0;
    std::int16_t month = 0;  // 0 = January
    std::uint16_t dayOfYear = 0;
    TwoDigitText dayText{};
    TwoDigitText hourText{};  // on the 12-hour clock, 01 to 12
    TwoDigitText minuteText{};
    // The first sample always takes the date, even on 1 January whose day number is the zero
    // the sample starts with.
    bool dateTaken = false;
};

// What a sample asks of the window.
struct SampleResult {
    std::optional<std::string> title;  // the new icon title, when it is rewritten
    bool minuteTick = false;           // post AM_MINUTE_TICK to the running notices
};

inline constexpr char kCreationTitle[] = "Tockwise";

// Takes the local time into state's sample. The date is taken again on a new day or when
// TitleRefresh asks for it; the title follows the mode of ShowTimeTitle (date "Sat Mar 07",
// time " 09:05 am "), in English whatever the user's locale. TitleRefresh is cleared.
SampleResult SampleTime(ClockState& state, const std::tm& now);

}  // namespace clockapp
