#include "clock/alarm_file_watch.h"

#include <sys/stat.h>

#include "alarms/store_lock.h"

namespace clockapp {

AlarmFileStamp StampAlarmFile(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        return {};
    }
    return {
        status.st_ino,
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
        static_cast<std::int64_t>(status.st_size)};
}

bool NoteAlarmFileChange(AlarmFileWatch& watch, const std::filesystem::path& file) {
    const AlarmFileStamp now = StampAlarmFile(file);
    if (now == watch.seen) {
        return false;
    }
    watch.seen = now;
    watch.reselect = true;
    return true;
}

std::optional<alarms::AlarmSelection> ReselectAfterChange(ClockState& state,
                                                          AlarmFileWatch& watch) {
    if (!watch.reselect || state.Store.EditingAlarm || state.AlarmHandOff.HandOffBusy) {
        return std::nullopt;
    }
    watch.reselect = false;
    // The count is taken from the settings file first: the other writer has set it, and the
    // count in memory would bring back from the backup a last alarm it deleted.
    const alarms::StoreLock lock = alarms::LockStore(state.Store.Paths);
    alarms::LoadAlarmCount(state.Store);
    const alarms::AlarmSelection selection = alarms::SelectNextAlarm(lock, state.Store);
    state.Store.AlarmPending = selection.selected;
    return selection;
}

}  // namespace clockapp
