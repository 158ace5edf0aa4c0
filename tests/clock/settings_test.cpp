/*
 * Checks LoadSettings against a settings file each test writes: the defaults when there is no
 * file, the section each key is read from, long names, the limit on minute counts and the
 * remembered icon position. Load reads the file and then builds the sound slots from the loaded
 * entries, so a slot's full path is its entry's directory followed by its wave name.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "clock/settings.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace clockapp;

class SettingsTest : public ::testing::Test {
protected:
    // Only the settings path is set, inside a fresh temporary folder, so no test sees another's
    // file.
    SettingsTest() { state.Store.Paths.ini = folder / "tockwise.ini"; }

    void WriteIni(std::string_view text) {
        testsupport::WriteFileBytes(state.Store.Paths.ini, text);
    }
    // The slots are built after loading so they reflect the loaded entries, e.g. directory "/c/"
    // and wave "chime.wav" give "/c/chime.wav".
    void Load() {
        LoadSettings(state);
        alarms::BuildSoundSlots(state.Sounds);
    }

    testsupport::TempFolder folder;
    ClockState state;
};

TEST_F(SettingsTest, NoSettingsFileGivesTheDefaults) {
    Load();

    for (const alarms::SoundChoice& entry : state.Sounds.SoundEntries) {
        EXPECT_EQ(entry.waveName, "<none>");
        EXPECT_EQ(entry.directory, "");
    }
    for (const alarms::SoundSlot& slot : state.Sounds.SoundSlots) {
        EXPECT_FALSE(slot.enabled);
        EXPECT_EQ(slot.fullPath, "");
    }
    EXPECT_EQ(state.Store.NumAlarms, 0);
    EXPECT_EQ(state.Sounds.SnoozeTime, 15);
    EXPECT_EQ(state.Sounds.RemindTime, 2);
    EXPECT_FALSE(state.OnTop);
    EXPECT_EQ(state.RememberedPosition, std::nullopt);
    // Loading without a file must not create one.
    EXPECT_FALSE(std::filesystem::exists(state.Store.Paths.ini));
}

TEST_F(SettingsTest, EachKeyIsReadFromItsOwnSection) {
    // Every key also appears in the other section with another value, so a key read from the wrong
    // section would show: Cwave, Awave, Cpath, Apath and OnTop count only in [Tockwise], and
    // Bwave, Bpath, NumAlarms, SnoozeTime and RemindTime only in [Alarms].
    WriteIni(
        "[Tockwise]\n"
        "Cwave=chime.wav\nAwave=alarm.wav\nCpath=/c/\nApath=/a/\nOnTop=1\n"
        "Bwave=wrong.wav\nSnoozeTime=99\n"
        "[Alarms]\n"
        "Bwave=remind.wav\nBpath=/b/\nNumAlarms=3\nSnoozeTime=5\nRemindTime=10\n"
        "Cwave=wrong.wav\nOnTop=0\n");
    Load();

    EXPECT_EQ(state.Sounds.SoundEntries[alarms::kChimeEvent].waveName, "chime.wav");
    EXPECT_EQ(state.Sounds.SoundEntries[alarms::kChimeEvent].directory, "/c/");
    EXPECT_EQ(state.Sounds.SoundEntries[alarms::kAlarmEvent].waveName, "alarm.wav");
    EXPECT_EQ(state.Sounds.SoundEntries[alarms::kAlarmEvent].directory, "/a/");
    EXPECT_EQ(state.Sounds.SoundEntries[alarms::kReminderEvent].waveName, "remind.wav");
    EXPECT_EQ(state.Sounds.SoundEntries[alarms::kReminderEvent].directory, "/b/");
    EXPECT_EQ(state.Store.NumAlarms, 3);
    EXPECT_EQ(state.Sounds.SnoozeTime, 5);
    EXPECT_EQ(state.Sounds.RemindTime, 10);
    EXPECT_TRUE(state.OnTop);
    EXPECT_EQ(state.Sounds.SoundSlots[alarms::kChimeEvent].fullPath, "/c/chime.wav");
    EXPECT_EQ(state.Sounds.SoundSlots[alarms::kAlarmEvent].fullPath, "/a/alarm.wav");
}

TEST_F(SettingsTest, LongNamesAreKeptWhole) {
    // A 301-character directory and a 24-character wave name, so any short fixed buffer would cut
    // them.
    const std::string longDirectory = "/" + std::string(299, 'd') + "/";
    WriteIni("[Tockwise]\nCwave=abcdefghijklmnopqrst.wav\nCpath=" + longDirectory + "\n");
    Load();

    EXPECT_EQ(state.Sounds.SoundEntries[alarms::kChimeEvent].waveName, "abcdefghijklmnopqrst.wav");
    EXPECT_EQ(state.Sounds.SoundEntries[alarms::kChimeEvent].directory, longDirectory);
    EXPECT_EQ(state.Sounds.SoundSlots[alarms::kChimeEvent].fullPath,
              longDirectory + "abcdefghijklmnopqrst.wav");
}

TEST_F(SettingsTest, MinutesBeyondSixteenBitsAreHeldAtTheLargest) {
    // 70000 is above 65535, the largest sixteen-bit value, and is held there; "abc" is not a
    // number and gives 0.
    WriteIni("[Alarms]\nSnoozeTime=70000\nRemindTime=abc\n");
    Load();
    EXPECT_EQ(state.Sounds.SnoozeTime, 65535);
    EXPECT_EQ(state.Sounds.RemindTime, 0);
}

TEST_F(SettingsTest, IconPositionNeedsBothWholeCoordinates) {
    struct Case {
        const char* name;
        const char* ini;
        std::optional<IconPosition> position;
    };
    // A position is kept only when both keys are in [Tockwise] and each is a whole integer;
    // negative values stand for screens left of or above the first.
    const Case cases[] = {
        {"both", "[Tockwise]\nIconX=100\nIconY=250\n", IconPosition{100, 250}},
        {"left of the first screen", "[Tockwise]\nIconX=-1900\nIconY=-20\n",
         IconPosition{-1900, -20}},
        {"only x", "[Tockwise]\nIconX=100\n", std::nullopt},
        {"not a number", "[Tockwise]\nIconX=left\nIconY=5\n", std::nullopt},
        {"trailing text", "[Tockwise]\nIconX=12px\nIconY=5\n", std::nullopt},
        {"empty", "[Tockwise]\nIconX=\nIconY=5\n", std::nullopt},
        {"other section", "[Alarms]\nIconX=1\nIconY=5\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(c.ini);
        Load();
        EXPECT_EQ(state.RememberedPosition, c.position);
    }
}

TEST_F(SettingsTest, IconPositionWrittenIsReadBack) {
    WriteIni("[Tockwise]\nOnTop=1\n");
    // The position is written while the store's lock is held; OnTop, already in the file, must
    // survive the write.
    ASSERT_TRUE(WriteIconPosition(alarms::LockStore(state.Store.Paths), {-40, 1200}));
    Load();
    EXPECT_EQ(state.RememberedPosition, (IconPosition{-40, 1200}));
    EXPECT_TRUE(state.OnTop);
}

}  // namespace
