/*
 * Puts widgets over the widget-free rules of options_logic: each list event is passed to them, and
 * the file list is redrawn from the OptionsState they keep. The constructor fills the event rows,
 * opens the state, shows the list with the saved wave name selected, and only then connects the
 * signals, so none of the filling runs a handler. Every redraw of the file list blocks its
 * signals, so refilling it never chooses a sound. OK and Cancel both stop any test sound before
 * they write or read back settings and send help its closing key.
 */
#include "dialogs/options_dialog.h"

#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include "dialogs/dialog_pictures.h"
#include "dialogs/dialog_placement.h"
#include "platform/file_locations.h"
#include "platform/help_window.h"
#include "platform/message_box.h"
#include "platform/sound.h"
#include "platform/wait_cursor.h"
#include "resources/clock_strings.h"
#include "ui_options_dialog.h"

namespace dialogs {

namespace {

constexpr char kHelpKey[] = "Options";
constexpr char kCloseHelpKey[] = "0";
constexpr int kMinuteFieldLength = 2;
// Turned into pixels with the dialog's own font by DialogUnitsToPixels: with an average character
// width of 8 and a height of 16 it becomes (40, -352), right of and above the owner's corner.
const QPoint kOffsetInDialogUnits(20, -176);

// The explicit length keeps an embedded NUL from cutting the text short.
QString FromBytes(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void RunOptionsDialog(QWidget* parent, alarms::SoundSettings& settings,
                      const alarms::AlarmStorePaths& paths, platform::SoundPlayer& sound,
                      platform::BusyIndicator& busy, platform::HelpWindow& help) {
    // Used by OpenOptions only where the chime or alarm directory is empty, and as the fallback
    // when the chime directory cannot be listed.
    const std::filesystem::path sounds = ShippedSoundsFolder(platform::SiblingFileName("HLP"));
    OptionsDialog dialog(parent, settings, paths, sounds, sound, busy, help);
    // Placed after construction, since the offset is measured in the constructed dialog's font.
    PlaceBesideOwner(dialog, parent, DialogUnitsToPixels(dialog, kOffsetInDialogUnits));
    dialog.exec();
}

OptionsDialog::OptionsDialog(QWidget* parent, alarms::SoundSettings& settings,
                             alarms::AlarmStorePaths paths,
                             const std::filesystem::path& startFolder, platform::SoundPlayer& sound,
                             platform::BusyIndicator& busy, platform::HelpWindow& help)
    : QDialog(parent),
      ui_(std::make_unique<Ui::OptionsDialog>()),
      settings_(settings),
      paths_(std::move(paths)),
      sound_(sound),
      busy_(busy),
      help_(help) {
    ui_->setupUi(this);
    ui_->testButton->setIcon(PictureIcon(DialogPicture::TestNotes));

    // A minute field holds what is stored of it, and nothing the settings file would refuse.
    const auto* printable = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[^\\x{0}-\\x{1f}\\x{7f}]*")), this);
    for (QLineEdit* field : {ui_->remindEdit, ui_->snoozeEdit}) {
        field->setMaxLength(kMinuteFieldLength);
        field->setValidator(printable);
    }

    // Row n names event n, taken from the n-th string after kFirstEventString, so EventSelected
    // can pass a row straight on as an event index.
    for (std::size_t event = 0; event < alarms::kSoundEventCount; ++event) {
        const std::string_view name =
            resources::ClockString(resources::kFirstEventString + static_cast<int>(event));
        ui_->eventList->addItem(
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }

    // OpenOptions may write startFolder into settings_, so the list and the name selected below
    // see those filled-in directories.
    state_ = OpenOptions(settings_, startFolder);
    ShowList();
    SelectWaveName();
    ui_->snoozeEdit->setText(QString::number(settings_.SnoozeTime));
    ui_->remindEdit->setText(QString::number(settings_.RemindTime));
    ui_->notifyBox->setChecked(settings_.Notify);
    ui_->ringClosedBox->setChecked(settings_.RingWhenClosed);
    {
        const QSignalBlocker blocker(ui_->eventList);
        // This row matches the chime event that OpenOptions left selected in state_.
        ui_->eventList->setCurrentRow(alarms::kChimeEvent);
    }
    ui_->eventList->setFocus();

    // Connected only now, after the lists and fields are filled.
    connect(ui_->eventList, &QListWidget::currentRowChanged, this, &OptionsDialog::EventSelected);
    // Selection also moves with the arrow keys, so stepping through files chooses each in turn and
    // changes settings_ at once; Cancel's RevertSounds undoes this.
    connect(ui_->fileList, &QListWidget::itemSelectionChanged, this, &OptionsDialog::FileSelected);
    // A click on the row already selected chooses it again, as a click always has.
    connect(ui_->fileList, &QListWidget::itemClicked, this, &OptionsDialog::FileSelected);
    // The double click's first click has already gone to FileSelected, where a folder row changes
    // nothing; only then is the folder opened.
    connect(ui_->fileList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { FileOpened(ui_->fileList->row(item)); });
    connect(ui_->okButton, &QPushButton::clicked, this, &OptionsDialog::accept);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &OptionsDialog::reject);
    connect(ui_->testButton, &QPushButton::clicked, this, &OptionsDialog::Test);
    connect(ui_->helpButton, &QPushButton::clicked, this,
            [this] { help_.ShowHelp(this, kHelpKey); });
}

OptionsDialog::~OptionsDialog() = default;

void OptionsDialog::ShowList() {
    // Without the blocker, clear and the refill would send selection changes, and FileSelected
    // could store a row of the new list as the sound.
    const QSignalBlocker blocker(ui_->fileList);
    ui_->fileList->clear();
    for (const WaveListEntry& entry : state_.List.entries) {
        ui_->fileList->addItem(FromBytes(entry.Text()));
    }
    ShowPath();
}

void OptionsDialog::ShowPath() {
    const QString path = QString::fromStdString(state_.List.folder.string());
    // The end of a long path tells most, so the start gives way.
    const int width = ui_->pathText->contentsRect().width();
    ui_->pathText->setText(
        width > 0 ? ui_->pathText->fontMetrics().elidedText(path, Qt::ElideLeft, width) : path);
    // The tooltip always holds the whole path, however much the label drops.
    ui_->pathText->setToolTip(path);
}

void OptionsDialog::SelectWaveName() {
    const QSignalBlocker blocker(ui_->fileList);
    // With no match the list keeps no current row, since ShowList has just cleared it.
    if (const auto row = RowOfWaveName(state_, settings_)) {
        ui_->fileList->setCurrentRow(static_cast<int>(*row));
    }
}

void OptionsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only now has the path its width.
    ShowPath();
}

void OptionsDialog::EventSelected(int row) {
    // A row of -1 means the list lost its current row; no event is chosen then.
    if (row < 0) {
        return;
    }
    // The event's folder is read afresh, then the list and its selection are drawn again from the
    // new state.
    SelectEvent(state_, settings_, static_cast<std::size_t>(row));
    ShowList();
    SelectWaveName();
}

void OptionsDialog::FileSelected() {
    const QList<QListWidgetItem*> selected = ui_->fileList->selectedItems();
    // An emptied selection chooses nothing and leaves the sound as it was.
    if (selected.isEmpty()) {
        return;
    }
    ChooseRow(state_, settings_, static_cast<std::size_t>(ui_->fileList->row(selected.front())));
}

void OptionsDialog::FileOpened(int row) {
    // When the folder cannot be read the old list stays in the state, so there is nothing to
    // redraw.
    if (row >= 0 && OpenRow(state_, static_cast<std::size_t>(row))) {
        ShowList();
    }
}

void OptionsDialog::Test() {
    platform::WaitCursor wait(busy_);
    if (const std::optional<std::string> path = TestSoundPath(state_, settings_)) {
        sound_.Play(*path, platform::kSndAsync | platform::kSndNoDefault);
    } else {
        // A new sound always stops the one before, and "<none>" is a sound of silence.
        sound_.Play({}, platform::kSndAsync);
    }
}

void OptionsDialog::accept() {
    // Any test sound is stopped before settings are written.
    sound_.Play({}, platform::kSndSync);
    settings_.Notify = ui_->notifyBox->isChecked();
    settings_.RingWhenClosed = ui_->ringClosedBox->isChecked();
    // Notify and RingWhenClosed are copied into settings_ first, since SaveOptions writes them
    // from there; the lock lasts only for this call.
    const bool saved =
        SaveOptions(settings_, ui_->snoozeEdit->text().toStdString(),
                    ui_->remindEdit->text().toStdString(), alarms::LockStore(paths_));
    // A failed write is only reported: the dialog still closes as OK, and settings_ keeps every
    // change.
    if (!saved) {
        platform::ShowMessageBox(this, platform::kMsgFileError, platform::kMbIconHand);
    }
    help_.ShowHelp(this, kCloseHelpKey);
    QDialog::accept();
}

void OptionsDialog::reject() {
    sound_.Play({}, platform::kSndSync);
    // Only the sounds are read back: Notify, RingWhenClosed and the minutes change in settings_
    // only on OK.
    RevertSounds(settings_, paths_.ini);
    help_.ShowHelp(this, kCloseHelpKey);
    QDialog::reject();
}

}  // namespace dialogs
