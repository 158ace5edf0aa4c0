#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alarms/alarm_record.h"

// The side log through which alarm_store_churn tells the crash test what it did: a line before
// each operation on the store and a line after it, each on the disk before the program goes on,
// so that a kill leaves at most one operation open.
namespace churn {

enum class Phase : char {
    Begin = 'B',
    Done = 'D',
    Error = 'E',  // a message box was shown; the payload is its text
};

enum class Operation : char {
    Select = 'S',  // SelectNextAlarm; Done carries NumAlarms
    Append = 'A',  // AppendAlarm; Begin carries the record, Done carries NumAlarms
    Fire = 'F',    // UpdateAlarmFile after CurrentAlarm fired; Begin carries CurrentAlarm
    Remove = 'R',  // RemoveListedAlarm with the line of the record Begin carries
    None = '-',
};

struct LogLine {
    Phase phase = Phase::Error;
    Operation operation = Operation::None;
    std::string payload;
};

std::string FormatLogLine(const LogLine& line);
// The complete lines of the log; a last line cut short by a kill is left out.
std::vector<LogLine> ReadLog(const std::filesystem::path& file);

// The record's bytes as the alarm file holds them, in hexadecimal.
std::string RecordToHex(const alarms::AlarmRecord& record);
std::optional<alarms::AlarmRecord> RecordFromHex(std::string_view hex);

}  // namespace churn
