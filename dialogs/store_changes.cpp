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
        update = alarms::AppendAlarm(store, record);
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
        update = alarms::ReplaceAlarm(store, original, edited);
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
        selection = alarms::SelectNextAlarm(store);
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
        update = alarms::RemoveListedAlarm(store, line);
    }
    if (update.FileError()) {
        ShowFileError(owner);
    }
}

}  // namespace dialogs
