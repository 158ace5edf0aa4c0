#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "alarms/alarm_protocol.h"
#include "alarms/alarm_record.h"
#include "alarms/alarm_store.h"
#include "alarms/calendar.h"
#include "platform/private_profile.h"
#include "tests/alarms/store_support.h"
#include "tests/e2e/faked_clock.h"
#include "tests/support/temp_folder.h"

// The alarm commands beside the real clock, both under libfaketime on a bus of the test's own:
// a change from the command line is in force from the clock's next tick, and writers that run at
// once lose nothing of each other's.
namespace {

namespace fs = std::filesystem;
using e2e::UtcAt;
using testsupport::Alarm;

constexpr int kPatienceMs = 30000;
constexpr int kWritersPatienceMs = 300000;
constexpr std::time_t kLeadSeconds = 3;
constexpr std::time_t kQuietSeconds = 3;

const std::uint16_t kToday = alarms::MonthDayToDay(13, 11, 2026);  // Sunday 13 December 2026

class CommandLineClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::optional<std::string> missing = e2e::WhyNoFakedClock()) {
            GTEST_SKIP() << *missing;
        }
        ASSERT_TRUE(bus.Subscribe());
        store.Paths = {home / "tockwise.dat", home / "tockwise.old", home / "tockwise.ini"};
    }

    void Store(const std::vector<alarms::AlarmRecord>& records) {
        for (const alarms::AlarmRecord& record : records) {
            ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store, record).written);
        }
    }

    // The command line's environment: the clock's files and its faked time.
    QProcessEnvironment CommandEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        env.insert("TOCKWISE_HOME", QString::fromStdString(home.Path().string()));
        env.insert("TZ", "UTC");
        env.insert("LD_PRELOAD", TW_FAKETIME_LIBRARY);
        env.insert("FAKETIME_TIMESTAMP_FILE", QString::fromStdString((home / "faketime").string()));
        env.insert("FAKETIME_NO_CACHE", "1");
        env.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
        return env;
    }

    struct Run {
        int status = -1;
        std::string out;
        std::string err;
    };
    // Runs the command line while the event loop goes on, so that broadcasts are still seen.
    Run Command(const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(CommandEnvironment());
        process.start(TOCKWISE_PROGRAM, arguments);
        process.closeWriteChannel();
        Run run;
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; },
                             kPatienceMs)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput().toStdString();
        run.err = process.readAllStandardError().toStdString();
        return run;
    }

    bool RunUntil(std::time_t moment) {
        return QTest::qWaitFor([&] { return clock.Now() >= moment; }, kPatienceMs);
    }

    unsigned StoredCount() const {
        return platform::GetPrivateProfileInt("Alarms", "NumAlarms", 0, store.Paths.ini);
    }

    testsupport::TempFolder home;
    alarms::AlarmStore store;
    e2e::FakedClock clock{TOCKWISE_PROGRAM, home.Path()};
    e2e::BusWatch bus{clock};
};

// The clock runs with "other" pending at 10:02. The command line adds an alarm for 10:01, lists
// both, and deletes "other": the new alarm rings at 10:01 and "other" does not ring.
TEST_F(CommandLineClockTest, AnAlarmAddedWhileTheClockRunsRingsAtItsMinute) {
    Store({Alarm(2026, kToday, 10, 0, alarms::Once, "first"),
           Alarm(2026, kToday, 10, 2, alarms::Once, "other")});
    ASSERT_TRUE(clock.Start(UtcAt(2026, 12, 13, 10, 0, 20), "UTC"));
    // The first alarm fired: the clock runs, and "other" is pending.
    ASSERT_TRUE(bus.WaitForCount(alarms::AM_BLOCK_TAKEN, 1, kPatienceMs));

    const Run add = Command({"--add", "10:01", "--message", "from the command line"});
    ASSERT_EQ(add.status, 0) << add.err;
    EXPECT_EQ(add.out,
              "tockwise: alarm set: 12/13/2026    10:01 am    Once\tfrom the command line\n");

    const Run list = Command({"--list"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out,
              "1  12/13/2026    10:01 am    Once\tfrom the command line\n"
              "2  12/13/2026    10:02 am    Once\tother\n");

    const Run removed = Command({"--delete", "2"});
    ASSERT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(removed.out, "tockwise: alarm deleted: 12/13/2026    10:02 am    Once\tother\n");

    clock.SetTime(UtcAt(2026, 12, 13, 10, 1, 0) - kLeadSeconds);
    ASSERT_TRUE(bus.WaitForCount(alarms::AM_BLOCK_TAKEN, 2, kPatienceMs))
        << "the alarm added from the command line did not ring";
    clock.SetTime(UtcAt(2026, 12, 13, 10, 2, 0) - kLeadSeconds);
    ASSERT_TRUE(RunUntil(UtcAt(2026, 12, 13, 10, 2, 0) + kQuietSeconds));

    const std::vector<e2e::SeenMessage> offers = bus.Seen(alarms::AM_NEW_ALARM);
    ASSERT_EQ(offers.size(), 2u) << "the deleted alarm rang";
    EXPECT_GE(offers[1].clockTime, UtcAt(2026, 12, 13, 10, 1, 0));
    EXPECT_LT(offers[1].clockTime, UtcAt(2026, 12, 13, 10, 2, 0));
    // The alarm that rang was the one added: its firing took it from the file.
    EXPECT_TRUE(testsupport::ReadAll(store.Paths.alarms).empty());
    EXPECT_EQ(StoredCount(), 0u);
}

// Two writers add 200 alarms each, both at once, while the clock fires five daily alarms and
// moves each on to the next day: every alarm is in the file afterwards, once, and the count in
// the settings file is true.
TEST_F(CommandLineClockTest, TwoWritersAndTheFiringLoseNothing) {
    constexpr int kEach = 200;
    constexpr int kFirings = 5;
    std::vector<alarms::AlarmRecord> daily;
    for (int k = 1; k <= kFirings; ++k) {
        daily.push_back(Alarm(2026, kToday, 10, static_cast<std::uint16_t>(k), alarms::Daily,
                              "daily " + std::to_string(k)));
    }
    Store(daily);
    ASSERT_TRUE(clock.Start(UtcAt(2026, 12, 13, 10, 0, 50), "UTC"));

    QProcess writers[2];
    const char* names[2] = {"left", "right"};
    for (int w = 0; w < 2; ++w) {
        writers[w].setProcessEnvironment(CommandEnvironment());
        writers[w].start("sh",
                         {"-c",
                          "for i in $(seq 1 " + QString::number(kEach) +
                              "); do \"$0\" --add 09:00 --date 2027-01-01 --message \"$1 $i\" "
                              ">/dev/null || echo \"failed $1 $i\"; done",
                          TOCKWISE_PROGRAM, names[w]});
    }
    for (QProcess& writer : writers) {
        ASSERT_TRUE(writer.waitForStarted());
    }

    int firingsWhileWriting = 0;
    for (int k = 1; k <= kFirings; ++k) {
        clock.SetTime(UtcAt(2026, 12, 13, 10, k, 0) - kLeadSeconds);
        ASSERT_TRUE(bus.WaitForCount(alarms::AM_BLOCK_TAKEN, k, kPatienceMs)) << "firing " << k;
        firingsWhileWriting += writers[0].state() != QProcess::NotRunning ||
                               writers[1].state() != QProcess::NotRunning;
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return writers[0].state() == QProcess::NotRunning &&
                   writers[1].state() == QProcess::NotRunning;
        },
        kWritersPatienceMs));
    std::cout << "firings while the writers were still adding: " << firingsWhileWriting << " of "
              << kFirings << "\n";
    for (QProcess& writer : writers) {
        EXPECT_EQ(writer.exitCode(), 0);
        EXPECT_EQ(writer.readAllStandardOutput().toStdString(), "") << "an add failed";
    }

    std::map<std::string, int> messages;
    const std::vector<alarms::AlarmRecord> records = testsupport::ReadAll(store.Paths.alarms);
    for (const alarms::AlarmRecord& record : records) {
        ++messages[std::string(alarms::MessageBytes(record))];
    }
    for (const char* name : names) {
        for (int i = 1; i <= kEach; ++i) {
            const std::string message = std::string(name) + " " + std::to_string(i);
            EXPECT_EQ(messages[message], 1) << message;
        }
    }
    for (int k = 1; k <= kFirings; ++k) {
        const alarms::AlarmRecord movedOn =
            Alarm(2026, kToday + 1, 10, static_cast<std::uint16_t>(k), alarms::Daily,
                  "daily " + std::to_string(k));
        EXPECT_EQ(std::count_if(records.begin(), records.end(),
                                [&](const alarms::AlarmRecord& r) {
                                    return alarms::SameContent(r, movedOn);
                                }),
                  1)
            << "daily " << k << " was not moved on once";
    }
    EXPECT_EQ(records.size(), 2u * kEach + kFirings);
    EXPECT_EQ(StoredCount(), records.size());
}

}  // namespace
