/*
 * Runs the built tockwise program as a child process for each command, each time with a home
 * folder of the test's own and a clock fixed by libfaketime at kNow. Each run's exit status,
 * standard output and standard error are checked, along with the alarm records it leaves in
 * tockwise.dat. AddAlarms fills a home through --add runs. Stored turns the record file into text
 * lines through Describe, so stores written by different runs can be sorted and compared without
 * depending on record order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "alarms/alarm_record.h"
#include "platform/private_profile.h"
#include "tests/alarms/store_support.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

// tockwise --export and --import as a user's shell runs them: the real program, its files in a
// folder of the test's own, its clock stopped by libfaketime where "now" matters.
namespace {

namespace fs = std::filesystem;
using alarms::AlarmRecord;
using testsupport::ProgramRun;

// Sunday 13 December 2026, 14:05:30 in UTC.
constexpr const char* kNow = "@2026-12-13 14:05:30";

// Every run in these tests goes through here, so all of them see the same faked instant. input,
// empty by default, is handed on with the run; the piped import below passes the export's output
// this way.
ProgramRun RunTockwise(const fs::path& home, const QStringList& arguments,
                       const std::string& input = {}) {
    return testsupport::RunAtFakedTime(
        {TOCKWISE_PROGRAM, TW_FAKETIME_LIBRARY, home, arguments, input, kNow});
}

// Renders a record as one comparable line: year, day of year, zero-padded hour and minute, rule
// number, colour as six hex digits, then the message bytes in brackets. The expected strings in
// PastEventsCountedAndUnmappedRulesNamed use this form.
std::string Describe(const AlarmRecord& record) {
    // Only the fixed-width prefix goes into this 96-byte buffer; snprintf truncates rather than
    // overruns. The message is appended afterwards as a std::string, so its length is not limited
    // by the buffer.
    char text[96];
    std::snprintf(text, sizeof text, "%u day %u %02u:%02u rule %u colour %06X [", record.year,
                  record.dayOfYear, record.hour, record.minute, record.frequency, record.colour);
    return text + std::string(alarms::MessageBytes(record)) + "]";
}

std::vector<std::string> Stored(const fs::path& home) {
    std::vector<std::string> lines;
    // Records come back in file order. Callers that compare two stores sort the lines first,
    // because an import need not keep the exporter's order.
    for (const AlarmRecord& record : testsupport::ReadAll(home / "tockwise.dat")) {
        lines.push_back(Describe(record));
    }
    return lines;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // Copying through rdbuf takes every byte, CR and NUL included, so two reads compare equal only
    // for byte-identical files. A file that cannot be opened yields an empty string.
    text << in.rdbuf();
    return text.str();
}

QString Calendar(const char* name) {
    // TW_CALENDARS names the folder of sample .ics files. The result is a QString because program
    // arguments are passed as a QStringList.
    return QString::fromUtf8(TW_CALENDARS) + "/" + name;
}

class CalendarCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test here starts the program under libfaketime, so without the library the test is
        // skipped rather than failed.
        if (!fs::exists(TW_FAKETIME_LIBRARY)) {
            GTEST_SKIP() << "libfaketime is not installed";
        }
    }

    // Alarms of every rule, set as a user would set them.
    void AddAlarms(const fs::path& home) {
        // The seeds include a multi-line message and a UTF-8 message with a non-ASCII character,
        // so export and import must carry message bytes through unchanged.
        const QStringList adds[] = {
            {"--add", "07:30", "--date", "2027-01-04", "--repeat", "daily", "--message",
             "Wake up\nsecond line", "--colour", "3366CC"},
            {"--add", "18:00", "--date", "2027-01-31", "--repeat", "monthly"},
            {"--add", "9:00", "--date", "2027-02-01", "--repeat", "10", "--message", "Pills"},
            {"--add", "23:59", "--date", "2028-02-29", "--repeat", "annually", "--colour",
             "FF0000"},
            {"--add", "12:00", "--date", "2027-03-03", "--repeat", "weekly", "--message",
             "Caf\xC3\xA9"},
            {"--add", "14:06", "--message", "Soon"},
        };
        for (const QStringList& add : adds) {
            const ProgramRun run = RunTockwise(home, add);
            // A fatal assertion inside a helper returns only from AddAlarms. The calling test
            // keeps running, so a failed add also shows up as later mismatches.
            ASSERT_EQ(run.status, 0) << run.err;
        }
    }

    testsupport::TempFolder folder_;
};

TEST_F(CalendarCommandTest, ImportOfOwnExportGivesTheSameAlarms) {
    const fs::path from = folder_.Path() / "from";
    const fs::path to = folder_.Path() / "to";
    AddAlarms(from);
    const fs::path file = folder_.Path() / "alarms.ics";
    const ProgramRun exported = RunTockwise(from, {"--export", QString::fromStdString(file)});
    ASSERT_EQ(exported.status, 0) << exported.err;
    // The count is the number of alarms AddAlarms creates. Adding a seed there means changing the
    // 6 here and in the import check.
    EXPECT_EQ(exported.out, "tockwise: 6 alarms exported to " + file.string() + "\n");

    // A separate home folder means the import starts from an empty store, and the comparison
    // cannot pick up the source's own records.
    const ProgramRun imported = RunTockwise(to, {"--import", QString::fromStdString(file)});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "tockwise: 6 alarms imported\n");
    EXPECT_EQ(imported.err, "");
    std::vector<std::string> before = Stored(from);
    std::vector<std::string> after = Stored(to);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);

    // Standard output and input serve as the file.
    const ProgramRun toOut = RunTockwise(from, {"--export", "-"});
    ASSERT_EQ(toOut.status, 0) << toOut.err;
    const fs::path again = folder_.Path() / "again";
    // The export's standard output becomes the import's standard input in a third home, and that
    // store must match the first one too.
    const ProgramRun fromIn = RunTockwise(again, {"--import", "-"}, toOut.out);
    ASSERT_EQ(fromIn.status, 0) << fromIn.err;
    std::vector<std::string> piped = Stored(again);
    std::sort(piped.begin(), piped.end());
    EXPECT_EQ(piped, before);
}

TEST_F(CalendarCommandTest, FileThatIsNotACalendarChangesNothing) {
    const fs::path home = folder_.Path();
    AddAlarms(home);
    const std::string alarmsBefore = Bytes(home / "tockwise.dat");
    const std::string settingsBefore = Bytes(home / "tockwise.ini");
    const fs::path notes = home / "notes.txt";
    // These are VEVENT lines with no enclosing VCALENDAR. The whole file must be rejected with
    // status 2, and no event may be added.
    std::ofstream(notes) << "BEGIN:VEVENT\nDTSTART:20270101T070000\nEND:VEVENT\n";
    const ProgramRun run = RunTockwise(home, {"--import", QString::fromStdString(notes)});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "tockwise: " + notes.string() + " is not an iCalendar file; nothing was imported\n");
    // Both the record file and the settings file must be byte-identical to before the attempt.
    EXPECT_EQ(Bytes(home / "tockwise.dat"), alarmsBefore);
    EXPECT_EQ(Bytes(home / "tockwise.ini"), settingsBefore);

    // An unreadable path is a different failure from wrong content: status 1 rather than 2, and
    // again the store stays as it was.
    const ProgramRun missing = RunTockwise(home, {"--import", "/no/such/file.ics"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(Bytes(home / "tockwise.dat"), alarmsBefore);
}

TEST_F(CalendarCommandTest, PastEventsCountedAndUnmappedRulesNamed) {
    const fs::path home = folder_.Path();
    // Both fixtures are imported into the same home one after the other, so the store ends with 2
    // + 4 = 6 records and NumAlarms must read 6.
    const ProgramRun google = RunTockwise(home, {"--import", Calendar("google.ics")});
    ASSERT_EQ(google.status, 0) << google.err;
    EXPECT_EQ(google.out, "tockwise: 2 alarms imported; 1 past event skipped\n");
    const ProgramRun thunderbird = RunTockwise(home, {"--import", Calendar("thunderbird.ics")});
    ASSERT_EQ(thunderbird.status, 0) << thunderbird.err;
    EXPECT_EQ(thunderbird.out, "tockwise: 4 alarms imported\n");
    // Only the part of the note naming the event and its rule is checked, so the rest of the
    // wording may change.
    EXPECT_NE(thunderbird.err.find("'Book club': its rule FREQ=MONTHLY;BYDAY=2TU"),
              std::string::npos)
        << thunderbird.err;
    // In UTC: the team call's reminder at 22:45 on Tuesdays and Thursdays; the book club's next
    // second Tuesday, 12 January, once.
    const std::vector<std::string> stored = Stored(home);
    ASSERT_EQ(stored.size(), 6u);
    // These indexes rely on records being stored in import order. Google's team call comes first,
    // at index 0. The book club is thunderbird's third alarm, at index 2 + 2 = 4.
    EXPECT_EQ(stored[0], "2027 day 4 22:45 rule 32778 colour 80FFFF [Team call]");
    EXPECT_EQ(stored[4], "2027 day 11 19:00 rule 1000 colour 80FFFF [Book club]");
    EXPECT_EQ(platform::GetPrivateProfileInt("Alarms", "NumAlarms", 0, home / "tockwise.ini"), 6u);
}

TEST_F(CalendarCommandTest, UsageErrorsWriteNothing) {
    const fs::path home = folder_.Path();
    struct Case {
        QStringList arguments;
        const char* error;
    };
    // Each case is a usage error: a missing value, two commands at once, or an option that belongs
    // to another command.
    const Case cases[] = {
        {{"--export"}, "option '--export' needs a value"},
        {{"--import"}, "option '--import' needs a value"},
        {{"--import", "a.ics", "--export", "b.ics"},
         "give only one of --add, --list, --delete, --export and --import"},
        {{"--export", "-", "--json"}, "--json goes with --list"},
        {{"--import", "a.ics", "--colour", "FF0000"},
         "--date, --repeat, --message and --colour go with --add"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramRun run = RunTockwise(home, c.arguments);
        EXPECT_EQ(run.status, 2);
        // Only the first line of standard error is compared, so anything printed after it does not
        // matter.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), std::string("tockwise: ") + c.error);
        // home is shared by all cases, so this also proves that no earlier case created the store.
        EXPECT_FALSE(fs::exists(home / "tockwise.dat"));
    }
}

}  // namespace
