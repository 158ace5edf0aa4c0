#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "alarms/alarm_protocol.h"
#include "alarms/alarm_record.h"
#include "alarms/alarm_store.h"
#include "alarms/calendar.h"
#include "alarms/week_days.h"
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

// The clock runs with "other" pending at 10:02 and a witness at 10:03. The command line adds an
// alarm for 10:01, lists them, and deletes "other": the new alarm rings at 10:01, and the witness
// is the next to ring, so "other" did not.
TEST_F(CommandLineClockTest, AnAlarmAddedWhileTheClockRunsRingsAtItsMinute) {
    Store({Alarm(2026, kToday, 10, 0, alarms::Once, "first"),
           Alarm(2026, kToday, 10, 2, alarms::Once, "other"),
           Alarm(2026, kToday, 10, 3, alarms::Once, "witness")});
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
              "2  12/13/2026    10:02 am    Once\tother\n"
              "3  12/13/2026    10:03 am    Once\twitness\n");

    const Run removed = Command({"--delete", "2"});
    ASSERT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(removed.out, "tockwise: alarm deleted: 12/13/2026    10:02 am    Once\tother\n");

    clock.SetTime(UtcAt(2026, 12, 13, 10, 1, 0) - kLeadSeconds);
    ASSERT_TRUE(bus.WaitForCount(alarms::AM_BLOCK_TAKEN, 2, kPatienceMs))
        << "the alarm added from the command line did not ring";
    // The clock passes the deleted alarm's minute, then comes to the witness's.
    clock.SetTime(UtcAt(2026, 12, 13, 10, 2, 0) - kLeadSeconds);
    ASSERT_TRUE(RunUntil(UtcAt(2026, 12, 13, 10, 2, 1)));
    clock.SetTime(UtcAt(2026, 12, 13, 10, 3, 0) - kLeadSeconds);
    ASSERT_TRUE(bus.WaitForCount(alarms::AM_BLOCK_TAKEN, 3, kPatienceMs))
        << "the witness did not ring";

    const std::vector<e2e::SeenMessage> offers = bus.Seen(alarms::AM_NEW_ALARM);
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_GE(offers[1].clockTime, UtcAt(2026, 12, 13, 10, 1, 0));
    EXPECT_LT(offers[1].clockTime, UtcAt(2026, 12, 13, 10, 2, 0));
    EXPECT_GE(offers[2].clockTime, UtcAt(2026, 12, 13, 10, 3, 0))
        << "an offer before the witness's minute: the deleted alarm rang";
    // The alarms that rang were the one added and the witness: their firings took them from the
    // file.
    EXPECT_TRUE(testsupport::ReadAll(store.Paths.alarms).empty());
    EXPECT_EQ(StoredCount(), 0u);
}

// Two writers add alarms, both at once, while the clock fires five daily alarms and moves each
// on to the next day: every alarm is in the file afterwards, once, and the count in the settings
// file is true. The writers go on until told to stop, which the test does only once each has
// added again after the last firing, so that every firing falls among their adds.
TEST_F(CommandLineClockTest, TwoWritersAndTheFiringLoseNothing) {
    constexpr int kFirings = 5;
    std::vector<alarms::AlarmRecord> daily;
    for (int k = 1; k <= kFirings; ++k) {
        daily.push_back(Alarm(2026, kToday, 10, static_cast<std::uint16_t>(k), alarms::Daily,
                              "daily " + std::to_string(k)));
    }
    Store(daily);
    ASSERT_TRUE(clock.Start(UtcAt(2026, 12, 13, 10, 0, 50), "UTC"));

    const fs::path stop = home / "stop writing";
    QProcess writers[2];
    const char* names[2] = {"left", "right"};
    for (int w = 0; w < 2; ++w) {
        writers[w].setProcessEnvironment(CommandEnvironment());
        writers[w].start("sh",
                         {"-c",
                          "i=0; while [ ! -e \"$2\" ]; do i=$((i + 1)); \"$0\" --add 09:00 "
                          "--date 2027-01-01 --message \"$1 $i\" >/dev/null || echo \"failed $1 "
                          "$i\"; done; echo \"added $i\"",
                          TOCKWISE_PROGRAM, names[w], QString::fromStdString(stop.string())});
    }
    for (QProcess& writer : writers) {
        ASSERT_TRUE(writer.waitForStarted());
    }
    // How many alarms of the writer named are in the file now.
    const auto added = [&](const char* name) {
        const std::string prefix = std::string(name) + " ";
        const std::vector<alarms::AlarmRecord> records = testsupport::ReadAll(store.Paths.alarms);
        return std::count_if(records.begin(), records.end(), [&](const alarms::AlarmRecord& r) {
            return alarms::MessageBytes(r).starts_with(prefix);
        });
    };
    const auto bothAddedPast = [&](std::ptrdiff_t left, std::ptrdiff_t right) {
        return QTest::qWaitFor([&] { return added("left") > left && added("right") > right; },
                               kPatienceMs);
    };
    ASSERT_TRUE(bothAddedPast(0, 0)) << "the writers added nothing";

    for (int k = 1; k <= kFirings; ++k) {
        clock.SetTime(UtcAt(2026, 12, 13, 10, k, 0) - kLeadSeconds);
        ASSERT_TRUE(bus.WaitForCount(alarms::AM_BLOCK_TAKEN, k, kPatienceMs)) << "firing " << k;
        for (const QProcess& writer : writers) {
            ASSERT_EQ(writer.state(), QProcess::Running) << "a writer ended before firing " << k;
        }
    }
    EXPECT_TRUE(bothAddedPast(added("left"), added("right")))
        << "the writers added nothing after the last firing";
    testsupport::WriteFileBytes(stop, "");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return writers[0].state() == QProcess::NotRunning &&
                   writers[1].state() == QProcess::NotRunning;
        },
        kWritersPatienceMs));
    int each[2] = {0, 0};
    for (int w = 0; w < 2; ++w) {
        EXPECT_EQ(writers[w].exitCode(), 0);
        const std::string out = writers[w].readAllStandardOutput().toStdString();
        ASSERT_TRUE(out.starts_with("added ")) << "an add failed: " << out;
        each[w] = std::stoi(out.substr(6));
    }

    std::map<std::string, int> messages;
    const std::vector<alarms::AlarmRecord> records = testsupport::ReadAll(store.Paths.alarms);
    for (const alarms::AlarmRecord& record : records) {
        ++messages[std::string(alarms::MessageBytes(record))];
    }
    for (int w = 0; w < 2; ++w) {
        for (int i = 1; i <= each[w]; ++i) {
            const std::string message = std::string(names[w]) + " " + std::to_string(i);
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
    EXPECT_EQ(records.size(), static_cast<std::size_t>(each[0] + each[1] + kFirings));
    EXPECT_EQ(StoredCount(), records.size());
}

// An alarm on weekdays set from the command line on a Friday rings that Friday, moves on over the
// weekend to Monday in the file, and rings next on Monday: never on the Saturday or Sunday between.
TEST_F(CommandLineClockTest, AWeekdaysAlarmRingsOnFridayAndNextOnMonday) {
    const std::uint16_t friday = alarms::MonthDayToDay(18, 11, 2026);
    const std::uint16_t monday = alarms::MonthDayToDay(21, 11, 2026);
    const std::uint16_t tuesday = alarms::MonthDayToDay(22, 11, 2026);
    ASSERT_TRUE(clock.Start(UtcAt(2026, 12, 18, 8, 58, 20), "UTC"));

    const Run add = Command({"--add", "09:00", "--repeat", "weekdays", "--message", "work"});
    ASSERT_EQ(add.status, 0) << add.err;
    EXPECT_EQ(add.out, "tockwise: alarm set: 12/18/2026    09:00 am    Mo-Fr\twork\n");
    const auto storedDay = [&] {
        const std::vector<alarms::AlarmRecord> records = testsupport::ReadAll(store.Paths.alarms);
        return records.size() == 1 ? static_cast<int>(records[0].dayOfYear) : -1;
    };
    ASSERT_EQ(storedDay(), friday);

    clock.SetTime(UtcAt(2026, 12, 18, 9, 0, 0) - kLeadSeconds);
    ASSERT_TRUE(bus.WaitForCount(alarms::AM_BLOCK_TAKEN, 1, kPatienceMs))
        << "the alarm did not ring on Friday";
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedDay() == monday; }, kPatienceMs))
        << "after Friday's ring the alarm is on day " << storedDay() << ", not Monday";

    // Over the weekend to just before Monday's minute: a ring on Saturday or Sunday would come at
    // once, before Monday 09:00.
    clock.SetTime(UtcAt(2026, 12, 21, 9, 0, 0) - kLeadSeconds);
    ASSERT_TRUE(bus.WaitForCount(alarms::AM_BLOCK_TAKEN, 2, kPatienceMs))
        << "the alarm did not ring on Monday";
    const std::vector<e2e::SeenMessage> offers = bus.Seen(alarms::AM_NEW_ALARM);
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_GE(offers[0].clockTime, UtcAt(2026, 12, 18, 9, 0, 0));
    EXPECT_LT(offers[0].clockTime, UtcAt(2026, 12, 18, 9, 1, 0));
    EXPECT_GE(offers[1].clockTime, UtcAt(2026, 12, 21, 9, 0, 0));
    EXPECT_LT(offers[1].clockTime, UtcAt(2026, 12, 21, 9, 1, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedDay() == tuesday; }, kPatienceMs))
        << "after Monday's ring the alarm is on day " << storedDay() << ", not Tuesday";
    EXPECT_EQ(testsupport::ReadAll(store.Paths.alarms)[0].frequency,
              alarms::WeekDaysRule(alarms::kMondayToFriday));
}

}  // namespace
