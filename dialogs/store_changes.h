#pragma once

#include <string_view>

#include "alarms/alarm_store.h"
#include "platform/wait_cursor.h"

class QWidget;

// The alarm store's changes as the dialogs make them: the store shows nothing itself, so each
// runs under busy's wait cursor and shows the file error the store reports, "File Error ! - Unable
// to proceed !" with the hand icon.
namespace dialogs {

// True when the record was written. The file error has no owner.
bool AppendAlarmShowingError(platform::BusyIndicator& busy, alarms::AlarmStore& store,
                             const alarms::AlarmRecord& record);

// True when the edited record took the original's place (or, with the original gone, was added).
// The file error is owned by owner, the Edit Alarm dialog.
bool ReplaceAlarmShowingError(platform::BusyIndicator& busy, QWidget* owner,
                              alarms::AlarmStore& store, const alarms::AlarmRecord& original,
                              const alarms::AlarmRecord& edited);

// True when an alarm is selected. The file error of a damaged file has no owner.
bool SelectNextAlarmShowingError(platform::BusyIndicator& busy, alarms::AlarmStore& store);

// The file error is owned by owner, the dialog whose list named the line.
void RemoveListedAlarmShowingError(platform::BusyIndicator& busy, QWidget* owner,
                                   alarms::AlarmStore& store, std::string_view line);

}  // namespace dialogs
