/*
 * Checks how day names for a repeat rule are read and written. ReadDayNames turns comma-separated
 * names into a set of day bits and names the word it could not read. RepeatDaysName writes a set
 * back as text that reads to the same set, and LooksLikeDayNames tells such text from other rules.
 */
#include <gtest/gtest.h>

#include <string>

#include "alarms/week_days_text.h"

namespace {

using namespace alarms;

TEST(DayNames, ReadInAnyCaseAndOrder) {
    struct Case {
        const char* text;
        WeekDays days;
        const char* unknown;
    };
    // Monday is 0x01 up to Sunday 0x40, so mon,wed,fri is 0x15. Spaces are not trimmed, and a
    // group name counts only alone.
    const Case cases[] = {
        {"weekdays", kMondayToFriday, ""},
        {"WeekEnds", kSaturdayAndSunday, ""},
        {"mon,wed,fri", 0x15, ""},
        {"FRI,Mon,wed", 0x15, ""},
        {"sun", 0x40, ""},
        {"mon,mon", 0x01, ""},
        {"mon,tue,wed,thu,fri,sat,sun", kEveryWeekDay, ""},
        {"mon,wes", 0, "wes"},
        {"monday", 0, "monday"},
        {"mon,,fri", 0, ""},
        {"mon, wed", 0, " wed"},
        {"weekdays,sat", 0, "weekdays"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DayNamesRead read = ReadDayNames(c.text);
        EXPECT_EQ(read.days, c.days);
        EXPECT_EQ(read.unknown, c.unknown);
    }
}

TEST(DayNames, WrittenAsRepeatTakesThemAndReadBack) {
    struct Case {
        WeekDays days;
        const char* name;
    };
    const Case cases[] = {
        {kMondayToFriday, "weekdays"},
        {kSaturdayAndSunday, "weekends"},
        {0x15, "mon,wed,fri"},
        {0x41, "mon,sun"},
        {0x3F, "mon,tue,wed,thu,fri,sat"},
        {kEveryWeekDay, "mon,tue,wed,thu,fri,sat,sun"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RepeatDaysName(c.days), c.name);
        EXPECT_EQ(ReadDayNames(RepeatDaysName(c.days)).days, c.days);
    }
}

TEST(DayNames, TextMeantAsDaysIsToldFromOtherRules) {
    // Text shaped as days counts even with a bad day in it, as in mon,wes.
    for (const char* days : {"weekdays", "Weekends", "sun", "mon,wes", ",", "FRI"}) {
        EXPECT_TRUE(LooksLikeDayNames(days)) << days;
    }
    for (const char* other : {"daily", "hourly", "10", "tues", ""}) {
        EXPECT_FALSE(LooksLikeDayNames(other)) << other;
    }
}

}  // namespace
