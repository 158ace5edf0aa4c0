/*
 * These tests drive the alarm store through its locked free functions and then check the alarm
 * file, its backup and the ini count byte for byte. Each change is made by passing a fresh
 * `LockStore(store.Paths)` into `AppendAlarm`, `AppendAlarms`, `SelectNextAlarm`,
 * `UpdateAlarmFile`, `RemoveListedAlarm`, `RemoveAlarmAt` or `ReplaceAlarm`. `store.NumAlarms` and
 * `store.CurrentAlarm` carry state between those calls. `SelectNextAlarm` fills `CurrentAlarm`,
 * and a later `UpdateAlarmFile` acts on that record, so firing an alarm needs a select first.
 * `MessageBoxRecorder` collects any message boxes, which lets tests prove that file errors are
 * returned to the caller rather than shown.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "alarms/alarm_file.h"
#include "alarms/alarm_line.h"
#include "alarms/alarm_store.h"
#include "alarms/calendar.h"
#include "platform/private_profile.h"
#include "tests/alarms/store_support.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace alarms;
using testsupport::Alarm;
using testsupport::FileSizeLimit;
using testsupport::ReadAll;

// Only LockStore makes the lock a change of the store takes, and it cannot be copied out of the
// scope that holds it.
static_assert(!std::is_constructible_v<StoreLock, const AlarmStorePaths&>);
static_assert(!std::is_copy_constructible_v<StoreLock> && !std::is_move_constructible_v<StoreLock>);
// AppendAlarm cannot be called with only the store and a record; the lock argument is required, so
// an append cannot skip the lock.
static_assert(!std::is_invocable_v<decltype(&AppendAlarm), AlarmStore&, const AlarmRecord&>);
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// Builds the expected file bytes of one record: the encoded fixed part followed by the message
// with no terminator. An empty message gives 16 bytes and a 999-character message gives 16 + 999 =
// 1015.
std::string RecordBytes(const AlarmRecord& record) {
    FixedPartBytes fixed = EncodeFixedPart(record);
    return std::string(fixed.begin(), fixed.end()) + std::string(MessageBytes(record));
}

// Every test gets a fresh temp folder, a recorder of shown messages and a store whose three paths
// lie in that folder.
class AlarmStoreTest : public ::testing::Test {
protected:
    AlarmStoreTest() {
        // The paths are, in order, the alarm file, its backup and the ini file. The folder member
        // is declared before the store, so it exists when this body runs.
        store.Paths = {folder / "tockwise.dat", folder / "tockwise.old", folder / "tockwise.ini"};
    }

    // Reads `NumAlarms` from the `[Alarms]` section and gives "(none)" when the key is absent, so
    // a test can tell a missing count from a written "0".
    std::string IniCount() {
        return platform::GetPrivateProfileString("Alarms", "NumAlarms", "(none)", 16,
                                                 store.Paths.ini);
    }

    // Appends the records one by one, each under its own lock. An `ASSERT` failure here ends only
    // this helper, not the calling test.
    void Append(const std::vector<AlarmRecord>& records) {
        for (const AlarmRecord& record : records) {
            ASSERT_TRUE(AppendAlarm(alarms::LockStore(store.Paths), store, record).written);
        }
    }

    testsupport::TempFolder folder;
    testsupport::MessageBoxRecorder messages;
    AlarmStore store;
};

// `plain` has an empty message (16 bytes) and `longest` the longest allowed, 999 characters (1015
// bytes).
TEST_F(AlarmStoreTest, AppendWritesTheRecordLayoutByteForByte) {
    AlarmRecord plain = Alarm(1995, 9, 23, 59, Daily);
    AlarmRecord longest = Alarm(1996, 0, 7, 30, Weekly, std::string(999, 'L'));

    Append({plain});
    EXPECT_EQ(ReadFileBytes(store.Paths.alarms), RecordBytes(plain));
    EXPECT_EQ(ReadFileBytes(store.Paths.alarms).size(), 16u);
    EXPECT_EQ(store.NumAlarms, 1);
    EXPECT_EQ(IniCount(), "1");

    Append({longest});
    std::string bytes = ReadFileBytes(store.Paths.alarms);
    EXPECT_EQ(bytes.size(), 16u + 1015u);
    EXPECT_EQ(bytes, RecordBytes(plain) + RecordBytes(longest));
    // Checks four bytes at offset 12 of the second record's fixed part, which starts at file
    // offset 16.
    EXPECT_EQ(bytes.substr(16 + 12, 4), std::string("\xFF\xFF\x80\x00", 4));

    std::vector<AlarmRecord> back = ReadAll(store.Paths.alarms);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(SameContent(back[0], plain));
    EXPECT_TRUE(SameContent(back[1], longest));
    // An empty message reads back as an empty string.
    EXPECT_EQ(MessageBytes(back[0]), "");
    EXPECT_EQ(store.NumAlarms, 2);
    EXPECT_TRUE(messages.shown.empty());
}

// The second alarm is earlier than the first, yet it stays second, so appending does not sort. The
// ini's other section and CRLF lines must survive the count update.
TEST_F(AlarmStoreTest, AppendNeverInsertsAndKeepsOtherSettings) {
    WriteFileBytes(store.Paths.ini, "[Tockwise]\r\nCwave=chime.wav\r\n[Alarms]\r\nNumAlarms=0\r\n");
    Append({Alarm(1996, 5, 8, 0), Alarm(1995, 1, 8, 0)});
    std::vector<AlarmRecord> back = ReadAll(store.Paths.alarms);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].year, 1995);
    EXPECT_EQ(ReadFileBytes(store.Paths.ini),
              "[Tockwise]\r\nCwave=chime.wav\r\n[Alarms]\r\nNumAlarms=2\r\n");
}

// Two alarms share the earliest time (day 9, 23:59); the tie goes to the one earlier in the file,
// "second".
TEST_F(AlarmStoreTest, SelectTakesTheEarliestAndTheFirstOfEqualOnes) {
    Append({Alarm(1995, 10, 10, 0, Once, "first"), Alarm(1995, 9, 23, 59, Once, "second"),
            Alarm(1995, 9, 23, 59, Once, "third")});
    EXPECT_TRUE(SelectNextAlarm(alarms::LockStore(store.Paths), store).selected);
    EXPECT_EQ(MessageBytes(store.CurrentAlarm), "second");
    // The six-character message is followed by a zero in `CurrentAlarm`'s text buffer.
    EXPECT_EQ(store.CurrentAlarm.text[6], '\0');
}

// With no alarm file, the loaded count 3 drops to 0 in memory and in the ini, while `CurrentAlarm`
// keeps its old record.
TEST_F(AlarmStoreTest, SelectWithNoFileClearsTheCountAndLeavesCurrentAlarm) {
    WriteFileBytes(store.Paths.ini, "[Alarms]\nNumAlarms=3\n");
    LoadAlarmCount(store);
    EXPECT_EQ(store.NumAlarms, 3);
    store.CurrentAlarm = Alarm(2000, 1, 2, 3, Once, "kept");

    EXPECT_FALSE(SelectNextAlarm(alarms::LockStore(store.Paths), store).selected);

    EXPECT_EQ(store.NumAlarms, 0);
    EXPECT_EQ(IniCount(), "0");
    EXPECT_EQ(MessageBytes(store.CurrentAlarm), "kept");
    EXPECT_TRUE(messages.shown.empty());
}

// Whatever the ini says, the count after selection is the number of whole records in the file (3),
// and the ini is rewritten to match.
TEST_F(AlarmStoreTest, SelectTakesTheCountFromTheFile) {
    struct Case {
        const char* name;
        const char* iniCount;
    };
    const Case cases[] = {
        {"the count says more than the file holds", "9"},
        {"the count says fewer (a crash before the count was written)", "1"},
        {"the count is not a number", "many"},
    };
    // "b" is the earliest alarm (day 2), so each case must select it; the file itself must stay
    // unchanged.
    std::string records = RecordBytes(Alarm(1995, 3, 1, 0, Once, "a")) +
                          RecordBytes(Alarm(1995, 2, 1, 0, Daily, "b")) +
                          RecordBytes(Alarm(1995, 4, 1, 0, Once));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are rewritten every iteration so that each case starts from its own count.
        WriteFileBytes(store.Paths.alarms, records);
        WriteFileBytes(store.Paths.ini, std::string("[Alarms]\nNumAlarms=") + c.iniCount + "\n");
        LoadAlarmCount(store);

        EXPECT_TRUE(SelectNextAlarm(alarms::LockStore(store.Paths), store).selected);

        EXPECT_EQ(MessageBytes(store.CurrentAlarm), "b");
        EXPECT_EQ(store.NumAlarms, 3);
        EXPECT_EQ(IniCount(), "3");
        EXPECT_EQ(ReadFileBytes(store.Paths.alarms), records);
    }
    EXPECT_TRUE(messages.shown.empty());
}

// Each tail follows two whole records. Selection keeps a copy of the damaged file, cuts the file
// back to the whole records and reports the damage in its result without showing a message.
TEST_F(AlarmStoreTest, DamagedFileIsReportedKeptAndCutBackToItsWholeRecords) {
    std::string whole =
        RecordBytes(Alarm(1995, 3, 1, 0, Once, "a")) + RecordBytes(Alarm(1995, 2, 1, 0, Once, "b"));
    AlarmRecord tooLong = Alarm(1995, 1, 1, 0, Once);
    // A length above 999 makes the record invalid even though 1200 message bytes follow it.
    tooLong.textLength = 1200;
    struct Case {
        const char* name;
        std::string tail;
    };
    const Case cases[] = {
        {"a record cut short", RecordBytes(Alarm(1995, 1, 1, 0, Once, "cut off")).substr(0, 20)},
        {"a fixed part cut short", std::string("\x01\x00\xCB", 3)},
        {"a text length over 999", RecordBytes(tooLong) + std::string(1200, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so a `.damaged` copy left by an earlier case cannot push
        // this one to a numbered name.
        testsupport::TempFolder own;
        store.Paths = {own / "tockwise.dat", own / "tockwise.old", own / "tockwise.ini"};
        WriteFileBytes(store.Paths.alarms, whole + c.tail);

        const AlarmSelection selection = SelectNextAlarm(alarms::LockStore(store.Paths), store);
        EXPECT_TRUE(selection.selected);
        EXPECT_TRUE(selection.damaged) << "the file error is reported to the caller";
        EXPECT_TRUE(messages.shown.empty()) << "and shown by it";
        EXPECT_EQ(ReadFileBytes(own / "tockwise.dat.damaged"), whole + c.tail);
        EXPECT_EQ(ReadFileBytes(store.Paths.alarms), whole);
        EXPECT_EQ(MessageBytes(store.CurrentAlarm), "b");
        EXPECT_EQ(store.NumAlarms, 2);
        EXPECT_EQ(IniCount(), "2");

        // A second damage later does not overwrite the first copy.
        WriteFileBytes(store.Paths.alarms, c.tail);
        const AlarmSelection again = SelectNextAlarm(alarms::LockStore(store.Paths), store);
        EXPECT_FALSE(again.selected);
        EXPECT_TRUE(again.damaged);
        EXPECT_EQ(ReadFileBytes(own / "tockwise.dat.damaged.1"), c.tail);
        EXPECT_EQ(ReadFileBytes(own / "tockwise.dat.damaged"), whole + c.tail);
        EXPECT_EQ(store.NumAlarms, 0);
    }
}

// A missing alarm file is copied back from the backup only when the count is above zero; with a
// count of 0 no file is created.
TEST_F(AlarmStoreTest, MissingFileIsRestoredFromTheBackupOnlyWhileAlarmsAreCounted) {
    std::string records = RecordBytes(Alarm(1995, 3, 1, 0, Once, "a"));
    WriteFileBytes(store.Paths.backup, records);

    store.NumAlarms = 0;
    EXPECT_FALSE(SelectNextAlarm(alarms::LockStore(store.Paths), store).selected);
    EXPECT_FALSE(std::filesystem::exists(store.Paths.alarms));

    store.NumAlarms = 1;
    EXPECT_TRUE(SelectNextAlarm(alarms::LockStore(store.Paths), store).selected);
    EXPECT_EQ(ReadFileBytes(store.Paths.alarms), records);
    EXPECT_EQ(MessageBytes(store.CurrentAlarm), "a");
}

// Firing a `Once` alarm removes it; with no record left the file is deleted, while the backup
// keeps the file as it was.
TEST_F(AlarmStoreTest, FiringTheOnlyOnceAlarmDeletesTheFileAndKeepsItInTheBackup) {
    Append({Alarm(1995, 3, 1, 0, Once, "only")});
    std::string before = ReadFileBytes(store.Paths.alarms);
    ASSERT_TRUE(SelectNextAlarm(alarms::LockStore(store.Paths), store).selected);

    EXPECT_FALSE(UpdateAlarmFile(alarms::LockStore(store.Paths), store).remaining);

    EXPECT_FALSE(std::filesystem::exists(store.Paths.alarms));
    EXPECT_EQ(ReadFileBytes(store.Paths.backup), before);
    EXPECT_EQ(store.NumAlarms, 0);
    EXPECT_EQ(IniCount(), "0");
    EXPECT_FALSE(SelectNextAlarm(alarms::LockStore(store.Paths), store).selected);
    EXPECT_TRUE(messages.shown.empty());
}

// A `Daily` alarm on 31 December 1995 (day 364) moves to 1996 day 0. It stays second in the file
// and, being now the earliest, is selected again.
TEST_F(AlarmStoreTest, FiringARepeatingAlarmMovesItInPlace) {
    AlarmRecord daily = Alarm(1995, 364, 7, 0, Daily, "wake up");
    Append({Alarm(1996, 3, 1, 0, Once, "a"), daily, Alarm(1996, 4, 1, 0, Once, "c")});
    std::string before = ReadFileBytes(store.Paths.alarms);
    ASSERT_TRUE(SelectNextAlarm(alarms::LockStore(store.Paths), store).selected);
    ASSERT_EQ(MessageBytes(store.CurrentAlarm), "wake up");

    EXPECT_TRUE(UpdateAlarmFile(alarms::LockStore(store.Paths), store).remaining);

    std::vector<AlarmRecord> back = ReadAll(store.Paths.alarms);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(MessageBytes(back[1]), "wake up");
    EXPECT_EQ(back[1].year, 1996);
    EXPECT_EQ(back[1].dayOfYear, 0);
    EXPECT_EQ(back[1].hour, 7);
    EXPECT_EQ(ReadFileBytes(store.Paths.backup), before);
    EXPECT_EQ(store.NumAlarms, 3);
    EXPECT_TRUE(SelectNextAlarm(alarms::LockStore(store.Paths), store).selected);
    EXPECT_EQ(MessageBytes(store.CurrentAlarm), "wake up");
}

// `pills` is first in the file, so it fires first and moves to day 4; the two `Once` calls (day 3)
// then come before it and are removed one per firing.
TEST_F(AlarmStoreTest, AlarmsAtTheSameMinuteFireOneAtATime) {
    // Two different alarms and two identical ones, all at 08:00 of the same day.
    Append({Alarm(1995, 3, 8, 0, Daily, "pills"), Alarm(1995, 3, 8, 0, Once, "call"),
            Alarm(1995, 3, 8, 0, Once, "call")});

    ASSERT_TRUE(SelectNextAlarm(alarms::LockStore(store.Paths), store).selected);
    EXPECT_EQ(MessageBytes(store.CurrentAlarm), "pills");
    EXPECT_TRUE(UpdateAlarmFile(alarms::LockStore(store.Paths), store).remaining);
    EXPECT_EQ(store.NumAlarms, 3);

    ASSERT_TRUE(SelectNextAlarm(alarms::LockStore(store.Paths), store).selected);
    EXPECT_EQ(MessageBytes(store.CurrentAlarm), "call");
    EXPECT_TRUE(UpdateAlarmFile(alarms::LockStore(store.Paths), store).remaining);
    EXPECT_EQ(store.NumAlarms, 2);

    ASSERT_TRUE(SelectNextAlarm(alarms::LockStore(store.Paths), store).selected);
    EXPECT_EQ(MessageBytes(store.CurrentAlarm), "call");
    // Day 3 shows the second call was neither moved nor removed with its twin.
    EXPECT_EQ(store.CurrentAlarm.dayOfYear, 3);
    EXPECT_TRUE(UpdateAlarmFile(alarms::LockStore(store.Paths), store).remaining);
    EXPECT_EQ(store.NumAlarms, 1);

    std::vector<AlarmRecord> back = ReadAll(store.Paths.alarms);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(MessageBytes(back[0]), "pills");
    EXPECT_EQ(back[0].dayOfYear, 4);
}

// Removal takes a list line as shown to the user. Day 364 of 1995 is 12/31/1995, and hour 0 shows
// as "12:05 am".
TEST_F(AlarmStoreTest, RemoveListedAlarmRemovesTheRecordOfThatLine) {
    AlarmRecord midnight = Alarm(1995, 364, 0, 5, Once, "a");
    AlarmRecord noon = Alarm(1995, 364, 12, 5, Weekly, "b");
    Append({midnight, noon});

    // The removed record is left in `CurrentAlarm`, which the following checks read.
    EXPECT_TRUE(RemoveListedAlarm(alarms::LockStore(store.Paths), store,
                                  "12/31/1995    12:05 am    Once\ta")
                    .remaining);
    std::vector<AlarmRecord> back = ReadAll(store.Paths.alarms);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(SameContent(back[0], noon));
    EXPECT_EQ(store.CurrentAlarm.hour, 0);
    EXPECT_EQ(store.CurrentAlarm.frequency, Once);

    // Removing the last record deletes the file and writes a count of 0.
    EXPECT_FALSE(
        RemoveListedAlarm(alarms::LockStore(store.Paths), store, FormatAlarmLine(noon)).remaining);
    EXPECT_FALSE(std::filesystem::exists(store.Paths.alarms));
    EXPECT_EQ(IniCount(), "0");
}

// The line was formatted before the alarm fired and moved on a day, so it matches no record; the
// file stays byte-identical and the result still reports a remaining alarm.
TEST_F(AlarmStoreTest, ALineWhoseAlarmChangedRemovesNothing) {
    AlarmRecord daily = Alarm(1995, 10, 9, 0, Daily, "standup");
    Append({daily});
    std::string line = FormatAlarmLine(daily);
    ASSERT_TRUE(SelectNextAlarm(alarms::LockStore(store.Paths), store).selected);
    ASSERT_TRUE(UpdateAlarmFile(alarms::LockStore(store.Paths), store)
                    .remaining);  // it fired and moved on a day
    std::string after = ReadFileBytes(store.Paths.alarms);

    EXPECT_TRUE(RemoveListedAlarm(alarms::LockStore(store.Paths), store, line).remaining);

    EXPECT_EQ(ReadFileBytes(store.Paths.alarms), after);
    EXPECT_EQ(store.NumAlarms, 1);
}

// With two identical records, one removal by line takes only one of them.
TEST_F(AlarmStoreTest, TwinAlarmsAreRemovedOneAtATimeFromTheList) {
    AlarmRecord twin = Alarm(1995, 3, 8, 0, Once, "twin");
    Append({twin, twin});
    EXPECT_TRUE(
        RemoveListedAlarm(alarms::LockStore(store.Paths), store, FormatAlarmLine(twin)).remaining);
    EXPECT_EQ(ReadAll(store.Paths.alarms).size(), 1u);
    EXPECT_EQ(store.NumAlarms, 1);
}

// The record at a place in the file goes only while it is the record that was read there.
TEST_F(AlarmStoreTest, RemoveAlarmAtTakesThatRecordOrNothing) {
    // `red` and `blue` differ only in colour, so the match at a position includes the colour.
    AlarmRecord red = Alarm(1995, 3, 8, 0, Once, "same");
    red.colour = 0x0000FF;
    AlarmRecord blue = red;
    blue.colour = 0xFF0000;
    Append({red, blue, red});
    const std::string before = ReadFileBytes(store.Paths.alarms);

    struct Case {
        const char* name;
        std::size_t position;
        AlarmRecord record;
    };
    // Positions are zero-based; 3 is past the end of three records. A refused removal still
    // reports `written`, but not `found`, and leaves the bytes alone.
    const Case refused[] = {
        {"another record is there now", 0, blue},
        {"past the end", 3, red},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const AlarmFileUpdate update =
            RemoveAlarmAt(alarms::LockStore(store.Paths), store, c.position, c.record);
        EXPECT_TRUE(update.written);
        EXPECT_FALSE(update.found);
        EXPECT_EQ(ReadFileBytes(store.Paths.alarms), before);
    }

    // Position 2 holds the third record, a `red`, so it goes and leaves `red` and `blue` in order.
    const AlarmFileUpdate update = RemoveAlarmAt(alarms::LockStore(store.Paths), store, 2, red);
    EXPECT_TRUE(update.found);
    EXPECT_TRUE(update.countWritten);
    std::vector<AlarmRecord> back = ReadAll(store.Paths.alarms);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(SameContent(back[0], red));
    EXPECT_TRUE(SameContent(back[1], blue));
    EXPECT_EQ(IniCount(), "2");
}

// A FIFO or a folder at the alarm file's name is no alarm file: the clock's selection neither
// waits on it nor removes it.
TEST_F(AlarmStoreTest, SelectLeavesAFifoOrAFolderAtTheFilesName) {
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a folder");
        // Clears the previous iteration's FIFO or folder; on the first pass there is nothing to
        // remove.
        std::filesystem::remove_all(store.Paths.alarms);
        if (fifo) {
            ASSERT_EQ(::mkfifo(store.Paths.alarms.c_str(), 0600), 0);
        } else {
            std::filesystem::create_directory(store.Paths.alarms);
        }
        // Selection must return without blocking on the FIFO and without deleting either object;
        // the append after it fails and also leaves the object in place.
        EXPECT_FALSE(SelectNextAlarm(alarms::LockStore(store.Paths), store).selected);
        EXPECT_EQ(fifo ? std::filesystem::is_fifo(store.Paths.alarms)
                       : std::filesystem::is_directory(store.Paths.alarms),
                  true);
        EXPECT_FALSE(
            AppendAlarm(alarms::LockStore(store.Paths), store, Alarm(1995, 3, 8, 0)).written);
        EXPECT_EQ(fifo ? std::filesystem::is_fifo(store.Paths.alarms)
                       : std::filesystem::is_directory(store.Paths.alarms),
                  true);
    }
}

TEST_F(AlarmStoreTest, AnEditFindsItsRecordWholeAndLeavesItInTheFile) {
    // A non-default colour shows that the found record is complete, not rebuilt from the line.
    AlarmRecord edited = Alarm(1995, 20, 18, 45, Monthly, "book club");
    edited.colour = 0x00FF0000;
    Append({Alarm(1996, 1, 1, 0, Once, "later"), edited});
    const std::string before = ReadFileBytes(store.Paths.alarms);

    const std::optional<AlarmRecord> found = FindListedAlarm(store, FormatAlarmLine(edited));
    ASSERT_TRUE(found);
    EXPECT_EQ(RecordBytes(*found), RecordBytes(edited));
    EXPECT_EQ(ReadFileBytes(store.Paths.alarms), before);
    // A line one minute off matches nothing.
    EXPECT_FALSE(FindListedAlarm(store, FormatAlarmLine(Alarm(1995, 20, 18, 46, Monthly))));
}

// OK of an edit: one rewrite puts the edited record where the original stood. A command-line
// writer may have changed or removed the original meanwhile; its change is kept and the edit is
// added, rather than one of them lost.
TEST_F(AlarmStoreTest, AnEditReplacesItsOriginalInOneWriteOrKeepsBoth) {
    const AlarmRecord first = Alarm(1995, 3, 8, 0, Once, "first");
    const AlarmRecord original = Alarm(1995, 20, 18, 45, Monthly, "book club");
    const AlarmRecord last = Alarm(1996, 1, 1, 0, Daily, "last");
    // `edited` differs from `original` in day, time, rule and message; `changedOutside` differs
    // from it only in message.
    const AlarmRecord edited = Alarm(1995, 21, 19, 0, Weekly, "book club, moved");
    const AlarmRecord changedOutside = Alarm(1995, 20, 18, 45, Monthly, "book club!");
    struct Case {
        const char* name;
        std::vector<AlarmRecord> inFile;
        std::vector<AlarmRecord> after;
    };
    const Case cases[] = {
        {"original in the middle -> edited in its place",
         {first, original, last},
         {first, edited, last}},
        {"twins -> the first one replaced", {original, original}, {edited, original}},
        {"original removed meanwhile -> edited added at the end",
         {first, last},
         {first, last, edited}},
        {"original changed meanwhile -> both kept",
         {changedOutside, last},
         {changedOutside, last, edited}},
        {"file emptied meanwhile -> edited is the one alarm", {}, {edited}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from no file; appending an empty list then leaves no file at all.
        std::filesystem::remove(store.Paths.alarms);
        std::string expected;
        for (const AlarmRecord& record : c.after) {
            expected += RecordBytes(record);
        }
        Append(c.inFile);
        const std::string before = ReadFileBytes(store.Paths.alarms);

        const AlarmFileUpdate update =
            ReplaceAlarm(alarms::LockStore(store.Paths), store, original, edited);
        EXPECT_TRUE(update.written);
        EXPECT_FALSE(update.FileError());
        EXPECT_EQ(ReadFileBytes(store.Paths.alarms), expected);
        EXPECT_EQ(ReadFileBytes(store.Paths.backup), before) << "the backup is the file before";
        // The count is a whole-record count, compared here with the expected list's size.
        EXPECT_EQ(store.NumAlarms, c.after.size());
        EXPECT_EQ(IniCount(), std::to_string(c.after.size()));
    }
}

TEST_F(AlarmStoreTest, AnEditThatCannotBeWrittenLeavesTheFileAsItWas) {
    const AlarmRecord original = Alarm(1995, 20, 18, 45, Monthly, "book club");
    Append({original, Alarm(1996, 1, 1, 0, Daily, "last")});
    const std::string before = ReadFileBytes(store.Paths.alarms);
    {
        // The limit sits 8 bytes above the file's size, but the 200-character message needs far
        // more room than the one it replaces.
        FileSizeLimit limit(before.size() + 8);
        const AlarmFileUpdate update =
            ReplaceAlarm(alarms::LockStore(store.Paths), store, original,
                         Alarm(1995, 20, 18, 45, Monthly, std::string(200, 'x')));
        EXPECT_FALSE(update.written);
        EXPECT_TRUE(update.FileError());
    }
    // After the limit's scope ends, the file and the count must be as before the edit.
    EXPECT_EQ(ReadFileBytes(store.Paths.alarms), before);
    EXPECT_EQ(store.NumAlarms, 2);
}

// An import adds all its alarms in one rewrite: after the file's own, in their order, or, when
// the disk fills part way through, none of them.
TEST_F(AlarmStoreTest, AppendAlarmsAddsAllOrNone) {
    Append({Alarm(1995, 3, 1, 0, Once, "a")});
    const std::vector<AlarmRecord> added = {Alarm(1995, 9, 1, 0, Daily, "b"),
                                            Alarm(1995, 2, 1, 0, Once, "c"),
                                            Alarm(1995, 5, 1, 0, Weekly, std::string(100, 'd'))};
    const std::string before = ReadFileBytes(store.Paths.alarms);
    {
        // The limit leaves room for the first added record but not for all three, so a partial
        // write could happen; the update must refuse and leave everything as it was.
        FileSizeLimit limit(before.size() + RecordBytes(added[0]).size() + 8);
        const AlarmFileUpdate update = AppendAlarms(alarms::LockStore(store.Paths), store, added);
        EXPECT_FALSE(update.written);
    }
    EXPECT_EQ(ReadFileBytes(store.Paths.alarms), before);
    EXPECT_EQ(store.NumAlarms, 1);
    EXPECT_EQ(IniCount(), "1");

    // Without the limit, the three records go after the existing one in the given order; "c" is
    // earlier than "b" but is not sorted ahead of it.
    const AlarmFileUpdate update = AppendAlarms(alarms::LockStore(store.Paths), store, added);
    ASSERT_TRUE(update.written);
    EXPECT_EQ(ReadFileBytes(store.Paths.alarms),
              before + RecordBytes(added[0]) + RecordBytes(added[1]) + RecordBytes(added[2]));
    EXPECT_EQ(store.NumAlarms, 4);
    EXPECT_EQ(IniCount(), "4");
    // The file as it was before the import is its backup.
    EXPECT_EQ(ReadFileBytes(store.Paths.backup), before);
}

TEST_F(AlarmStoreTest, AFullDiskLosesNothing) {
    Append({Alarm(1995, 3, 1, 0, Once, "a"), Alarm(1995, 4, 1, 0, Daily, "b")});
    std::string before = ReadFileBytes(store.Paths.alarms);
    std::string iniBefore = ReadFileBytes(store.Paths.ini);
    {
        // The new record is 116 bytes (16 + 100) against 8 bytes of room; neither the file nor the
        // ini may change.
        FileSizeLimit limit(before.size() + 8);
        const AlarmFileUpdate update =
            AppendAlarm(alarms::LockStore(store.Paths), store,
                        Alarm(1995, 5, 1, 0, Once, std::string(100, 'x')));
        EXPECT_FALSE(update.written);
        EXPECT_TRUE(update.FileError());
    }
    EXPECT_EQ(store.NumAlarms, 2);
    EXPECT_EQ(ReadFileBytes(store.Paths.alarms), before);
    EXPECT_EQ(ReadFileBytes(store.Paths.ini), iniBefore);

    // A rewrite that cannot be written keeps the file and makes the count its true count.
    ASSERT_TRUE(SelectNextAlarm(alarms::LockStore(store.Paths), store).selected);
    // The count is set wrong on purpose, so the test can check that a failed rewrite resets it to
    // the file's true count.
    store.NumAlarms = 7;
    {
        // A 4-byte limit is below a single fixed part, so the rewrite cannot be written.
        FileSizeLimit limit(4);
        const AlarmFileUpdate update = UpdateAlarmFile(alarms::LockStore(store.Paths), store);
        EXPECT_TRUE(update.remaining);
        EXPECT_TRUE(update.FileError());
    }
    EXPECT_TRUE(messages.shown.empty()) << "the callers show the file error";
    EXPECT_EQ(ReadFileBytes(store.Paths.alarms), before);
    EXPECT_EQ(store.NumAlarms, 2);
    EXPECT_EQ(IniCount(), "2");

    // Only the store's own files and a lock file may remain; no temporary file from the failed
    // writes may be left.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "tockwise.dat" || name == "tockwise.ini" || name == "tockwise.old" ||
                    name == "tockwise.lock")
            << "left behind: " << name;
    }
}

TEST_F(AlarmStoreTest, AnAlarmFileBehindASymbolicLinkIsChangedWhereItLies) {
    testsupport::TempFolder elsewhere;
    std::filesystem::path real = elsewhere / "alarms.dat";
    std::string before = RecordBytes(Alarm(1995, 3, 1, 0, Once, "a"));
    WriteFileBytes(real, before);
    // The alarm path is a symbolic link to a file in another folder.
    std::filesystem::create_symlink(real, store.Paths.alarms);

    Append({Alarm(1995, 4, 1, 0, Once, "b")});

    // The backup is a regular file holding the target's old content, the link stays a link, and
    // the target gains the appended record.
    EXPECT_FALSE(std::filesystem::is_symlink(store.Paths.backup));
    EXPECT_EQ(ReadFileBytes(store.Paths.backup), before);
    EXPECT_TRUE(std::filesystem::is_symlink(store.Paths.alarms));
    EXPECT_EQ(ReadAll(real).size(), 2u);
    EXPECT_EQ(store.NumAlarms, 2);
}

}  // namespace
