#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "alarms/sound_settings.h"
#include "platform/private_profile.h"
#include "tests/alarms/store_support.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace alarms;

TEST(SoundSettings, ReadWithTheirDefaults) {
    const std::string longFolder = "/" + std::string(150, 'd') + "/";
    const std::string longWave = std::string(40, 'w') + ".wav";
    struct Case {
        const char* name;
        std::string ini;
        std::uint16_t snoozeTime;
        std::uint16_t remindTime;
        std::optional<std::string> reminderPath;
    };
    const Case cases[] = {
        {"an empty file gives the defaults", "", 15, 2, std::nullopt},
        {"keys in another section do not count", "[Tockwise]\nSnoozeTime=4\nBwave=a.wav\n", 15, 2,
         std::nullopt},
        {"all four keys",
         "[Alarms]\r\nSnoozeTime=5\r\nRemindTime=0\r\nBwave=ring.wav\r\n"
         "Bpath=/home/me/sounds/\r\n",
         5, 0, "/home/me/sounds/ring.wav"},
        {"<none> plays nothing", "[alarms]\nBwave=<none>\nBpath=/x/\n", 15, 2, std::nullopt},
        {"no folder: the name alone", "[Alarms]\nBwave=ring.wav\n", 15, 2, "ring.wav"},
        {"long names are kept whole",
         "[Alarms]\nBwave=" + longWave + "\nBpath=" + longFolder + "\n", 15, 2,
         longFolder + longWave},
        {"text where a number belongs reads 0", "[Alarms]\nSnoozeTime=soon\nRemindTime=-3\n", 0, 0,
         std::nullopt},
        {"minutes beyond sixteen bits are held at the largest",
         "[Alarms]\nSnoozeTime=70000\nRemindTime=99999999999\n", 65535, 65535, std::nullopt},
    };
    testsupport::TempFolder folder;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        testsupport::WriteFileBytes(folder / "tockwise.ini", row.ini);
        const SoundSettings read = ReadSoundSettings(folder / "tockwise.ini");
        EXPECT_EQ(read.SnoozeTime, row.snoozeTime);
        EXPECT_EQ(read.RemindTime, row.remindTime);
        EXPECT_EQ(SoundPath(read.SoundEntries[kReminderEvent]), row.reminderPath);
        EXPECT_EQ(read.SoundSlots, SoundSettings{}.SoundSlots) << "reading builds no slot";
    }
}

TEST(SoundSettings, NotifyIsOnUnlessItReadsZero) {
    struct Case {
        const char* ini;
        bool notify;
    };
    const Case cases[] = {
        {"", true},
        {"[Alarms]\nNotify=0\n", false},
        {"[Alarms]\nNotify=1\n", true},
        {"[Alarms]\nNotify=7\n", true},
        {"[Alarms]\nNotify=off\n", false},
        {"[Tockwise]\nNotify=0\n", true},
    };
    testsupport::TempFolder folder;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.ini);
        testsupport::WriteFileBytes(folder / "tockwise.ini", row.ini);
        EXPECT_EQ(ReadSoundSettings(folder / "tockwise.ini").Notify, row.notify);
    }
    for (const bool notify : {false, true}) {
        ASSERT_TRUE(WriteNotify(testsupport::LockBesideIni(folder / "tockwise.ini"), notify));
        EXPECT_EQ(ReadSoundSettings(folder / "tockwise.ini").Notify, notify);
    }
}

TEST(SoundSettings, RingWhenClosedIsOnUnlessItReadsZero) {
    struct Case {
        const char* ini;
        bool ringWhenClosed;
    };
    const Case cases[] = {
        {"", true},
        {"[Alarms]\nRingWhenClosed=0\n", false},
        {"[Alarms]\nRingWhenClosed=1\n", true},
        {"[Alarms]\nRingWhenClosed=2\n", true},
        {"[Tockwise]\nRingWhenClosed=0\n", true},
        {"[Alarms]\nNotify=0\n", true},
    };
    testsupport::TempFolder folder;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.ini);
        testsupport::WriteFileBytes(folder / "tockwise.ini", row.ini);
        EXPECT_EQ(ReadSoundSettings(folder / "tockwise.ini").RingWhenClosed, row.ringWhenClosed);
        EXPECT_EQ(ReadRingWhenClosed(folder / "tockwise.ini"), row.ringWhenClosed);
    }
    for (const bool ringWhenClosed : {false, true}) {
        ASSERT_TRUE(WriteRingWhenClosed(testsupport::LockBesideIni(folder / "tockwise.ini"),
                                        ringWhenClosed));
        EXPECT_EQ(ReadRingWhenClosed(folder / "tockwise.ini"), ringWhenClosed);
    }
}

TEST(SoundSettings, AMissingFileGivesTheDefaults) {
    testsupport::TempFolder folder;
    const SoundSettings read = ReadSoundSettings(folder / "absent" / "tockwise.ini");
    EXPECT_EQ(read.SnoozeTime, 15);
    EXPECT_EQ(read.RemindTime, 2);
    for (const SoundChoice& sound : read.SoundEntries) {
        EXPECT_EQ(sound, (SoundChoice{"<none>", ""}));
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "absent"));
}

TEST(SoundSettings, NamesLongerThanAnyOldBufferAreReadWhole) {
    testsupport::TempFolder folder;
    const std::filesystem::path ini = folder / "tockwise.ini";
    const std::string wave = std::string(5000, 'w') + ".wav";
    const std::string path = "/" + std::string(5000, 'p') + "/";
    testsupport::WriteFileBytes(ini, "[Tockwise]\nAwave=" + wave + "\nApath=" + path +
                                         "\n[Alarms]\nBwave=" + wave + "\nBpath=" + path + "\n");
    const std::array<SoundChoice, kSoundEventCount> read = ReadSoundChoices(ini);
    EXPECT_EQ(read[kChimeEvent], (SoundChoice{"<none>", ""}));
    EXPECT_EQ(read[kAlarmEvent], (SoundChoice{wave, path}));
    EXPECT_EQ(read[kReminderEvent], (SoundChoice{wave, path}));
}

TEST(SoundSettings, WrittenInTheirSectionsAndReadBack) {
    testsupport::TempFolder folder;
    const std::filesystem::path ini = folder / "tockwise.ini";
    const std::array<SoundChoice, kSoundEventCount> sounds{
        {{"tick.wav", "/c/"}, {"<none>", "/a/"}, {"soft.wav", ""}}};

    ASSERT_TRUE(WriteSoundSettings(testsupport::LockBesideIni(ini), sounds, "7", "1x"));

    EXPECT_EQ(testsupport::ReadFileBytes(ini),
              "[Tockwise]\nCwave=tick.wav\nAwave=<none>\nCpath=/c/\nApath=/a/\n\n"
              "[Alarms]\nBwave=soft.wav\nBpath=\nSnoozeTime=7\nRemindTime=1x\n");
    const SoundSettings read = ReadSoundSettings(ini);
    EXPECT_EQ(read.SoundEntries, sounds);
    EXPECT_EQ(read.SnoozeTime, 7);
    EXPECT_EQ(read.RemindTime, 1) << "the digits before the first other character";
}

// A value with a line break is refused by the settings file alone, so one write fails while the
// others can be made: the first (a stop at the first failure would write nothing) and the last
// (whose failure alone must still be told).
TEST(SoundSettings, AFailedWriteIsToldAndTheOtherWritesAreStillMade) {
    struct Case {
        const char* name;
        const char* chimeWave;
        const char* remindText;
        std::string expected;
    };
    const Case cases[] = {
        {"the first write fails", "bad\nname.wav", "2",
         "[Tockwise]\nAwave=<none>\nCpath=/c/\nApath=/a/\n\n"
         "[Alarms]\nBwave=soft.wav\nBpath=\nSnoozeTime=15\nRemindTime=2\n"},
        {"the last write fails", "tick.wav", "2\n",
         "[Tockwise]\nCwave=tick.wav\nAwave=<none>\nCpath=/c/\nApath=/a/\n\n"
         "[Alarms]\nBwave=soft.wav\nBpath=\nSnoozeTime=15\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        testsupport::TempFolder folder;
        const std::filesystem::path ini = folder / "tockwise.ini";
        const std::array<SoundChoice, kSoundEventCount> sounds{
            {{row.chimeWave, "/c/"}, {"<none>", "/a/"}, {"soft.wav", ""}}};

        EXPECT_FALSE(
            WriteSoundSettings(testsupport::LockBesideIni(ini), sounds, "15", row.remindText));

        EXPECT_EQ(testsupport::ReadFileBytes(ini), row.expected);
    }

    // A settings file that cannot be made at all is told as well.
    testsupport::TempFolder folder;
    testsupport::WriteFileBytes(folder / "plain", "not a folder");
    EXPECT_FALSE(WriteSoundSettings(testsupport::LockBesideIni(folder / "plain" / "tockwise.ini"),
                                    {}, "15", "2"));
}

TEST(SoundSettings, AFirstStartChoosesTheShippedAlarmAndReminderSounds) {
    struct Case {
        const char* name;
        std::vector<const char*> shipped;
        std::string expected;
    };
    const Case cases[] = {
        {"all shipped: alarm and reminder, the chime off",
         {"alarm.wav", "reminder.wav", "chime.wav"},
         "[Tockwise]\nAwave=alarm.wav\nApath=@/\n\n[Alarms]\nBwave=reminder.wav\nBpath=@/\n"},
        {"a sound not shipped is not chosen",
         {"alarm.wav"},
         "[Tockwise]\nAwave=alarm.wav\nApath=@/\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        testsupport::TempFolder folder;
        const std::filesystem::path shipped = folder / "share sounds";
        std::filesystem::create_directory(shipped);
        for (const char* wave : row.shipped) {
            testsupport::WriteFileBytes(shipped / wave, "RIFF");
        }
        const std::filesystem::path ini = folder / "config" / "tockwise.ini";

        EXPECT_TRUE(ChooseShippedSounds(testsupport::LockBesideIni(ini), shipped));

        std::string expected = row.expected;
        for (std::size_t at = expected.find('@'); at != std::string::npos;
             at = expected.find('@', at)) {
            expected.replace(at, 1, shipped.string());
        }
        EXPECT_EQ(testsupport::ReadFileBytes(ini), expected);
        SoundSettings read = ReadSoundSettings(ini);
        BuildSoundSlots(read);
        EXPECT_FALSE(read.SoundSlots[kChimeEvent].enabled);
        EXPECT_EQ(read.SoundSlots[kAlarmEvent].fullPath, (shipped / "alarm.wav").string());
    }
}

TEST(SoundSettings, AnExistingSettingsFileKeepsItsSoundsByteForByte) {
    testsupport::TempFolder folder;
    const std::filesystem::path shipped = folder / "sounds";
    std::filesystem::create_directory(shipped);
    testsupport::WriteFileBytes(shipped / "alarm.wav", "RIFF");
    testsupport::WriteFileBytes(shipped / "reminder.wav", "RIFF");
    const std::string kept[] = {
        "",
        "[Alarms]\r\nNumAlarms=2\r\nRemindTime=5\r\n",
        "[Tockwise]\nAwave=<none>\nCwave=tick.wav\n",
    };
    for (const std::string& bytes : kept) {
        SCOPED_TRACE(bytes);
        testsupport::WriteFileBytes(folder / "tockwise.ini", bytes);
        EXPECT_FALSE(
            ChooseShippedSounds(testsupport::LockBesideIni(folder / "tockwise.ini"), shipped));
        EXPECT_EQ(testsupport::ReadFileBytes(folder / "tockwise.ini"), bytes);
    }
    // Something that is not a settings file, standing in its place, is no first start either.
    std::filesystem::create_symlink(folder / "elsewhere.ini", folder / "link.ini");
    std::filesystem::create_directory(folder / "folder.ini");
    for (const char* name : {"link.ini", "folder.ini"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ChooseShippedSounds(testsupport::LockBesideIni(folder / name), shipped));
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere.ini"));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "folder.ini"));
}

TEST(SoundSettings, SlotsFollowTheirSounds) {
    struct Case {
        const char* name;
        const char* waveName;
        const char* directory;
        bool enabled;
        const char* fullPath;
    };
    const Case cases[] = {
        {"<none> is off and keeps the old path", "<none>", "/sounds/", false, "/old/ring.wav"},
        {"directory and name joined as they are", "chime.wav", "/usr/share/sounds/", true,
         "/usr/share/sounds/chime.wav"},
        {"no separator is added", "chime.wav", "/sounds", true, "/soundschime.wav"},
        {"empty directory gives the bare name", "chime.wav", "", true, "chime.wav"},
        {"a name of no file still plays", "missing.wav", "/nowhere/", true, "/nowhere/missing.wav"},
        {"<NONE> is not <none>", "<NONE>", "", true, "<NONE>"},
    };
    SoundSettings settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::size_t slot : {kChimeEvent, kAlarmEvent}) {
            settings.SoundSlots[slot] = {true, "/old/ring.wav"};
            settings.SoundEntries[slot] = {c.waveName, c.directory};
        }
        BuildSoundSlots(settings);
        for (const std::size_t slot : {kChimeEvent, kAlarmEvent}) {
            EXPECT_EQ(settings.SoundSlots[slot].enabled, c.enabled) << "slot " << slot;
            EXPECT_EQ(settings.SoundSlots[slot].fullPath, c.fullPath) << "slot " << slot;
        }
    }
}

TEST(SoundSettings, OnlyChimeAndAlarmGetSlotsEachFromItsOwnSound) {
    SoundSettings settings;
    settings.SoundEntries[kChimeEvent] = {"<none>", "/c/"};
    settings.SoundEntries[kAlarmEvent] = {"alarm.wav", "/a/"};
    settings.SoundEntries[kReminderEvent] = {"remind.wav", "/b/"};
    BuildSoundSlots(settings);

    EXPECT_FALSE(settings.SoundSlots[kChimeEvent].enabled);
    EXPECT_TRUE(settings.SoundSlots[kAlarmEvent].enabled);
    EXPECT_EQ(settings.SoundSlots[kAlarmEvent].fullPath, "/a/alarm.wav");
}

}  // namespace
