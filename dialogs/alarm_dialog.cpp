#include "dialogs/alarm_dialog.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <array>

#include "alarms/message_wrap.h"
#include "dialogs/alarm_colour.h"
#include "dialogs/button_faces.h"
#include "dialogs/dialog_placement.h"
#include "dialogs/store_changes.h"
#include "platform/help_window.h"
#include "platform/message_box.h"
#include "resources/clock_strings.h"
#include "resources/icons.h"
#include "ui_alarm_dialog.h"

namespace dialogs {

namespace {

constexpr int kMonthCount = 12;
constexpr int kPictureSide = 32;
// Where the dialog opens: right of and well above its owner, the clock's icon; the template's
// (18, -209) dialog units at the two pixels a unit that its .ui is drawn in.
constexpr QPoint kOffsetFromOwner{36, -418};

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The lines of the field as it has laid them out on the screen. Shift+Enter puts a line
// separator into the text, which ends a line as Enter does.
std::vector<alarms::MessageLine> LaidOutLines(QPlainTextEdit& field) {
    std::vector<alarms::MessageLine> lines;
    QTextDocument* document = field.document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Asking for the block's place lays it out, also where it is scrolled out of sight.
        document->documentLayout()->blockBoundingRect(block);
        const QString text = block.text();
        const QTextLayout* layout = block.layout();
        const int count = layout ? layout->lineCount() : 0;
        if (count == 0) {
            lines.push_back({text.toStdString(), false});
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const bool last = i + 1 == count;
            const int start = layout->lineAt(i).textStart();
            const int end =
                last ? static_cast<int>(text.size()) : layout->lineAt(i + 1).textStart();
            QString part = text.mid(start, end - start);
            bool wrapped = !last;
            if (part.endsWith(QChar::LineSeparator)) {
                part.chop(1);
                wrapped = false;
            }
            lines.push_back({part.toStdString(), wrapped});
        }
    }
    return lines;
}

}  // namespace

AlarmDialog::AlarmDialog(QWidget* parent, alarms::AlarmStore& store,
                         alarms::NewAlarmDefaultsSource now, platform::BusyIndicator& busy,
                         platform::HelpWindow& help)
    : QDialog(parent),
      ui_(std::make_unique<Ui::AlarmDialog>()),
      store_(store),
      now_(std::move(now)),
      busy_(busy),
      help_(help),
      editing_(store.EditingAlarm) {
    ui_->setupUi(this);
    setFixedSize(size());
    for (int month = 0; month < kMonthCount; ++month) {
        ui_->monthCombo->addItem(
            Text(resources::ClockString(resources::kFirstMonthString + month)));
    }
    ui_->pictureLabel->setPixmap(resources::ClockAppIcon().pixmap(kPictureSide, kPictureSide));
    SetStockFace(*ui_->okButton, StockFace::Ok);
    SetStockFace(*ui_->cancelButton, StockFace::Cancel);
    SetStockFace(*ui_->helpButton, StockFace::Help);
    SetPictureFace(*ui_->colorButton, DialogPicture::ColourDiscs);
    ui_->okButton->setDefault(true);

    if (editing_) {
        ui_->modeLabel->setText(Text(resources::ClockString(resources::kEditAlarmString)));
        ShowEntries(alarms::EntriesForRecord(store_.CurrentAlarm));
    } else {
        ShowEntries(alarms::EntriesForNewAlarm(now_()));
    }

    connect(ui_->customRadio, &QRadioButton::toggled, this, &AlarmDialog::FollowCustom);
    connect(ui_->weekDaysRadio, &QRadioButton::toggled, this, &AlarmDialog::FollowDays);
    connect(ui_->okButton, &QPushButton::clicked, this, &AlarmDialog::Ok);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &AlarmDialog::reject);
    connect(ui_->colorButton, &QPushButton::clicked, this, &AlarmDialog::ChooseColour);
    connect(ui_->helpButton, &QPushButton::clicked, this, &AlarmDialog::Help);

    ui_->hourEdit->setFocus();
    ui_->hourEdit->selectAll();
    PlaceBesideOwner(*this, parent, kOffsetFromOwner);
}

AlarmDialog::~AlarmDialog() = default;

void AlarmDialog::ShowEntries(const alarms::AlarmEntries& entries) {
    ui_->hourEdit->setText(Text(entries.hourText));
    ui_->minuteEdit->setText(Text(entries.minuteText));
    (entries.pm ? ui_->pmRadio : ui_->amRadio)->setChecked(true);
    ui_->monthCombo->setCurrentIndex(entries.month);
    ui_->dayEdit->setText(Text(entries.dayText));
    ui_->yearEdit->setText(Text(entries.yearText));
    const std::array<QRadioButton*, 7> radios{
        ui_->onceRadio,     ui_->dailyRadio,  ui_->weeklyRadio,  ui_->monthlyRadio,
        ui_->annuallyRadio, ui_->customRadio, ui_->weekDaysRadio};
    radios[static_cast<std::size_t>(entries.frequency)]->setChecked(true);
    ui_->customDaysEdit->setText(Text(entries.customDaysText));
    const std::array<QToolButton*, alarms::kDaysInWeek> toggles = DayToggles();
    for (std::size_t day = 0; day < toggles.size(); ++day) {
        toggles[day]->setChecked((entries.days & (1u << day)) != 0);
    }
    ui_->messageEdit->setPlainText(Text(alarms::MessageForEditing(entries.message)));
    WorkingColour = entries.colour;
    FollowCustom();
    FollowDays();
}

alarms::AlarmEntries AlarmDialog::ReadEntries() const {
    alarms::AlarmEntries entries;
    entries.hourText = ui_->hourEdit->text().toStdString();
    entries.minuteText = ui_->minuteEdit->text().toStdString();
    entries.pm = ui_->pmRadio->isChecked();
    entries.month = ui_->monthCombo->currentIndex();
    entries.dayText = ui_->dayEdit->text().toStdString();
    entries.yearText = ui_->yearEdit->text().toStdString();
    const std::array<std::pair<QRadioButton*, alarms::FrequencyChoice>, 7> radios{{
        {ui_->onceRadio, alarms::FrequencyChoice::Once},
        {ui_->dailyRadio, alarms::FrequencyChoice::Daily},
        {ui_->weeklyRadio, alarms::FrequencyChoice::Weekly},
        {ui_->monthlyRadio, alarms::FrequencyChoice::Monthly},
        {ui_->annuallyRadio, alarms::FrequencyChoice::Annually},
        {ui_->customRadio, alarms::FrequencyChoice::Custom},
        {ui_->weekDaysRadio, alarms::FrequencyChoice::Days},
    }};
    for (const auto& [radio, choice] : radios) {
        if (radio->isChecked()) {
            entries.frequency = choice;
        }
    }
    entries.customDaysText = ui_->customDaysEdit->text().toStdString();
    const std::array<QToolButton*, alarms::kDaysInWeek> toggles = DayToggles();
    for (std::size_t day = 0; day < toggles.size(); ++day) {
        if (toggles[day]->isChecked()) {
            entries.days = static_cast<alarms::WeekDays>(entries.days | (1u << day));
        }
    }
    entries.message = alarms::StoredMessage(LaidOutLines(*ui_->messageEdit));
    entries.colour = WorkingColour;
    return entries;
}

void AlarmDialog::FollowCustom() {
    const bool custom = ui_->customRadio->isChecked();
    ui_->customDaysEdit->setEnabled(custom);
    ui_->daysLabel->setEnabled(custom);
}

void AlarmDialog::FollowDays() {
    const bool days = ui_->weekDaysRadio->isChecked();
    for (QToolButton* toggle : DayToggles()) {
        toggle->setEnabled(days);
    }
}

std::array<QToolButton*, alarms::kDaysInWeek> AlarmDialog::DayToggles() const {
    return {ui_->mondayToggle, ui_->tuesdayToggle,  ui_->wednesdayToggle, ui_->thursdayToggle,
            ui_->fridayToggle, ui_->saturdayToggle, ui_->sundayToggle};
}

void AlarmDialog::Ok() {
    if (ended_) {
        return;
    }
    alarms::EntryCheck check = alarms::CheckAlarmEntries(ReadEntries(), now_());
    if (check.failure) {
        QWidget* field = focusWidget();
        platform::ShowMessageBox(this, *check.failure, platform::kMbIconExclamation);
        if (field) {
            field->setFocus();
        }
        return;
    }
    // A record that could not be written stays in the open dialog, where OK can try again.
    if (editing_) {
        if (!ReplaceAlarmShowingError(busy_, this, store_, store_.CurrentAlarm, check.record)) {
            return;
        }
        alarms::SetCurrentAlarm(store_, check.record);
    } else {
        if (!AppendAlarmShowingError(busy_, store_, check.record)) {
            return;
        }
        store_.AlarmPending = SelectNextAlarmShowingError(busy_, store_);
    }
    ended_ = true;
    help_.ShowHelp(this, "0");
    accept();
}

void AlarmDialog::reject() {
    if (ended_) {
        return;
    }
    // The alarm under edit never left the file: Cancel leaves the file as it is.
    ended_ = true;
    help_.ShowHelp(this, "0");
    QDialog::reject();
}

bool AlarmDialog::focusNextPrevChild(bool next) {
    QWidget* from = focusWidget();
    if (!from) {
        return QDialog::focusNextPrevChild(next);
    }
    // The focus chain holds the template's tab order, as the .ui sets it. Qt takes Tab focus from
    // the radio buttons that are not checked, so any control that takes focus counts here.
    const auto step = [next](QWidget* widget) {
        return next ? widget->nextInFocusChain() : widget->previousInFocusChain();
    };
    for (QWidget* candidate = step(from); candidate && candidate != from;
         candidate = step(candidate)) {
        if (candidate != this && isAncestorOf(candidate) &&
            candidate->focusPolicy() != Qt::NoFocus && candidate->isEnabled() &&
            candidate->isVisibleTo(this)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

void AlarmDialog::ChooseColour() {
    ChooseAlarmColour(this, WorkingColour);
}

void AlarmDialog::Help() {
    help_.ShowHelp(this, "Alarms");
}

void RunSetAlarmDialog(QWidget* parent, alarms::AlarmStore& store,
                       const alarms::NewAlarmDefaultsSource& now, platform::BusyIndicator& busy,
                       platform::HelpWindow& help) {
    AlarmDialog dialog(parent, store, now, busy, help);
    dialog.exec();
}

}  // namespace dialogs
