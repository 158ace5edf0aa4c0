#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "dialogs/options_logic.h"
#include "platform/private_profile.h"
#include "tests/alarms/store_support.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace dialogs;
using testsupport::ReadFileBytes;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

std::size_t RowOf(const OptionsState& state, const std::string& text) {
    for (std::size_t row = 0; row < state.List.entries.size(); ++row) {
        if (state.List.entries[row].Text() == text) {
            return row;
        }
    }
    ADD_FAILURE() << "no row " << text;
    return state.List.entries.size();
}

TEST(OptionsLogicTest, OpeningFillsEmptyChimeAndAlarmDirectoriesWithTheStartFolder) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "sounds");
    SoundSettings settings;
    settings.SoundEntries[kAlarmEvent] = {"ring.wav", "/somewhere/"};

    const OptionsState state = OpenOptions(settings, folder / "sounds");

    const std::string start = (folder / "sounds").string() + "/";
    EXPECT_EQ(settings.SoundEntries[kChimeEvent].directory, start);
    EXPECT_EQ(settings.SoundEntries[kAlarmEvent].directory, "/somewhere/");
    EXPECT_EQ(settings.SoundEntries[kReminderEvent].directory, "") << "the reminder's stays empty";
    EXPECT_EQ(state.List.folder, folder / "sounds");
    EXPECT_EQ(state.SelectedEvent, kChimeEvent);
}

TEST(OptionsLogicTest, AChimeDirectoryThatCannotBeReadListsTheStartFolderAndIsKept) {
    TempFolder folder;
    WriteFileBytes(folder / "start.wav", "RIFF");
    SoundSettings settings;
    settings.SoundEntries[kChimeEvent] = {"old.wav", "C:\\WINDOWS\\"};

    const OptionsState state = OpenOptions(settings, folder.Path());

    EXPECT_EQ(state.List.folder, folder.Path());
    EXPECT_EQ(settings.SoundEntries[kChimeEvent].directory, "C:\\WINDOWS\\");
    EXPECT_EQ(RowOfWaveName(state, settings), std::nullopt);
}

TEST(OptionsLogicTest, AFolderThatCannotBeListedLeavesTheListAsItWas) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "sub");
    SoundSettings settings;
    OptionsState state = OpenOptions(settings, folder.Path());
    const auto before = state.List.entries;
    std::filesystem::remove(folder / "sub");

    EXPECT_FALSE(OpenRow(state, RowOf(state, "[sub]")));
    EXPECT_EQ(state.List.folder, folder.Path());
    EXPECT_EQ(state.List.entries, before) << "no second <none> and nothing lost";

    settings.SoundEntries[kAlarmEvent].directory = (folder / "gone").string() + "/";
    SelectEvent(state, settings, kAlarmEvent);
    EXPECT_EQ(state.SelectedEvent, kAlarmEvent);
    EXPECT_EQ(state.List.folder, folder.Path());
}

TEST(OptionsLogicTest, TheWayUpAndAFolderAreOpenedButNeverChosen) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "a" / "b");
    SoundSettings settings;
    OptionsState state = OpenOptions(settings, folder / "a");
    const SoundChoice before = settings.SoundEntries[kChimeEvent];

    EXPECT_FALSE(ChooseRow(state, settings, RowOf(state, "[b]")));
    EXPECT_FALSE(ChooseRow(state, settings, RowOf(state, "[..]")));
    EXPECT_EQ(settings.SoundEntries[kChimeEvent], before);

    ASSERT_TRUE(OpenRow(state, RowOf(state, "[..]")));
    EXPECT_EQ(state.List.folder, folder.Path());
    EXPECT_FALSE(OpenRow(state, RowOf(state, "<none>")));
    EXPECT_EQ(state.List.folder, folder.Path());
}

TEST(OptionsLogicTest, TheReminderWithoutDirectoryListsTheFolderListedLast) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "sub");
    WriteFileBytes(folder / "sub" / "soft.wav", "RIFF");
    SoundSettings settings;
    settings.SoundEntries[kReminderEvent] = {"soft.wav", ""};
    OptionsState state = OpenOptions(settings, folder.Path());
    ASSERT_TRUE(OpenRow(state, RowOf(state, "[sub]")));

    SelectEvent(state, settings, kReminderEvent);

    EXPECT_EQ(state.List.folder, folder / "sub");
    EXPECT_EQ(RowOfWaveName(state, settings), RowOf(state, "soft.wav"));
    EXPECT_EQ(settings.SoundEntries[kReminderEvent].directory, "") << "listing chooses nothing";
}

// The saved name selects the first line that begins with it, whatever the case of either.
TEST(OptionsLogicTest, TheSavedNameSelectsTheFirstLineBeginningWithItIgnoringCase) {
    TempFolder folder;
    for (const char* file : {"chime.wav", "chimes.wav", "Alarm.WAV"}) {
        WriteFileBytes(folder / file, "RIFF");
    }
    std::filesystem::create_directory(folder / "chi");
    struct Case {
        const char* saved;
        std::optional<std::string> selected;
    };
    const Case cases[] = {
        {"chime.wav", "chime.wav"}, {"CHIME.WAV", "chime.wav"}, {"chimes", "chimes.wav"},
        {"alarm.wav", "Alarm.WAV"}, {"<NONE>", "<none>"},       {"gong.wav", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("saved ") + c.saved);
        SoundSettings settings;
        settings.SoundEntries[kChimeEvent] = {c.saved, (folder.Path() / "").string()};
        OptionsState state = OpenOptions(settings, folder.Path());
        const std::optional<std::size_t> row = RowOfWaveName(state, settings);
        if (c.selected) {
            EXPECT_EQ(row, RowOf(state, *c.selected));
        } else {
            EXPECT_EQ(row, std::nullopt);
        }
    }
}

TEST(OptionsLogicTest, TestPlaysTheJoinedPathAndNothingForNone) {
    TempFolder folder;
    WriteFileBytes(folder / "<none>", "RIFF");
    SoundSettings settings;
    settings.SoundEntries[kAlarmEvent] = {"ring.wav", "/sounds/"};
    settings.SoundEntries[kChimeEvent] = {"<none>", (folder.Path() / "").string()};
    OptionsState state = OpenOptions(settings, folder.Path());

    EXPECT_EQ(TestSoundPath(state, settings), std::nullopt)
        << "<none> plays nothing, even beside a file of that name";
    state.SelectedEvent = kAlarmEvent;
    EXPECT_EQ(TestSoundPath(state, settings), "/sounds/ring.wav");
}

TEST(OptionsLogicTest, MinuteTextKeepsTheFirstTwoCharactersAsTyped) {
    struct Case {
        const char* name;
        std::string typed;
        std::string stored;
        std::uint16_t minutes;
    };
    const Case cases[] = {
        {"three digits keep two", "120", "12", 12},
        {"empty stays empty", "", "", 0},
        {"one digit", "7", "7", 7},
        {"letters are kept and count 0", "ab", "ab", 0},
        {"a digit and a letter", "5x", "5x", 5},
        {"a leading blank is skipped in the count", " 7", " 7", 7},
        {"a sign counts 0, as the file is read", "-5", "-5", 0},
        {"a two-byte character is not cut",
         "\xC3\xA9"
         "5x",
         "\xC3\xA9"
         "5",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MinuteText(c.typed), c.stored);
        EXPECT_EQ(MinuteValue(MinuteText(c.typed)), c.minutes);
    }
}

TEST(OptionsLogicTest, LongNamesAreWrittenAndReadBackWhole) {
    TempFolder folder;
    const std::filesystem::path ini = folder / "tockwise.ini";
    const std::string directory = "/" + std::string(150, 'd') + "/";
    const std::string waveName = "a rather long name for a chime sound.wav";
    SoundSettings settings;
    settings.SoundEntries[kChimeEvent] = {waveName, directory};
    settings.SoundEntries[kReminderEvent] = {waveName, directory};

    settings.Notify = false;
    ASSERT_TRUE(SaveOptions(settings, "15", "2", testsupport::LockBesideIni(ini)));
    EXPECT_EQ(platform::GetPrivateProfileString("Alarms", "Notify", "", 8, ini), "0");

    EXPECT_EQ(platform::GetPrivateProfileString("Tockwise", "Cwave", "", 1024, ini), waveName);
    EXPECT_EQ(platform::GetPrivateProfileString("Tockwise", "Cpath", "", 1024, ini), directory);
    EXPECT_TRUE(settings.SoundSlots[kChimeEvent].enabled);
    EXPECT_EQ(settings.SoundSlots[kChimeEvent].fullPath, directory + waveName);

    SoundSettings reverted;
    RevertSounds(reverted, ini);
    EXPECT_EQ(reverted.SoundEntries, settings.SoundEntries);
}

TEST(OptionsLogicTest, RevertGivesTheDefaultsForMissingKeysAndWritesNothing) {
    TempFolder folder;
    const std::filesystem::path ini = folder / "tockwise.ini";
    const std::string bytes = "[Tockwise]\r\nCwave=tick.wav\r\n; kept\r\n";
    WriteFileBytes(ini, bytes);
    SoundSettings settings;
    settings.SoundEntries[kAlarmEvent] = {"ring.wav", "/x/"};
    settings.SoundEntries[kReminderEvent] = {"soft.wav", "/y/"};

    RevertSounds(settings, ini);

    const std::array<SoundChoice, kSoundEventCount> expected{
        {{"tick.wav", ""}, {"<none>", ""}, {"<none>", ""}}};
    EXPECT_EQ(settings.SoundEntries, expected);
    EXPECT_EQ(ReadFileBytes(ini), bytes);
}

TEST(OptionsLogicTest, AFailedWriteIsToldAndTheSettingsInMemoryStillChange) {
    TempFolder folder;
    WriteFileBytes(folder / "plain", "not a folder");
    const std::filesystem::path ini = folder / "plain" / "tockwise.ini";
    SoundSettings settings;
    settings.SoundEntries[kAlarmEvent] = {"ring.wav", "/x/"};

    EXPECT_FALSE(SaveOptions(settings, "20", "3", testsupport::LockBesideIni(ini)));

    EXPECT_EQ(settings.SnoozeTime, 20);
    EXPECT_EQ(settings.RemindTime, 3);
    EXPECT_TRUE(settings.SoundSlots[kAlarmEvent].enabled);
    EXPECT_EQ(settings.SoundSlots[kAlarmEvent].fullPath, "/x/ring.wav");
}

}  // namespace
