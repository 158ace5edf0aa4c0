#include "platform/service_timer_units.h"

#include <cstdint>
#include <cstdio>

namespace platform {

namespace {

constexpr char kBaseName[] = "tockwise-alarm";

// FNV-1a: stable across builds and machines, unlike std::hash.
std::uint32_t FolderHash(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

}  // namespace

TimerUnitNames TimerUnitNamesFor(const std::optional<std::string>& tockwiseHome) {
    std::string base = kBaseName;
    if (tockwiseHome && !tockwiseHome->empty()) {
        const std::string folder =
            std::filesystem::absolute(*tockwiseHome).lexically_normal().string();
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", FolderHash(folder));
        base += "-" + std::string(hex);
    }
    return {base + ".timer", base + ".service"};
}

std::optional<std::filesystem::path> UserUnitFolder(const std::optional<std::string>& xdgConfigHome,
                                                    const std::optional<std::string>& home) {
    if (xdgConfigHome && !xdgConfigHome->empty() && (*xdgConfigHome)[0] == '/') {
        return std::filesystem::path(*xdgConfigHome) / "systemd" / "user";
    }
    if (home && !home->empty()) {
        return std::filesystem::path(*home) / ".config" / "systemd" / "user";
    }
    return std::nullopt;
}

std::string QuotedUnitWord(const std::string& word, bool expandsVariables) {
    std::string quoted = "\"";
    for (const char c : word) {
        switch (c) {
            case '\\':
            case '"':
                quoted += '\\';
                quoted += c;
                break;
            case '%':
                quoted += "%%";
                break;
            case '$':
                quoted += expandsVariables ? "$$" : "$";
                break;
            default:
                quoted += c;
        }
    }
    return quoted + "\"";
}

std::string TimerUnitText(const TimerUnitNames& names, const TimerUnitInputs& inputs) {
    return "# Written by tockwise at every change of its alarms: the minute of the next one.\n"
           "[Unit]\n"
           "Description=Tockwise: the next alarm\n"
           "\n"
           "[Timer]\n"
           "OnCalendar=" +
           inputs.calendar +
           "\n"
           // The default accuracy of a minute would let an alarm ring up to a minute late.
           "AccuracySec=1s\n"
           "Persistent=true\n"
           "WakeSystem=" +
           (inputs.wakeSystem ? "true" : "false") + "\nUnit=" + names.service +
           "\n"
           "\n"
           "[Install]\n"
           "WantedBy=timers.target\n";
}

std::optional<std::string> ServiceUnitText(const TimerUnitInputs& inputs) {
    const std::string program = inputs.program.string();
    if (program.find('\n') != std::string::npos ||
        (inputs.tockwiseHome && inputs.tockwiseHome->find('\n') != std::string::npos)) {
        return std::nullopt;
    }
    std::string text =
        "# Written by tockwise: starts the clock for an alarm that falls due while it is closed;\n"
        "# a clock that runs already is left alone.\n"
        "[Unit]\n"
        "Description=Tockwise: ring the alarms that fall due\n"
        "\n"
        "[Service]\n"
        "ExecStart=" +
        QuotedUnitWord(program, true) + " --ring-due\n";
    if (inputs.tockwiseHome) {
        text +=
            "Environment=" + QuotedUnitWord("TOCKWISE_HOME=" + *inputs.tockwiseHome, false) + "\n";
    }
    return text;
}

}  // namespace platform
