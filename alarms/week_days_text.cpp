#include "alarms/week_days_text.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace alarms {

namespace {

constexpr std::array<std::string_view, kDaysInWeek> kShortNames{"Mo", "Tu", "We", "Th",
                                                                "Fr", "Sa", "Su"};
constexpr std::array<std::string_view, kDaysInWeek> kTypedNames{"mon", "tue", "wed", "thu",
                                                                "fri", "sat", "sun"};
constexpr std::string_view kWeekdays = "weekdays";
constexpr std::string_view kWeekends = "weekends";
// Shorter runs read better as the days themselves: "Mo,Tu" rather than "Mo-Tu".
constexpr int kShortestRun = 3;

bool IsChosen(WeekDays days, int day) {
    return (days & (1u << day)) != 0;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::optional<int> DayNamed(std::string_view name) {
    const auto* found = std::find(kTypedNames.begin(), kTypedNames.end(), name);
    if (found == kTypedNames.end()) {
        return std::nullopt;
    }
    return static_cast<int>(found - kTypedNames.begin());
}

}  // namespace

std::string ShortDaysText(WeekDays days) {
    std::string text;
    for (int day = 0; day < kDaysInWeek;) {
        if (!IsChosen(days, day)) {
            ++day;
            continue;
        }
        int end = day;
        while (end + 1 < kDaysInWeek && IsChosen(days, end + 1)) {
            ++end;
        }
        if (!text.empty()) {
            text += ",";
        }
        if (end - day + 1 >= kShortestRun) {
            text += std::string(kShortNames[static_cast<std::size_t>(day)]) + "-" +
                    std::string(kShortNames[static_cast<std::size_t>(end)]);
        } else {
            for (int each = day; each <= end; ++each) {
                text += std::string(each == day ? "" : ",") +
                        std::string(kShortNames[static_cast<std::size_t>(each)]);
            }
        }
        day = end + 1;
    }
    return text;
}

std::string RepeatDaysName(WeekDays days) {
    days &= kEveryWeekDay;
    if (days == kMondayToFriday) {
        return std::string(kWeekdays);
    }
    if (days == kSaturdayAndSunday) {
        return std::string(kWeekends);
    }
    std::string text;
    for (int day = 0; day < kDaysInWeek; ++day) {
        if (IsChosen(days, day)) {
            text += std::string(text.empty() ? "" : ",") +
                    std::string(kTypedNames[static_cast<std::size_t>(day)]);
        }
    }
    return text;
}

DayNamesRead ReadDayNames(std::string_view text) {
    DayNamesRead read;
    const std::string lower = Lower(text);
    if (lower == kWeekdays) {
        read.days = kMondayToFriday;
        return read;
    }
    if (lower == kWeekends) {
        read.days = kSaturdayAndSunday;
        return read;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = lower.find(',', start);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        const std::optional<int> day = DayNamed(std::string_view(lower).substr(start, end - start));
        if (!day) {
            read.days = 0;
            read.unknown = std::string(text.substr(start, end - start));
            return read;
        }
        read.days = static_cast<WeekDays>(read.days | (1u << *day));
        if (comma == std::string::npos) {
            return read;
        }
        start = comma + 1;
    }
}

bool LooksLikeDayNames(std::string_view text) {
    const std::string lower = Lower(text);
    return lower == kWeekdays || lower == kWeekends || lower.find(',') != std::string::npos ||
           DayNamed(lower).has_value();
}

}  // namespace alarms
