/*
 * Drives ical::ImportCalendar directly on calendar text at a fixed instant kNow, and checks the
 * returned CalendarImport. That result says whether the text was taken as a calendar, and holds
 * the alarm records built, the count of past events skipped and the notes naming what could not be
 * mapped. The fixture sets TZ to Europe/Berlin around every test and then restores the caller's
 * zone, so conversions from UTC, from TZID zones and from floating times all differ visibly.
 * Calendar wraps a few event lines in a minimal VCALENDAR, and Fixture reads sample files. The
 * last tests export with ical::ExportCalendar and import the result again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "alarms/alarm_record.h"
#include "alarms/calendar.h"
#include "alarms/week_days.h"
#include "ical/ical_export.h"
#include "ical/ical_import.h"
#include "tests/alarms/store_support.h"

// Calendars as the common calendar programs write them, read in a zone of their own (Berlin) so
// that every conversion between zones shows.
namespace {

using alarms::AlarmRecord;
using testsupport::Alarm;

// Sunday 13 December 2026, 14:05:30 UTC: 15:05 in Berlin.
constexpr std::time_t kNow = 1797170730;

// month is taken 1-based here and passed to MonthDayToDay as month - 1, in the order day, month,
// year.
std::uint16_t Day(int year, int month, int day) {
    return alarms::MonthDayToDay(static_cast<std::uint16_t>(day),
                                 static_cast<std::uint16_t>(month - 1),
                                 static_cast<std::uint16_t>(year));
}

// Uses the same text form as the command test, so a mismatch prints every field of both records
// readably.
std::string Describe(const AlarmRecord& record) {
    char text[96];
    std::snprintf(text, sizeof text, "%u day %u %02u:%02u rule %u colour %06X [", record.year,
                  record.dayOfYear, record.hour, record.minute, record.frequency, record.colour);
    return text + std::string(alarms::MessageBytes(record)) + "]";
}

std::vector<std::string> Described(const std::vector<AlarmRecord>& records) {
    std::vector<std::string> lines;
    for (const AlarmRecord& record : records) {
        lines.push_back(Describe(record));
    }
    return lines;
}

std::string Fixture(const char* name) {
    // A missing fixture reads as an empty string. TextThatIsNotACalendar shows such text is not
    // taken as a calendar, so the ASSERT on read.calendar catches a wrong name.
    std::ifstream in(std::string(TW_CALENDARS) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An event of one calendar, its lines given.
std::string Calendar(const std::string& eventLines) {
    // Lines end in CR LF, as iCalendar content lines do. UID and DTSTAMP are fixed, and each
    // eventLines entry must end in CR LF itself so that END:VEVENT starts a line of its own.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\n"
           "UID:x\r\nDTSTAMP:20261201T000000Z\r\n" +
           eventLines + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

class IcalImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pointer from getenv may not survive setenv, so its value is copied into savedZone_
        // before TZ changes.
        const char* zone = std::getenv("TZ");
        savedZone_ = zone ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "Europe/Berlin", 1);
        // tzset makes the C library's local-time conversions use the new zone from here on.
        tzset();
    }
    void TearDown() override {
        // This restores the caller's exact state: a TZ that was absent is removed again, not left
        // set.
        if (savedZone_) {
            setenv("TZ", savedZone_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> savedZone_;
};

TEST_F(IcalImportTest, GoogleCalendarExport) {
    const ical::CalendarImport read = ical::ImportCalendar(Fixture("google.ics"), kNow);
    // Without a calendar the list comparison below would only report an empty vector, so the test
    // stops here instead.
    ASSERT_TRUE(read.calendar);
    const std::uint32_t yellow = alarms::kDefaultAlarmColour;
    // 18:00 in New York less the 15-minute reminder is 23:45 in Berlin, still on Tuesday and
    // Thursday; the e-mail reminder rings nothing; the walk of 2025 is past.
    EXPECT_EQ(Described(read.alarms),
              (std::vector<std::string>{
                  Describe(Alarm(2027, Day(2027, 1, 5), 23, 45, alarms::WeekDaysRule(0x02 | 0x08),
                                 "Team call", yellow)),
                  Describe(Alarm(2027, Day(2027, 1, 10), 10, 0, alarms::Once,
                                 "Dentist\r\nBring the card", yellow)),
              }));
    EXPECT_EQ(read.pastSkipped, 1u);
    // notes stays empty, so the e-mail reminder is dropped without being named.
    EXPECT_TRUE(read.notes.empty());
}

TEST_F(IcalImportTest, ThunderbirdExport) {
    const ical::CalendarImport read = ical::ImportCalendar(Fixture("thunderbird.ics"), kNow);
    ASSERT_TRUE(read.calendar);
    const std::uint32_t yellow = alarms::kDefaultAlarmColour;
    EXPECT_EQ(Described(read.alarms),
              (std::vector<std::string>{
                  // 08:00 in London is 09:00 here: ten minutes before the start and at the end.
                  Describe(Alarm(2027, Day(2027, 2, 1), 8, 50, 2, "Water the plants", yellow)),
                  Describe(Alarm(2027, Day(2027, 2, 1), 10, 0, 2, "Water the plants", yellow)),
                  // The second Tuesday of each month: next on 12 January, once.
                  Describe(Alarm(2027, Day(2027, 1, 12), 19, 0, alarms::Once, "Book club", yellow)),
                  // The to-do due at 17:00 in London, half an hour ahead.
                  Describe(Alarm(2027, Day(2027, 3, 1), 17, 30, alarms::Once, "Send the tax form",
                                 yellow)),
              }));
    EXPECT_EQ(read.pastSkipped, 0u);
    // The second-Tuesday monthly rule is the only one that cannot be mapped. That gives exactly
    // one note, which quotes both the event title and the BYDAY part of the rule.
    ASSERT_EQ(read.notes.size(), 1u);
    EXPECT_NE(read.notes[0].find("'Book club'"), std::string::npos) << read.notes[0];
    EXPECT_NE(read.notes[0].find("BYDAY=2TU"), std::string::npos) << read.notes[0];
}

TEST_F(IcalImportTest, AppleCalendarExport) {
    const ical::CalendarImport read = ical::ImportCalendar(Fixture("apple.ics"), kNow);
    ASSERT_TRUE(read.calendar);
    const std::uint32_t yellow = alarms::kDefaultAlarmColour;
    const std::uint32_t crimson = 0x3C14DC;  // #DC143C with red in the lowest byte
    // The Tokyo birthday keeps an annual rule and the event's own colour. The parcel event yields
    // two once-only alarms, one from each reminder.
    EXPECT_EQ(Described(read.alarms),
              (std::vector<std::string>{
                  // 09:00 in Tokyo is 01:00 here; the sound five minutes ahead.
                  Describe(Alarm(2027, Day(2027, 1, 15), 0, 55, alarms::Annually,
                                 "Grandma's birthday\r\nCall Grandma\r\nShe is 90 today", crimson)),
                  // A reminder at a moment, and one at the start in a zone the file has no
                  // block for.
                  Describe(Alarm(2027, Day(2027, 1, 20), 9, 0, alarms::Once, "Pick up the parcel",
                                 yellow)),
                  Describe(Alarm(2027, Day(2027, 3, 1), 21, 0, alarms::Once, "Pick up the parcel",
                                 yellow)),
                  // An all-day event's reminder 15 hours before its day.
                  Describe(Alarm(2027, Day(2027, 4, 1), 9, 0, alarms::Once, "Holiday", yellow)),
              }));
    EXPECT_TRUE(read.notes.empty());
}

TEST_F(IcalImportTest, RulesThatMapAndRulesThatDoNot) {
    // Each start date is chosen to fit its rule. A rule that maps therefore gives its own
    // frequency, and one that does not gives Once plus a note.
    struct Case {
        const char* rule;
        const char* start;                       // floating, all in the future
        std::optional<std::uint16_t> frequency;  // none: imported once and named
    };
    // 1 January 2027 is a Friday.
    const Case cases[] = {
        {"FREQ=DAILY", "20270101T070000", alarms::Daily},
        {"FREQ=DAILY;INTERVAL=2", "20270101T070000", 2},
        {"FREQ=DAILY;INTERVAL=364", "20270101T070000", 364},
        {"FREQ=DAILY;INTERVAL=365", "20270101T070000", std::nullopt},
        {"FREQ=WEEKLY", "20270101T070000", alarms::Weekly},
        {"FREQ=WEEKLY;BYDAY=FR", "20270101T070000", alarms::Weekly},
        {"FREQ=WEEKLY;INTERVAL=2", "20270101T070000", 14},
        {"FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR", "20270101T070000",
         alarms::WeekDaysRule(alarms::kMondayToFriday)},
        {"FREQ=WEEKLY;BYDAY=SA,SU", "20270101T070000",
         alarms::WeekDaysRule(alarms::kSaturdayAndSunday)},
        {"FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,FR", "20270101T070000", std::nullopt},
        {"FREQ=MONTHLY", "20270115T070000", alarms::Monthly},
        {"FREQ=MONTHLY;BYMONTHDAY=15", "20270115T070000", alarms::Monthly},
        {"FREQ=MONTHLY", "20270131T070000", std::nullopt},
        {"FREQ=MONTHLY;BYDAY=2TU", "20270112T070000", std::nullopt},
        {"FREQ=MONTHLY;INTERVAL=3", "20270115T070000", std::nullopt},
        {"FREQ=YEARLY", "20270115T070000", alarms::Annually},
        {"FREQ=YEARLY;BYMONTH=1;BYMONTHDAY=15", "20270115T070000", alarms::Annually},
        {"FREQ=DAILY;COUNT=5", "20270101T070000", std::nullopt},
        {"FREQ=DAILY;UNTIL=20270301T000000Z", "20270101T070000", std::nullopt},
        {"FREQ=HOURLY", "20270101T070000", std::nullopt},
    };
    // Examples from the table: a daily INTERVAL of 364 maps but 365 does not, and a weekly
    // INTERVAL of 2 becomes 14. A monthly rule starting on the 31st, an INTERVAL of 3 months,
    // COUNT, UNTIL and HOURLY all fall back to Once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const ical::CalendarImport read =
            ical::ImportCalendar(Calendar(std::string("SUMMARY:R\r\nDTSTART:") + c.start +
                                          "\r\nRRULE:" + c.rule + "\r\n"),
                                 kNow);
        // Mapped or not, every case yields exactly one alarm, so only the note count tells the two
        // outcomes apart.
        ASSERT_EQ(read.alarms.size(), 1u);
        // value_or(Once) turns the cases with no frequency into an expected Once.
        EXPECT_EQ(read.alarms[0].frequency, c.frequency.value_or(alarms::Once));
        EXPECT_EQ(read.notes.size(), c.frequency ? 0u : 1u);
    }
}

TEST_F(IcalImportTest, RepeatingEventThatStartedLongAgoRingsFromNowOn) {
    // Every weekday at 07:00 since 2020: next on Monday 14 December 2026.
    const ical::CalendarImport read = ical::ImportCalendar(
        Calendar("SUMMARY:Up\r\nDTSTART:20200106T070000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,"
                 "FR\r\n"),
        kNow);
    // The start in 2020 is long past, yet the rule has no end. It is moved to its next occurrence
    // after kNow rather than counted in pastSkipped.
    ASSERT_EQ(read.alarms.size(), 1u);
    EXPECT_EQ(Describe(read.alarms[0]),
              Describe(Alarm(2026, Day(2026, 12, 14), 7, 0,
                             alarms::WeekDaysRule(alarms::kMondayToFriday), "Up")));
    EXPECT_EQ(read.pastSkipped, 0u);
}

TEST_F(IcalImportTest, ZoneNobodyKnowsIsReadAsLocalTimeAndNamed) {
    const ical::CalendarImport read = ical::ImportCalendar(
        Calendar("SUMMARY:Z\r\nDTSTART;TZID=Nowhere/Else:20270101T070000\r\n"), kNow);
    ASSERT_EQ(read.alarms.size(), 1u);
    // Day 0 of 2027 at 07:00, unchanged: a TZID the import cannot resolve leaves the time as local
    // Berlin time, and the note quotes the zone name.
    EXPECT_EQ(Describe(read.alarms[0]), Describe(Alarm(2027, 0, 7, 0, alarms::Once, "Z")));
    ASSERT_EQ(read.notes.size(), 1u);
    EXPECT_NE(read.notes[0].find("'Nowhere/Else' is not known"), std::string::npos);
}

TEST_F(IcalImportTest, OurRuleWinsOverTheRruleOnlyWhenItIsARule) {
    struct Case {
        const char* ownRule;
        std::uint16_t frequency;
    };
    // 31 January: the RRULE alone would be taken as its next occurrence.
    const Case cases[] = {
        {"1003", alarms::Monthly}, {"32789", alarms::WeekDaysRule(0x15)},
        {"1005", alarms::Once},    {"32768", alarms::Once},
        {"monthly", alarms::Once},
    };
    // X-TOCKWISE-RULE replaces the RRULE's mapping only for values taken as a rule. The strings
    // 1003 and 32789 give Monthly and WeekDaysRule(0x15); 1005, 32768 and the word monthly give
    // Once, as the RRULE alone does for a start on the 31st.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ownRule);
        const ical::CalendarImport read = ical::ImportCalendar(
            Calendar(std::string("DTSTART:20270131T070000\r\nRRULE:FREQ=MONTHLY\r\n"
                                 "X-TOCKWISE-RULE:") +
                     c.ownRule + "\r\n"),
            kNow);
        ASSERT_EQ(read.alarms.size(), 1u);
        EXPECT_EQ(read.alarms[0].frequency, c.frequency);
    }
}

TEST_F(IcalImportTest, PastEventsAreSkippedAndCounted) {
    // kNow is 15:05:30 in Berlin. Event a, at 15:04, is a minute past and is skipped. Event b, at
    // 15:05, falls in the current minute and is kept. Event c's three daily occurrences ended in
    // January 2026.
    const std::string past =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\n"
        "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20261213T150400\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:b\r\nDTSTART:20261213T150500\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:c\r\nDTSTART:20260101T090000\r\n"
        "RRULE:FREQ=DAILY;COUNT=3\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n";
    const ical::CalendarImport read = ical::ImportCalendar(past, kNow);
    ASSERT_TRUE(read.calendar);
    // The present minute still rings; a minute ago and a rule that ended do not.
    ASSERT_EQ(read.alarms.size(), 1u);
    EXPECT_EQ(read.alarms[0].hour * 60 + read.alarms[0].minute, 15 * 60 + 5);
    // The count is 2 (event a plus rule c): an ended rule counts once, however many occurrences it
    // had.
    EXPECT_EQ(read.pastSkipped, 2u);
}

TEST_F(IcalImportTest, TextThatIsNotACalendar) {
    // The last entry is built with an explicit length of 16, so it keeps the embedded NUL bytes
    // that a plain char pointer constructor would stop at.
    const std::string notCalendars[] = {
        "",
        "hello, world\n",
        "BEGIN:VEVENT\r\nUID:x\r\nDTSTART:20270101T070000\r\nEND:VEVENT\r\n",
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
    };
    for (const std::string& text : notCalendars) {
        SCOPED_TRACE(text);
        const ical::CalendarImport read = ical::ImportCalendar(text, kNow);
        EXPECT_FALSE(read.calendar);
        EXPECT_TRUE(read.alarms.empty());
    }
}

TEST_F(IcalImportTest, MessageOfTitleAndDescription) {
    const std::string accents(600, 'x');
    std::string longDescription;
    // 600 two-byte characters make 1200 bytes, more than a record's message holds.
    for (int i = 0; i < 600; ++i) {
        longDescription += "\xC3\xA9";  // é, two bytes
    }
    struct Case {
        std::string lines;
        std::string message;
    };
    // An escaped \n in DESCRIPTION becomes CR LF in the message. X-TOCKWISE-TEXT carries
    // percent-escaped original bytes and is used only while DESCRIPTION still reads as they do; a
    // malformed escape such as %G means it is ignored.
    const Case cases[] = {
        {"SUMMARY:Title\r\n", "Title"},
        {"DESCRIPTION:Only a description\r\n", "Only a description"},
        {"SUMMARY:Title\r\nDESCRIPTION:More\\nlines\r\n", "Title\r\nMore\r\nlines"},
        // Our own export: the title is the description's first line, not given twice.
        {"SUMMARY:Title\r\nDESCRIPTION:Title\\nMore\r\n", "Title\r\nMore"},
        {"SUMMARY:Title\r\nDESCRIPTION:\r\n", "Title"},
        // Our export's stored bytes, kept while the description reads as they do.
        {"DESCRIPTION:Oldtext\r\nX-TOCKWISE-TEXT:Old%0D%0D%0Atext\r\n", "Old\r\r\ntext"},
        {"DESCRIPTION:New text\r\nX-TOCKWISE-TEXT:Old%0D%0D%0Atext\r\n", "New text"},
        {"DESCRIPTION:Oldtext\r\nX-TOCKWISE-TEXT:Old%0D%0D%0Atext%G\r\n", "Oldtext"},
        // Cut to the record's 999 bytes without splitting a character.
        {"SUMMARY:" + longDescription + "\r\n", longDescription.substr(0, 998)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.substr(0, 60));
        const ical::CalendarImport read =
            ical::ImportCalendar(Calendar("DTSTART:20270101T070000\r\n" + c.lines), kNow);
        ASSERT_EQ(read.alarms.size(), 1u);
        // The long case expects 998 bytes. A 500th character would need bytes 999 and 1000, past
        // the 999-byte limit, so the message stops at 499 whole characters.
        EXPECT_EQ(alarms::MessageBytes(read.alarms[0]), c.message);
    }
}

TEST_F(IcalImportTest, ColourFromOurPropertyThenCssName) {
    struct Case {
        const char* lines;
        std::uint32_t colour;
    };
    // Colours are stored with red in the lowest byte, so CSS navy (#000080) reads 0x800000 and
    // #123456 reads 0x563412. X-TOCKWISE-COLOR wins over COLOR, and an unknown name or no colour
    // gives the default.
    const Case cases[] = {
        {"COLOR:crimson\r\n", 0x3C14DC},
        {"COLOR:Navy\r\n", 0x800000},
        {"COLOR:crimson\r\nX-TOCKWISE-COLOR:#123456\r\n", 0x563412},
        {"COLOR:no-such-colour\r\n", alarms::kDefaultAlarmColour},
        {"", alarms::kDefaultAlarmColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const ical::CalendarImport read = ical::ImportCalendar(
            Calendar(std::string("DTSTART:20270101T070000\r\n") + c.lines), kNow);
        ASSERT_EQ(read.alarms.size(), 1u);
        EXPECT_EQ(read.alarms[0].colour, c.colour);
    }
}

TEST_F(IcalImportTest, OwnExportComesBackExactly) {
    const std::vector<AlarmRecord> alarms = {
        Alarm(2027, Day(2027, 1, 31), 18, 0, alarms::Monthly, "End of month", 0x123456),
        Alarm(2027, Day(2027, 1, 4), 7, 30, alarms::WeekDaysRule(alarms::kMondayToFriday),
              "Wake up\r\nsecond line", 0xCC6633),
        Alarm(2027, Day(2027, 2, 1), 9, 0, 10),
        Alarm(2027, Day(2027, 2, 1), 9, 0, 10),
        Alarm(2028, Day(2028, 2, 29), 23, 59, alarms::Annually, "Leap day"),
        Alarm(2027, Day(2027, 6, 1), 0, 0, alarms::Once, "Title\r\nTitle"),
        Alarm(2027, Day(2027, 6, 2), 12, 0, alarms::Daily),
        Alarm(2027, Day(2027, 6, 3), 12, 0, alarms::Weekly),
        // A line the dialog's field wrapped, and an old message in Windows-1252.
        Alarm(2027, Day(2027, 6, 4), 8, 0, alarms::Once,
              "A long line the\r\r\nfield wrapped\r\nnext"),
        Alarm(2027, Day(2027, 6, 5), 8, 0, alarms::Once, "Caf\xE9; 100% \\ done, ok"),
    };
    const std::string exported = ical::ExportCalendar(alarms, kNow);
    const ical::CalendarImport read = ical::ImportCalendar(exported, kNow);
    ASSERT_TRUE(read.calendar);
    // Comparison is in order and field by field. The exported text is printed on failure to show
    // what was lost.
    EXPECT_EQ(Described(read.alarms), Described(alarms)) << exported;
    EXPECT_TRUE(read.notes.empty());
}

TEST(IcalExportTest, UidIsStablePerAlarm) {
    const AlarmRecord a = Alarm(2027, 3, 7, 30, alarms::Daily, "A");
    const AlarmRecord b = Alarm(2027, 3, 7, 30, alarms::Daily, "B");
    // The uid depends on the record's content and the index passed. An equal record built anew
    // gives the same uid, while another message or another index gives a different one.
    EXPECT_EQ(ical::AlarmUid(a, 0), ical::AlarmUid(Alarm(2027, 3, 7, 30, alarms::Daily, "A"), 0));
    EXPECT_NE(ical::AlarmUid(a, 0), ical::AlarmUid(b, 0));
    EXPECT_NE(ical::AlarmUid(a, 0), ical::AlarmUid(a, 1));
}

}  // namespace
