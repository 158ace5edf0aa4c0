/*
 * These tests check the calendar arithmetic behind alarms. They cover leap years, month lengths,
 * conversion between a zero-based day of the year and a zero-based month and day, the twelve-hour
 * dial, and reading numbers from slices of a list line. They also cover how `AdvanceAlarm` and
 * `MoveToChosenDay` move an alarm to its next day under each frequency code. `DayToMonthDay` gives
 * a zero-based day, while `MonthDayToDay` takes a one-based one, and the round-trip test bridges
 * the two by adding 1. Week-day rules are bit masks of chosen days packed into the frequency by
 * `WeekDaysRule`.
 */
#include <gtest/gtest.h>

#include "alarms/calendar.h"
#include "alarms/week_days.h"

namespace {

using namespace alarms;

// Years divisible by 4 are leap years, except centuries not divisible by 400: 1900 and 2100 are
// common, 2000 and 2400 are leap.
TEST(Calendar, LeapYears) {
    for (int year : {1996, 2000, 2024, 2400}) {
        EXPECT_TRUE(IsLeapYear(static_cast<std::uint16_t>(year))) << year;
    }
    for (int year : {1900, 1995, 2100, 2026}) {
        EXPECT_FALSE(IsLeapYear(static_cast<std::uint16_t>(year))) << year;
    }
}

// Months are zero-based. Because the year is unsigned rather than 16-bit, 65700 keeps its own
// value: it is a century not divisible by 400, so February has 28 days.
TEST(Calendar, MonthLengths) {
    struct Case {
        const char* name;
        std::size_t month;
        unsigned year;
        std::uint16_t length;
    };
    const Case cases[] = {
        {"January", 0, 1995, 31},
        {"February, common year", 1, 1995, 28},
        {"February, leap year", 1, 1996, 29},
        {"February, 1900", 1, 1900, 28},
        {"April", 3, 2000, 30},
        {"December", 11, 2000, 31},
        {"February of a year past 65535 keeps its own rule (65700 is common)", 1, 65700, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MonthLength(c.month, c.year), c.length);
    }
}

// Hour 0 shows as 12 am and hour 12 as 12 pm; 13 becomes 1 pm. `FromDialHour` turns each dial hour
// back into the 24-hour value, and the text pads the hour to two digits.
TEST(Calendar, TwelveHourDial) {
    struct Case {
        const char* name;
        std::uint16_t hour;
        std::uint16_t minute;
        int dialHour;
        bool pm;
        const char* text;
    };
    const Case cases[] = {
        {"midnight -> 12 am", 0, 5, 12, false, "12:05 am"},
        {"morning", 7, 30, 7, false, "07:30 am"},
        {"noon -> 12 pm", 12, 0, 12, true, "12:00 pm"},
        {"afternoon", 13, 9, 1, true, "01:09 pm"},
        {"last minute", 23, 59, 11, true, "11:59 pm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DialHour dial = ToDialHour(c.hour);
        EXPECT_EQ(dial.hour, c.dialHour);
        EXPECT_EQ(dial.pm, c.pm);
        EXPECT_EQ(FromDialHour(static_cast<std::uint16_t>(dial.hour), dial.pm), c.hour);
        EXPECT_EQ(TwelveHourText(c.hour, c.minute), c.text);
    }
}

// Day 59 of 1996 is 31 + 28 days in, so month 1 and day index 28 (29 February). Day 365 of a
// common year is not clamped and comes out as month 12, day 0.
TEST(Calendar, DayToMonthDay) {
    struct Case {
        const char* name;
        std::uint16_t dayOfYear, year, month, day;
    };
    const Case cases[] = {
        {"1 January", 0, 1995, 0, 0},
        {"day 59 of a leap year is 29 February", 59, 1996, 1, 28},
        {"day 59 of a common year is 1 March", 59, 1995, 2, 0},
        {"31 December, common year", 364, 1995, 11, 30},
        {"31 December, leap year", 365, 1996, 11, 30},
        {"past the end of a common year runs into month 12", 365, 1995, 12, 0},
        {"31 January", 30, 2001, 0, 30},
        {"1 February", 31, 2001, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MonthDay date = DayToMonthDay(c.dayOfYear, c.year);
        EXPECT_EQ(date.month, c.month);
        EXPECT_EQ(date.day, c.day);
    }
}

// The day here is one-based: 30 February 1995 gives 31 + 30 − 1 = 60, which is 2 March, with no
// range check.
TEST(Calendar, MonthDayToDay) {
    struct Case {
        const char* name;
        std::uint16_t day, month, year, dayOfYear;
    };
    const Case cases[] = {
        {"1 January, common year", 1, 0, 1995, 0},
        {"1 January, leap year", 1, 0, 1996, 0},
        {"31 December, leap year", 31, 11, 1996, 365},
        {"31 December, common year", 31, 11, 1995, 364},
        {"29 February, leap year", 29, 1, 1996, 59},
        {"30 February of a common year is 2 March", 30, 1, 1995, 60},
        {"1 March, leap year", 1, 2, 2000, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MonthDayToDay(c.day, c.month, c.year), c.dayOfYear);
    }
}

// Covers a common year, a leap year and the common century 2100. The `+ 1` turns `DayToMonthDay`'s
// zero-based day into the one-based day `MonthDayToDay` takes.
TEST(Calendar, DayNumbersRoundTripForEveryDayOfLeapAndCommonYears) {
    for (std::uint16_t year : {std::uint16_t{1995}, std::uint16_t{1996}, std::uint16_t{2100}}) {
        for (std::uint16_t day = 0; day < YearLength(year); ++day) {
            MonthDay date = DayToMonthDay(day, year);
            ASSERT_LT(date.month, 12) << year << " day " << day;
            ASSERT_EQ(MonthDayToDay(static_cast<std::uint16_t>(date.day + 1), date.month, year),
                      day);
        }
    }
}

// The slice runs from `first` to `last` inclusive, and reading stops at the first non-digit. Slice
// 0..2 of "12/31/1995" is "12/", giving 12, and a leading blank is skipped. A slice past the
// text's end reads what is there, and "-1" becomes 65535 in 16 bits.
TEST(Calendar, NumberFromText) {
    struct Case {
        const char* name;
        std::size_t first, last;
        const char* text;
        std::uint16_t value;
    };
    const Case cases[] = {
        {"two digits and a slash", 0, 2, "12/31/1995", 12},
        {"year and a blank", 6, 10, "12/31/1995    12:05 am", 1995},
        {"blank, digit and colon", 13, 15, "12/31/1995     7:05", 7},
        {"leading zero", 3, 5, "01/05/1996", 5},
        {"no digits", 0, 2, "ab/", 0},
        {"a slice past the end of the text", 6, 10, "12/31/19", 19},
        {"a minus sign keeps the low 16 bits", 0, 1, "-1", 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NumberFromText(c.first, c.last, c.text), c.value);
    }
}

// Only values below ten get a leading zero; 100 and −5 keep their own width.
TEST(Calendar, TwoDigitText) {
    const std::pair<int, const char*> cases[] = {{0, "00"},  {5, "05"},    {7, "07"},
                                                 {12, "12"}, {100, "100"}, {-5, "-5"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(TwoDigitText(value), text) << value;
    }
}

// The year's length is subtracted on overflow. A `Weekly` rule from day 361 of 1995 reaches 368 −
// 365 = 3 of 1996, and in a leap year 368 − 366 = 2. A plain number such as 364 or 10 is a day
// count. A bad day 400 of 1995 becomes 400 + 1 − 365 = 36 of 1996. `Annually` keeps the day index,
// so 1 March 1995 lands on 29 February 1996.
TEST(AdvanceAlarm, MovesEachRuleToItsNextOccurrence) {
    struct Case {
        const char* name;
        std::uint16_t year, dayOfYear, rule, nextYear, nextDay;
    };
    const Case cases[] = {
        {"daily within the year", 1995, 100, Daily, 1995, 101},
        {"daily from 31 December of a common year", 1995, 364, Daily, 1996, 0},
        {"daily from 30 December of a leap year", 1996, 364, Daily, 1996, 365},
        {"daily from 31 December of a leap year", 1996, 365, Daily, 1997, 0},
        {"weekly from 28 December of a common year", 1995, 361, Weekly, 1996, 3},
        {"weekly from 27 December of a leap year", 1996, 361, Weekly, 1997, 2},
        {"monthly from 31 January, common year, to 3 March", 1995, 30, Monthly, 1995, 61},
        {"monthly from 31 January, leap year, to 2 March", 1996, 30, Monthly, 1996, 61},
        {"monthly from 31 March to 1 May", 1995, 89, Monthly, 1995, 120},
        {"monthly from 15 December to 15 January", 1995, 348, Monthly, 1996, 14},
        {"monthly from 15 February of a leap year to 14 March", 1996, 45, Monthly, 1996, 73},
        {"monthly from 29 February to 28 March", 1996, 59, Monthly, 1996, 87},
        {"annually from 1 March 1995 to 29 February 1996", 1995, 59, Annually, 1996, 59},
        {"annually from 29 February 1996 to 1 March 1997", 1996, 59, Annually, 1997, 59},
        {"annually from 31 December of a leap year to 31 December", 1996, 365, Annually, 1997, 364},
        {"annually from 31 December of a common year keeps the day", 1995, 364, Annually, 1996,
         364},
        {"custom 364 from 1 January stays in the year", 1995, 0, 364, 1995, 364},
        {"custom 364 from 2 January crosses the year", 1995, 1, 364, 1996, 0},
        {"custom 2 from 31 December of a leap year", 1996, 365, 2, 1997, 1},
        {"custom 10 across a leap year's end", 1996, 360, 10, 1997, 4},
        {"once is left for the caller to remove", 1995, 100, Once, 1995, 100},
        {"a damaged day past the year's end is carried over first", 1995, 400, Daily, 1996, 36},
        {"weekdays from Friday 11 December 2026 to Monday 14", 2026, 344,
         WeekDaysRule(kMondayToFriday), 2026, 347},
        {"weekends from Friday 25 December 2026 to Saturday 26", 2026, 358,
         WeekDaysRule(kSaturdayAndSunday), 2026, 359},
        {"weekdays from Thursday 31 December 2026 into 1 January", 2026, 364,
         WeekDaysRule(kMondayToFriday), 2027, 0},
        {"Mondays from Thursday 31 December 2026 to 4 January", 2026, 364, WeekDaysRule(0x01), 2027,
         3},
        {"Tuesdays from 29 February 2028 a week on", 2028, 59, WeekDaysRule(0x02), 2028, 66},
        {"every day of the week is daily", 2026, 364, WeekDaysRule(kEveryWeekDay), 2027, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A default record has only its date and rule set; the rule is also passed directly to
        // `AdvanceAlarm`.
        AlarmRecord record;
        record.year = c.year;
        record.dayOfYear = c.dayOfYear;
        record.frequency = c.rule;
        AdvanceAlarm(record, c.rule);
        EXPECT_EQ(record.year, c.nextYear);
        EXPECT_EQ(record.dayOfYear, c.nextDay);
    }
}

// `Monthly` from 31 December 1995 lands on 31 January 1996 (day 30); everything but the date must
// come through unchanged.
TEST(AdvanceAlarm, KeepsTimeRuleColourAndMessage) {
    AlarmRecord record;
    record.year = 1995;
    record.dayOfYear = 364;
    record.hour = 23;
    record.minute = 59;
    record.frequency = Monthly;
    record.colour = kDefaultAlarmColour;
    SetMessage(record, "Pay the rent");
    AlarmRecord before = record;

    AdvanceAlarm(record, Monthly);

    EXPECT_EQ(record.year, 1996);
    EXPECT_EQ(record.dayOfYear, 30);
    // Putting the old date back lets `SameContent` compare every other field at once.
    record.year = before.year;
    record.dayOfYear = before.dayOfYear;
    EXPECT_TRUE(SameContent(record, before));
}

// Days of the week run from 0 for Monday to 6 for Sunday; 1 January of year 1 counts as a Monday.
TEST(WeekDays, DayOfWeekAndTheRuleCodes) {
    struct Day {
        const char* name;
        std::uint16_t year, dayOfYear;
        int dayOfWeek;
    };
    const Day days[] = {
        {"1 January of year 1, a Monday", 1, 0, 0},
        {"Sunday 13 December 2026", 2026, 346, 6},
        {"Tuesday 29 February 2028", 2028, 59, 1},
        {"Friday 1 January 2027", 2027, 0, 4},
    };
    for (const Day& d : days) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(DayOfWeek(d.year, d.dayOfYear), d.dayOfWeek);
    }

    struct Code {
        const char* name;
        std::uint16_t frequency;
        bool isWeekDays;
    };
    // A week-day rule needs at least one day bit and no bit above the seven days. A plain count,
    // `Once` and `Annually` are not week-day rules.
    const Code codes[] = {
        {"weekdays", WeekDaysRule(kMondayToFriday), true},
        {"Sunday alone", WeekDaysRule(0x40), true},
        {"no day at all", kWeekDaysRule, false},
        {"a stray bit above the days", kWeekDaysRule | 0x80, false},
        {"once", Once, false},
        {"annually", Annually, false},
        {"every 364 days", 364, false},
    };
    for (const Code& c : codes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsWeekDaysRule(c.frequency), c.isWeekDays);
    }
    // `DaysOfRule` gives back the exact mask that `WeekDaysRule` packed.
    EXPECT_EQ(DaysOfRule(WeekDaysRule(kSaturdayAndSunday)), kSaturdayAndSunday);
}

// The first ring of a new alarm is on the first chosen day at or after the date it was given.
TEST(WeekDays, TheFirstRingIsOnAChosenDayAtOrAfterTheDate) {
    struct Case {
        const char* name;
        WeekDays days;
        std::uint16_t year, dayOfYear, firstYear, firstDay;
    };
    // A chosen date counts itself. Weekdays given Sunday 13 December 2026 (day 346) start on
    // Monday 347, and weekends given Thursday 31 December start on Saturday 2 January 2027 (day
    // 1).
    const Case cases[] = {
        {"weekdays given a Friday ring that Friday", kMondayToFriday, 2026, 344, 2026, 344},
        {"weekdays given a Sunday ring on Monday", kMondayToFriday, 2026, 346, 2026, 347},
        {"weekends given Thursday 31 December ring on 2 January", kSaturdayAndSunday, 2026, 364,
         2027, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmRecord record;
        record.year = c.year;
        record.dayOfYear = c.dayOfYear;
        MoveToChosenDay(record, c.days, false);
        EXPECT_EQ(record.year, c.firstYear);
        EXPECT_EQ(record.dayOfYear, c.firstDay);
    }
}

}  // namespace
