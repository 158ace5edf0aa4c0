#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_locations.h"

// The XDG autostart entry that starts the clock with the desktop session.
namespace clockapp {

// The entry's place: autostart/ in XDG_CONFIG_HOME, or in $HOME/.config when that is unset,
// empty or relative. None without either.
std::optional<std::filesystem::path> AutostartEntryPath(const platform::LocationInputs& inputs);

// The entry's text, starting that program.
std::string AutostartEntryText(const std::filesystem::path& program);

// One argument of a desktop entry's Exec key: quoted when it holds a reserved character, with
// the escapes of the Exec key and then of a string value.
std::string DesktopExecArgument(std::string_view argument);

enum class AutostartResult { Written, Removed, WasAbsent, Failed };

// Writes the entry whole, replacing any entry there was.
AutostartResult InstallAutostart(const std::filesystem::path& entry,
                                 const std::filesystem::path& program);
AutostartResult RemoveAutostart(const std::filesystem::path& entry);

}  // namespace clockapp
