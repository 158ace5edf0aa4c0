#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "alarms/alarm_store.h"
#include "clock/alarm_command_line.h"

// The alarm commands run against the alarm store, with no clock and no display: --add, --list,
// --delete, --export and --import. Exit status 0 when done, 2 for bad usage or input with nothing
// written, 1 for a file error with nothing lost.
namespace clockapp {

constexpr int kAlarmCommandDone = 0;
constexpr int kAlarmCommandFileError = 1;
constexpr int kAlarmCommandBadInput = 2;

struct AlarmCommandWorld {
    alarms::AlarmStorePaths paths;
    LocalMinute now;
    std::function<std::string()> readInput;  // all of standard input, for --message -
    // The folder of the shipped sounds: an --add that makes the settings file chooses them, as a
    // first start of the clock would.
    std::filesystem::path shippedSounds;
};

struct AlarmCommandResult {
    int status = kAlarmCommandDone;
    std::string out;
    std::string err;
};

AlarmCommandResult RunAlarmCommand(std::span<const std::string_view> arguments,
                                   const AlarmCommandWorld& world);

// The present minute of the local clock.
LocalMinute CurrentLocalMinute();

}  // namespace clockapp
