#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/wave_list.h"
#include "tests/support/temp_folder.h"

namespace {

using dialogs::ListWaveFolder;
using dialogs::WaveListKind;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

std::vector<std::string> Texts(const dialogs::WaveList& list) {
    std::vector<std::string> texts;
    for (const auto& entry : list.entries) {
        texts.push_back(entry.Text());
    }
    return texts;
}

TEST(WaveListTest, ListsWaveFilesFoldersTheWayUpAndNoneSortedIgnoringCase) {
    TempFolder folder;
    for (const char* file : {"bell.wav", "Alarm.WAV", "zz.Wav", "notes.txt", "wav", "[old].wav"}) {
        WriteFileBytes(folder / file, "RIFF");
    }
    std::filesystem::create_directory(folder / "Sub");
    std::filesystem::create_directory(folder / "chimes.wav");  // a folder, whatever its name
    std::filesystem::create_symlink(folder / "bell.wav", folder / "linked.wav");
    std::filesystem::create_symlink(folder / "Sub", folder / "more");
    std::filesystem::create_symlink(folder / "gone.wav", folder / "dangling.wav");

    const auto list = ListWaveFolder(folder.Path());

    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->folder, folder.Path());
    const std::vector<std::string> expected{"<none>",     "[..]",  "[chimes.wav]", "[more]",
                                            "[old].wav",  "[Sub]", "Alarm.WAV",    "bell.wav",
                                            "linked.wav", "zz.Wav"};
    EXPECT_EQ(Texts(*list), expected);
    // A file whose name looks like a folder stays a file.
    const auto old = std::find_if(list->entries.begin(), list->entries.end(),
                                  [](const auto& e) { return e.name == "[old].wav"; });
    ASSERT_NE(old, list->entries.end());
    EXPECT_EQ(old->kind, WaveListKind::File);
}

TEST(WaveListTest, LeavesOutHiddenNamesAndNamesTheSettingsFileCannotHold) {
    TempFolder folder;
    for (const char* file : {".hidden.wav", " blank first.wav", "line\nbreak.wav", "tab\t.wav",
                             "kept name.wav", "caf\xC3\xA9.wav"}) {
        WriteFileBytes(folder / file, "RIFF");
    }
    std::filesystem::create_directory(folder / ".cache");
    std::filesystem::create_directory(folder / "new\nline");
    std::filesystem::create_directory(folder / " spaced");

    const auto list = ListWaveFolder(folder.Path());

    ASSERT_TRUE(list.has_value());
    const std::vector<std::string> expected{"<none>", "[ spaced]", "[..]", "caf\xC3\xA9.wav",
                                            "kept name.wav"};
    EXPECT_EQ(Texts(*list), expected);
}

TEST(WaveListTest, FolderIsNormalAndTheRootHasNoWayUp) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "a" / "b");

    const auto up = ListWaveFolder(folder / "a" / "b" / ".." / ".");
    ASSERT_TRUE(up.has_value());
    EXPECT_EQ(up->folder, folder / "a");
    EXPECT_EQ(dialogs::DirectoryText(up->folder), (folder / "a").string() + "/");

    const auto withSeparator = ListWaveFolder((folder / "a").string() + "/");
    ASSERT_TRUE(withSeparator.has_value());
    EXPECT_EQ(withSeparator->folder, folder / "a");

    const auto root = ListWaveFolder("/");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->folder, std::filesystem::path("/"));
    EXPECT_EQ(dialogs::DirectoryText(root->folder), "/") << "the root keeps its one separator";
    for (const auto& entry : root->entries) {
        EXPECT_NE(entry.kind, WaveListKind::Parent);
    }
}

TEST(WaveListTest, AFolderThatCannotBeReadGivesNoList) {
    TempFolder folder;
    WriteFileBytes(folder / "plain.wav", "RIFF");
    EXPECT_FALSE(ListWaveFolder(folder / "missing").has_value());
    EXPECT_FALSE(ListWaveFolder(folder / "plain.wav").has_value());
}

}  // namespace
