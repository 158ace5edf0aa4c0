#include <gtest/gtest.h>

#include <string>

#include "dispatcher/notice_settings.h"
#include "tests/support/temp_folder.h"

namespace {

using dispatcher::NoticeSettings;
using dispatcher::ReadNoticeSettings;

TEST(NoticeSettings, ReadFromTheAlarmsSectionWithTheirDefaults) {
    const std::string longFolder = "/" + std::string(150, 'd') + "/";
    const std::string longWave = std::string(40, 'w') + ".wav";
    struct Case {
        const char* name;
        std::string ini;
        NoticeSettings expected;
    };
    const Case cases[] = {
        {"an empty file gives the defaults", "", {15, 2, false, ""}},
        {"keys in another section do not count",
         "[Tockwise]\nSnoozeTime=4\nBwave=a.wav\n",
         {15, 2, false, ""}},
        {"all four keys",
         "[Alarms]\r\nSnoozeTime=5\r\nRemindTime=0\r\nBwave=ring.wav\r\n"
         "Bpath=/home/me/sounds/\r\n",
         {5, 0, true, "/home/me/sounds/ring.wav"}},
        {"<none> plays nothing", "[alarms]\nBwave=<none>\nBpath=/x/\n", {15, 2, false, ""}},
        {"no folder: the name alone", "[Alarms]\nBwave=ring.wav\n", {15, 2, true, "ring.wav"}},
        {"long names are kept whole",
         "[Alarms]\nBwave=" + longWave + "\nBpath=" + longFolder + "\n",
         {15, 2, true, longFolder + longWave}},
        {"text where a number belongs reads 0",
         "[Alarms]\nSnoozeTime=soon\nRemindTime=-3\n",
         {0, 0, false, ""}},
        {"a snooze too long for the counter is cut to its largest value",
         "[Alarms]\nSnoozeTime=70000\nRemindTime=99999999999\n",
         {32767, 65535, false, ""}},
    };
    testsupport::TempFolder folder;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        testsupport::WriteFileBytes(folder / "tockwise.ini", row.ini);
        NoticeSettings read = ReadNoticeSettings(folder / "tockwise.ini");
        EXPECT_EQ(read.SnoozeTime, row.expected.SnoozeTime);
        EXPECT_EQ(read.RemindTime, row.expected.RemindTime);
        EXPECT_EQ(read.ReminderSoundOn, row.expected.ReminderSoundOn);
        EXPECT_EQ(read.ReminderSoundPath, row.expected.ReminderSoundPath);
    }
}

TEST(NoticeSettings, AMissingFileGivesTheDefaults) {
    testsupport::TempFolder folder;
    NoticeSettings read = ReadNoticeSettings(folder / "absent" / "tockwise.ini");
    EXPECT_EQ(read.SnoozeTime, 15);
    EXPECT_EQ(read.RemindTime, 2);
    EXPECT_FALSE(read.ReminderSoundOn);
}

}  // namespace
