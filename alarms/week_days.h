#pragma once

#include <cstdint>

#include "alarms/alarm_record.h"

// Alarms that ring on chosen days of the week. The rule is kept in the record's frequency field
// as kWeekDaysRule with the set of days in its low seven bits, Monday the lowest: the high bit
// lies far from every older code (2 to 364 days, 1000 to 1004), so old files keep their meaning
// and a set of days can never be read as one of them.
namespace alarms {

// A set of days of the week: bit 0 Monday ... bit 6 Sunday.
using WeekDays = std::uint8_t;

constexpr std::uint16_t kWeekDaysRule = 0x8000;
constexpr WeekDays kEveryWeekDay = 0x7F;
constexpr WeekDays kMondayToFriday = 0x1F;
constexpr WeekDays kSaturdayAndSunday = 0x60;
constexpr int kDaysInWeek = 7;

// A rule of chosen days: the flag and a non-empty set of days, nothing else.
bool IsWeekDaysRule(std::uint16_t frequency);
std::uint16_t WeekDaysRule(WeekDays days);
WeekDays DaysOfRule(std::uint16_t frequency);

// The day of the week of a date: 0 Monday ... 6 Sunday.
int DayOfWeek(std::uint16_t year, std::uint16_t dayOfYear);

// Moves the record to the first chosen day at or after its date (after it, with strictlyAfter).
void MoveToChosenDay(AlarmRecord& record, WeekDays days, bool strictlyAfter);

}  // namespace alarms
