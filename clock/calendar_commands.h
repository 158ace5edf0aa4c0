#pragma once

#include "clock/alarm_commands.h"

// The calendar commands of the clock's command line: --export FILE writes the alarms as an
// iCalendar file, --import FILE adds the alarms of one. "-" is standard output or input.
namespace clockapp {

AlarmCommandResult ExportAlarms(const AlarmCommand& command, const AlarmCommandWorld& world);
AlarmCommandResult ImportAlarms(const AlarmCommand& command, const AlarmCommandWorld& world);

}  // namespace clockapp
