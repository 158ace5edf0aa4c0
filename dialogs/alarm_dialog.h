#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>

#include "alarms/alarm_entry.h"
#include "alarms/alarm_store.h"
#include "platform/wait_cursor.h"

class QToolButton;

namespace Ui {
class AlarmDialog;
}
namespace platform {
class HelpWindow;
}

namespace dialogs {

// The Set/Edit Alarm dialog. A new alarm starts at the current date and time; while the store's
// EditingAlarm is set it shows CurrentAlarm, a record that stays in the alarm file while it is
// under edit: OK puts the changed record in its place in one write, Cancel writes nothing.
class AlarmDialog final : public QDialog {
    Q_OBJECT

public:
    AlarmDialog(QWidget* parent, alarms::AlarmStore& store, alarms::NewAlarmDefaultsSource now,
                platform::BusyIndicator& busy, platform::HelpWindow& help);
    ~AlarmDialog() override;

    // Cancel, also Esc and closing the window.
    void reject() override;

protected:
    // Tab stops at every enabled control in the .ui's tab order, each radio button included.
    bool focusNextPrevChild(bool next) override;

private:
    void ShowEntries(const alarms::AlarmEntries& entries);
    alarms::AlarmEntries ReadEntries() const;
    void Ok();
    void ChooseColour();
    void Help();
    void FollowCustom();
    // The day toggles are enabled while On days is checked.
    void FollowDays();
    // Monday first, as the rule counts the days.
    std::array<QToolButton*, alarms::kDaysInWeek> DayToggles() const;

    std::unique_ptr<Ui::AlarmDialog> ui_;
    alarms::AlarmStore& store_;
    alarms::NewAlarmDefaultsSource now_;
    platform::BusyIndicator& busy_;
    platform::HelpWindow& help_;
    bool editing_ = false;
    bool ended_ = false;
    // The colour chosen so far. Like the store's CurrentAlarm and EditingAlarm, it keeps its own
    // name rather than the trailing underscore of the members above.
    std::uint32_t WorkingColour = alarms::kDefaultAlarmColour;
};

// Runs the dialog modally: a new alarm, or while the store's EditingAlarm is set the alarm under
// edit. now gives the clock's current time sample.
void RunSetAlarmDialog(QWidget* parent, alarms::AlarmStore& store,
                       const alarms::NewAlarmDefaultsSource& now, platform::BusyIndicator& busy,
                       platform::HelpWindow& help);

}  // namespace dialogs
