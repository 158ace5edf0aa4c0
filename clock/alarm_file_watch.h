#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>

#include "alarms/alarm_store.h"
#include "clock/clock_state.h"

// The clock follows changes that others make to the alarm file (the command line, a second
// clock's dialogs): every change rewrites the file, so its inode, time or size tells it.
namespace clockapp {

struct AlarmFileStamp {
    ino_t inode = 0;  // 0 while there is no file
    std::int64_t modifiedNs = 0;
    std::int64_t size = 0;
    bool operator==(const AlarmFileStamp&) const = default;
};

AlarmFileStamp StampAlarmFile(const std::filesystem::path& file);

struct AlarmFileWatch {
    AlarmFileStamp seen;
    // A change was seen that the pending alarm does not follow yet.
    bool reselect = false;
};

// Looks at the alarm file: true when it changed since the last look, which also notes that the
// pending alarm is to be selected again.
bool NoteAlarmFileChange(AlarmFileWatch& watch, const std::filesystem::path& file);

// Selects the pending alarm again after a noted change, unless an alarm is under edit or a
// hand-off is busy: those select it themselves when they end, and the change waits until then.
// Gives the selection when one was made.
std::optional<alarms::AlarmSelection> ReselectAfterChange(ClockState& state, AlarmFileWatch& watch);

}  // namespace clockapp
