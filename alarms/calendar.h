#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "alarms/alarm_record.h"

// The calendar kit of the alarm store: dates are a full year and a day of the year counted
// from 0, months are numbered 0 to 11.
namespace alarms {

// Years are taken wider than a record's year, so that a date counted on past year 65535 (as the
// notice counts a day beyond its year's end) keeps the rules of its true year.
bool IsLeapYear(unsigned year);
std::uint16_t YearLength(unsigned year);
// The days of month (0..11) in year.
std::uint16_t MonthLength(std::size_t month, unsigned year);

struct MonthDay {
    std::uint16_t month = 0;  // 0..11; 12 for a day number past the year's end
    std::uint16_t day = 0;    // 0-based day of the month
};

MonthDay DayToMonthDay(std::uint16_t dayOfYear, std::uint16_t year);

// The day of the year of day (1..31) in month (0..11). The day is not checked against the
// month: 30 February of a common year gives the number of 2 March.
std::uint16_t MonthDayToDay(std::uint16_t day, std::uint16_t month, std::uint16_t year);

// The value of the characters first..last (both included, at most 11) read as a decimal number
// with optional leading blanks and sign; the low 16 bits of it. No digits give 0.
std::uint16_t NumberFromText(std::size_t first, std::size_t last, std::string_view text);

// The decimal text of value, with a "0" in front of a single character: 5 gives "05".
std::string TwoDigitText(int value);

// An hour of the day as the 12-hour dial shows it: 12 for midnight and noon, an hour past noon
// less 12, pm from noon on.
struct DialHour {
    int hour = 0;
    bool pm = false;
};
DialHour ToDialHour(std::uint16_t hour);
// The hour of the day that a dial hour stands for: 12 am is 0, 12 pm is 12, another pm hour is 12
// more.
std::uint16_t FromDialHour(std::uint16_t hour, bool pm);

// "hh:mm am" or "hh:mm pm", as the alarm list, the alarm's own message box and the notice's title
// show an alarm's time.
std::string TwelveHourText(std::uint16_t hour, std::uint16_t minute);

// Moves the record to its next occurrence by rule, counted from the occurrence that fired.
// Once leaves the record as it is: its caller removes it. A rule of chosen days of the week
// moves it to the next chosen day.
void AdvanceAlarm(AlarmRecord& record, std::uint16_t rule);

}  // namespace alarms
