#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Where the clock's files live. The three-letter extensions of the sibling files name them:
// "INI" the settings, "DAT" the alarms, "OLD" the alarms' backup, "HLP" the help file.
namespace platform {

// What decides the locations, gathered from the environment so the rule is a pure function.
struct LocationInputs {
    std::filesystem::path programPath;        // the running program (/proc/self/exe)
    std::optional<std::string> tockwiseHome;  // TOCKWISE_HOME
    std::optional<std::string> xdgConfigHome;
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    bool portableIniBesideProgram = false;               // a tockwise.ini lies beside the program
    std::optional<std::filesystem::path> installedHelp;  // share/tockwise/<help> when present
};

struct FileLocations {
    std::filesystem::path ini;
    std::filesystem::path alarms;
    std::filesystem::path backup;
    std::filesystem::path help;
};

// TOCKWISE_HOME, when not empty, holds the settings and the alarms; otherwise a portable
// program keeps them beside itself; otherwise they go to the XDG folders, where an unset, empty
// or relative XDG_CONFIG_HOME or XDG_DATA_HOME stands for $HOME/.config or $HOME/.local/share.
// With no home at all they stay beside the program. The help file is the installed one when
// there is one, else the one beside the program.
FileLocations ResolveFileLocations(const LocationInputs& inputs);

// The inputs of the running program. An unset or empty HOME is taken from the user database.
LocationInputs CurrentLocationInputs();

// The path of the sibling file with that extension ("INI", "DAT", "OLD", "HLP", any case) for
// the running program; empty for any other extension.
std::filesystem::path SiblingFileName(std::string_view extension);

// Where the sounds that ship with Tockwise lie: the folder "sounds" beside the help file, in the
// installed data folder or beside the program in a build tree.
std::filesystem::path ShippedSoundsFolder(const std::filesystem::path& helpFile);

}  // namespace platform
