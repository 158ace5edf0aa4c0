/*
 * Tests the alarm timer's helpers. CalendarText turns an alarm time into local calendar text to
 * the minute. EarliestAlarmTime scans the alarm file and returns the earliest time, or nothing
 * when there is no alarm.
 */
#include <gtest/gtest.h>

#include "alarms/alarm_store.h"
#include "clock/alarm_timer.h"
#include "tests/alarms/store_support.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::Alarm;

TEST(AlarmTimer, TheCalendarTextIsTheAlarmsLocalMinute) {
    struct Case {
        alarms::AlarmTime time;
        const char* text;
    };
    // The fields are year, zero-based day of the year, hour and minute. Day 59 is 29 February in
    // 2028 but 1 March in 2027, and the seconds are always 00.
    const Case cases[] = {
        {{2027, 0, 0, 0}, "2027-01-01 00:00:00"},
        {{2028, 59, 7, 5}, "2028-02-29 07:05:00"},  // a leap day
        {{2027, 59, 7, 5}, "2027-03-01 07:05:00"},  // the same day number of a common year
        {{2027, 364, 23, 59}, "2027-12-31 23:59:00"},
        {{2028, 365, 12, 30}, "2028-12-31 12:30:00"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(clockapp::CalendarText(row.time), row.text);
    }
}

TEST(AlarmTimer, TheEarliestAlarmIsFoundWhereverItLies) {
    testsupport::TempFolder folder;
    // All three store paths come from the ini path.
    const alarms::AlarmStorePaths paths = testsupport::PathsBesideIni(folder / "tockwise.ini");
    EXPECT_FALSE(clockapp::EarliestAlarmTime(paths)) << "no alarm file";

    alarms::AlarmStore store;
    store.Paths = paths;
    const alarms::StoreLock lock = alarms::LockStore(paths);
    // Later by year though earlier in the year, then later by minute, then the earliest last.
    for (const alarms::AlarmRecord& record :
         {Alarm(2031, 5, 6, 0), Alarm(2030, 200, 9, 1, alarms::Once, "a message"),
          Alarm(2030, 200, 9, 0)}) {
        ASSERT_TRUE(alarms::AppendAlarm(lock, store, record).written);
    }
    const std::optional<alarms::AlarmTime> earliest = clockapp::EarliestAlarmTime(paths);
    ASSERT_TRUE(earliest);
    // The earliest record is the last one written, so the scan must compare every record, not take
    // the first. The message on the 9:01 record does not change the result.
    EXPECT_EQ(*earliest, (alarms::AlarmTime{2030, 200, 9, 0}));

    // Emptying the file gives the same empty result as having no file.
    testsupport::WriteFileBytes(paths.alarms, "");
    EXPECT_FALSE(clockapp::EarliestAlarmTime(paths)) << "an empty file holds no alarm";
}

}  // namespace
