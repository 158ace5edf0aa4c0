#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alarms/alarm_store.h"
#include "alarms/calendar.h"
#include "alarms/week_days.h"
#include "platform/private_profile.h"
#include "tests/alarms/store_support.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace alarms;
using testsupport::Alarm;
using testsupport::ReadAll;
using testsupport::ReadFileBytes;

class FiredAlarmUpdateTest : public ::testing::Test {
protected:
    FiredAlarmUpdateTest() {
        store.Paths = {folder / "tockwise.dat", folder / "tockwise.old", folder / "tockwise.ini"};
    }

    void Append(const std::vector<AlarmRecord>& records) {
        for (const AlarmRecord& record : records) {
            ASSERT_TRUE(AppendAlarm(alarms::LockStore(store.Paths), store, record).written);
        }
    }
    std::string IniCount() {
        return platform::GetPrivateProfileString("Alarms", "NumAlarms", "(none)", 16,
                                                 store.Paths.ini);
    }

    testsupport::TempFolder folder;
    testsupport::MessageBoxRecorder messages;
    AlarmStore store;
};

TEST_F(FiredAlarmUpdateTest, RepeatingAlarmMovesToItsFirstOccurrenceAfterItFired) {
    struct Case {
        const char* name;
        AlarmRecord alarm;
        AlarmTime firedAt;
        AlarmTime stored;
    };
    const Case cases[] = {
        {"Daily fired on its minute -> the next day",
         Alarm(1995, 10, 7, 0, Daily),
         {1995, 10, 7, 0},
         {1995, 11, 7, 0}},
        {"Daily missed for three days -> tomorrow",
         Alarm(1995, 10, 7, 0, Daily),
         {1995, 13, 9, 30},
         {1995, 14, 7, 0}},
        {"Daily missed, fired at its own minute of the day -> tomorrow",
         Alarm(1995, 10, 7, 0, Daily),
         {1995, 13, 7, 0},
         {1995, 14, 7, 0}},
        {"Daily missed, due again later today -> today",
         Alarm(1995, 10, 23, 0, Daily),
         {1995, 13, 9, 30},
         {1995, 13, 23, 0}},
        {"Weekly missed across the new year",
         Alarm(1995, 360, 8, 0, Weekly),
         {1996, 20, 8, 0},
         {1996, 23, 8, 0}},
        {"Monthly on 31 January 1995 -> 3 March",
         Alarm(1995, 30, 9, 0, Monthly),
         {1995, 30, 10, 0},
         {1995, 61, 9, 0}},
        {"Monthly missed twice -> 3 April",
         Alarm(1995, 30, 9, 0, Monthly),
         {1995, 70, 9, 0},
         {1995, 92, 9, 0}},
        {"Annually missed for five years",
         Alarm(1990, 59, 12, 0, Annually),
         {1995, 100, 0, 0},
         {1996, 59, 12, 0}},
        {"Every 10 days, missed four times",
         Alarm(1995, 0, 6, 0, 10),
         {1995, 35, 6, 0},
         {1995, 40, 6, 0}},
        // 1 January 1995 is a Sunday.
        {"Weekdays fired on Friday -> Monday",
         Alarm(1995, 5, 7, 0, WeekDaysRule(kMondayToFriday)),
         {1995, 5, 7, 0},
         {1995, 8, 7, 0}},
        {"Weekdays missed from Friday to Wednesday morning -> Thursday",
         Alarm(1995, 5, 7, 0, WeekDaysRule(kMondayToFriday)),
         {1995, 10, 9, 30},
         {1995, 11, 7, 0}},
        {"Weekdays missed, due again later today -> today",
         Alarm(1995, 5, 23, 0, WeekDaysRule(kMondayToFriday)),
         {1995, 10, 9, 30},
         {1995, 10, 23, 0}},
        {"Weekends missed across the new year -> the next Saturday",
         Alarm(1994, 364, 8, 0, WeekDaysRule(kSaturdayAndSunday)),
         {1995, 3, 8, 0},
         {1995, 6, 8, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(store.Paths.alarms);
        store.NumAlarms = 0;
        const AlarmRecord before = Alarm(1994, 1, 0, 0, Once, "before");
        const AlarmRecord after = Alarm(2030, 1, 0, 0, Once, "after");
        Append({before, c.alarm, after});
        store.CurrentAlarm = before;

        const AlarmFileUpdate update =
            UpdateAlarmFile(alarms::LockStore(store.Paths), store, c.alarm, c.firedAt);

        EXPECT_TRUE(update.written);
        EXPECT_FALSE(update.damaged);
        EXPECT_TRUE(update.remaining);
        const std::vector<AlarmRecord> back = ReadAll(store.Paths.alarms);
        ASSERT_EQ(back.size(), 3u);
        EXPECT_TRUE(SameContent(back[0], before));
        EXPECT_EQ(TimeOf(back[1]), c.stored);
        EXPECT_EQ(back[1].frequency, c.alarm.frequency);
        EXPECT_TRUE(SameContent(back[2], after));
        EXPECT_EQ(store.NumAlarms, 3);
        EXPECT_TRUE(SameContent(store.CurrentAlarm, before)) << "CurrentAlarm is not touched";
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FiredAlarmUpdateTest, OnceAlarmMissedLongAgoIsRemovedAndKeptInTheBackup) {
    const AlarmRecord once = Alarm(1990, 3, 1, 0, Once, "only");
    Append({once});
    const std::string before = ReadFileBytes(store.Paths.alarms);

    const AlarmFileUpdate update =
        UpdateAlarmFile(alarms::LockStore(store.Paths), store, once, {1995, 30, 10, 0});

    EXPECT_TRUE(update.written);
    EXPECT_FALSE(update.remaining);
    EXPECT_FALSE(std::filesystem::exists(store.Paths.alarms));
    EXPECT_EQ(ReadFileBytes(store.Paths.backup), before);
    EXPECT_EQ(store.NumAlarms, 0);
    EXPECT_EQ(IniCount(), "0");
}

TEST_F(FiredAlarmUpdateTest, OnlyTheFiredAlarmMovesNotItsTwinAtTheSameMinute) {
    const AlarmRecord pills = Alarm(1995, 3, 8, 0, Daily, "pills");
    const AlarmRecord call = Alarm(1995, 3, 8, 0, Daily, "call");
    Append({pills, call});

    ASSERT_TRUE(
        UpdateAlarmFile(alarms::LockStore(store.Paths), store, call, {1995, 5, 12, 0}).written);

    const std::vector<AlarmRecord> back = ReadAll(store.Paths.alarms);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(SameContent(back[0], pills));
    EXPECT_EQ(MessageBytes(back[1]), "call");
    EXPECT_EQ(TimeOf(back[1]), (AlarmTime{1995, 6, 8, 0}));
}

TEST_F(FiredAlarmUpdateTest, AFileThatCannotBeWrittenStaysAsItWasAndShowsNothing) {
    const AlarmRecord daily = Alarm(1995, 3, 8, 0, Daily, "pills");
    Append({daily, Alarm(1995, 9, 8, 0, Once, "other")});
    const std::string before = ReadFileBytes(store.Paths.alarms);

    AlarmFileUpdate update;
    {
        testsupport::FileSizeLimit limit(4);
        update = UpdateAlarmFile(alarms::LockStore(store.Paths), store, daily, {1995, 3, 8, 0});
    }

    EXPECT_FALSE(update.written);
    EXPECT_TRUE(update.remaining);
    EXPECT_EQ(ReadFileBytes(store.Paths.alarms), before);
    EXPECT_EQ(store.NumAlarms, 2);
    EXPECT_TRUE(messages.shown.empty()) << "the caller reports the failure";
}

}  // namespace
