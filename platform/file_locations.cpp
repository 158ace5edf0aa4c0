#include "platform/file_locations.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace platform {

namespace {

constexpr char kFolderName[] = "tockwise";
constexpr char kIniName[] = "tockwise.ini";
constexpr char kAlarmsName[] = "tockwise.dat";
constexpr char kBackupName[] = "tockwise.old";
constexpr char kHelpName[] = "tockwise.html";
constexpr char kSoundsFolderName[] = "sounds";

std::optional<std::string> Environment(const char* name) {
    if (const char* value = std::getenv(name)) {
        return std::string(value);
    }
    return std::nullopt;
}

bool IsSet(const std::optional<std::string>& value) {
    return value && !value->empty();
}

// An XDG base folder counts only when it is absolute; otherwise the folder under HOME is used.
std::optional<std::filesystem::path> BaseFolder(const std::optional<std::string>& xdgValue,
                                                const std::optional<std::string>& home,
                                                const char* underHome) {
    if (IsSet(xdgValue) && std::filesystem::path(*xdgValue).is_absolute()) {
        return std::filesystem::path(*xdgValue);
    }
    if (IsSet(home)) {
        return std::filesystem::path(*home) / underHome;
    }
    return std::nullopt;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

struct Sibling {
    std::string_view extension;
    std::filesystem::path FileLocations::*member;
};

constexpr Sibling kSiblings[] = {
    {"INI", &FileLocations::ini},
    {"DAT", &FileLocations::alarms},
    {"OLD", &FileLocations::backup},
    {"HLP", &FileLocations::help},
};

}  // namespace

FileLocations ResolveFileLocations(const LocationInputs& inputs) {
    const std::filesystem::path programFolder = inputs.programPath.parent_path();

    FileLocations locations;
    locations.help = inputs.installedHelp ? *inputs.installedHelp : programFolder / kHelpName;

    std::filesystem::path settingsFolder = programFolder;
    std::filesystem::path dataFolder = programFolder;
    if (IsSet(inputs.tockwiseHome)) {
        settingsFolder = dataFolder = std::filesystem::path(*inputs.tockwiseHome);
    } else if (!inputs.portableIniBesideProgram) {
        // Without any home folder there is nowhere better than beside the program.
        if (auto config = BaseFolder(inputs.xdgConfigHome, inputs.home, ".config")) {
            settingsFolder = *config / kFolderName;
        }
        if (auto data = BaseFolder(inputs.xdgDataHome, inputs.home, ".local/share")) {
            dataFolder = *data / kFolderName;
        }
    }
    locations.ini = settingsFolder / kIniName;
    locations.alarms = dataFolder / kAlarmsName;
    locations.backup = dataFolder / kBackupName;
    return locations;
}

LocationInputs CurrentLocationInputs() {
    LocationInputs inputs;
    std::error_code error;
    inputs.programPath = std::filesystem::read_symlink("/proc/self/exe", error);
    inputs.tockwiseHome = Environment("TOCKWISE_HOME");
    inputs.xdgConfigHome = Environment("XDG_CONFIG_HOME");
    inputs.xdgDataHome = Environment("XDG_DATA_HOME");
    inputs.home = Environment("HOME");
    if (!IsSet(inputs.home)) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
            inputs.home = std::string(entry->pw_dir);
        }
    }
    if (!inputs.programPath.empty()) {
        const std::filesystem::path programFolder = inputs.programPath.parent_path();
        inputs.portableIniBesideProgram =
            std::filesystem::is_regular_file(programFolder / kIniName, error);
        const std::filesystem::path installed =
            (programFolder / ".." / "share" / kFolderName / kHelpName).lexically_normal();
        if (std::filesystem::is_regular_file(installed, error)) {
            inputs.installedHelp = installed;
        }
    }
    return inputs;
}

std::filesystem::path SiblingFileName(std::string_view extension) {
    for (const Sibling& sibling : kSiblings) {
        if (EqualsIgnoringCase(extension, sibling.extension)) {
            return ResolveFileLocations(CurrentLocationInputs()).*sibling.member;
        }
    }
    return {};
}

std::filesystem::path ShippedSoundsFolder(const std::filesystem::path& helpFile) {
    return helpFile.parent_path() / kSoundsFolderName;
}

}  // namespace platform
