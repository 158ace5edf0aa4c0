#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The two unit files of the user's service manager that hold the next alarm: a timer at its
// minute and the service it starts, which runs the clock. Text only; service_timer.h hands them
// to the manager.
namespace platform {

struct TimerUnitNames {
    std::string timer;    // "tockwise-alarm.timer", or "tockwise-alarm-<hash>.timer"
    std::string service;  // the same with ".service"
};

// The names of the units of one alarm folder. With TOCKWISE_HOME set the names carry a short hash
// of the folder, so that two homes never share one timer.
TimerUnitNames TimerUnitNamesFor(const std::optional<std::string>& tockwiseHome);

// The folder the user's own unit files lie in: $XDG_CONFIG_HOME/systemd/user, else
// $HOME/.config/systemd/user; none without either.
std::optional<std::filesystem::path> UserUnitFolder(const std::optional<std::string>& xdgConfigHome,
                                                    const std::optional<std::string>& home);

struct TimerUnitInputs {
    std::string calendar;  // "YYYY-MM-DD HH:MM:00", local time
    bool wakeSystem = true;
    std::filesystem::path program;            // the clock's binary, absolute
    std::optional<std::string> tockwiseHome;  // carried to the clock the timer starts
};

std::string TimerUnitText(const TimerUnitNames& names, const TimerUnitInputs& inputs);
// None when a path cannot be said in a unit file (a line break in it).
std::optional<std::string> ServiceUnitText(const TimerUnitInputs& inputs);

// A word in double quotes as unit files read it back unchanged: backslash and quote escaped, '%'
// doubled against specifier expansion, and '$' doubled where variables are expanded too.
std::string QuotedUnitWord(const std::string& word, bool expandsVariables);

}  // namespace platform
