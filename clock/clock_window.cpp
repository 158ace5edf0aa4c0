#include "clock/clock_window.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "alarms/alarm_protocol.h"
#include "clock/clock_face.h"
#include "clock/clock_startup.h"
#include "clock/settings.h"
#include "dialogs/about_dialog.h"
#include "dialogs/alarm_dialog.h"
#include "dialogs/modify_dialog.h"
#include "dialogs/options_dialog.h"
#include "platform/file_locations.h"
#include "platform/message_box.h"
#include "platform/notice_presence.h"
#include "platform/program_start.h"
#include "resources/clock_strings.h"
#include "resources/icons.h"

namespace clockapp {

namespace {

constexpr int kCommandCount = 5;
constexpr const char* kNoticeProgram = "tw_alarm";
constexpr const char* kAlarmItselfTitle = "Tockwise Alarm";

QString MenuText(int command) {
    return QString::fromUtf8(
        resources::ClockString(resources::kFirstMenuString + command - 1).data());
}

// The notice lies beside the clock's program file, wherever the settings live.
std::string NoticePath() {
    const std::filesystem::path folder = QCoreApplication::applicationDirPath().toStdString();
    return (folder / kNoticeProgram).string();
}

}  // namespace

ClockWindow::ClockWindow(ClockState& state, const ClockSource& clock)
    : state_(state), clock_(clock), help_(platform::SiblingFileName("HLP"), busy_) {
    face_ = QImage(platform::IconWindow::kPictureUnits, platform::IconWindow::kPictureUnits,
                   QImage::Format_RGB32);
    face_.fill(Qt::lightGray);
    icon_.setWindowTitle(QString::fromUtf8(kCreationTitle));
    icon_.SetDragCursor([this] { return resources::DragCursor(icon_.Scale()); });
    icon_.setWindowIcon(resources::ClockAppIcon());
    BuildShortcuts();

    connect(&icon_, &platform::IconWindow::Clicked, this, &ClockWindow::ShowMenu);
    connect(&icon_, &platform::IconWindow::RightPressed, this,
            [this] { Send(ClockMessageKind::RightButton); });
    connect(&icon_, &platform::IconWindow::RightDoubleClicked, this,
            [this] { Send(ClockMessageKind::RightDoubleClick); });
    connect(&icon_, &platform::IconWindow::DoubleClicked, this,
            [this] { Send(ClockMessageKind::QueryOpen); });
    connect(&icon_, &platform::IconWindow::Exposed, this,
            [this] { Send(ClockMessageKind::Paint); });
    icon_.installEventFilter(this);
    connect(&icon_, &platform::IconWindow::MovedTo, this, [this](QPoint topLeft) {
        RememberIconPosition(state_, IconPosition{topLeft.x(), topLeft.y()});
    });
    connect(&ticker_, &platform::SecondTicker::Tick, this,
            [this] { Send(ClockMessageKind::Tick); });
    connect(&ticker_, &platform::SecondTicker::TimeChanged, this,
            [this] { Send(ClockMessageKind::TimeChange); });
    connect(&bus_, &platform::AlarmBus::Received, this,
            [this](quint16 code, quint32 lParam, const QString& sender) {
                ClockMessage message;
                message.kind = ClockMessageKind::AlarmMsg;
                message.code = code;
                message.lParam = lParam;
                // The clock acts only on what its own notices report, so it asks who spoke.
                if (code == alarms::AM_DISPATCHER_DONE || code == alarms::AM_BLOCK_TAKEN) {
                    message.sender = {sender.toStdString(), platform::BusNameProcess(sender)};
                }
                Send(message);
            });
}

ClockWindow::~ClockWindow() {
    icon_.removeEventFilter(this);
}

// A close request from outside (Alt+F4 through the window manager, a taskbar's Close) is the
// menu's Close: the clock ends, rather than ticking on without its icon.
bool ClockWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &icon_ && event->type() == QEvent::Close) {
        event->ignore();
        Send(ClockMessageKind::SystemCommand, kCloseCommand);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ClockWindow::Close() {
    Send(ClockMessageKind::SystemCommand, kCloseCommand);
}

void ClockWindow::Start() {
    StartClock(state_, *this, clock_);
    PlaceIcon();
    icon_.show();
    // The bus is asked while the desktop maps the icon. Nothing reaches the handlers before the
    // event loop runs, and the first tick, which may fire an alarm, comes later still: subscribed
    // by then, no answer is missed.
    bus_.Subscribe();
    // Notices left by an earlier run of the clock still wait for minute ticks and will report
    // when they close.
    std::vector<alarms::AlarmMsgSender> earlier;
    for (const platform::RunningNotice& notice : platform::RunningNotices()) {
        earlier.push_back({notice.busName, notice.process});
    }
    alarms::CountEarlierNotices(state_.AlarmHandOff, earlier);
    ticker_.Start();
}

void ClockWindow::Send(ClockMessageKind kind, std::uint16_t command) {
    ClockMessage message;
    message.kind = kind;
    message.command = command;
    Send(message);
}

void ClockWindow::Send(const ClockMessage& message) {
    // A change from outside is in force from the next tick, before the due test.
    const bool tick =
        message.kind == ClockMessageKind::Tick || message.kind == ClockMessageKind::TimeChange;
    FollowAlarmFile(tick);
    if (HandleClockMessage(state_, *this, clock_, message).passToDefault) {
        DefaultHandling(message);
    }
    FollowAlarmFile(false);
}

// Open alarm lists follow every change of the alarm file; the pending alarm and the count follow
// on ticks, before the lists, so that a list emptied from outside sees the count of 0 and closes.
void ClockWindow::FollowAlarmFile(bool reselect) {
    const bool changed = NoteAlarmFileChange(alarmFile_, state_.Store.Paths.alarms);
    const std::optional<alarms::AlarmSelection> selection =
        reselect ? ReselectAfterChange(state_, alarmFile_) : std::nullopt;
    if (changed) {
        dialogs::RefreshAlarmLists();
    }
    if (selection && selection->damaged) {
        ShowFileError();
    }
}

// What the desktop does with its own commands on any window's menu.
void ClockWindow::DefaultHandling(const ClockMessage& message) {
    if (message.kind != ClockMessageKind::SystemCommand) {
        return;
    }
    if (message.command == kMoveCommand) {
        icon_.BeginMove();
    } else if (message.command == kCloseCommand) {
        Send(ClockMessageKind::Destroy);
    }
}

void ClockWindow::BuildMenu() {
    menu_ = std::make_unique<QMenu>();
    menu_->addAction(QString::fromUtf8(resources::kMoveMenuText), this,
                     [this] { Send(ClockMessageKind::SystemCommand, kMoveCommand); });
    menu_->addSeparator();
    menu_->addAction(QString::fromUtf8(resources::kCloseMenuText), this,
                     [this] { Send(ClockMessageKind::SystemCommand, kCloseCommand); });
    menu_->addSeparator();
    // The commands go in from the last to the first, so that the menu reads from Modify Alarms
    // down to About, as the clock's menu always has.
    for (int command = kCommandCount; command >= 1; --command) {
        QAction* action = menu_->addAction(MenuText(command), this, [this, command] {
            Send(ClockMessageKind::SystemCommand, static_cast<std::uint16_t>(command));
        });
        if (command == kAlwaysOnTopCommand) {
            action->setCheckable(true);
            alwaysOnTop_ = action;
        } else if (command == kModifyAlarmsCommand) {
            modifyAlarms_ = action;
        }
        if (command == kSetAlarmCommand) {
            menu_->addSeparator();
        }
    }
    connect(menu_.get(), &QMenu::aboutToShow, this,
            [this] { Send(ClockMessageKind::MenuOpening); });
}

void ClockWindow::BuildShortcuts() {
    const std::pair<Qt::Key, ClockCommand> keys[] = {{Qt::Key_F5, kOptionsCommand},
                                                     {Qt::Key_F6, kAlwaysOnTopCommand},
                                                     {Qt::Key_F7, kSetAlarmCommand},
                                                     {Qt::Key_F8, kModifyAlarmsCommand}};
    for (const auto& [key, command] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | key), &icon_);
        connect(shortcut, &QShortcut::activated, this,
                [this, command = command] { Send(ClockMessageKind::SystemCommand, command); });
    }
    auto* close = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), &icon_);
    connect(close, &QShortcut::activated, this,
            [this] { Send(ClockMessageKind::SystemCommand, kCloseCommand); });
}

// The menu is built at the first click: a clock at rest need not carry it.
void ClockWindow::ShowMenu(QPoint at) {
    if (!menu_) {
        BuildMenu();
    }
    menu_->popup(at);
}

void ClockWindow::PlaceIcon() {
    if (state_.RememberedPosition) {
        icon_.move(state_.RememberedPosition->x, state_.RememberedPosition->y);
        return;
    }
    // Icons start in the lower left corner of the desktop, as they always have.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        icon_.move(area.left() + 8, area.bottom() - icon_.height() - 8);
    }
}

void ClockWindow::SetTitle(std::string_view title) {
    icon_.SetTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

void ClockWindow::SetTopMost(bool topMost) {
    icon_.SetTopMost(topMost);
}

void ClockWindow::PlaySound(std::string_view path, unsigned flags) {
    sound_.Play(std::string(path), flags);
}

void ClockWindow::RunDialog(int command) {
    const alarms::NewAlarmDefaultsSource now = [this] {
        const TimeSample& sample = state_.Sample;
        return alarms::NewAlarmDefaults{sample.year,
                                        sample.month,
                                        sample.hours,
                                        sample.hourText.data(),
                                        sample.minuteText.data(),
                                        sample.dayText.data()};
    };
    switch (command) {
        case kAboutCommand:
            dialogs::RunAboutDialog(&icon_, help_);
            break;
        case kOptionsCommand:
            RunOptions();
            break;
        case kSetAlarmCommand:
            dialogs::RunSetAlarmDialog(&icon_, state_.Store, now, busy_, help_);
            break;
        case kModifyAlarmsCommand:
            dialogs::RunModifyAlarmsDialog(&icon_, state_.Store, now, busy_, help_);
            break;
        default:
            break;
    }
}

// The Options dialog works on its own copy of the sound settings; what it leaves there is the
// clock's from then on.
void ClockWindow::RunOptions() {
    alarms::SoundSettings settings = state_.Sounds;
    dialogs::RunOptionsDialog(&icon_, settings, state_.Store.Paths, sound_, busy_, help_);
    state_.Sounds = std::move(settings);
}

void ClockWindow::SetMenuStates(const MenuStates& states) {
    if (!menu_) {
        return;
    }
    alwaysOnTop_->setChecked(states.alwaysOnTopChecked);
    modifyAlarms_->setEnabled(!states.modifyAlarmsGrayed);
}

void ClockWindow::RepaintHands() {
    const QRect changed = DrawClock(face_, state_.Sample, FaceMode::Tick);
    icon_.SetPicture(face_, changed);
}

void ClockWindow::RepaintFace() {
    DrawClock(face_, state_.Sample, FaceMode::Full);
    icon_.SetPicture(face_);
}

void ClockWindow::PostMinuteTick() {
    bus_.Post(alarms::AM_MINUTE_TICK, 0);
}

void ClockWindow::StopTicks() {
    ticker_.Stop();
}

void ClockWindow::CloseHelp() {
    help_.ShowHelp(&icon_, "0");
}

void ClockWindow::Quit(int status) {
    QCoreApplication::exit(status);
}

// Each start has its own starter, so that a readiness or failure always names the start it
// belongs to, also when it comes after the clock gave up on it.
std::uint32_t ClockWindow::StartNotice() {
    if (++lastStart_ == 0) {
        ++lastStart_;
    }
    const std::uint32_t start = lastStart_;
    auto* starter = new platform::ProgramStarter(this);
    connect(starter, &platform::ProgramStarter::Ready, this, [this, starter, start](qint64 pid) {
        starter->deleteLater();
        noticeHandles_[pid] = starter->TakeHandle();
        ClockMessage message;
        message.kind = ClockMessageKind::NoticeReady;
        message.start = start;
        message.process = pid;
        Send(message);
    });
    connect(starter, &platform::ProgramStarter::Failed, this, [this, starter, start](qint64) {
        starter->deleteLater();
        ClockMessage message;
        message.kind = ClockMessageKind::NoticeFailed;
        message.start = start;
        Send(message);
    });
    if (!starter->Start(NoticePath())) {
        delete starter;
        return 0;
    }
    return start;
}

// A notice ended on a signal it cannot catch reports nothing more, where one that closes
// its window would still report AM_DISPATCHER_DONE. It is ended through the handle taken as it
// started: its process id may belong to another program by now.
void ClockWindow::EndNotice(std::int64_t process) {
    auto handle = noticeHandles_.find(process);
    if (handle != noticeHandles_.end()) {
        handle->second.Kill();
        noticeHandles_.erase(handle);
    }
    platform::ReleaseNoticeName(process);
}

bool ClockWindow::WithdrawOffer(std::int64_t process) {
    return platform::ClaimNoticeName(process);
}

void ClockWindow::ForgetNotice(std::int64_t process) {
    noticeHandles_.erase(process);
}

std::uint16_t ClockWindow::ShareAlarmBlock(const alarms::AlarmBlockBytes& bytes) {
    return block_.Create(bytes.data(), bytes.size()) ? block_.Handle() : 0;
}

void ClockWindow::FreeAlarmBlock() {
    block_.Free();
}

void ClockWindow::PostAlarmMsg(std::uint16_t code, std::uint32_t lParam) {
    bus_.Post(code, lParam);
}

// A box of its own, not modal, so that the clock ticks on and further alarms still fire while it
// is open.
void ClockWindow::ShowAlarmItself(const alarms::AlarmRecord& alarm) {
    auto* box = new QMessageBox(QMessageBox::Information, QString::fromUtf8(kAlarmItselfTitle),
                                QString::fromStdString(alarms::AlarmItselfText(alarm)),
                                QMessageBox::Ok, &icon_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    QApplication::beep();
    box->show();
}

void ClockWindow::ShowFileError() {
    platform::ShowMessageBox(&icon_, platform::kMsgFileError, platform::kMbIconHand);
}

void ClockWindow::ShowWait() {
    busy_.ShowWait();
}

void ClockWindow::RestorePrevious() {
    busy_.RestorePrevious();
}

}  // namespace clockapp
