#include <gtest/gtest.h>
#include <QProcess>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "alarms/alarm_record.h"
#include "alarms/alarm_store.h"
#include "alarms/calendar.h"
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

ProgramRun RunTockwise(const fs::path& home, const QStringList& arguments,
                       const std::string& input = {}, const char* now = kNow) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(QString::fromLatin1(name));
    }
    env.insert("TOCKWISE_HOME", QString::fromStdString(home.string()));
    env.insert("TZ", "UTC");
    env.insert("LD_PRELOAD", TW_FAKETIME_LIBRARY);
    env.insert("FAKETIME", now);
    env.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(TOCKWISE_PROGRAM, arguments);
    process.write(input.data(), static_cast<qint64>(input.size()));
    process.closeWriteChannel();
    return testsupport::FinishRun(process);
}

std::uint16_t Day(int year, int month, int day) {
    return alarms::MonthDayToDay(static_cast<std::uint16_t>(day),
                                 static_cast<std::uint16_t>(month - 1),
                                 static_cast<std::uint16_t>(year));
}

AlarmRecord Coloured(AlarmRecord record, std::uint32_t colour) {
    record.colour = colour;
    return record;
}

std::string Describe(const AlarmRecord& record) {
    char text[96];
    std::snprintf(text, sizeof text, "%u day %u %02u:%02u rule %u colour %06X [", record.year,
                  record.dayOfYear, record.hour, record.minute, record.frequency, record.colour);
    return text + std::string(alarms::MessageBytes(record)) + "]";
}

std::vector<std::string> Stored(const fs::path& home) {
    std::vector<std::string> lines;
    for (const AlarmRecord& record : testsupport::ReadAll(home / "tockwise.dat")) {
        lines.push_back(Describe(record));
    }
    return lines;
}

unsigned StoredCount(const fs::path& home) {
    return platform::GetPrivateProfileInt("Alarms", "NumAlarms", 0, home / "tockwise.ini");
}

class AlarmCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(TW_FAKETIME_LIBRARY)) {
            GTEST_SKIP() << "libfaketime is not installed";
        }
    }
};

TEST_F(AlarmCommandTest, AddStoresWhatTheDialogWouldStore) {
    const std::uint16_t today = Day(2026, 12, 13);
    const std::uint16_t tomorrow = Day(2026, 12, 14);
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
        const char* now = kNow;
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder home;
        const ProgramRun run = RunTockwise(home.Path(), c.arguments, c.input, c.now);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(Stored(home.Path()), std::vector<std::string>{Describe(c.stored)});
        EXPECT_EQ(StoredCount(home.Path()), 1u);
    }
}

TEST_F(AlarmCommandTest, BadInputIsToldAndWritesNothing) {
    const std::string usage = "\nTry 'tockwise --help' for more information.\n";
    struct Case {
        const char* name;
        QStringList arguments;
        std::string err;
    };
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
        {"month 13",
         {"--add", "7:00", "--date", "2027-13-01"},
         "tockwise: Value entered for DAY is incorrect !\n"},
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
         "tockwise: the repeat 'hourly' is not once, daily, weekly, monthly, annually or a "
         "number of days" +
             usage},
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
         "tockwise: give only one of --add, --list and --delete" + usage},
        {"an option of --add alone",
         {"--message", "hi"},
         "tockwise: give --add TIME, --list or --delete N" + usage},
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
        ASSERT_TRUE(
            alarms::AppendAlarm(store, Alarm(2027, 3, 8, 0, alarms::Daily, "kept")).written);
        const std::string before = testsupport::ReadFileBytes(store.Paths.alarms);

        const ProgramRun run = RunTockwise(home.Path(), c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(testsupport::ReadFileBytes(store.Paths.alarms), before);
        EXPECT_EQ(StoredCount(home.Path()), 1u);
    }
}

// The list shows the Modify list's lines in its order, numbered; --delete N takes the line that
// --list numbers N.
TEST_F(AlarmCommandTest, ListNumbersTheModifyListsLinesAndDeleteTakesThatNumber) {
    testsupport::TempFolder home;
    alarms::AlarmStore store;
    store.Paths = {home / "tockwise.dat", home / "tockwise.old", home / "tockwise.ini"};
    for (const AlarmRecord& record :
         {Alarm(2027, Day(2027, 1, 2), 9, 0, alarms::Once, "later"),
          Alarm(2026, Day(2026, 12, 20), 18, 30, alarms::Weekly, "tea\r\nand cake"),
          Alarm(2026, Day(2026, 12, 20), 18, 30, alarms::Weekly, "Tea"),
          Coloured(Alarm(2026, Day(2026, 12, 20), 7, 5, 14, "quote \" and \\"), 0x00336699)}) {
        ASSERT_TRUE(alarms::AppendAlarm(store, record).written);
    }

    const ProgramRun list = RunTockwise(home.Path(), {"--list"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out,
              "1  01/02/2027    09:00 am    Once\tlater\n"
              "2  12/20/2026    06:30 pm    Weekly\tTea\n"
              "3  12/20/2026    06:30 pm    Weekly\ttea\xC2\xAB and cake\n"
              "4  12/20/2026    07:05 am    14 days\tquote \" and \\\n");

    const ProgramRun json = RunTockwise(home.Path(), {"--list", "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out,
              "[\n"
              "  {\"number\": 1, \"date\": \"2027-01-02\", \"time\": \"09:00\", \"repeat\": "
              "\"once\", \"message\": \"later\", \"colour\": \"FFFF80\"},\n"
              "  {\"number\": 2, \"date\": \"2026-12-20\", \"time\": \"18:30\", \"repeat\": "
              "\"weekly\", \"message\": \"Tea\", \"colour\": \"FFFF80\"},\n"
              "  {\"number\": 3, \"date\": \"2026-12-20\", \"time\": \"18:30\", \"repeat\": "
              "\"weekly\", \"message\": \"tea\\nand cake\", \"colour\": \"FFFF80\"},\n"
              "  {\"number\": 4, \"date\": \"2026-12-20\", \"time\": \"07:05\", \"repeat\": 14, "
              "\"message\": \"quote \\\" and \\\\\", \"colour\": \"996633\"}\n"
              "]\n");

    const ProgramRun removed = RunTockwise(home.Path(), {"--delete", "3"});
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
        ASSERT_EQ(RunTockwise(home.Path(), {"--delete", "1"}).status, 0);
    }
    EXPECT_FALSE(fs::exists(home / "tockwise.dat"));
    EXPECT_EQ(StoredCount(home.Path()), 0u);
    const ProgramRun empty = RunTockwise(home.Path(), {"--list"});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(RunTockwise(home.Path(), {"--list", "--json"}).out, "[]\n");
}

// A file that cannot be written or read is a file error: status 1, the dialogs' message, and
// the file as it was.
TEST_F(AlarmCommandTest, FileErrorsLoseNothing) {
    testsupport::TempFolder home;
    alarms::AlarmStore store;
    store.Paths = {home / "tockwise.dat", home / "tockwise.old", home / "tockwise.ini"};
    ASSERT_TRUE(alarms::AppendAlarm(store, Alarm(2027, 3, 8, 0, alarms::Once, "one")).written);
    ASSERT_TRUE(alarms::AppendAlarm(store, Alarm(2027, 4, 8, 0, alarms::Once, "two")).written);
    const std::string before = testsupport::ReadFileBytes(store.Paths.alarms);
    {
        // A full disk: the new file cannot grow past the two records.
        testsupport::FileSizeLimit limit(before.size() + 4);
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
    const ProgramRun list = RunTockwise(other.Path(), {"--list"});
    EXPECT_EQ(list.status, 1);
    EXPECT_EQ(list.out, "");
    EXPECT_NE(list.err.find("File Error ! - Unable to proceed !"), std::string::npos) << list.err;
}

}  // namespace
