#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTest>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "alarms/alarm_protocol.h"
#include "alarms/alarm_record.h"
#include "alarms/alarm_store.h"
#include "platform/alarm_bus.h"
#include "platform/private_profile.h"
#include "tests/alarms/store_support.h"
#include "tests/e2e/faked_clock.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using e2e::UtcAt;
using testsupport::Alarm;

constexpr int kPatienceMs = 30000;
// Long enough for two minutes of the running clock to pass.
constexpr int kMinutesPatienceMs = 150000;

// The real clock, started in a temporary home at a moment of the test's choosing, with the real
// notice program beside it; the test watches the AlarmMsg bus. The clock and the notices it
// starts read their time through libfaketime from a file, so the test can move it.
//
// That nothing happens (no second firing, no minute tick) is shown by something that the clock
// does after it: the tick of a later minute, or a witness alarm that falls due later. The clock
// posts its broadcasts in order, so one that should not have come would be seen before it.
class AlarmHandOffTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::optional<std::string> missing = e2e::WhyNoFakedClock()) {
            GTEST_SKIP() << *missing;
        }
        ASSERT_TRUE(fs::exists(fs::path(TOCKWISE_PROGRAM).parent_path() / "tw_alarm"));
        ASSERT_TRUE(watch.Subscribe());
        store.Paths = {home / "tockwise.dat", home / "tockwise.old", home / "tockwise.ini"};
    }

    void Store(const std::vector<alarms::AlarmRecord>& records) {
        for (const alarms::AlarmRecord& record : records) {
            ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store, record).written);
        }
    }

    void StartClock(std::time_t at) { ASSERT_TRUE(clock.Start(at, "UTC")); }
    std::set<pid_t> Notices() { return clock.Notices(); }

    int Count(std::uint16_t code) const { return watch.Count(code); }
    bool WaitForCount(std::uint16_t code, int count, int patienceMs = kPatienceMs) {
        return watch.WaitForCount(code, count, patienceMs);
    }
    // Puts the clock at 10:09, a new minute in which the running notices get a tick, and holds
    // its time there, so that no minute passes while notices close, however long that takes.
    void HoldTimeAtTheMinuteBeforeTheWitness() { clock.Freeze(UtcAt(1995, 1, 31, 10, 9, 0)); }
    // Lets the time run on from late in that same minute to the witness alarm at 10:10: its
    // minute is the first the clock meets after the notices closed, and the witness's offer
    // follows its tick, if one comes.
    void RunOnToTheWitness() { clock.SetTime(UtcAt(1995, 1, 31, 10, 9, 50)); }
    int NumAlarmsInIni() {
        return static_cast<int>(
            platform::GetPrivateProfileInt("Alarms", "NumAlarms", 99, store.Paths.ini));
    }

    testsupport::TempFolder home;
    testsupport::MessageBoxRecorder messages;
    alarms::AlarmStore store;
    e2e::FakedClock clock{TOCKWISE_PROGRAM, home.Path()};
    // Sends the test's own broadcasts.
    platform::AlarmBus bus;
    e2e::BusWatch watch{clock};
};

TEST_F(AlarmHandOffTest, AnOverdueOnceAlarmGoesToOneNoticeAndLeavesTheFile) {
    const alarms::AlarmRecord once = Alarm(1995, 30, 9, 0, alarms::Once, "Overdue once");
    Store({once});
    const std::string fileBefore = testsupport::ReadFileBytes(store.Paths.alarms);

    StartClock(UtcAt(1995, 1, 31, 10, 0, 0));

    ASSERT_TRUE(WaitForCount(alarms::AM_BLOCK_TAKEN, 1));
    EXPECT_EQ(Count(alarms::AM_NEW_ALARM), 1);
    // The next minute's tick to the notice comes after every second in which the alarm could
    // have fired again.
    clock.SetTime(UtcAt(1995, 1, 31, 10, 0, 58));
    ASSERT_TRUE(WaitForCount(alarms::AM_MINUTE_TICK, 1));
    EXPECT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Count(alarms::AM_NEW_ALARM), 1) << "the alarm fired once";
    EXPECT_EQ(Count(alarms::AM_BLOCK_TAKEN), 1);
    EXPECT_FALSE(fs::exists(store.Paths.alarms));
    EXPECT_EQ(testsupport::ReadFileBytes(store.Paths.backup), fileBefore);
    EXPECT_EQ(NumAlarmsInIni(), 0);
    EXPECT_TRUE(clock.Running());
}

TEST_F(AlarmHandOffTest, AMonthlyAlarmOn31January1995FiresAndIsStoredFor3March) {
    Store({Alarm(1995, 30, 9, 0, alarms::Monthly, "Rent")});

    StartClock(UtcAt(1995, 1, 31, 10, 0, 0));

    ASSERT_TRUE(WaitForCount(alarms::AM_BLOCK_TAKEN, 1));
    EXPECT_EQ(Notices().size(), 1u);
    const std::vector<alarms::AlarmRecord> back = testsupport::ReadAll(store.Paths.alarms);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(alarms::TimeOf(back[0]), (alarms::AlarmTime{1995, 61, 9, 0}));
    EXPECT_EQ(alarms::MessageBytes(back[0]), "Rent");
    EXPECT_EQ(NumAlarmsInIni(), 1);
}

TEST_F(AlarmHandOffTest, TwoAlarmsGiveTwoNoticesAndTheMinuteTicksStopAfterTheLastCloses) {
    Store({Alarm(1995, 30, 10, 0, alarms::Once, "first"),
           Alarm(1995, 30, 10, 0, alarms::Once, "second"),
           Alarm(1995, 30, 10, 10, alarms::Once, "witness")});

    StartClock(UtcAt(1995, 1, 31, 10, 0, 5));

    ASSERT_TRUE(WaitForCount(alarms::AM_BLOCK_TAKEN, 2));
    EXPECT_EQ(Count(alarms::AM_NEW_ALARM), 2);
    std::set<pid_t> running;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (running = Notices()).size() == 2; }, kPatienceMs));
    EXPECT_EQ(testsupport::ReadAll(store.Paths.alarms).size(), 1u) << "only the witness is left";

    // A new minute with notices running: one tick.
    clock.MoveTime(60);
    ASSERT_TRUE(WaitForCount(alarms::AM_MINUTE_TICK, 1));

    // One notice closes; the other still gets its ticks.
    ::kill(*running.begin(), SIGTERM);
    ASSERT_TRUE(WaitForCount(alarms::AM_DISPATCHER_DONE, 1));
    const int ticksBefore = Count(alarms::AM_MINUTE_TICK);
    HoldTimeAtTheMinuteBeforeTheWitness();
    ASSERT_TRUE(WaitForCount(alarms::AM_MINUTE_TICK, ticksBefore + 1));

    // The last one closes; new minutes pass without a tick, up to the witness's offer.
    ::kill(*running.rbegin(), SIGTERM);
    ASSERT_TRUE(WaitForCount(alarms::AM_DISPATCHER_DONE, 2));
    const int ticksAtLastClose = Count(alarms::AM_MINUTE_TICK);
    RunOnToTheWitness();
    ASSERT_TRUE(WaitForCount(alarms::AM_NEW_ALARM, 3));
    EXPECT_EQ(Count(alarms::AM_MINUTE_TICK), ticksAtLastClose);
    EXPECT_TRUE(clock.Running());
}

// A notice outlives the clock that started it (the user may quit and start the clock while an
// alarm is up); the next clock still ticks its minutes, so a snoozed or ringing alarm reminds
// again, and stops once that notice closes.
TEST_F(AlarmHandOffTest, ANoticeOfAnEarlierRunGetsTheMinuteTicksOfTheNextClock) {
    Store({Alarm(1995, 30, 10, 0, alarms::Once, "still ringing"),
           Alarm(1995, 30, 10, 10, alarms::Once, "witness")});
    StartClock(UtcAt(1995, 1, 31, 10, 0, 5));
    ASSERT_TRUE(WaitForCount(alarms::AM_BLOCK_TAKEN, 1));
    std::set<pid_t> running;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (running = Notices()).size() == 1; }, kPatienceMs));

    ASSERT_TRUE(clock.Stop());
    ASSERT_EQ(::kill(*running.begin(), 0), 0) << "the notice ended with the clock";

    // The time runs on from late in a minute. Holding its name does not yet mean that the new
    // clock has taken its first sample and counted the notice: a minute that passed before then
    // is not one it meets while running. The next minute that passes while it runs is, however
    // slowly it starts.
    const int ticksBefore = Count(alarms::AM_MINUTE_TICK);
    StartClock(UtcAt(1995, 1, 31, 10, 1, 58));
    EXPECT_TRUE(WaitForCount(alarms::AM_MINUTE_TICK, ticksBefore + 1, kMinutesPatienceMs))
        << "the new clock sent no minute tick to the notice left running";

    ::kill(*running.begin(), SIGTERM);
    ASSERT_TRUE(WaitForCount(alarms::AM_DISPATCHER_DONE, 1));
    const int ticksAtClose = Count(alarms::AM_MINUTE_TICK);
    RunOnToTheWitness();
    ASSERT_TRUE(WaitForCount(alarms::AM_NEW_ALARM, 2));
    EXPECT_EQ(Count(alarms::AM_MINUTE_TICK), ticksAtClose);
}

TEST_F(AlarmHandOffTest, BroadcastsThatDoNotConcernTheClockLeaveItsHandOffsAndTicksWhole) {
    Store({Alarm(1995, 30, 10, 0, alarms::Once, "before the flood"),
           Alarm(1995, 30, 10, 2, alarms::Once, "after the flood"),
           Alarm(1995, 30, 10, 10, alarms::Once, "witness")});
    StartClock(UtcAt(1995, 1, 31, 10, 0, 30));
    // The first offer shows that the clock listens.
    ASSERT_TRUE(WaitForCount(alarms::AM_BLOCK_TAKEN, 1));

    // Reports from notices it never started, answers to offers it never made, unknown codes,
    // and a signal of the wrong shape.
    constexpr int kFlood = 300;
    for (std::uint32_t i = 0; i < kFlood; ++i) {
        bus.Post(alarms::AM_DISPATCHER_DONE, i);
        bus.Post(alarms::AM_BLOCK_TAKEN, i);
        bus.Post(static_cast<std::uint16_t>(4 + i), 0xFFFFFFFFu - i);
    }
    QDBusMessage wrongShape =
        QDBusMessage::createSignal(QString::fromLatin1(platform::AlarmBus::kPath),
                                   QString::fromLatin1(platform::AlarmBus::kInterface),
                                   QString::fromLatin1(platform::AlarmBus::kMember));
    wrongShape << QStringLiteral("not a code");
    QDBusConnection::sessionBus().send(wrongShape);
    ASSERT_TRUE(WaitForCount(alarms::AM_DISPATCHER_DONE, kFlood));

    // The next alarm is handed off as ever, and its notice gets its minute ticks.
    clock.MoveTime(120);
    ASSERT_TRUE(WaitForCount(alarms::AM_BLOCK_TAKEN, kFlood + 2));
    EXPECT_EQ(Count(alarms::AM_NEW_ALARM), 2);
    std::set<pid_t> running;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (running = Notices()).size() == 2; }, kPatienceMs));
    const int ticksBefore = Count(alarms::AM_MINUTE_TICK);
    HoldTimeAtTheMinuteBeforeTheWitness();
    ASSERT_TRUE(WaitForCount(alarms::AM_MINUTE_TICK, ticksBefore + 1));

    // Once both notices are closed the ticks stop: the flood of reports did not drive the count
    // of running notices below zero, where it would never come back to zero.
    for (pid_t notice : running) {
        ::kill(notice, SIGTERM);
    }
    ASSERT_TRUE(WaitForCount(alarms::AM_DISPATCHER_DONE, kFlood + 2));
    const int ticksAtClose = Count(alarms::AM_MINUTE_TICK);
    RunOnToTheWitness();
    ASSERT_TRUE(WaitForCount(alarms::AM_NEW_ALARM, 3));
    EXPECT_EQ(Count(alarms::AM_MINUTE_TICK), ticksAtClose);
    EXPECT_TRUE(clock.Running());
}

TEST_F(AlarmHandOffTest, WithoutTheNoticeProgramTheClockKeepsGoingAndTicksForNoOne) {
    // The clock alone in a folder of its own: there is no tw_alarm beside it to start.
    const fs::path alone = home / "alone";
    fs::create_directory(alone);
    fs::copy_file(TOCKWISE_PROGRAM, alone / "tockwise");
    Store({Alarm(1995, 30, 10, 0, alarms::Once, "first"),
           Alarm(1995, 30, 10, 1, alarms::Daily, "second"),
           Alarm(1995, 30, 10, 10, alarms::Once, "witness")});
    e2e::FakedClock aloneClock{alone / "tockwise", home.Path()};
    const auto dailyMovedOn = [&](std::size_t left) {
        const std::vector<alarms::AlarmRecord> records = testsupport::ReadAll(store.Paths.alarms);
        return records.size() == left && records[0].dayOfYear == 31;
    };

    ASSERT_TRUE(aloneClock.Start(UtcAt(1995, 1, 31, 10, 0, 30), "UTC"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return testsupport::ReadAll(store.Paths.alarms).size() == 2; }, kPatienceMs));
    aloneClock.MoveTime(60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dailyMovedOn(2); }, kPatienceMs))
        << "the later alarm fired too, and moved on to the next day";
    // The witness fires at 10:10, after the minutes in which a tick would have gone out.
    aloneClock.SetTime(UtcAt(1995, 1, 31, 10, 9, 58));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dailyMovedOn(1); }, kPatienceMs))
        << "the witness did not fire";

    EXPECT_EQ(Count(alarms::AM_NEW_ALARM), 0);
    EXPECT_EQ(Count(alarms::AM_MINUTE_TICK), 0) << "no notice was counted as running";
    EXPECT_TRUE(aloneClock.Running());
}

}  // namespace
