#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "alarms/alarm_entry.h"
#include "alarms/alarm_store.h"
#include "platform/wait_cursor.h"

namespace Ui {
class ModifyDialog;
}
namespace platform {
class HelpWindow;
}

namespace dialogs {

// The Modify Alarms dialog: one line per alarm of the alarm file, sorted as text, and the
// selected alarm edited in the Set/Edit Alarm dialog or deleted. It ends itself when no alarm is
// left.
class ModifyAlarmsDialog final : public QDialog {
    Q_OBJECT

public:
    ModifyAlarmsDialog(QWidget* parent, alarms::AlarmStore& store,
                       alarms::NewAlarmDefaultsSource now, platform::BusyIndicator& busy,
                       platform::HelpWindow& help);
    ~ModifyAlarmsDialog() override;

    // Builds the list again from the alarm file, keeping the selected line where it is still
    // there. The clock calls it after an alarm fired, whose line would otherwise name an alarm
    // that has moved on or gone; with no alarm left the dialog ends.
    void Refresh();

    // Cancel, also Esc and closing the window.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Fills the list from the alarm file; false when the file cannot be read.
    bool FillList();
    // How many records of the alarm file show as this line.
    int CountListed(const std::string& line) const;
    void Edit();
    void Delete();
    void Help();
    void End();

    std::unique_ptr<Ui::ModifyDialog> ui_;
    alarms::AlarmStore& store_;
    alarms::NewAlarmDefaultsSource now_;
    platform::BusyIndicator& busy_;
    platform::HelpWindow& help_;
    bool editing_ = false;
};

// Runs the dialog modally. now gives the clock's current time sample, for the alarms edited.
void RunModifyAlarmsDialog(QWidget* parent, alarms::AlarmStore& store,
                           const alarms::NewAlarmDefaultsSource& now, platform::BusyIndicator& busy,
                           platform::HelpWindow& help);

// Refreshes every open Modify Alarms dialog; the clock calls it after an alarm fired.
void RefreshAlarmLists();

}  // namespace dialogs
