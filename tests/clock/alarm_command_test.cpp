/*
 * Runs the tockwise program as a child process for each alarm command and checks its exit status,
 * its standard output and error, and the alarm and settings files it leaves. Each case gets a
 * fresh temporary home, seeded where needed through AppendAlarm under a store lock. Records are
 * read back with ReadAll and described as one string each, so whole records compare in one
 * EXPECT_EQ. Status 0 is success, 2 is input refused before any write, and 1 is a file or store
 * failure. Full disks come from FileSizeLimit, whose limit the child inherits because resource
 * limits pass across fork and exec.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QProcess>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "alarms/alarm_record.h"
#include "alarms/alarm_rewrite.h"
#include "alarms/alarm_store.h"
#include "alarms/calendar.h"
#include "alarms/sound_settings.h"
#include "alarms/week_days.h"
#include "platform/private_profile.h"
#include "tests/alarms/store_support.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

// The alarm commands of the clock's command line, run as a user's shell runs them: the real
// program, no display, its files in a folder of the test's own and its clock stopped by
// libfaketime at a known minute, so that the date defaults are known.
namespace {

namespace fs = std::filesystem;
using alarms::AlarmRecord;
using testsupport::Alarm;

// Sunday 13 December 2026, 14:05:30 in UTC.
constexpr const char* kNow = "@2026-12-13 14:05:30";

using testsupport::ProgramRun;

// Hands the program, the faketime library, the home folder, the arguments, the text for standard
// input and the faked time to RunAtFakedTime. The time is kNow unless a case needs another minute.
ProgramRun RunTockwise(const fs::path& home, const QStringList& arguments,
                       const std::string& input = {}, const char* now = kNow) {
    return testsupport::RunAtFakedTime(
        {TOCKWISE_PROGRAM, TW_FAKETIME_LIBRARY, home, arguments, input, now});
}

// MonthDayToDay takes the month counted from 0, hence month - 1. Stored days count from 0: the
// record Alarm(2027, 0, ...) lists as 01/01/2027.
std::uint16_t Day(int year, int month, int day) {
    return alarms::MonthDayToDay(static_cast<std::uint16_t>(day),
                                 static_cast<std::uint16_t>(month - 1),
                                 static_cast<std::uint16_t>(year));
}

// The record is taken by value, so the caller's alarm keeps its colour and only the returned copy
// changes.
AlarmRecord Coloured(AlarmRecord record, std::uint32_t colour) {
    record.colour = colour;
    return record;
}

// Puts every compared field on one line so a failed EXPECT_EQ shows which field differs. The
// buffer holds only the fixed fields; the message is appended as a std::string, so its length is
// not bounded by the 96 bytes.
std::string Describe(const AlarmRecord& record) {
    char text[96];
    std::snprintf(text, sizeof text, "%u day %u %02u:%02u rule %u colour %06X [", record.year,
                  record.dayOfYear, record.hour, record.minute, record.frequency, record.colour);
    return text + std::string(alarms::MessageBytes(record)) + "]";
}

// Records come in file order, and ReadAll stops at the first record it cannot read. A file that
// does not open gives an empty list.
std::vector<std::string> Stored(const fs::path& home) {
    std::vector<std::string> lines;
    for (const AlarmRecord& record : testsupport::ReadAll(home / "tockwise.dat")) {
        lines.push_back(Describe(record));
    }
    return lines;
}

// The settings file keeps the count of alarms under [Alarms] NumAlarms, default 0. Tests compare
// it with the records to check that the file and the count stay in step.
unsigned StoredCount(const fs::path& home) {
    return platform::GetPrivateProfileInt("Alarms", "NumAlarms", 0, home / "tockwise.ini");
}

class AlarmCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the library the clock cannot be fixed, and every date default would depend on
        // the real time, so the test is skipped.
        if (!fs::exists(TW_FAKETIME_LIBRARY)) {
            GTEST_SKIP() << "libfaketime is not installed";
        }
    }
};

// Each case adds to an empty home, so exactly one record must result, equal in every field
// including the message bytes, with a count of 1.
TEST_F(AlarmCommandTest, AddStoresWhatTheDialogWouldStore) {
    const std::uint16_t today = Day(2026, 12, 13);
    const std::uint16_t tomorrow = Day(2026, 12, 14);
    // Each input is 1200 bytes. Plain x's are cut to 999 bytes. 600 two-byte characters would
    // reach byte 999 in the middle of a character, so the cut falls to 998 bytes, 499 whole
    // characters.
    const std::string longMessage(600, 'x');
    std::string accents;
    for (int i = 0; i < 600; ++i) {
        accents += "\xC3\xA9";  // é, two bytes
    }
    struct Case {
        const char* name;
        QStringList arguments;
        std::string input;
        AlarmRecord stored;
        // Only the two year's-end cases set another now: 23:59:10 on 31 December.
        const char* now = kNow;
    };
    // Now is 14:05:30, so 14:06 goes on today while 14:05 or earlier goes on tomorrow. 12 am is
    // hour 0, 12 pm is 12 and 11:59 pm is 23:59. CR, LF and CR LF are all stored as CR LF, and a
    // final break is dropped. Colours given as RRGGBB are stored with red in the lowest byte:
    // #00a0ff becomes 0x00FFA000. --in adds its span to the minute now falls in, 14:05. So 10h
    // gives 00:05 tomorrow, and 364d gives 12 December 2027, one day short of a year with no 29
    // February between.
    const Case cases[] = {
        {"24-hour time later today", {"--add", "14:06"}, "", Alarm(2026, today, 14, 6)},
        {"the present minute has come: tomorrow",
         {"--add", "14:05"},
         "",
         Alarm(2026, tomorrow, 14, 5)},
        {"a minute ago: tomorrow", {"--add", "14:04"}, "", Alarm(2026, tomorrow, 14, 4)},
        {"midnight on the 24-hour clock", {"--add", "00:00"}, "", Alarm(2026, tomorrow, 0, 0)},
        {"12-hour time attached", {"--add", "2:06pm"}, "", Alarm(2026, today, 14, 6)},
        {"12-hour time in one argument", {"--add", "2:04 PM"}, "", Alarm(2026, tomorrow, 14, 4)},
        {"12-hour time in two arguments", {"--add", "11:59", "pm"}, "", Alarm(2026, today, 23, 59)},
        {"12 am is midnight", {"--add", "12:30am"}, "", Alarm(2026, tomorrow, 0, 30)},
        {"12 pm is noon", {"--add", "12:30pm"}, "", Alarm(2026, tomorrow, 12, 30)},
        {"tomorrow across the year's end",
         {"--add", "23:59"},
         "",
         Alarm(2027, 0, 23, 59),
         "@2026-12-31 23:59:10"},
        {"a date given",
         {"--add", "7:15", "--date", "2028-02-29"},
         "",
         Alarm(2028, Day(2028, 2, 29), 7, 15)},
        {"today at a time that has passed, as the dialog allows",
         {"--add", "09:00", "--date", "2026-12-13"},
         "",
         Alarm(2026, today, 9, 0)},
        {"once", {"--add", "14:06", "--repeat", "once"}, "", Alarm(2026, today, 14, 6)},
        {"daily",
         {"--add", "14:06", "--repeat", "daily"},
         "",
         Alarm(2026, today, 14, 6, alarms::Daily)},
        {"weekly",
         {"--add", "14:06", "--repeat", "Weekly"},
         "",
         Alarm(2026, today, 14, 6, alarms::Weekly)},
        {"monthly",
         {"--add", "14:06", "--repeat", "monthly"},
         "",
         Alarm(2026, today, 14, 6, alarms::Monthly)},
        {"annually",
         {"--add", "14:06", "--repeat", "annually"},
         "",
         Alarm(2026, today, 14, 6, alarms::Annually)},
        {"every 2 days", {"--add", "14:06", "--repeat", "2"}, "", Alarm(2026, today, 14, 6, 2)},
        {"every 364 days",
         {"--add", "14:06", "--repeat", "364"},
         "",
         Alarm(2026, today, 14, 6, 364)},
        {"a message",
         {"--add", "14:06", "--message", "Tea is ready"},
         "",
         Alarm(2026, today, 14, 6, alarms::Once, "Tea is ready")},
        {"a lone CR and CR line ends are line breaks",
         {"--add", "14:06", "--message", "-"},
         "one\rtwo\r\rfour\r\nfive\r",
         Alarm(2026, today, 14, 6, alarms::Once, "one\r\ntwo\r\n\r\nfour\r\nfive")},
        {"a lone CR in --message",
         {"--add", "14:06", "--message", "tea\rcake"},
         "",
         Alarm(2026, today, 14, 6, alarms::Once, "tea\r\ncake")},
        {"a message from standard input keeps its breaks as hard breaks",
         {"--add", "14:06", "--message", "-"},
         "first\nsecond\r\n\nfourth\n",
         Alarm(2026, today, 14, 6, alarms::Once, "first\r\nsecond\r\n\r\nfourth")},
        {"a long message is cut at 999 bytes",
         {"--add", "14:06", "--message", "-"},
         longMessage + longMessage,
         Alarm(2026, today, 14, 6, alarms::Once, std::string(999, 'x'))},
        {"a cut never splits a character",
         {"--add", "14:06", "--message", "-"},
         accents,
         Alarm(2026, today, 14, 6, alarms::Once, accents.substr(0, 998))},
        {"a colour, red in the lowest byte",
         {"--add", "14:06", "--colour", "FF8000"},
         "",
         Coloured(Alarm(2026, today, 14, 6), 0x000080FF)},
        {"a colour with a hash and small letters",
         {"--add", "14:06", "--colour", "#00a0ff"},
         "",
         Coloured(Alarm(2026, today, 14, 6), 0x00FFA000)},
        // Chosen days: the first ring is on the first of them at or after the date. Today is
        // a Sunday.
        {"weekdays from Sunday start on Monday",
         {"--add", "14:06", "--repeat", "weekdays"},
         "",
         Alarm(2026, tomorrow, 14, 6, alarms::WeekDaysRule(alarms::kMondayToFriday))},
        {"weekends start today, a Sunday",
         {"--add", "14:06", "--repeat", "WEEKENDS"},
         "",
         Alarm(2026, today, 14, 6, alarms::WeekDaysRule(alarms::kSaturdayAndSunday))},
        {"days in any case and order from a Wednesday start on Friday",
         {"--add", "7:00", "--date", "2026-12-16", "--repeat", "fri,Mon"},
         "",
         Alarm(2026, Day(2026, 12, 18), 7, 0, alarms::WeekDaysRule(0x11))},
        {"Sundays at a minute that has come: next Sunday",
         {"--add", "14:05", "--repeat", "sun"},
         "",
         Alarm(2026, Day(2026, 12, 20), 14, 5, alarms::WeekDaysRule(0x40))},
        // --in: the minute that holds now plus the span; now is 14:05:30.
        {"in 10 minutes", {"--in", "10m"}, "", Alarm(2026, today, 14, 15)},
        {"in 1h30m with a message and a colour",
         {"--in", "1h30m", "--message", "Tea", "--colour", "FF0000"},
         "",
         Coloured(Alarm(2026, today, 15, 35, alarms::Once, "Tea"), 0x000000FF)},
        {"in 90 minutes", {"--in", "90M"}, "", Alarm(2026, today, 15, 35)},
        {"in 10 hours, past midnight", {"--in", "10h"}, "", Alarm(2026, tomorrow, 0, 5)},
        {"in a day", {"--in", "1d"}, "", Alarm(2026, tomorrow, 14, 5)},
        {"in 364 days, the longest span",
         {"--in", "364d"},
         "",
         Alarm(2027, Day(2027, 12, 12), 14, 5)},
        {"in 1 minute across the year's end",
         {"--in", "1m"},
         "",
         Alarm(2027, 0, 0, 0),
         "@2026-12-31 23:59:10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder each time, so no file from an earlier case shows.
        testsupport::TempFolder home;
        const ProgramRun run = RunTockwise(home.Path(), c.arguments, c.input, c.now);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(Stored(home.Path()), std::vector<std::string>{Describe(c.stored)});
        EXPECT_EQ(StoredCount(home.Path()), 1u);
    }
}

// The message every malformed --in span gets, with the span quoted exactly as given, even when
// empty.
std::string SpanError(const std::string& span) {
    return "tockwise: the span '" + span +
           "' is not 1m to 364d as days, hours and minutes (10m, 2h, 1h30m, 1d)";
}

// Each case stores one daily alarm, runs a command that must be refused, and checks status 2,
// empty standard output, the exact message, the alarm file byte for byte and a count still of 1.
TEST_F(AlarmCommandTest, BadInputIsToldAndWritesNothing) {
    // Errors in how an option is written end with this hint. Errors in the value itself, worded as
    // the dialogs word them (an hour of 24, 31 April, a passed date), and an unknown --delete
    // number end with a newline alone.
    const std::string usage = "\nTry 'tockwise --help' for more information.\n";
    struct Case {
        const char* name;
        QStringList arguments;
        std::string err;
    };
    // Hours are 0 to 23 on the 24-hour clock and 1 to 12 with am/pm, so 24:00, 13 pm and 0 am
    // fail. Repeat numbers are 2 to 364. A span uses each unit at most once, hours before minutes,
    // and stays within 364d. --colour and --color count as one option, and --in with --add is
    // refused in either order. With one alarm stored, --delete 2 names a count of 1.
    const Case cases[] = {
        {"no time", {"--add"}, "tockwise: option '--add' needs a value" + usage},
        {"a time without minutes",
         {"--add", "7"},
         "tockwise: the time '7' is not HH:MM or H:MM am/pm" + usage},
        {"24:00", {"--add", "24:00"}, "tockwise: Value entered for HOUR is incorrect !\n"},
        {"13 pm", {"--add", "13:00pm"}, "tockwise: Value entered for HOUR is incorrect !\n"},
        {"0 am", {"--add", "0:10am"}, "tockwise: Value entered for HOUR is incorrect !\n"},
        {"12:60 am",
         {"--add", "12:60", "am"},
         "tockwise: Value entered for MINUTE is incorrect !\n"},
        {"31 April",
         {"--add", "7:00", "--date", "2027-04-31"},
         "tockwise: Value entered for DAY is incorrect !\n"},
        {"month 13 is named as the month",
         {"--add", "7:00", "--date", "2027-13-01"},
         "tockwise: the month of '2027-13-01' is not 1 to 12" + usage},
        {"month 0 is named as the month",
         {"--add", "7:00", "--date", "2027-00-10"},
         "tockwise: the month of '2027-00-10' is not 1 to 12" + usage},
        {"29 February of a common year",
         {"--add", "7:00", "--date", "2027-02-29"},
         "tockwise: Value entered for DAY is incorrect !\n"},
        {"yesterday",
         {"--add", "23:00", "--date", "2026-12-12"},
         "tockwise: Date entered has passed !\n"},
        {"last year",
         {"--add", "23:00", "--date", "2025-12-31"},
         "tockwise: Year entered has passed !\n"},
        {"a date that is not one",
         {"--add", "7:00", "--date", "13.12.2026"},
         "tockwise: the date '13.12.2026' is not YYYY-MM-DD" + usage},
        {"repeat 1",
         {"--add", "7:00", "--repeat", "1"},
         "tockwise: Interval must be between 2 and 364 days !\n"},
        {"repeat 365",
         {"--add", "7:00", "--repeat", "365"},
         "tockwise: Interval must be between 2 and 364 days !\n"},
        {"a repeat that is no rule",
         {"--add", "7:00", "--repeat", "hourly"},
         "tockwise: the repeat 'hourly' is not once, daily, weekly, monthly, annually, a number "
         "of days, weekdays, weekends or days as mon,wed,fri" +
             usage},
        {"an unknown day is named",
         {"--add", "7:00", "--repeat", "mon,WES"},
         "tockwise: the day 'WES' in --repeat 'mon,WES' is not mon, tue, wed, thu, fri, sat or "
         "sun" +
             usage},
        {"an empty day between commas",
         {"--add", "7:00", "--repeat", "mon,,fri"},
         "tockwise: the day '' in --repeat 'mon,,fri' is not mon, tue, wed, thu, fri, sat or sun" +
             usage},
        {"--in 0m", {"--in", "0m"}, SpanError("0m") + usage},
        {"--in a negative span", {"--in", "-5m"}, SpanError("-5m") + usage},
        {"--in without a unit", {"--in", "10"}, SpanError("10") + usage},
        {"--in with an unknown unit", {"--in", "10s"}, SpanError("10s") + usage},
        {"--in with units out of order", {"--in", "30m1h"}, SpanError("30m1h") + usage},
        {"--in with a unit twice", {"--in", "1h1h"}, SpanError("1h1h") + usage},
        {"--in empty", {"--in", ""}, SpanError("") + usage},
        {"--in past 364 days", {"--in", "364d1m"}, SpanError("364d1m") + usage},
        {"--in of a huge number", {"--in", "99999999999m"}, SpanError("99999999999m") + usage},
        {"--in with --add",
         {"--in", "10m", "--add", "7:00"},
         "tockwise: --in cannot be combined with --add" + usage},
        {"--add with --in",
         {"--add", "7:00", "--in", "10m"},
         "tockwise: --in cannot be combined with --add" + usage},
        {"--in with --list",
         {"--in", "10m", "--list"},
         "tockwise: --in cannot be combined with --list" + usage},
        {"--in with --date",
         {"--in", "10m", "--date", "2027-01-01"},
         "tockwise: --in cannot be combined with --date or --repeat" + usage},
        {"--in with --repeat",
         {"--in", "10m", "--repeat", "weekdays"},
         "tockwise: --in cannot be combined with --date or --repeat" + usage},
        {"a colour of five digits",
         {"--add", "7:00", "--colour", "12345"},
         "tockwise: the colour '12345' is not six hex digits RRGGBB" + usage},
        {"a colour that is not hex",
         {"--add", "7:00", "--colour", "GG0000"},
         "tockwise: the colour 'GG0000' is not six hex digits RRGGBB" + usage},
        {"an unknown option",
         {"--add", "7:00", "--snooze", "5"},
         "tockwise: unknown option '--snooze'" + usage},
        {"two commands",
         {"--add", "7:00", "--list"},
         "tockwise: give only one of --add, --list, --delete, --export and --import" + usage},
        {"an option of --add alone",
         {"--message", "hi"},
         "tockwise: give --add TIME, --in SPAN, --list, --delete N, --export FILE or --import "
         "FILE" +
             usage},
        {"an option given twice",
         {"--add", "7:00", "--message", "one", "--message", "two"},
         "tockwise: option '--message' is given twice" + usage},
        {"both spellings of colour",
         {"--add", "7:00", "--colour", "FF0000", "--color", "00FF00"},
         "tockwise: option '--color' is given twice" + usage},
        {"--json twice",
         {"--list", "--json", "--json"},
         "tockwise: option '--json' is given twice" + usage},
        {"--delete twice",
         {"--delete", "1", "--delete", "1"},
         "tockwise: option '--delete' is given twice" + usage},
        {"a stray option of --add on --list",
         {"--list", "--message", "hi"},
         "tockwise: --date, --repeat, --message and --colour go with --add" + usage},
        {"a stray option of --add on --delete",
         {"--delete", "1", "--date", "2027-01-01"},
         "tockwise: --date, --repeat, --message and --colour go with --add" + usage},
        {"--delete 0",
         {"--delete", "0"},
         "tockwise: --delete needs the number --list gives the alarm, not '0'" + usage},
        {"--json without --list",
         {"--add", "7:00", "--json"},
         "tockwise: --json goes with --list" + usage},
        {"--delete without a number",
         {"--delete", "first"},
         "tockwise: --delete needs the number --list gives the alarm, not 'first'" + usage},
        {"--delete of a number not listed",
         {"--delete", "2"},
         "tockwise: no alarm numbered 2 (there are 1; see --list)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder home;
        alarms::AlarmStore store;
        store.Paths = {home / "tockwise.dat", home / "tockwise.old", home / "tockwise.ini"};
        // The lock is a temporary that is let go at the end of the statement, so no lock is held
        // while the program runs.
        ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store,
                                        Alarm(2027, 3, 8, 0, alarms::Daily, "kept"))
                        .written);
        // The exact bytes before the run, to show that a refused command writes nothing.
        const std::string before = testsupport::ReadFileBytes(store.Paths.alarms);

        const ProgramRun run = RunTockwise(home.Path(), c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(testsupport::ReadFileBytes(store.Paths.alarms), before);
        EXPECT_EQ(StoredCount(home.Path()), 1u);
    }
}

// The list shows the Modify list's lines in the order the alarms will ring, numbered; alarms of
// one minute keep their file order. --delete N takes the alarm that --list numbers N.
TEST_F(AlarmCommandTest, ListNumbersTheAlarmsInRingingOrderAndDeleteTakesThatNumber) {
    testsupport::TempFolder home;
    alarms::AlarmStore store;
    store.Paths = {home / "tockwise.dat", home / "tockwise.old", home / "tockwise.ini"};
    // Appended out of ringing order: the file holds later, tea, Tea, quote, and the tea and Tea
    // alarms share 20 December 18:30.
    for (const AlarmRecord& record :
         {Alarm(2027, Day(2027, 1, 2), 9, 0, alarms::Once, "later"),
          Alarm(2026, Day(2026, 12, 20), 18, 30, alarms::Weekly, "tea\r\nand cake"),
          Alarm(2026, Day(2026, 12, 20), 18, 30, alarms::Weekly, "Tea"),
          Coloured(Alarm(2026, Day(2026, 12, 20), 7, 5, 14, "quote \" and \\"), 0x00336699)}) {
        ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store, record).written);
    }

    const ProgramRun list = RunTockwise(home.Path(), {"--list"});
    EXPECT_EQ(list.status, 0) << list.err;
    // Each line holds the number, the date as MM/DD/YYYY, the 12-hour time, the rule (a 14-day
    // interval as 14 days), a tab and the message. The two 18:30 alarms keep file order, tea
    // before Tea. The CR LF in a message is shown as a two-byte marker and a space, so each alarm
    // stays on one line.
    EXPECT_EQ(list.out,
              "1  12/20/2026    07:05 am    14 days\tquote \" and \\\n"
              "2  12/20/2026    06:30 pm    Weekly\ttea\xC2\xAB and cake\n"
              "3  12/20/2026    06:30 pm    Weekly\tTea\n"
              "4  01/02/2027    09:00 am    Once\tlater\n");

    const ProgramRun json = RunTockwise(home.Path(), {"--list", "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    // JSON gives the ISO date, the 24-hour time, the rule as a word or a day count, and the
    // message with quotes and backslashes escaped and CR LF as \n. The colour comes as RRGGBB:
    // 0x00336699 has red 0x99 in its lowest byte and shows as 996633, and alarms given no colour
    // show FFFF80.
    EXPECT_EQ(json.out,
              "[\n"
              "  {\"number\": 1, \"date\": \"2026-12-20\", \"time\": \"07:05\", \"repeat\": 14, "
              "\"message\": \"quote \\\" and \\\\\", \"colour\": \"996633\"},\n"
              "  {\"number\": 2, \"date\": \"2026-12-20\", \"time\": \"18:30\", \"repeat\": "
              "\"weekly\", \"message\": \"tea\\nand cake\", \"colour\": \"FFFF80\"},\n"
              "  {\"number\": 3, \"date\": \"2026-12-20\", \"time\": \"18:30\", \"repeat\": "
              "\"weekly\", \"message\": \"Tea\", \"colour\": \"FFFF80\"},\n"
              "  {\"number\": 4, \"date\": \"2027-01-02\", \"time\": \"09:00\", \"repeat\": "
              "\"once\", \"message\": \"later\", \"colour\": \"FFFF80\"}\n"
              "]\n");

    // Number 2 in the list is tea at 18:30, the file's second record. The rest keep their file
    // order.
    const ProgramRun removed = RunTockwise(home.Path(), {"--delete", "2"});
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(Stored(home.Path()),
              (std::vector<std::string>{
                  Describe(Alarm(2027, Day(2027, 1, 2), 9, 0, alarms::Once, "later")),
                  Describe(Alarm(2026, Day(2026, 12, 20), 18, 30, alarms::Weekly, "Tea")),
                  Describe(Coloured(Alarm(2026, Day(2026, 12, 20), 7, 5, 14, "quote \" and \\"),
                                    0x00336699))}));
    EXPECT_EQ(StoredCount(home.Path()), 3u);

    // The last alarm deleted leaves no alarm file and a count of 0; the empty list is empty.
    for (int i = 0; i < 3; ++i) {
        // Deleting number 1 three times empties the store whatever alarm is first each time.
        ASSERT_EQ(RunTockwise(home.Path(), {"--delete", "1"}).status, 0);
    }
    EXPECT_FALSE(fs::exists(home / "tockwise.dat"));
    EXPECT_EQ(StoredCount(home.Path()), 0u);
    const ProgramRun empty = RunTockwise(home.Path(), {"--list"});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(RunTockwise(home.Path(), {"--list", "--json"}).out, "[]\n");
}

// --list shows a rule of chosen days in a few characters and --json as --repeat takes it.
TEST_F(AlarmCommandTest, ListShowsChosenDaysShortAndJsonAsRepeatTakesThem) {
    testsupport::TempFolder home;
    const QStringList repeats[] = {{"weekdays"}, {"weekends"}, {"wed,MON"}};
    // Now is Sunday 13 December at 14:05:30, so 09:00 has passed today. Weekdays and wed,MON first
    // ring on Monday the 14th and weekends on Saturday the 19th, which sets the list order below.
    for (const QStringList& repeat : repeats) {
        ASSERT_EQ(
            RunTockwise(home.Path(), QStringList{"--add", "09:00", "--repeat"} + repeat).status, 0);
    }
    const ProgramRun list = RunTockwise(home.Path(), {"--list"});
    EXPECT_EQ(list.status, 0) << list.err;
    // Monday to Friday shows as Mo-Fr; other sets show as two-letter days joined by commas, Monday
    // first, whatever order they were given in. The message after the tab is empty.
    EXPECT_EQ(list.out,
              "1  12/14/2026    09:00 am    Mo-Fr\t\n"
              "2  12/14/2026    09:00 am    Mo,We\t\n"
              "3  12/19/2026    09:00 am    Sa,Su\t\n");

    const ProgramRun json = RunTockwise(home.Path(), {"--list", "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    // The rule comes in the form --repeat reads: a group name for either group, otherwise
    // lower-case three-letter days in week order.
    EXPECT_EQ(json.out,
              "[\n"
              "  {\"number\": 1, \"date\": \"2026-12-14\", \"time\": \"09:00\", \"repeat\": "
              "\"weekdays\", \"message\": \"\", \"colour\": \"FFFF80\"},\n"
              "  {\"number\": 2, \"date\": \"2026-12-14\", \"time\": \"09:00\", \"repeat\": "
              "\"mon,wed\", \"message\": \"\", \"colour\": \"FFFF80\"},\n"
              "  {\"number\": 3, \"date\": \"2026-12-19\", \"time\": \"09:00\", \"repeat\": "
              "\"weekends\", \"message\": \"\", \"colour\": \"FFFF80\"}\n"
              "]\n");
}

// A file that cannot be written or read is a file error: status 1, the dialogs' message, and
// the file as it was.
TEST_F(AlarmCommandTest, FileErrorsLoseNothing) {
    testsupport::TempFolder home;
    alarms::AlarmStore store;
    store.Paths = {home / "tockwise.dat", home / "tockwise.old", home / "tockwise.ini"};
    ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store,
                                    Alarm(2027, 3, 8, 0, alarms::Once, "one"))
                    .written);
    ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store,
                                    Alarm(2027, 4, 8, 0, alarms::Once, "two"))
                    .written);
    // The bytes of the two stored records; the limit below allows only 4 bytes past them.
    const std::string before = testsupport::ReadFileBytes(store.Paths.alarms);
    {
        // A full disk: the new file cannot grow past the two records.
        testsupport::FileSizeLimit limit(before.size() + 4);
        // The add must fail as a whole: status 1 and the dialogs' file-error line first. After the
        // limit is lifted, the alarm file is byte for byte as before and the count is still 2.
        const ProgramRun run = RunTockwise(home.Path(), {"--add", "14:06", "--message", "three"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
                  "tockwise: File Error ! - Unable to proceed !");
    }
    EXPECT_EQ(testsupport::ReadFileBytes(store.Paths.alarms), before);
    EXPECT_EQ(StoredCount(home.Path()), 2u);

    testsupport::TempFolder other;
    // A link to itself can never be opened.
    fs::create_symlink("tockwise.dat", other / "tockwise.dat");
    // --list cannot open the alarm file in that home, so it prints no list and ends with status 1.
    const ProgramRun list = RunTockwise(other.Path(), {"--list"});
    EXPECT_EQ(list.status, 1);
    EXPECT_EQ(list.out, "");
    EXPECT_NE(list.err.find("File Error ! - Unable to proceed !"), std::string::npos) << list.err;
}

// Two alarms that look alike in the list, their line the same: --delete 2 takes the second
// record and leaves the first, whatever the list line leaves out.
TEST_F(AlarmCommandTest, DeleteTakesTheRecordItsNumberNamesNotItsLine) {
    const std::uint16_t day = Day(2026, 12, 20);
    // 120 bytes of m make the two messages differ only after their first 100 bytes.
    const std::string head(120, 'm');
    struct Case {
        const char* name;
        AlarmRecord first;
        AlarmRecord second;
    };
    // In both cases the two alarms share one minute, so ring order is file order and number 2 is
    // the second record.
    const Case cases[] = {
        {"only the colour differs", Coloured(Alarm(2026, day, 9, 0), 0x000000FF),
         Coloured(Alarm(2026, day, 9, 0), 0x00FF0000)},
        {"only the message past 100 bytes differs",
         Alarm(2026, day, 9, 0, alarms::Once, head + " first"),
         Alarm(2026, day, 9, 0, alarms::Once, head + " second")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder home;
        alarms::AlarmStore store;
        store.Paths = {home / "tockwise.dat", home / "tockwise.old", home / "tockwise.ini"};
        ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store, c.first).written);
        ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store, c.second).written);

        const ProgramRun removed = RunTockwise(home.Path(), {"--delete", "2"});
        EXPECT_EQ(removed.status, 0) << removed.err;
        EXPECT_EQ(removed.err, "");
        // Only the first record may remain, equal in colour and full message, with the count down
        // to 1.
        EXPECT_EQ(Stored(home.Path()), std::vector<std::string>{Describe(c.first)});
        EXPECT_EQ(StoredCount(home.Path()), 1u);
    }
}

// Runs the real program with a time limit of its own, so that a command that waits forever
// ends with timeout's status 124 instead of holding the test.
ProgramRun RunTockwiseWithin10s(const fs::path& home, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these removed the program finds no display to open.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(QString::fromLatin1(name));
    }
    // The program takes its files from the folder named here.
    env.insert("TOCKWISE_HOME", QString::fromStdString(home.string()));
    QProcess process;
    process.setProcessEnvironment(env);
    // timeout stops the program after ten seconds and then ends with status 124.
    process.start("timeout", QStringList{"10", TOCKWISE_PROGRAM} + arguments);
    // Standard input is closed at once, so no read of it can wait.
    process.closeWriteChannel();
    return testsupport::FinishRun(process);
}

// A FIFO or a folder where the alarm file or the settings file should be is told, waits for
// nothing, and is left in place; the alarm file is as it was.
TEST_F(AlarmCommandTest, AFifoOrAFolderInPlaceOfAFileIsToldAndLeftAlone) {
    enum class Kind { Fifo, Folder };
    struct Case {
        const char* name;
        Kind kind;
        const char* file;
        QStringList arguments;
        int status;
        std::string said;  // a line of stderr, after the file's path
    };
    // Opening a FIFO would wait for a writer that never comes. With the time limit, such a wait
    // ends as status 124 and fails the check for status 1.
    const std::string noAlarmFile = " is a FIFO, not an alarm file\n";
    const std::string folderNoAlarmFile = " is a folder, not an alarm file\n";
    const std::string noSettings = " is a FIFO, not a settings file\n";
    const std::string folderNoSettings = " is a folder, not a settings file\n";
    const Case cases[] = {
        {"--list, alarm file a FIFO", Kind::Fifo, "tockwise.dat", {"--list"}, 1, noAlarmFile},
        {"--add, alarm file a FIFO",
         Kind::Fifo,
         "tockwise.dat",
         {"--add", "15:00"},
         1,
         noAlarmFile},
        {"--delete, alarm file a FIFO",
         Kind::Fifo,
         "tockwise.dat",
         {"--delete", "1"},
         1,
         noAlarmFile},
        {"--list, alarm file a folder",
         Kind::Folder,
         "tockwise.dat",
         {"--list", "--json"},
         1,
         folderNoAlarmFile},
        {"--add, alarm file a folder",
         Kind::Folder,
         "tockwise.dat",
         {"--add", "15:00"},
         1,
         folderNoAlarmFile},
        {"--delete, alarm file a folder",
         Kind::Folder,
         "tockwise.dat",
         {"--delete", "1"},
         1,
         folderNoAlarmFile},
        {"--add, settings file a FIFO",
         Kind::Fifo,
         "tockwise.ini",
         {"--add", "15:00"},
         1,
         noSettings},
        {"--delete, settings file a FIFO",
         Kind::Fifo,
         "tockwise.ini",
         {"--delete", "1"},
         1,
         noSettings},
        {"--add, settings file a folder",
         Kind::Folder,
         "tockwise.ini",
         {"--add", "15:00"},
         1,
         folderNoSettings},
        {"--delete, settings file a folder",
         Kind::Folder,
         "tockwise.ini",
         {"--delete", "1"},
         1,
         folderNoSettings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder home;
        alarms::AlarmStore store;
        store.Paths = {home / "tockwise.dat", home / "tockwise.old", home / "tockwise.ini"};
        // The alarm is stored before the stranger takes a file's place. When that place is the
        // alarm file, its bytes are gone, and only the stranger's survival is checked.
        ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store,
                                        Alarm(2030, 3, 8, 0, alarms::Once, "kept"))
                        .written);
        const std::string before = testsupport::ReadFileBytes(store.Paths.alarms);
        const fs::path stranger = home / c.file;
        // mkfifo fails on a name that already exists, so the stored file is removed first.
        fs::remove(stranger);
        if (c.kind == Kind::Fifo) {
            ASSERT_EQ(::mkfifo(stranger.c_str(), 0600), 0);
        } else {
            fs::create_directory(stranger);
        }

        const ProgramRun run = RunTockwiseWithin10s(home.Path(), c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        // The message names the stranger's full path, its kind and whether it stood for the alarm
        // file or the settings file.
        EXPECT_NE(run.err.find("tockwise: " + stranger.string() + c.said), std::string::npos)
            << run.err;
        // The stranger must still be there and of the same kind: the program neither removes nor
        // replaces it.
        EXPECT_EQ(c.kind == Kind::Fifo ? fs::is_fifo(stranger) : fs::is_directory(stranger), true);
        // When the settings file is the stranger, the alarm file must still be exactly as it was.
        if (stranger != store.Paths.alarms) {
            EXPECT_EQ(testsupport::ReadFileBytes(store.Paths.alarms), before);
        }
    }
}

TEST_F(AlarmCommandTest, DeleteInAnEmptyHomeMakesNothing) {
    testsupport::TempFolder folder;
    const fs::path home = folder / "no home yet";
    // The home folder does not exist. --delete 1 finds 0 alarms, is refused with status 2, and
    // must not create the folder.
    const ProgramRun run = RunTockwise(home, {"--delete", "1"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tockwise: no alarm numbered 1 (there are 0; see --list)\n");
    EXPECT_FALSE(fs::exists(home));
}

// A new user who sets the first alarm from a terminal hears it, as after a first start of the
// clock: the --add that makes the settings file chooses the shipped sounds. A settings file that
// is already there keeps its sounds.
TEST_F(AlarmCommandTest, AnAddThatMakesTheSettingsFileChoosesTheShippedSounds) {
    testsupport::TempFolder folder;
    const fs::path newHome = folder / "new";
    // This home does not exist yet, so this --add makes the settings file. The alarm sound must
    // then be on and point at an alarm.wav that exists, the reminder must name reminder.wav, and
    // the chime must stay off.
    ASSERT_EQ(RunTockwise(newHome, {"--add", "15:00"}).status, 0);
    alarms::SoundSettings chosen = alarms::ReadSoundSettings(newHome / "tockwise.ini");
    alarms::BuildSoundSlots(chosen);
    EXPECT_TRUE(chosen.SoundSlots[alarms::kAlarmEvent].enabled);
    EXPECT_EQ(fs::path(chosen.SoundSlots[alarms::kAlarmEvent].fullPath).filename(), "alarm.wav");
    EXPECT_TRUE(fs::is_regular_file(chosen.SoundSlots[alarms::kAlarmEvent].fullPath));
    EXPECT_EQ(chosen.SoundEntries[alarms::kReminderEvent].waveName, "reminder.wav");
    EXPECT_FALSE(chosen.SoundSlots[alarms::kChimeEvent].enabled);

    const fs::path oldHome = folder / "old";
    fs::create_directory(oldHome);
    testsupport::WriteFileBytes(oldHome / "tockwise.ini", "[Tockwise]\r\nAwave=<none>\r\n");
    ASSERT_EQ(RunTockwise(oldHome, {"--add", "15:00"}).status, 0);
    alarms::SoundSettings kept = alarms::ReadSoundSettings(oldHome / "tockwise.ini");
    alarms::BuildSoundSlots(kept);
    EXPECT_FALSE(kept.SoundSlots[alarms::kAlarmEvent].enabled);
    EXPECT_EQ(kept.SoundEntries[alarms::kReminderEvent].waveName, "<none>");
}

// A damaged tail is told on standard error; the whole records before it are listed.
TEST_F(AlarmCommandTest, ListOfADamagedFileSaysSo) {
    testsupport::TempFolder home;
    alarms::AlarmStore store;
    store.Paths = {home / "tockwise.dat", home / "tockwise.old", home / "tockwise.ini"};
    ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store,
                                    Alarm(2027, 0, 8, 0, alarms::Once, "whole"))
                    .written);
    // The bytes appended after the one whole record form a tail that cannot be read as a record.
    const std::string damaged = testsupport::ReadFileBytes(store.Paths.alarms) + "\x05\x00cut";
    testsupport::WriteFileBytes(store.Paths.alarms, damaged);

    const ProgramRun list = RunTockwise(home.Path(), {"--list"});
    // Damage is not a failure for --list: status 0, the whole record listed, and the warning on
    // standard error only.
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "1  01/01/2027    08:00 am    Once\twhole\n");
    EXPECT_EQ(list.err, "tockwise: " + store.Paths.alarms.string() +
                            " is damaged: only the whole records before the damage are listed\n");
    // Listing changes nothing.
    EXPECT_EQ(testsupport::ReadFileBytes(store.Paths.alarms), damaged);
}

// The file holds at most 65535 records, the count its settings mirror: one more is refused by
// a message that names the limit, and nothing is written.
TEST_F(AlarmCommandTest, TheAlarmPastTheLimitIsRefusedByName) {
    testsupport::TempFolder home;
    // Repeating one fixed part kMaxAlarmRecords times makes a file at the limit without the store.
    // No settings file is written, so the limit must be found from the alarm file itself.
    const alarms::FixedPartBytes fixed = alarms::EncodeFixedPart(Alarm(2030, 0, 8, 0));
    std::string bytes;
    bytes.reserve(fixed.size() * alarms::kMaxAlarmRecords);
    for (std::uint32_t i = 0; i < alarms::kMaxAlarmRecords; ++i) {
        bytes.append(reinterpret_cast<const char*>(fixed.data()), fixed.size());
    }
    testsupport::WriteFileBytes(home / "tockwise.dat", bytes);

    const ProgramRun run = RunTockwise(home.Path(), {"--add", "15:00"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "tockwise: the alarm file holds 65535 alarms, the most it can hold; delete one "
              "first\n");
    // The file is unchanged byte for byte: the refusal comes before any write.
    EXPECT_EQ(testsupport::ReadFileBytes(home / "tockwise.dat"), bytes);
}

// A full disk: the shorter alarm file still fits, the settings file with the new count does
// not. The alarm is gone, and the count that could not be written is told.
TEST_F(AlarmCommandTest, DeleteThatCannotWriteTheCountSaysSo) {
    testsupport::TempFolder home;
    alarms::AlarmStore store;
    store.Paths = {home / "tockwise.dat", home / "tockwise.old", home / "tockwise.ini"};
    const AlarmRecord kept = Alarm(2027, 9, 8, 0, alarms::Once, "kept");
    // The deleted alarm carries a 300-byte message, so the file left with only the short kept
    // record is smaller.
    ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store,
                                    Alarm(2027, 3, 8, 0, alarms::Once, std::string(300, 'x')))
                    .written);
    ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store, kept).written);
    // A 200-byte note makes the settings file larger than the 100-byte limit, so rewriting it with
    // the new count must fail.
    ASSERT_TRUE(platform::WritePrivateProfileString("Options", "Note", std::string(200, 'n'),
                                                    store.Paths.ini));
    const std::string settings = testsupport::ReadFileBytes(store.Paths.ini);
    // Declared outside the scope so the limit covers only the program's run and the result is
    // still at hand after.
    ProgramRun run;
    {
        testsupport::FileSizeLimit limit(100);
        run = RunTockwise(home.Path(), {"--delete", "1"});
    }
    // The delete itself is done and reported on standard output, starting with tockwise: and
    // naming the deleted alarm. The status is 1 because the count could not be written.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.substr(0, run.out.find(':') + 1), "tockwise:");
    EXPECT_NE(run.out.find("alarm deleted: "), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("tockwise: cannot write the count of alarms to " +
                           store.Paths.ini.string() + "\n"),
              std::string::npos)
        << run.err;
    // The alarm file holds just the kept record, even though the count write failed.
    EXPECT_EQ(Stored(home.Path()), std::vector<std::string>{Describe(kept)});
    // The settings file keeps its old bytes, the count of 2 included.
    EXPECT_EQ(testsupport::ReadFileBytes(store.Paths.ini), settings);
}

}  // namespace
