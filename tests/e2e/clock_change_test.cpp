#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDateTime>
#include <QTest>
#include <QTimeZone>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "alarms/alarm_protocol.h"
#include "alarms/alarm_record.h"
#include "alarms/alarm_store.h"
#include "alarms/calendar.h"
#include "tests/alarms/store_support.h"
#include "tests/e2e/faked_clock.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using e2e::UtcAt;
using testsupport::Alarm;

constexpr int kPatienceMs = 30000;
// Seconds before a moment that the clock is put at, so that it ticks its way into it.
constexpr std::time_t kLeadSeconds = 3;

std::uint16_t Day(int year, int month, int day) {
    return alarms::MonthDayToDay(static_cast<std::uint16_t>(day),
                                 static_cast<std::uint16_t>(month - 1),
                                 static_cast<std::uint16_t>(year));
}

// A moment as the clock in Berlin reads it, with its offset from UTC, so that the two
// 02:30 of the night the clocks go back are told apart.
std::string BerlinText(std::time_t moment) {
    const QDateTime local =
        QDateTime::fromSecsSinceEpoch(moment, QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    const int offsetHours = local.offsetFromUtc() / 3600;
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString() + " UTC+" +
           std::to_string(offsetHours);
}

std::string Describe(const alarms::AlarmRecord& record) {
    char text[64];
    std::snprintf(text, sizeof text, "%u day %u %02u:%02u rule %u ", record.year, record.dayOfYear,
                  record.hour, record.minute, record.frequency);
    return text + std::string(alarms::MessageBytes(record));
}

std::vector<std::string> Describe(const std::vector<alarms::AlarmRecord>& records) {
    std::vector<std::string> lines;
    for (const alarms::AlarmRecord& record : records) {
        lines.push_back(Describe(record));
    }
    return lines;
}

// The real clock and its real notices in Berlin, on a bus of the test's own, while the test sets
// the clock's time back and forward and the clocks change for summer and winter. Every alarm is
// to fire once, at the first tick at or after its local time: an alarm in the hour that summer
// time skips fires at 03:00, and one in the hour that winter time repeats fires the first time
// round only.
class ClockChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::optional<std::string> missing = e2e::WhyNoFakedClock()) {
            GTEST_SKIP() << *missing;
        }
        ASSERT_TRUE(fs::exists(fs::path(TOCKWISE_PROGRAM).parent_path() / "tw_alarm"));
        ASSERT_TRUE(bus.Subscribe());
        store.Paths = {home / "tockwise.dat", home / "tockwise.old", home / "tockwise.ini"};
    }

    void Store(const std::vector<alarms::AlarmRecord>& records) {
        for (const alarms::AlarmRecord& record : records) {
            ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store, record).written);
        }
    }

    void StartInBerlin(std::time_t at) { ASSERT_TRUE(clock.Start(at, "Europe/Berlin")); }

    // Puts the clock just before the moment and waits for the minute tick to its running notices
    // that shows it has ticked through it.
    void PassThrough(std::time_t moment) {
        clock.SetTime(moment - kLeadSeconds);
        ASSERT_TRUE(bus.WaitForOneAtOrAfter(alarms::AM_MINUTE_TICK, moment, kPatienceMs))
            << "no minute tick at " << BerlinText(moment);
    }
    // Puts the clock just before the moment and waits for the firings it brings.
    void FireAt(std::time_t moment, int firedBefore, int firings) {
        clock.SetTime(moment - kLeadSeconds);
        ASSERT_TRUE(bus.WaitForCount(alarms::AM_BLOCK_TAKEN, firedBefore + firings, kPatienceMs))
            << "only " << bus.Count(alarms::AM_BLOCK_TAKEN) - firedBefore << " of " << firings
            << " firings at " << BerlinText(moment);
    }

    // The moments, in Berlin, at which the clock offered an alarm to a new notice.
    std::vector<std::string> Firings() const {
        std::vector<std::string> moments;
        for (const e2e::SeenMessage& offer : bus.Seen(alarms::AM_NEW_ALARM)) {
            moments.push_back(BerlinText(offer.clockTime));
        }
        return moments;
    }
    std::vector<std::string> AlarmFile() const {
        return Describe(testsupport::ReadAll(store.Paths.alarms));
    }

    testsupport::TempFolder home;
    testsupport::MessageBoxRecorder messages;
    alarms::AlarmStore store;
    e2e::FakedClock clock{TOCKWISE_PROGRAM, home.Path()};
    e2e::BusWatch bus{clock};
};

// Sunday 31 March 2024: at 02:00 CET the clocks go forward to 03:00 CEST.
TEST_F(ClockChangeTest, ClocksGoForwardAndAnAlarmInTheSkippedHourFiresOnceAtThree) {
    const std::uint16_t day = Day(2024, 3, 31);
    Store({Alarm(2024, day, 1, 59, alarms::Daily, "before the gap"),
           Alarm(2024, day, 2, 30, alarms::Daily, "in the gap"),
           Alarm(2024, day, 3, 0, alarms::Once, "right after the gap"),
           Alarm(2024, day, 4, 0, alarms::Daily, "later that night")});

    // Started before 01:59, so that the first alarm's notice has the whole minute to take it.
    StartInBerlin(UtcAt(2024, 3, 31, 0, 58, 57));  // 01:58:57 CET
    ASSERT_TRUE(bus.WaitForCount(alarms::AM_BLOCK_TAKEN, 1, kPatienceMs));
    FireAt(UtcAt(2024, 3, 31, 1, 0, 0), 1, 2);  // 03:00 CEST

    EXPECT_EQ(Firings(),
              (std::vector<std::string>{"2024-03-31 01:59 UTC+1", "2024-03-31 03:00 UTC+2",
                                        "2024-03-31 03:00 UTC+2"}));
    EXPECT_EQ(clock.Notices().size(), 3u);
    EXPECT_EQ(AlarmFile(), (std::vector<std::string>{
                               "2024 day 91 01:59 rule 1001 before the gap",
                               "2024 day 91 02:30 rule 1001 in the gap",
                               "2024 day 90 04:00 rule 1001 later that night",
                           }));
    EXPECT_TRUE(clock.Running());
}

// Sunday 27 October 2024: at 03:00 CEST the clocks go back to 02:00 CET, so that 02:00 to 02:59
// comes twice.
TEST_F(ClockChangeTest, ClocksGoBackAndAnAlarmInTheRepeatedHourFiresTheFirstTimeRoundOnly) {
    const std::uint16_t day = Day(2024, 10, 27);
    Store({Alarm(2024, day, 2, 30, alarms::Daily, "daily in the repeated hour"),
           Alarm(2024, day, 2, 45, alarms::Once, "once in the repeated hour")});

    StartInBerlin(UtcAt(2024, 10, 27, 0, 29, 50));  // 02:29:50 CEST
    ASSERT_TRUE(bus.WaitForCount(alarms::AM_BLOCK_TAKEN, 1, kPatienceMs));
    EXPECT_EQ(AlarmFile(), (std::vector<std::string>{
                               "2024 day 301 02:30 rule 1001 daily in the repeated hour",
                               "2024 day 300 02:45 rule 1000 once in the repeated hour",
                           }));

    FireAt(UtcAt(2024, 10, 27, 0, 45, 0), 1, 1);  // 02:45 CEST
    EXPECT_EQ(AlarmFile(), (std::vector<std::string>{
                               "2024 day 301 02:30 rule 1001 daily in the repeated hour",
                           }));

    // The clocks go back as the clock runs, and 02:30 and 02:45 come round again.
    PassThrough(UtcAt(2024, 10, 27, 1, 0, 0));   // 03:00 CEST, which is 02:00 CET
    PassThrough(UtcAt(2024, 10, 27, 1, 30, 0));  // 02:30 CET
    PassThrough(UtcAt(2024, 10, 27, 1, 45, 0));  // 02:45 CET

    EXPECT_EQ(Firings(),
              (std::vector<std::string>{"2024-10-27 02:30 UTC+2", "2024-10-27 02:45 UTC+2"}));
    EXPECT_EQ(clock.Notices().size(), 2u);
    EXPECT_EQ(AlarmFile(), (std::vector<std::string>{
                               "2024 day 301 02:30 rule 1001 daily in the repeated hour",
                           }));
    // The notices got their minute ticks up to the second 02:45, so the clock sampled the repeated
    // hour.
    const std::vector<e2e::SeenMessage> ticks = bus.Seen(alarms::AM_MINUTE_TICK);
    ASSERT_FALSE(ticks.empty());
    EXPECT_GE(ticks.back().clockTime, UtcAt(2024, 10, 27, 1, 45, 0));
    EXPECT_TRUE(clock.Running());
}

// Wednesday 12 June 2024, summer time: the user sets the clock back past an alarm that has
// fired, then two days forward past several, then back again.
TEST_F(ClockChangeTest, SettingTheTimeBackAndForwardFiresEachAlarmOnce) {
    const std::uint16_t day = Day(2024, 6, 12);
    Store({Alarm(2024, day, 10, 0, alarms::Daily, "daily at ten"),
           Alarm(2024, day, 10, 1, alarms::Once, "once at 10:01"),
           Alarm(2024, day, 11, 0, alarms::Once, "once at eleven"),
           Alarm(2024, day + 1, 8, 0, alarms::Once, "once the next morning")});

    StartInBerlin(UtcAt(2024, 6, 12, 7, 59, 55));  // 09:59:55 CEST
    ASSERT_TRUE(bus.WaitForCount(alarms::AM_BLOCK_TAKEN, 1, kPatienceMs));
    EXPECT_EQ(AlarmFile(), (std::vector<std::string>{
                               "2024 day 164 10:00 rule 1001 daily at ten",
                               "2024 day 163 10:01 rule 1000 once at 10:01",
                               "2024 day 163 11:00 rule 1000 once at eleven",
                               "2024 day 164 08:00 rule 1000 once the next morning",
                           }));

    // Back across 10:00: the daily alarm has moved on to tomorrow and does not fire again. Going
    // back over a minute's change gives the running notice one minute tick, and coming to 10:00
    // again one more.
    const int ticksBefore = bus.Count(alarms::AM_MINUTE_TICK);
    PassThrough(UtcAt(2024, 6, 12, 8, 0, 0));  // 10:00 CEST
    EXPECT_EQ(bus.Count(alarms::AM_NEW_ALARM), 1);
    EXPECT_EQ(bus.Count(alarms::AM_MINUTE_TICK), ticksBefore + 2);

    // Two days forward: everything that fell due in between fires once, and the daily alarm
    // moves on to its first time after the present, not to a day already past.
    clock.SetTime(UtcAt(2024, 6, 14, 10, 0, 0));  // 14 June, 12:00 CEST
    ASSERT_TRUE(bus.WaitForCount(alarms::AM_BLOCK_TAKEN, 5, kPatienceMs));
    const std::vector<std::string> movedOn{"2024 day 166 10:00 rule 1001 daily at ten"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return AlarmFile() == movedOn; }, kPatienceMs));
    EXPECT_EQ(AlarmFile(), movedOn);

    // Back to the 10:00 of a day on which the daily alarm has already fired.
    PassThrough(UtcAt(2024, 6, 13, 8, 0, 0));  // 13 June, 10:00 CEST

    EXPECT_EQ(Firings(), (std::vector<std::string>{
                             "2024-06-12 10:00 UTC+2",
                             "2024-06-14 12:00 UTC+2",
                             "2024-06-14 12:00 UTC+2",
                             "2024-06-14 12:00 UTC+2",
                             "2024-06-14 12:00 UTC+2",
                         }));
    EXPECT_EQ(clock.Notices().size(), 5u);
    EXPECT_EQ(AlarmFile(), (std::vector<std::string>{"2024 day 166 10:00 rule 1001 daily at ten"}));
    EXPECT_TRUE(clock.Running());
}

}  // namespace
