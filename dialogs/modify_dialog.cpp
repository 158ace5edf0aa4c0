#include "dialogs/modify_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <algorithm>
#include <optional>
#include <vector>

#include "alarms/alarm_file.h"
#include "alarms/alarm_line.h"
#include "dialogs/alarm_dialog.h"
#include "dialogs/button_faces.h"
#include "dialogs/dialog_placement.h"
#include "dialogs/store_changes.h"
#include "platform/help_window.h"
#include "platform/message_box.h"
#include "platform/wait_cursor.h"
#include "ui_modify_dialog.h"

namespace dialogs {

namespace {

// Where the dialog opens: right of and above its owner, the clock's icon; the template's
// (27, -180) dialog units at the two pixels a unit that its .ui is drawn in.
constexpr QPoint kOffsetFromOwner{54, -360};

struct ListedAlarms {
    bool opened = false;
    std::vector<std::string> lines;
};

// The list line of every whole record of the alarm file, sorted as the list shows them.
ListedAlarms ReadListedAlarms(platform::BusyIndicator& busy, const std::filesystem::path& file) {
    platform::WaitCursor wait(busy);
    ListedAlarms listed;
    alarms::AlarmFileReader reader;
    listed.opened = reader.Open(file);
    if (!listed.opened) {
        return listed;
    }
    alarms::AlarmRecord record;
    while (alarms::ReadAlarmRecord(reader, record) == alarms::ReadStatus::Record) {
        listed.lines.push_back(alarms::FormatAlarmLine(record));
    }
    alarms::SortAlarmLines(listed.lines);
    return listed;
}

}  // namespace

ModifyAlarmsDialog::ModifyAlarmsDialog(QWidget* parent, alarms::AlarmStore& store,
                                       alarms::NewAlarmDefaultsSource now,
                                       platform::BusyIndicator& busy, platform::HelpWindow& help)
    : QDialog(parent),
      ui_(std::make_unique<Ui::ModifyDialog>()),
      store_(store),
      now_(std::move(now)),
      busy_(busy),
      help_(help) {
    ui_->setupUi(this);
    setFixedSize(size());
    SetPictureFace(*ui_->editButton, DialogPicture::EditNote);
    SetPictureFace(*ui_->deleteButton, DialogPicture::DeletePlane);
    QPalette red = ui_->deleteButton->palette();
    red.setColor(QPalette::ButtonText, Qt::red);
    ui_->deleteButton->setPalette(red);
    SetStockFace(*ui_->cancelButton, StockFace::Cancel);
    SetStockFace(*ui_->helpButton, StockFace::Help);

    connect(ui_->editButton, &QPushButton::clicked, this, &ModifyAlarmsDialog::Edit);
    connect(ui_->deleteButton, &QPushButton::clicked, this, &ModifyAlarmsDialog::Delete);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &ModifyAlarmsDialog::reject);
    connect(ui_->helpButton, &QPushButton::clicked, this, &ModifyAlarmsDialog::Help);

    if (!FillList()) {
        platform::ShowMessageBox(this, platform::kMsgFileError, platform::kMbIconHand);
        // Delete then ends the dialog, as it does when the last alarm is gone.
        store_.NumAlarms = 0;
    }
    ui_->alarmList->setCurrentRow(0);
    ui_->alarmList->setFocus();
    PlaceBesideOwner(*this, parent, kOffsetFromOwner);
}

ModifyAlarmsDialog::~ModifyAlarmsDialog() = default;

bool ModifyAlarmsDialog::FillList() {
    ListedAlarms listed = ReadListedAlarms(busy_, store_.Paths.alarms);
    ui_->alarmList->clear();
    for (const std::string& line : listed.lines) {
        ui_->alarmList->addItem(QString::fromStdString(line));
    }
    return listed.opened;
}

int ModifyAlarmsDialog::CountListed(const std::string& line) const {
    ListedAlarms listed = ReadListedAlarms(busy_, store_.Paths.alarms);
    return static_cast<int>(std::count(listed.lines.begin(), listed.lines.end(), line));
}

void ModifyAlarmsDialog::Refresh() {
    // An edit under way builds the list afresh when it ends.
    if (editing_) {
        return;
    }
    QListWidgetItem* selected = ui_->alarmList->currentItem();
    const QString selectedLine = selected ? selected->text() : QString();
    const int selectedRow = ui_->alarmList->currentRow();
    FillList();
    if (store_.NumAlarms == 0 && ui_->alarmList->count() == 0) {
        End();
        return;
    }
    const QList<QListWidgetItem*> same = ui_->alarmList->findItems(selectedLine, Qt::MatchExactly);
    if (selected && !same.isEmpty()) {
        ui_->alarmList->setCurrentItem(same.front());
    } else {
        ui_->alarmList->setCurrentRow(std::min(selectedRow, ui_->alarmList->count() - 1));
    }
}

void ModifyAlarmsDialog::Edit() {
    const int row = ui_->alarmList->currentRow();
    if (row < 0) {
        return;
    }
    const std::string line = ui_->alarmList->item(row)->text().toStdString();
    // A line whose alarm has moved on since the list was made names no record: editing it would
    // add an alarm instead of changing one.
    const std::optional<alarms::AlarmRecord> record = alarms::FindListedAlarm(store_, line);
    if (!record) {
        Refresh();
        return;
    }
    // The alarm stays in the file while it is under edit, so that a clock that ends meanwhile
    // loses nothing; no alarm is pending until the edit ends, so none rings meanwhile.
    editing_ = true;
    store_.AlarmPending = false;
    store_.EditingAlarm = true;
    alarms::SetCurrentAlarm(store_, *record);
    {
        AlarmDialog edit(this, store_, now_, busy_, help_);
        edit.exec();
    }
    FillList();
    ui_->alarmList->setCurrentRow(std::min(row, ui_->alarmList->count() - 1));
    store_.AlarmPending = SelectNextAlarmShowingError(busy_, store_);
    store_.EditingAlarm = false;
    editing_ = false;
}

void ModifyAlarmsDialog::Delete() {
    const int row = ui_->alarmList->currentRow();
    if (row >= 0) {
        const std::string line = ui_->alarmList->item(row)->text().toStdString();
        if (CountListed(line) == 0) {
            Refresh();
            return;
        }
        store_.AlarmPending = false;
        RemoveListedAlarmShowingError(busy_, this, store_, line);
        store_.AlarmPending = SelectNextAlarmShowingError(busy_, store_);
        FillList();
        ui_->alarmList->setCurrentRow(0);
    }
    if (store_.NumAlarms == 0) {
        End();
    }
}

void ModifyAlarmsDialog::Help() {
    help_.ShowHelp(this, "Modify");
}

void ModifyAlarmsDialog::End() {
    help_.ShowHelp(this, "0");
    done(0);
}

void ModifyAlarmsDialog::reject() {
    help_.ShowHelp(this, "0");
    QDialog::reject();
}

void ModifyAlarmsDialog::keyPressEvent(QKeyEvent* event) {
    // The dialog has no OK: Enter outside a button does nothing, as it never chose a button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RunModifyAlarmsDialog(QWidget* parent, alarms::AlarmStore& store,
                           const alarms::NewAlarmDefaultsSource& now, platform::BusyIndicator& busy,
                           platform::HelpWindow& help) {
    ModifyAlarmsDialog dialog(parent, store, now, busy, help);
    dialog.exec();
}

void RefreshAlarmLists() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<ModifyAlarmsDialog*>(window);
            dialog && dialog->isVisible()) {
            dialog->Refresh();
        }
    }
}

}  // namespace dialogs
