#include "dialogs/store_changes.h"

#include "platform/message_box.h"
#include "platform/wait_cursor.h"

namespace dialogs {

namespace {

void ShowFileError(QWidget* owner) {
    platform::ShowMessageBox(owner, platform::kMsgFileError, platform::kMbIconHand);
}

}  // namespace

bool AppendAlarmShowingError(platform::BusyIndicator& busy, alarms::AlarmStore& store,
                             const alarms::AlarmRecord& record) {
    alarms::AlarmFileUpdate update;
    {
        platform::WaitCursor wait(busy);
        const alarms::StoreLock lock = alarms::LockStore(store.Paths);
        update = alarms::AppendAlarm(lock, store, record);
    }
    if (update.FileError()) {
        ShowFileError(nullptr);
    }
    return update.written;
}

bool ReplaceAlarmShowingError(platform::BusyIndicator& busy, QWidget* owner,
                              alarms::AlarmStore& store, const alarms::AlarmRecord& original,
                              const alarms::AlarmRecord& edited) {
    alarms::AlarmFileUpdate update;
    {
        platform::WaitCursor wait(busy);
        const alarms::StoreLock lock = alarms::LockStore(store.Paths);
        update = alarms::ReplaceAlarm(lock, store, original, edited);
    }
    if (update.FileError()) {
        ShowFileError(owner);
    }
    return update.written;
}

bool SelectNextAlarmShowingError(platform::BusyIndicator& busy, alarms::AlarmStore& store) {
    alarms::AlarmSelection selection;
    {
        platform::WaitCursor wait(busy);
        const alarms::StoreLock lock = alarms::LockStore(store.Paths);
        selection = alarms::SelectNextAlarm(lock, store);
    }
    if (selection.damaged) {
        ShowFileError(nullptr);
    }
    return selection.selected;
}

void RemoveListedAlarmShowingError(platform::BusyIndicator& busy, QWidget* owner,
                                   alarms::AlarmStore& store, std::string_view line) {
    alarms::AlarmFileUpdate update;
    {
        platform::WaitCursor wait(busy);
        const alarms::StoreLock lock = alarms::LockStore(store.Paths);
        update = alarms::RemoveListedAlarm(lock, store, line);
    }
    if (update.FileError()) {
        ShowFileError(owner);
    }
}

}  // namespace dialogs
