#include "notice/notice_window.h"

#include <unistd.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <algorithm>

#include "alarms/alarm_protocol.h"
#include "notice/bus_round_trip.h"
#include "notice/notice_picture.h"
#include "platform/notice_presence.h"
#include "platform/shared_block.h"
#include "resources/clock_strings.h"
#include "resources/icons.h"

namespace notice {

namespace {

constexpr const char* kOpenText = "&Open";
constexpr int kIconMargin = 8;
// The clock's icon takes the first place of the bottom row; the notices take the next ones.
constexpr int kNoticePlaces = 64;
constexpr int kScreenFraction = 3;
constexpr int kNotificationIconSide = 64;

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

NoticeWindow::NoticeWindow(NoticeState& state, platform::AlarmBus& bus)
    : state_(state),
      bus_(bus),
      textWidget_(state, [this](const NoticeMessage& message) { Send(message); }) {
    icon_.setWindowTitle(QString::fromLatin1("tw_Alarm"));
    icon_.setWindowIcon(resources::NoticeIcon(resources::NoticeIconKind::Alarm));
    icon_.SetClickWaitsForDoubleClick(true);
    icon_.installEventFilter(this);
    textWidget_.setWindowIcon(resources::NoticeIcon(resources::NoticeIconKind::Viewed));
    BuildMenu();

    connect(&bus_, &platform::AlarmBus::Received, this, [this](quint16 code, quint32 lParam) {
        NoticeMessage message;
        message.kind = NoticeMessageKind::AlarmMsg;
        message.code = code;
        message.lParam = lParam;
        Send(message);
    });
    connect(&icon_, &platform::IconWindow::Clicked, this, &NoticeWindow::ShowMenu);
    connect(&icon_, &platform::IconWindow::RightPressed, this,
            [this] { Send(NoticeMessageKind::RightButton); });
    connect(&icon_, &platform::IconWindow::RightDoubleClicked, this,
            [this] { Send(NoticeMessageKind::RightButton); });
    connect(&icon_, &platform::IconWindow::DoubleClicked, this, &NoticeWindow::Open);
    connect(&textWidget_, &NoticeTextWidget::MinimizeRequested, this, &NoticeWindow::Minimize,
            Qt::QueuedConnection);
    connect(&textWidget_, &NoticeTextWidget::CloseRequested, this,
            [this] { Send(NoticeMessageKind::Destroy); });
    // The notification's answers are the bell's: a click opens, "Snooze" snoozes.
    connect(&notification_, &platform::DesktopNotification::DefaultInvoked, this,
            &NoticeWindow::Open);
    connect(&notification_, &platform::DesktopNotification::SnoozeInvoked, this,
            [this] { Send(NoticeMessageKind::RightButton); });
    auto* close = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), &icon_);
    connect(close, &QShortcut::activated, this, [this] { Send(NoticeMessageKind::Destroy); });
    // The keyboard's way to the menu, and so to acknowledging the alarm: Alt+Space, and the
    // desktop's own menu keys where the window manager keeps Alt+Space for itself.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::ALT | Qt::Key_Space), QKeySequence(Qt::Key_Menu),
          QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto* menuKey = new QShortcut(keys, &icon_);
        connect(menuKey, &QShortcut::activated, this,
                [this] { ShowMenu(icon_.mapToGlobal(QPoint(0, icon_.height()))); });
    }
}

NoticeWindow::~NoticeWindow() {
    icon_.removeEventFilter(this);
}

void NoticeWindow::Start() {
    Send(NoticeMessageKind::Minimized);
    PlaceIcon();
    SetTopMost(true);
    icon_.show();
}

NoticeReply NoticeWindow::Send(const NoticeMessage& message) {
    return HandleNoticeMessage(state_, *this, message);
}

NoticeReply NoticeWindow::Send(NoticeMessageKind kind) {
    NoticeMessage message;
    message.kind = kind;
    return Send(message);
}

void NoticeWindow::BuildMenu() {
    menu_ = std::make_unique<QMenu>();
    menu_->addAction(QString::fromLatin1(kOpenText), this, &NoticeWindow::Open);
    menu_->addAction(QString::fromLatin1(resources::kMoveMenuText), &icon_,
                     &platform::IconWindow::BeginMove);
    menu_->addSeparator();
    menu_->addAction(QString::fromLatin1(resources::kCloseMenuText), this,
                     [this] { Send(NoticeMessageKind::Destroy); });
    connect(menu_.get(), &QMenu::aboutToShow, this,
            [this] { Send(NoticeMessageKind::MenuOpening); });
}

void NoticeWindow::ShowMenu(QPoint at) {
    menu_->popup(at);
}

void NoticeWindow::Open() {
    if (state_.Opened || Send(NoticeMessageKind::QueryOpen).result == 0) {
        return;
    }
    icon_.hide();
    if (!sized_) {
        sized_ = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QSize size = screen->geometry().size();
            textWidget_.resize(size.width() / kScreenFraction, size.height() / kScreenFraction);
        }
    }
    textWidget_.showNormal();
    textWidget_.raise();
    textWidget_.activateWindow();
    // A window opened again at its old size gets no size change of its own.
    textWidget_.SendSize();
}

void NoticeWindow::Minimize() {
    if (!state_.Opened) {
        return;
    }
    // The window keeps its minimized state while hidden: taking it back here would map the
    // window again. Open takes it back as it shows the window.
    textWidget_.hide();
    Send(NoticeMessageKind::Minimized);
    icon_.show();
}

// Each notice takes the first place in the row that no running notice holds, the row going on
// upward when the screen is full; the user can drag it anywhere.
void NoticeWindow::PlaceIcon() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    QRect area = screen->availableGeometry();
    int step =
        std::max(icon_.width(), platform::IconWindow::kPictureUnits * icon_.Scale()) + kIconMargin;
    int perRow = std::max(2, (area.width() - kIconMargin) / step);
    int place = platform::TakeNoticePlace(kNoticePlaces);
    if (place == 0) {
        // Without the bus, or with every place held, the process id spreads the notices.
        place = 1 + static_cast<int>(::getpid() % (perRow - 1));
    }
    int row = place / perRow;
    int column = place % perRow;
    icon_.move(area.left() + kIconMargin + column * step,
               area.bottom() - icon_.height() - kIconMargin - row * (icon_.height() + kIconMargin));
}

bool NoticeWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &icon_ && event->type() == QEvent::Close) {
        event->ignore();
        Send(NoticeMessageKind::Destroy);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

std::optional<alarms::AlarmRecord> NoticeWindow::CopyBlock(std::uint16_t handle) {
    std::optional<std::vector<unsigned char>> bytes =
        platform::CopySharedBlock(handle, alarms::kAlarmBlockSize);
    if (!bytes) {
        return std::nullopt;
    }
    return alarms::ReadAlarmBlock(bytes->data(), bytes->size());
}

// The notice holds its name from taking its alarm until it is done, so that a clock started in
// the meantime counts it; each change comes before the message, so that no clock counts a notice
// that will not report.
bool NoticeWindow::ClaimAlarm() {
    return platform::AnnounceNotice();
}

void NoticeWindow::GiveUpNoticeName() {
    platform::WithdrawNotice();
}

void NoticeWindow::PostAlarmMsg(std::uint16_t code) {
    bus_.Post(code, 0);
}

void NoticeWindow::SetTitle(std::string_view title) {
    QString text = QString::fromLatin1(title.data(), static_cast<qsizetype>(title.size()));
    icon_.SetTitle(text);
    textWidget_.setWindowTitle(text);
}

void NoticeWindow::SetTopMost(bool topMost) {
    icon_.SetTopMost(topMost);
}

void NoticeWindow::ShowIcon() {
    icon_.show();
}

void NoticeWindow::PlaySound(std::string_view path, unsigned flags) {
    sound_.Play(std::string(path), flags);
}

void NoticeWindow::Repaint() {
    icon_.SetPicture(
        NoticePicture(state_.CurrentIcon, platform::IconWindow::kPictureUnits * icon_.Scale()));
    textWidget_.viewport()->update();
}

TextMetrics NoticeWindow::MeasureFont() {
    return textWidget_.MeasureFont();
}

void NoticeWindow::SetScrollRange(ScrollBar bar, int maximum) {
    textWidget_.SetScrollRange(bar, maximum);
}

void NoticeWindow::SetScrollPos(ScrollBar bar, int position) {
    textWidget_.SetScrollPos(bar, position);
}

void NoticeWindow::ScrollContent(int dx, int dy) {
    textWidget_.ScrollContent(dx, dy);
}

void NoticeWindow::UpdateNow() {
    textWidget_.UpdateNow();
}

void NoticeWindow::PostNotification(std::string_view summary, std::string_view body) {
    notification_.Post(FromUtf8(summary), FromUtf8(body),
                       resources::ClockAppImage(kNotificationIconSide));
}

void NoticeWindow::WithdrawNotification() {
    notification_.Withdraw();
}

// The last broadcast must reach the bus before the program ends.
void NoticeWindow::Quit(int status) {
    RoundTripSessionBus();
    QCoreApplication::exit(status);
}

}  // namespace notice
