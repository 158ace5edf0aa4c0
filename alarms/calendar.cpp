/*
 * Date arithmetic for alarm records, whose dates are a year plus a 0-based day of the year, with
 * month tables copied per year and February set to 29 in leap years. Day-of-year and month/day
 * conversions, 12-hour clock text and short number parsing serve the dialogs, while AdvanceAlarm
 * moves a fired record forward by its rule and carries days past a year's end into later years
 * through AddDays.
 */
#include "alarms/calendar.h"

#include <array>
#include <cctype>
#include <cstdlib>

#include "alarms/week_days.h"

namespace alarms {

namespace {

// Common-year lengths; MonthLengthsOf copies and patches them, while the Monthly rule reads them
// directly.
constexpr std::array<std::uint16_t, 12> kMonthLengths{31, 28, 31, 30, 31, 30,
                                                      31, 31, 30, 31, 30, 31};
constexpr std::size_t kFebruary = 1;
constexpr std::size_t kMaxNumberChars = 11;
constexpr std::uint16_t kCommonYearLength = 365;
constexpr std::uint16_t kLeapYearLength = 366;
constexpr std::uint16_t kNoon = 12;

std::array<std::uint16_t, 12> MonthLengthsOf(unsigned year) {
    auto lengths = kMonthLengths;
    if (IsLeapYear(year)) {
        lengths[kFebruary] = 29;
    }
    return lengths;
}

// Adds days to the record's date, carrying whole years into the year.
void AddDays(AlarmRecord& record, unsigned days) {
    // Sums first, then takes off whole years while the day reaches the current year's length,
    // measuring each year afresh: day 364 of 2023 plus 1 is 365, which equals 365, so the record
    // becomes day 0 of 2024.
    unsigned day = record.dayOfYear + days;
    while (day >= YearLength(record.year)) {
        day -= YearLength(record.year);
        ++record.year;
    }
    record.dayOfYear = static_cast<std::uint16_t>(day);
}

}  // namespace

bool IsLeapYear(unsigned year) {
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::uint16_t YearLength(unsigned year) {
    return IsLeapYear(year) ? kLeapYearLength : kCommonYearLength;
}

std::uint16_t MonthLength(std::size_t month, unsigned year) {
    return MonthLengthsOf(year)[month];
}

MonthDay DayToMonthDay(std::uint16_t dayOfYear, std::uint16_t year) {
    auto lengths = MonthLengthsOf(year);
    MonthDay result{0, dayOfYear};
    // Takes off months while the remaining day fills the month: day 59 is day 0 of March (month 2)
    // in a common year but day 28 of February in a leap year.
    while (result.month < lengths.size() && lengths[result.month] <= result.day) {
        result.day = static_cast<std::uint16_t>(result.day - lengths[result.month]);
        ++result.month;
    }
    return result;
}

std::uint16_t MonthDayToDay(std::uint16_t day, std::uint16_t month, std::uint16_t year) {
    auto lengths = MonthLengthsOf(year);
    unsigned total = 0;
    for (std::size_t m = 0; m < month && m < lengths.size(); ++m) {
        total += lengths[m];
    }
    // The day is 1-based, hence the minus 1: 1 March of a common year is 31 + 28 + 1 - 1 = 59.
    return static_cast<std::uint16_t>(total + day - 1);
}

std::uint16_t NumberFromText(std::size_t first, std::size_t last, std::string_view text) {
    std::string scratch;
    for (std::size_t i = first; i <= last && i < text.size() && scratch.size() < kMaxNumberChars;
         ++i) {
        if (text[i] == '\0') {
            break;
        }
        scratch += text[i];
    }
    long value = std::atol(scratch.c_str());
    // Only the low 16 bits survive: 70000 gives 4464, and -1 gives 65535.
    return static_cast<std::uint16_t>(static_cast<unsigned long>(value) & 0xFFFF);
}

std::string TwoDigitText(int value) {
    std::string text = std::to_string(value);
    return text.size() == 1 ? "0" + text : text;
}

DialHour ToDialHour(std::uint16_t hour) {
    // pm is decided from the 24-hour value before it is folded: 0 becomes 12 am, 12 stays 12 pm,
    // 13 becomes 1 pm.
    DialHour dial{hour, hour >= kNoon};
    if (hour > kNoon) {
        dial.hour = hour - kNoon;
    } else if (hour == 0) {
        dial.hour = kNoon;
    }
    return dial;
}

std::uint16_t FromDialHour(std::uint16_t hour, bool pm) {
    if (pm && hour != kNoon) {
        return static_cast<std::uint16_t>(hour + kNoon);
    }
    if (!pm && hour == kNoon) {
        return 0;
    }
    return hour;
}

std::string TwelveHourText(std::uint16_t hour, std::uint16_t minute) {
    const DialHour dial = ToDialHour(hour);
    return TwoDigitText(dial.hour) + ":" + TwoDigitText(minute) + (dial.pm ? " pm" : " am");
}

void AdvanceAlarm(AlarmRecord& record, std::uint16_t rule) {
    // A damaged record can carry a day past its year's end; carrying it into the following
    // year first keeps every rule moving the alarm forward.
    AddDays(record, 0);
    if (IsWeekDaysRule(rule)) {
        MoveToChosenDay(record, DaysOfRule(rule), true);
        return;
    }
    switch (rule) {
        case Once:
            return;
        case Daily:
            AddDays(record, 1);
            return;
        case Weekly:
            AddDays(record, 7);
            return;
        case Monthly: {
            // February counts 28 days in this step, also in a leap year.
            MonthDay date = DayToMonthDay(record.dayOfYear, record.year);
            // Uses the common-year length of the current month: from 31 January (day 30) this adds
            // 31 and lands on day 61.
            AddDays(record, kMonthLengths[date.month]);
            return;
        }
        case Annually:
            ++record.year;
            // The last day of a leap year becomes the last day of the common year after it.
            if (record.dayOfYear >= YearLength(record.year)) {
                record.dayOfYear = static_cast<std::uint16_t>(YearLength(record.year) - 1);
            }
            return;
        default:
            // Any other rule value is taken as a count of days to add.
            AddDays(record, rule);
            return;
    }
}

}  // namespace alarms
