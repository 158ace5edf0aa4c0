/*
 * Tests that the clock notices when a second store object rewrites the shared alarm file, and
 * moves its pending alarm at the next tick. The fixture points both stores at the same three paths
 * and writes one alarm, "late", through the other store. It then selects that alarm as pending and
 * primes the watch, so the first tick finds nothing new. Each Tick notes the file's change and
 * then reselects, in that order. The later tests check that an edit or a hand-off delays a change
 * without losing it, and that each rewrite is reported exactly once.
 */
#include <gtest/gtest.h>

#include "alarms/alarm_line.h"
#include "alarms/alarm_store.h"
#include "clock/alarm_file_watch.h"
#include "tests/alarms/store_support.h"
#include "tests/support/temp_folder.h"

// The clock following changes that another program makes to the alarm file.
namespace {

using testsupport::Alarm;

class AlarmFileWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        const alarms::AlarmStorePaths paths{home / "tockwise.dat", home / "tockwise.old",
                                            home / "tockwise.ini"};
        clock.Store.Paths = paths;
        other.Paths = paths;
        ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(other.Paths), other,
                                        Alarm(2027, 10, 9, 0, alarms::Once, "late"))
                        .written);
        // The count is loaded before selecting, so the clock's store agrees with a file that holds
        // one alarm.
        alarms::LoadAlarmCount(clock.Store);
        clock.Store.AlarmPending =
            alarms::SelectNextAlarm(alarms::LockStore(clock.Store.Paths), clock.Store).selected;
        // Noting the file here records its current stamp; clearing reselect afterwards leaves no
        // reselection owed from this first look.
        NoteAlarmFileChange(watch, clock.Store.Paths.alarms);
        watch.reselect = false;
    }

    // Comparing message text, with "none" when nothing is pending, lets each expectation name the
    // alarm directly.
    std::string Pending() const {
        return clock.Store.AlarmPending
                   ? std::string(alarms::MessageBytes(clock.Store.CurrentAlarm))
                   : "none";
    }

    // One tick: the file looked at, and the pending alarm selected again when it changed.
    void Tick() {
        NoteAlarmFileChange(watch, clock.Store.Paths.alarms);
        ReselectAfterChange(clock, watch);
    }

    testsupport::TempFolder home;
    clockapp::ClockState clock;
    alarms::AlarmStore other;  // another program's store on the same files
    clockapp::AlarmFileWatch watch;
};

TEST_F(AlarmFileWatchTest, AnAlarmAddedOrRemovedElsewhereIsPendingFromTheNextTick) {
    Tick();
    EXPECT_EQ(Pending(), "late");

    // "early" at 8:59 is one minute before "late" at 9:00, so once seen it must become the pending
    // alarm.
    ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(other.Paths), other,
                                    Alarm(2027, 10, 8, 59, alarms::Once, "early"))
                    .written);
    // Until a tick looks at the file, the clock still holds its old choice.
    EXPECT_EQ(Pending(), "late");
    Tick();
    EXPECT_EQ(Pending(), "early");

    alarms::LoadAlarmCount(other);
    // The alarm is removed by its formatted line, so the record must match the one appended byte
    // for byte.
    ASSERT_TRUE(alarms::RemoveListedAlarm(
                    alarms::LockStore(other.Paths), other,
                    alarms::FormatAlarmLine(Alarm(2027, 10, 8, 59, alarms::Once, "early")))
                    .written);
    Tick();
    EXPECT_EQ(Pending(), "late");

    // The last alarm gone: nothing is pending.
    alarms::LoadAlarmCount(other);
    ASSERT_TRUE(alarms::RemoveListedAlarm(
                    alarms::LockStore(other.Paths), other,
                    alarms::FormatAlarmLine(Alarm(2027, 10, 9, 0, alarms::Once, "late")))
                    .written);
    Tick();
    EXPECT_EQ(Pending(), "none");
    // Reselecting also reloads the count, which falls to zero with the file empty.
    EXPECT_EQ(clock.Store.NumAlarms, 0);
}

// An edit under way and a busy hand-off hold CurrentAlarm for themselves; the change is taken at
// the first tick after they end, not lost.
TEST_F(AlarmFileWatchTest, AChangeWaitsWhileAnEditOrAHandOffHoldsTheAlarm) {
    for (int holder = 0; holder < 2; ++holder) {
        SCOPED_TRACE(holder == 0 ? "an edit" : "a hand-off");
        // A reference lets one loop body set either the edit flag or the hand-off flag.
        bool& held = holder == 0 ? clock.Store.EditingAlarm : clock.AlarmHandOff.HandOffBusy;
        // The minutes are 50 and then 49, each earlier than every alarm before it. The check at
        // the end can only pass for the alarm added in this round, not one left from the first.
        const std::uint16_t minute = static_cast<std::uint16_t>(50 - holder);
        held = true;
        ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(other.Paths), other,
                                        Alarm(2027, 10, 8, minute, alarms::Once, "new"))
                        .written);
        // Two ticks while the flag is held: the change must neither be taken nor dropped.
        Tick();
        Tick();
        EXPECT_NE(clock.Store.CurrentAlarm.minute, minute);
        held = false;
        // The first tick after release takes the change that was held back.
        Tick();
        EXPECT_EQ(clock.Store.CurrentAlarm.minute, minute);
        EXPECT_EQ(Pending(), "new");
    }
}

TEST(AlarmFileStamp, SeesEveryRewriteOnce) {
    testsupport::TempFolder home;
    alarms::AlarmStore store;
    store.Paths = {home / "tockwise.dat", home / "tockwise.old", home / "tockwise.ini"};
    clockapp::AlarmFileWatch watch;
    // A missing file is not a change.
    EXPECT_FALSE(NoteAlarmFileChange(watch, store.Paths.alarms)) << "no file is no change";
    // Twenty appends follow each other closely, so the stamp must tell apart rewrites made within
    // moments of each other.
    for (std::uint16_t minute = 0; minute < 20; ++minute) {
        ASSERT_TRUE(
            alarms::AppendAlarm(alarms::LockStore(store.Paths), store, Alarm(2027, 10, 8, minute))
                .written);
        EXPECT_TRUE(NoteAlarmFileChange(watch, store.Paths.alarms)) << minute;
        EXPECT_FALSE(NoteAlarmFileChange(watch, store.Paths.alarms)) << minute;
    }
}

}  // namespace
