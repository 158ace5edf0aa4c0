#include "alarms/week_days.h"

#include "alarms/calendar.h"

namespace alarms {

namespace {

constexpr std::uint16_t kDaysMask = kEveryWeekDay;

bool IsChosen(WeekDays days, int dayOfWeek) {
    return (days & (1u << dayOfWeek)) != 0;
}

}  // namespace

bool IsWeekDaysRule(std::uint16_t frequency) {
    return (frequency & ~kDaysMask) == kWeekDaysRule && (frequency & kDaysMask) != 0;
}

std::uint16_t WeekDaysRule(WeekDays days) {
    return static_cast<std::uint16_t>(kWeekDaysRule | (days & kDaysMask));
}

WeekDays DaysOfRule(std::uint16_t frequency) {
    return static_cast<WeekDays>(frequency & kDaysMask);
}

int DayOfWeek(std::uint16_t year, std::uint16_t dayOfYear) {
    // Days since Monday, 1 January of year 1 in the Gregorian calendar, counted wide enough for
    // any record's year.
    const long long before = year == 0 ? 0 : year - 1LL;
    const long long days = before * 365 + before / 4 - before / 100 + before / 400 + dayOfYear;
    return static_cast<int>(days % kDaysInWeek);
}

void MoveToChosenDay(AlarmRecord& record, WeekDays days, bool strictlyAfter) {
    days &= kDaysMask;
    if (days == 0) {
        return;
    }
    const int today = DayOfWeek(record.year, record.dayOfYear);
    unsigned ahead = strictlyAfter ? 1 : 0;
    while (!IsChosen(days, (today + static_cast<int>(ahead)) % kDaysInWeek)) {
        ++ahead;
    }
    unsigned day = record.dayOfYear + ahead;
    while (day >= YearLength(record.year)) {
        day -= YearLength(record.year);
        ++record.year;
    }
    record.dayOfYear = static_cast<std::uint16_t>(day);
}

}  // namespace alarms
