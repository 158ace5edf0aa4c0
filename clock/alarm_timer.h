#pragma once

#include <optional>
#include <string>

#include "alarms/alarm_store.h"

// The timer of the user's service manager follows the alarm file: after every change by any
// writer of this program (the clock's firing and dialogs, the command line) it stands at the
// minute of the earliest alarm, or is gone when none is left or RingWhenClosed is off.
namespace clockapp {

// Installs the store's change handler that holds the timer. Called once, first thing in main().
void FollowAlarmsWithTimer();

// The earliest alarm of the file, none when it holds none or cannot be read.
std::optional<alarms::AlarmTime> EarliestAlarmTime(const alarms::AlarmStorePaths& paths);

// The alarm's minute as the manager's calendar reads it: "YYYY-MM-DD HH:MM:00", local time.
std::string CalendarText(const alarms::AlarmTime& time);

}  // namespace clockapp
