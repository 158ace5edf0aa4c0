#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QTest>
#include <filesystem>

#include "alarms/alarm_protocol.h"
#include "alarms/alarm_record.h"
#include "alarms/alarm_store.h"
#include "alarms/calendar.h"
#include "platform/alarm_bus.h"
#include "tests/alarms/store_support.h"
#include "tests/e2e/faked_clock.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using e2e::UtcAt;

constexpr int kPatienceMs = 30000;
constexpr std::time_t kLeadSeconds = 3;
constexpr std::time_t kMinute = 60;

// The real clock and its real notice on a bus of the test's own, while another program on the
// same bus (the test) broadcasts reports that only a notice of the clock's may give.
class ForeignReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::optional<std::string> missing = e2e::WhyNoFakedClock()) {
            GTEST_SKIP() << *missing;
        }
        ASSERT_TRUE(bus.Subscribe());
        store.Paths = {home / "tockwise.dat", home / "tockwise.old", home / "tockwise.ini"};
    }

    testsupport::TempFolder home;
    testsupport::MessageBoxRecorder messages;
    alarms::AlarmStore store;
    e2e::FakedClock clock{TOCKWISE_PROGRAM, home.Path()};
    e2e::BusWatch bus{clock};
    platform::AlarmBus stranger;
};

TEST_F(ForeignReportsTest, DoneAndTakenFromAnotherProgramLeaveTheRingingNoticeItsMinuteTicks) {
    const std::time_t due = UtcAt(2025, 3, 3, 9, 0, 0);
    ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store,
                                    testsupport::Alarm(2025, alarms::MonthDayToDay(3, 2, 2025), 9,
                                                       0, alarms::Once, "still ringing"))
                    .written);
    ASSERT_TRUE(clock.Start(due - kLeadSeconds, "UTC"));
    ASSERT_TRUE(bus.WaitForCount(alarms::AM_BLOCK_TAKEN, 1, kPatienceMs));
    ASSERT_EQ(clock.Notices().size(), 1u);

    // As many reports as would bring the clock's count below zero, and a stray answer.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(stranger.Post(alarms::AM_DISPATCHER_DONE, 0));
    }
    ASSERT_TRUE(stranger.Post(alarms::AM_BLOCK_TAKEN, 0));
    ASSERT_TRUE(bus.WaitForCount(alarms::AM_DISPATCHER_DONE, 3, kPatienceMs));
    ASSERT_TRUE(bus.WaitForCount(alarms::AM_BLOCK_TAKEN, 2, kPatienceMs));

    // The next minutes still tick for the notice, which rings on.
    const int ticksBefore = bus.Count(alarms::AM_MINUTE_TICK);
    clock.SetTime(due + kMinute - kLeadSeconds);
    EXPECT_TRUE(bus.WaitForCount(alarms::AM_MINUTE_TICK, ticksBefore + 1, kPatienceMs))
        << "the clock stopped its minute ticks on reports from another program";
    clock.SetTime(due + 2 * kMinute - kLeadSeconds);
    EXPECT_TRUE(bus.WaitForCount(alarms::AM_MINUTE_TICK, ticksBefore + 2, kPatienceMs));
    EXPECT_EQ(clock.Notices().size(), 1u);
    EXPECT_TRUE(clock.Running());
}

}  // namespace
