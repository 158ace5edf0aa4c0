#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "alarms/week_days.h"

// Chosen days of the week as people read and type them: the short text of the alarm list and
// the names of the command line.
namespace alarms {

// A few characters for the alarm list: a run of three or more days as "Mo-Fr", other days
// joined by commas, "Sa,Su" or "Mo,We,Fr"; runs and single days mix, "Mo-We,Fr".
std::string ShortDaysText(WeekDays days);

// The days as --repeat takes them: "weekdays" for Monday to Friday, "weekends" for Saturday
// and Sunday, otherwise the three-letter names in week order joined by commas, "mon,wed".
std::string RepeatDaysName(WeekDays days);

struct DayNamesRead {
    WeekDays days = 0;
    std::string unknown;  // the first name that is no day, when there is one
};

// "weekdays", "weekends" or three-letter day names in any case and order joined by commas. An
// empty name between commas is unknown too.
DayNamesRead ReadDayNames(std::string_view text);

// True when the text is meant as days: one of the words above or a list with a comma, so that a
// fault in it is named as a day.
bool LooksLikeDayNames(std::string_view text);

}  // namespace alarms
