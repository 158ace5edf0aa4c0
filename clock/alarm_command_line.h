#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "alarms/alarm_entry.h"

// The alarm commands of the clock's command line, read into what they ask: --add TIME with its
// date, repeat, message and colour; --in SPAN with its message and colour; --list [--json];
// --delete N; --export FILE; --import FILE.
namespace clockapp {

enum class AlarmCommandKind { Add, List, Delete, In, Export, Import };

struct AlarmCommand {
    AlarmCommandKind kind = AlarmCommandKind::List;
    // --add
    std::string time;
    // --in: the span from now, as 1d2h30m
    std::string span;
    std::optional<std::string> date;
    std::optional<std::string> repeat;
    std::optional<std::string> message;  // "-" reads standard input
    std::optional<std::string> colour;
    // --list
    bool json = false;
    // --delete: the number --list gives the alarm, 1 for the first line
    std::size_t number = 0;
    // --export FILE, --import FILE: "-" for standard output or input
    std::string file;
};

struct AlarmCommandRead {
    std::optional<AlarmCommand> command;
    std::string error;  // a usage error when not empty
};

// True when the arguments start with one of the alarm commands' options, so that they are read
// as an alarm command and never reach the clock.
bool IsAlarmCommand(std::span<const std::string_view> arguments);

AlarmCommandRead ReadAlarmCommand(std::span<const std::string_view> arguments);

// The present minute in local time, as the date default and the dialog's date check see it.
struct LocalMinute {
    std::uint16_t year = 0;
    int month = 0;  // 0 = January
    int day = 1;    // 1 = the first of the month
    int hour = 0;
    int minute = 0;
};

struct AddEntries {
    alarms::AlarmEntries entries;
    std::string error;  // a usage error when not empty
};

// The entries the Set Alarm dialog would hold for --add: TIME as HH:MM on the 24-hour clock or
// H:MM am / H:MMpm, the date given or the next day on which that time is still ahead, the repeat
// rule, the message as the dialog stores it (input's line breaks as hard breaks) and the colour
// RRGGBB. Values that are well formed but out of range are left for the dialog's checks.
AddEntries EntriesForAdd(const AlarmCommand& command, const LocalMinute& now,
                         std::string_view messageText);

// The entries of --in SPAN: a Once alarm for the minute that holds now plus the span, which is
// days, hours and minutes in that order (1d, 2h, 1h30m) from one minute to 364 days.
AddEntries EntriesForIn(const AlarmCommand& command, const LocalMinute& now,
                        std::string_view messageText);

// The dialog's idea of today at the present minute, for its checks.
alarms::NewAlarmDefaults TodayOf(const LocalMinute& now);

}  // namespace clockapp
