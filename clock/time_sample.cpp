#include "clock/time_sample.h"

#include <locale.h>
#include <time.h>

#include <cctype>
#include <cstddef>

#include "clock/clock_state.h"

namespace clockapp {

namespace {

constexpr std::size_t kTitleBufferSize = 11;
constexpr char kDateTitleFormat[] = "%a %b %d";
constexpr char kTimeTitleFormat[] = " %I:%M %p ";
constexpr std::size_t kDesignatorFirst = 7;
constexpr std::size_t kDesignatorLast = 8;
constexpr double kMinutesPerHour = 60.0;

// The titles use the standard English names, so they are formatted in the C locale rather than
// the user's.
locale_t EnglishNames() {
    static const locale_t names = newlocale(LC_ALL_MASK, "C", nullptr);
    return names;
}

template <std::size_t N>
std::size_t Format(std::array<char, N>& buffer, const char* format, const std::tm& now) {
    const std::size_t length =
        strftime_l(buffer.data(), buffer.size(), format, &now, EnglishNames());
    if (length == 0) {
        buffer[0] = '\0';
    }
    return length;
}

std::string DateTitle(const std::tm& now) {
    std::array<char, kTitleBufferSize> text{};
    return std::string(text.data(), Format(text, kDateTitleFormat, now));
}

std::string TimeTitle(const std::tm& now) {
    std::array<char, kTitleBufferSize> text{};
    std::string title(text.data(), Format(text, kTimeTitleFormat, now));
    for (std::size_t i = kDesignatorFirst; i <= kDesignatorLast && i < title.size(); ++i) {
        title[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(title[i])));
    }
    return title;
}

}  // namespace

SampleResult SampleTime(ClockState& state, const std::tm& now) {
    TimeSample& sample = state.Sample;
    SampleResult result;

    sample.prevSecond = sample.second;
    sample.prevHours = sample.hours;
    sample.prevMinute = sample.minute;

    sample.second = static_cast<float>(now.tm_sec);
    sample.minute = static_cast<float>(now.tm_min);
    sample.hours = static_cast<float>(now.tm_hour + sample.minute / kMinutesPerHour);
    Format(sample.minuteText, "%M", now);
    Format(sample.hourText, "%I", now);

    // The year counts as well as the day number: the same day of another year is another date,
    // with its own weekday and its own alarms.
    const bool newDate = now.tm_yday != sample.dayOfYear || now.tm_year + 1900 != sample.year;
    if (newDate || state.TitleRefresh || !sample.dateTaken) {
        if (!state.ShowTimeTitle) {
            result.title = DateTitle(now);
        }
        sample.dayOfYear = static_cast<std::uint16_t>(now.tm_yday);
        Format(sample.dayText, "%d", now);
        sample.month = static_cast<std::int16_t>(now.tm_mon);
        sample.year = static_cast<std::uint16_t>(now.tm_year + 1900);
        sample.dateTaken = true;
    }

    const bool newMinute = sample.prevMinute != sample.minute;
    result.minuteTick = newMinute && state.AlarmHandOff.DispatcherCount != 0;

    if (state.ShowTimeTitle && (newMinute || state.TitleRefresh)) {
        result.title = TimeTitle(now);
    }
    state.TitleRefresh = false;

    if (result.title) {
        state.Title = *result.title;
    }
    return result;
}

}  // namespace clockapp
