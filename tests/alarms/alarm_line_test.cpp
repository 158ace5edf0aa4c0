/*
 * Checks the list line that FormatAlarmLine builds from an alarm record, the date and time that
 * ParseAlarmLine reads back from such a line, and the order SortAlarmLines gives a set of lines.
 * As the expectations show, a line holds the date as month/day/year, four blanks, a 12-hour time
 * with am or pm, four blanks, the repeat rule, a tab and then the message. Records come from the
 * Alarm helper, which takes a year, a zero-based day of the year, an hour, a minute, a rule and an
 * optional message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alarms/alarm_line.h"
#include "alarms/calendar.h"
#include "alarms/week_days.h"
#include "tests/alarms/store_support.h"

namespace {

using namespace alarms;
using testsupport::Alarm;

// Each case traces one record to its exact line. Day 364 of 1995 is 12/31 and day 59 of 1996, a
// leap year, is 02/29. Daily is followed by one blank before its tab, while the other named rules
// are not.
TEST(FormatAlarmLine, LaysOutDateTimeRuleAndMessage) {
    struct Case {
        const char* name;
        AlarmRecord record;
        std::string line;
    };
    // In the WeekDaysRule cases the expected lines tie the lowest mask bit to Mo and 0x40 to Su.
    // 0x15 sets three bits that lie apart and lists them as days, and 0x17 joins its first three
    // into the run Mo-We. Two neighbouring days, Sa and Su, stay a list rather than a run. In
    // messages, "\r\n" and a lone "\r" each become « and a blank, so "\r\r\n" gives two of them. A
    // message that is not UTF-8 is shown as Windows-1252, so byte E9 turns into é.
    const Case cases[] = {
        {"00:05 is 12:05 am; no message ends with the rule's tab", Alarm(1995, 364, 0, 5, Once),
         "12/31/1995    12:05 am    Once\t"},
        {"12:05 is 12:05 pm", Alarm(1995, 364, 12, 5, Daily), "12/31/1995    12:05 pm    Daily \t"},
        {"13:30 is 01:30 pm", Alarm(1996, 4, 13, 30, Weekly, "Gym"),
         "01/05/1996    01:30 pm    Weekly\tGym"},
        {"monthly", Alarm(1996, 59, 9, 0, Monthly), "02/29/1996    09:00 am    Monthly\t"},
        {"annually", Alarm(2027, 0, 11, 59, Annually), "01/01/2027    11:59 am    Annually\t"},
        {"custom every 10 days", Alarm(1995, 100, 23, 1, 10),
         "04/11/1995    11:01 pm    10 days\t"},
        {"weekdays as a run", Alarm(1995, 5, 7, 0, WeekDaysRule(kMondayToFriday), "Work"),
         "01/06/1995    07:00 am    Mo-Fr\tWork"},
        {"weekends, a run of two, as days", Alarm(1995, 6, 7, 0, WeekDaysRule(kSaturdayAndSunday)),
         "01/07/1995    07:00 am    Sa,Su\t"},
        {"days apart", Alarm(1995, 1, 7, 0, WeekDaysRule(0x15)),
         "01/02/1995    07:00 am    Mo,We,Fr\t"},
        {"a run and a day", Alarm(1995, 1, 7, 0, WeekDaysRule(0x17)),
         "01/02/1995    07:00 am    Mo-We,Fr\t"},
        {"every day", Alarm(1995, 1, 7, 0, WeekDaysRule(kEveryWeekDay)),
         "01/02/1995    07:00 am    Mo-Su\t"},
        {"Sunday alone", Alarm(1995, 0, 7, 0, WeekDaysRule(0x40)),
         "01/01/1995    07:00 am    Su\t"},
        {"a line break shows as \xC2\xAB and a blank",
         Alarm(1995, 0, 8, 0, Once, "one\r\ntwo\r\r\nthree"),
         "01/01/1995    08:00 am    Once\tone\xC2\xAB two\xC2\xAB\xC2\xAB three"},
        {"a message from an old file shows in Windows-1252", Alarm(1995, 0, 8, 0, Once, "caf\xE9"),
         "01/01/1995    08:00 am    Once\tcaf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatAlarmLine(c.record), c.line);
    }
}

TEST(FormatAlarmLine, KeepsAt127Characters) {
    // A 300-byte message is cut so that the whole line is 127 characters long: the 31 characters
    // before the message plus 96 m's.
    std::string line = FormatAlarmLine(Alarm(1995, 0, 8, 0, Once, std::string(300, 'm')));
    EXPECT_EQ(line.size(), 127u);
    EXPECT_EQ(line.substr(0, 31), "01/01/1995    08:00 am    Once\t");

    // Characters, not bytes: a message of two-byte letters keeps 127 of them whole.
    std::string wide;
    for (int i = 0; i < 200; ++i) {
        wide += "\xC3\xA9";
    }
    line = FormatAlarmLine(Alarm(1995, 0, 8, 0, Once, wide));
    // The cut counts characters, so 96 é's of two bytes each remain: 31 + 2 × 96 = 223 bytes, and
    // no é is split.
    EXPECT_EQ(line.size(), 31u + 2 * (127 - 31));
}

TEST(ParseAlarmLine, ReadsBackDateAndTimeForEveryHourAndRule) {
    // The named rules plus custom intervals of 2, 10 and 364 days, each with all 24 hours, so that
    // hours 0 and 12 go through the am/pm change. Day 365 of 1996 is its last day, 12/31.
    const std::uint16_t rules[] = {Once, Daily, Weekly, Monthly, Annually, 2, 10, 364};
    for (std::uint16_t rule : rules) {
        for (std::uint16_t hour = 0; hour < 24; ++hour) {
            AlarmRecord record = Alarm(1996, 365, hour, 7, rule, "note");
            ListedDateTime listed = ParseAlarmLine(FormatAlarmLine(record));
            SCOPED_TRACE(FormatAlarmLine(record));
            EXPECT_EQ(listed.year, 1996);
            EXPECT_EQ(listed.dayOfYear, 365);
            EXPECT_EQ(listed.hour, hour);
            EXPECT_EQ(listed.minute, 7);
        }
    }
}

TEST(ParseAlarmLine, AYearOfFiveDigitsShiftsTheRestOfTheLine) {
    AlarmRecord record = Alarm(10000, 365, 13, 45, Daily, "far ahead");
    std::string line = FormatAlarmLine(record);
    // An ASSERT is used because, if the layout with its one extra year digit differs, the parse
    // checks below mean nothing.
    ASSERT_EQ(line.substr(0, 27), "12/31/10000    01:45 pm    ");
    ListedDateTime listed = ParseAlarmLine(line);
    EXPECT_EQ(listed.year, 10000);
    EXPECT_EQ(listed.dayOfYear, 365);
    EXPECT_EQ(listed.hour, 13);
    EXPECT_EQ(listed.minute, 45);
}

TEST(ParseAlarmLine, TwelveOClockLines) {
    // 12 am reads back as hour 0 and 12 pm as hour 12, and 12/31 of the common year 1995 gives day
    // 364.
    ListedDateTime am = ParseAlarmLine("12/31/1995    12:05 am    Once\t");
    EXPECT_EQ(am.dayOfYear, 364);
    EXPECT_EQ(am.hour, 0);
    EXPECT_EQ(am.minute, 5);
    ListedDateTime pm = ParseAlarmLine("12/31/1995    12:05 pm    Once\t");
    EXPECT_EQ(pm.hour, 12);
}

// The Modify list sorts its lines as UTF-16 text without regard to case; --list numbers them in
// that order.
TEST(SortAlarmLines, SortsAsTheListSortsUtf16Text) {
    // The sort compares whole lines as text, so "01/02/2027" sorts before "12/20/2026" even though
    // its date is later.
    std::vector<std::string> lines = {
        "12/20/2026    07:05 am    Once\ta",
        "01/02/2027    09:00 am    Once\tz",
        "12/20/2026    07:05 am    Once\tB",
        // Beyond U+FFFF a character takes two UTF-16 units from D800 on, so it sorts before
        // U+FF21, where its UTF-8 bytes (F0...) would sort after that one's (EF...).
        "12/20/2026    07:05 am    Once\t\xEF\xBC\xA1",
        "12/20/2026    07:05 am    Once\t\xF0\x9F\x98\x80",
        "12/20/2026    07:05 am    Once\t\xC3\xA9",
        "12/20/2026    07:05 am    Once\tB",
    };
    // In the expected order the two equal "B" lines stay side by side, "a" comes before "B"
    // without regard to case, and é comes before the emoji, which comes before U+FF21.
    SortAlarmLines(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "01/02/2027    09:00 am    Once\tz",
                         "12/20/2026    07:05 am    Once\ta",
                         "12/20/2026    07:05 am    Once\tB",
                         "12/20/2026    07:05 am    Once\tB",
                         "12/20/2026    07:05 am    Once\t\xC3\xA9",
                         "12/20/2026    07:05 am    Once\t\xF0\x9F\x98\x80",
                         "12/20/2026    07:05 am    Once\t\xEF\xBC\xA1",
                     }));
}

}  // namespace
