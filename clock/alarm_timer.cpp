/*
 * Keeps a user service timer set to wake the program at the earliest alarm. FollowAlarmsWithTimer
 * registers HoldTimerAtNextAlarm as the store's change handler. That handler finds the earliest
 * alarm time in the file and passes it to HoldServiceTimer as calendar text. When ringing while
 * closed is off or no alarm is found, it passes a request with no timer.
 */
#include "clock/alarm_timer.h"

#include <cstdio>
#include <cstdlib>

#include "alarms/alarm_file.h"
#include "alarms/calendar.h"
#include "alarms/sound_settings.h"
#include "platform/file_locations.h"
#include "platform/service_timer.h"

namespace clockapp {

namespace {

void HoldTimerAtNextAlarm(const alarms::AlarmStorePaths& paths) {
    const platform::LocationInputs inputs = platform::CurrentLocationInputs();
    const std::optional<std::filesystem::path> unitFolder =
        platform::UserUnitFolder(inputs.xdgConfigHome, inputs.home);
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    // Without the unit folder, the program's path or a runtime folder for the manager's socket,
    // nothing is requested.
    if (!unitFolder || inputs.programPath.empty() || runtimeFolder == nullptr ||
        *runtimeFolder == '\0') {
        return;
    }
    platform::ServiceTimerRequest request;
    request.names = platform::TimerUnitNamesFor(inputs.tockwiseHome);
    request.unitFolder = *unitFolder;
    request.managerSocket = std::filesystem::path(runtimeFolder) / "systemd" / "private";
    // request.timer stays unset when ringing while closed is off or no alarm is found, and the
    // request is still sent.
    if (alarms::ReadRingWhenClosed(paths.ini)) {
        if (const std::optional<alarms::AlarmTime> next = EarliestAlarmTime(paths)) {
            request.timer = platform::TimerUnitInputs{CalendarText(*next), true, inputs.programPath,
                                                      inputs.tockwiseHome};
        }
    }
    platform::HoldServiceTimer(request);
}

}  // namespace

void FollowAlarmsWithTimer() {
    alarms::SetStoreChangeHandler(HoldTimerAtNextAlarm);
}

std::optional<alarms::AlarmTime> EarliestAlarmTime(const alarms::AlarmStorePaths& paths) {
    alarms::AlarmFileReader reader;
    if (!reader.Open(paths.alarms)) {
        return std::nullopt;
    }
    std::optional<alarms::AlarmTime> earliest;
    // The earliest of the whole records, whatever their order in the file. A damaged record ends
    // the search.
    while (reader.Next() == alarms::ReadStatus::Record) {
        const alarms::AlarmTime time = alarms::TimeOf(reader.Fixed());
        if (!earliest || time < *earliest) {
            earliest = time;
        }
    }
    return earliest;
}

std::string CalendarText(const alarms::AlarmTime& time) {
    const alarms::MonthDay date = alarms::DayToMonthDay(time.dayOfYear, time.year);
    char text[64];
    // Month and day count from 0 and are raised by 1. Seconds are always 00, since alarms are kept
    // to the minute.
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:00", unsigned{time.year},
                  unsigned{date.month} + 1u, unsigned{date.day} + 1u, unsigned{time.hour},
                  unsigned{time.minute});
    return text;
}

}  // namespace clockapp
