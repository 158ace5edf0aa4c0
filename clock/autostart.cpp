/*
 * Builds, writes and removes the desktop entry that starts the clock with the session.
 * AutostartEntryPath picks the entry's file from XDG_CONFIG_HOME or HOME. AutostartEntryText puts
 * the program into Exec, escaped by DesktopExecArgument, and into TryExec, escaped as a plain
 * string value. InstallAutostart writes that text through an atomic writer, and RemoveAutostart
 * deletes the file, telling a missing entry apart from a failed removal.
 */
#include "clock/autostart.h"

#include <system_error>

#include "platform/atomic_file.h"

namespace clockapp {

namespace {

constexpr char kAutostartFolder[] = "autostart";
constexpr char kEntryName[] = "org.tockwise.Clock.desktop";
// Any one of these characters, or an empty argument, puts the Exec argument in double quotes.
constexpr std::string_view kReservedInExec = " \t\n\"'\\><~|&;$*?#()`";
// Only inside quotes do these four characters get a backslash in front.
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

// The escapes every string value of a desktop entry takes, Exec included.
std::string EscapeStringValue(std::string_view value) {
    std::string escaped;
    for (char c : value) {
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace

std::optional<std::filesystem::path> AutostartEntryPath(const platform::LocationInputs& inputs) {
    std::filesystem::path config;
    // An empty XDG_CONFIG_HOME is not an absolute path, so it falls back to HOME just as a
    // relative one does.
    if (inputs.xdgConfigHome && std::filesystem::path(*inputs.xdgConfigHome).is_absolute()) {
        config = *inputs.xdgConfigHome;
    } else if (inputs.home && !inputs.home->empty()) {
        config = std::filesystem::path(*inputs.home) / ".config";
    } else {
        return std::nullopt;
    }
    return config / kAutostartFolder / kEntryName;
}

std::string DesktopExecArgument(std::string_view argument) {
    // An empty argument comes out as "" rather than nothing, so it still counts as an argument.
    const bool quoted =
        argument.empty() || argument.find_first_of(kReservedInExec) != std::string_view::npos;
    std::string exec = quoted ? "\"" : "";
    for (char c : argument) {
        // A % is doubled whether quoted or not, so it is never read as a field code.
        if (c == '%') {
            exec += "%%";
            continue;
        }
        if (quoted && kEscapedInQuotes.find(c) != std::string_view::npos) {
            exec += '\\';
        }
        exec += c;
    }
    if (quoted) {
        exec += '"';
    }
    return EscapeStringValue(exec);
}

std::string AutostartEntryText(const std::filesystem::path& program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tockwise\n"
           "GenericName=Clock\n"
           "Comment=Analog clock with alarms\n"
           "Exec=" +
           DesktopExecArgument(program.string()) +
           "\n"
           "TryExec=" +
           EscapeStringValue(program.string()) +
           "\n"
           "Icon=tockwise\n"
           "Terminal=false\n"
           "Categories=Utility;Clock;\n"
           "X-GNOME-Autostart-enabled=true\n";
}

AutostartResult InstallAutostart(const std::filesystem::path& entry,
                                 const std::filesystem::path& program) {
    platform::AtomicFileWriter writer;
    // The chain stops at the first step that fails, and Commit is reached only after the whole
    // text was written.
    if (!writer.Open(entry) || !writer.Write(AutostartEntryText(program)) || !writer.Commit()) {
        return AutostartResult::Failed;
    }
    return AutostartResult::Written;
}

AutostartResult RemoveAutostart(const std::filesystem::path& entry) {
    std::error_code error;
    // remove gives false with no error when there was no file, which is reported as WasAbsent.
    if (std::filesystem::remove(entry, error)) {
        return AutostartResult::Removed;
    }
    return error ? AutostartResult::Failed : AutostartResult::WasAbsent;
}

}  // namespace clockapp
