#include <signal.h>

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "alarms/alarm_protocol.h"
#include "alarms/alarm_record.h"
#include "alarms/alarm_store.h"
#include "alarms/calendar.h"
#include "platform/private_profile.h"
#include "tests/alarms/store_support.h"
#include "tests/e2e/faked_clock.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using e2e::UtcAt;

constexpr int kAlarms = 200;
// The clock hands off one alarm at a time, once the notice before has taken its block; a notice's
// start on a busy machine can take several seconds, so the run may take as long as it needs while
// each hand-off follows the one before within this.
constexpr int kHandOffPatienceMs = 60000;
constexpr int kPatienceMs = 30000;

// Two hundred alarms in one alarm file, all due in the same minute, given to the real clock and
// its real notices on a bus of the test's own: every alarm gets a notice of its own, none is
// lost or shown twice, and once all the notices are closed the clock ticks for no one. That
// nothing more happens is shown by what the clock does after it: the tick of a later minute, or
// the offer of a witness alarm due late that day. The clock posts its broadcasts in order, so one
// that should not have come would be seen before it.
TEST(AlarmLoadTest, TwoHundredAlarmsInOneMinuteEachReachANoticeOfTheirOwn) {
    if (const std::optional<std::string> missing = e2e::WhyNoFakedClock()) {
        GTEST_SKIP() << *missing;
    }
    testsupport::TempFolder home;
    testsupport::MessageBoxRecorder messages;
    alarms::AlarmStore store;
    store.Paths = {home / "tockwise.dat", home / "tockwise.old", home / "tockwise.ini"};
    e2e::FakedClock clock{TOCKWISE_PROGRAM, home.Path()};
    e2e::BusWatch bus{clock};
    ASSERT_TRUE(bus.Subscribe());

    // Wednesday 12 June 2024, 10:00, each alarm with a message of its own.
    const std::uint16_t day = alarms::MonthDayToDay(12, 5, 2024);
    for (int n = 1; n <= kAlarms; ++n) {
        char message[32];
        std::snprintf(message, sizeof message, "Alarm %03d of %d", n, kAlarms);
        ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store,
                                        testsupport::Alarm(2024, day, 10, 0, alarms::Once, message))
                        .written);
    }
    const alarms::AlarmRecord witness =
        testsupport::Alarm(2024, day, 23, 0, alarms::Once, "witness");
    ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store, witness).written);
    ASSERT_EQ(testsupport::ReadAll(store.Paths.alarms).size(), std::size_t{kAlarms + 1});

    ASSERT_TRUE(clock.Start(UtcAt(2024, 6, 12, 9, 59, 57), "UTC"));
    ASSERT_TRUE(bus.WaitForCountWhileComing(alarms::AM_BLOCK_TAKEN, kAlarms, kHandOffPatienceMs))
        << bus.Count(alarms::AM_BLOCK_TAKEN) << " of " << kAlarms << " alarms were taken";
    // A new minute gives one tick for all of them; it comes after every second in which an alarm
    // could have fired twice.
    int ticks = bus.Count(alarms::AM_MINUTE_TICK);
    clock.MoveTime(60);
    ASSERT_TRUE(bus.WaitForCount(alarms::AM_MINUTE_TICK, ticks + 1, kPatienceMs));

    // Each block was taken by a different notice, each a running notice of this clock.
    std::set<pid_t> running = clock.Notices();
    EXPECT_EQ(running.size(), std::size_t{kAlarms});
    std::map<QString, int> takenBy;
    for (const e2e::SeenMessage& taken : bus.Seen(alarms::AM_BLOCK_TAKEN)) {
        ++takenBy[taken.sender];
    }
    EXPECT_EQ(takenBy.size(), std::size_t{kAlarms});
    QDBusConnectionInterface* names = QDBusConnection::sessionBus().interface();
    std::set<pid_t> takers;
    for (const auto& [sender, times] : takenBy) {
        EXPECT_EQ(times, 1) << sender.toStdString() << " took more than one block";
        takers.insert(static_cast<pid_t>(names->servicePid(sender).value()));
    }
    EXPECT_EQ(takers, running) << "every block went to a notice of this clock";

    // No alarm fired twice, none was shown by the clock itself, and every record is used up:
    // the witness is the only one left.
    EXPECT_EQ(bus.Count(alarms::AM_NEW_ALARM), kAlarms);
    const std::vector<alarms::AlarmRecord> left = testsupport::ReadAll(store.Paths.alarms);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(alarms::MessageBytes(left[0]), "witness");
    EXPECT_EQ(platform::GetPrivateProfileInt("Alarms", "NumAlarms", 99, store.Paths.ini), 1u);

    // The tick of the minute after comes after any second tick of that minute.
    clock.MoveTime(60);
    ASSERT_TRUE(bus.WaitForCount(alarms::AM_MINUTE_TICK, ticks + 2, kPatienceMs));
    EXPECT_EQ(bus.Count(alarms::AM_MINUTE_TICK), ticks + 2) << "one tick a minute";

    // All but one closed: the clock still ticks for the last.
    const pid_t last = *running.rbegin();
    running.erase(last);
    for (pid_t notice : running) {
        ::kill(notice, SIGTERM);
    }
    ASSERT_TRUE(bus.WaitForCount(alarms::AM_DISPATCHER_DONE, kAlarms - 1, kPatienceMs))
        << bus.Count(alarms::AM_DISPATCHER_DONE) << " notices reported done";
    // The time is held in the minute before the witness's, so that no minute passes while the
    // last notice closes, however long that takes.
    ticks = bus.Count(alarms::AM_MINUTE_TICK);
    clock.Freeze(UtcAt(2024, 6, 12, 22, 59, 0));
    ASSERT_TRUE(bus.WaitForCount(alarms::AM_MINUTE_TICK, ticks + 1, kPatienceMs));

    // The last one closed: the count of running notices is back to 0, and the next minute passes
    // without a tick before the witness's offer at 23:00.
    ::kill(last, SIGTERM);
    ASSERT_TRUE(bus.WaitForCount(alarms::AM_DISPATCHER_DONE, kAlarms, kPatienceMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.Notices().empty(); }, kPatienceMs));
    ticks = bus.Count(alarms::AM_MINUTE_TICK);
    clock.SetTime(UtcAt(2024, 6, 12, 22, 59, 50));
    ASSERT_TRUE(bus.WaitForCount(alarms::AM_NEW_ALARM, kAlarms + 1, kPatienceMs))
        << "the witness was not offered";
    EXPECT_EQ(bus.Count(alarms::AM_MINUTE_TICK), ticks);
    EXPECT_EQ(bus.Count(alarms::AM_DISPATCHER_DONE), kAlarms);
    EXPECT_TRUE(clock.Running());
}

}  // namespace
