#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "resources/settings_keys.h"

// The list of sound files to choose from, filled by the rules of a directory list box: the wave
// files of one folder, its subfolders in brackets, "[..]" to go up, and "<none>" for no sound.
namespace dialogs {

using resources::kNoSound;

enum class WaveListKind { File, Directory, Parent, NoSound };

struct WaveListEntry {
    WaveListKind kind = WaveListKind::NoSound;
    // The file's or subfolder's name as the file system holds it; empty for the other kinds.
    std::string name;

    // What the list shows: the file name, "[name]" for a subfolder, "[..]" and "<none>".
    std::string Text() const;
    bool operator==(const WaveListEntry&) const = default;
};

struct WaveList {
    // Absolute, without "." or "..", and without a trailing separator except at the root.
    std::filesystem::path folder;
    std::vector<WaveListEntry> entries;
};

// The files of folder whose names end in ".wav" in any case, its subfolders, "[..]" below the
// root, and "<none>", sorted by their texts as a sorted list box sorts them, ignoring case.
// Hidden names (starting with '.') are left out, and so are names that the settings file could
// not hold as they are: with a control character, or a file name starting with a blank. None when
// the folder cannot be read.
std::optional<WaveList> ListWaveFolder(const std::filesystem::path& folder);

// The folder as a directory setting: its path with one trailing separator, so that the directory
// and a wave name joined without a separator name the file.
std::string DirectoryText(const std::filesystem::path& folder);

// Where the sounds that ship with Tockwise lie: the folder "sounds" beside the help file, in the
// installed data folder or beside the program in a build tree.
std::filesystem::path ShippedSoundsFolder(const std::filesystem::path& helpFile);

}  // namespace dialogs
