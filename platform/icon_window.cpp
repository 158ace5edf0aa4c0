#include "platform/icon_window.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QTimerEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int kTitleGap = 2;
constexpr int kTitlePadding = 4;
constexpr int kReferenceScreenHeight = 540;
const QColor kTitleBackground(32, 38, 46);
const QColor kTitleText(Qt::white);

}  // namespace

IconWindow::IconWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::StrongFocus);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        scale_ = std::max(2, static_cast<int>(std::lround(screen->geometry().height() /
                                                          double(kReferenceScreenHeight))));
    }
    picture_ = QImage(kPictureUnits, kPictureUnits, QImage::Format_RGB32);
    picture_.fill(Qt::lightGray);
    UpdateGeometry();
}

QRect IconWindow::PictureRect() const {
    int side = kPictureUnits * scale_;
    return QRect((width() - side) / 2, 0, side, side);
}

void IconWindow::SetPicture(const QImage& picture) {
    SetPicture(picture, picture.rect());
}

void IconWindow::SetPicture(const QImage& picture, QRect changed) {
    picture_ = picture;
    const double unit = double(PictureRect().width()) / picture.width();
    const QRectF shown(QPointF(PictureRect().topLeft()) + QPointF(changed.topLeft()) * unit,
                       QSizeF(changed.size()) * unit);
    update(shown.toAlignedRect() & PictureRect());
}

void IconWindow::SetTitle(const QString& title) {
    if (title == title_) {
        return;
    }
    title_ = title;
    setWindowTitle(title);
    UpdateGeometry();
    update();
}

// Changing a widget's window flags makes a new native window: a click that lands in the meantime
// is lost, and the desktop sees another window. Once the native window exists, its stacking
// changes on it; before that, the flag is read as it is made. On X11 the toolkit still makes a
// new X window when a window whose stacking changed is hidden and shown again: keep it shown.
void IconWindow::SetTopMost(bool topMost) {
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topMost) {
        return;
    }
    if (!windowHandle()) {
        setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
        return;
    }
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, topMost);
    overrideWindowFlags(flags);
    windowHandle()->setFlags(flags);
}

void IconWindow::SetDragCursor(std::function<QCursor()> make) {
    makeDragCursor_ = std::move(make);
    dragCursor_.reset();
}

const QCursor& IconWindow::DragCursor() {
    if (!dragCursor_) {
        dragCursor_ = makeDragCursor_ ? makeDragCursor_() : QCursor(Qt::ClosedHandCursor);
    }
    return *dragCursor_;
}

void IconWindow::SetClickWaitsForDoubleClick(bool wait) {
    waitForDoubleClick_ = wait;
}

// The window keeps its centre when the title changes width.
void IconWindow::UpdateGeometry() {
    int side = kPictureUnits * scale_;
    QFontMetrics metrics(font());
    int textWidth = metrics.horizontalAdvance(title_) + 2 * kTitlePadding;
    int newWidth = std::max(side, textWidth);
    int newHeight = side + kTitleGap + metrics.height() + kTitlePadding;
    QPoint centre = geometry().center();
    bool placed = testAttribute(Qt::WA_Moved) || isVisible();
    setFixedSize(newWidth, newHeight);
    if (placed) {
        move(centre.x() - newWidth / 2, y());
    }
}

// The desktop shows the native window again (mapped, uncovered): the toolkit would only put back
// what its store holds, so the owner draws its picture whole and the window is painted whole.
bool IconWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        emit Exposed();
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void IconWindow::showEvent(QShowEvent* event) {
    // Installed again it is not added twice.
    windowHandle()->installEventFilter(this);
    QWidget::showEvent(event);
}

// The painter keeps to the region asked for: a tick repaints only what the hands covered.
// Each pixel of the picture is drawn as a block of the window's scale.
void IconWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), kTitleBackground);
    painter.drawImage(PictureRect(), picture_);
    QRect titleRect(0, PictureRect().bottom() + 1 + kTitleGap, width(),
                    height() - PictureRect().height() - kTitleGap);
    painter.setPen(kTitleText);
    painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignTop, title_);
}

void IconWindow::BeginMove() {
    moving_ = true;
    pressGlobal_ = QCursor::pos();
    pressWindowTopLeft_ = frameGeometry().topLeft();
    setMouseTracking(true);
    grabMouse(DragCursor());
}

void IconWindow::mousePressEvent(QMouseEvent* event) {
    if (moving_) {
        moving_ = false;
        setMouseTracking(false);
        releaseMouse();
        emit MovedTo(frameGeometry().topLeft());
        return;
    }
    if (event->button() == Qt::RightButton) {
        emit RightPressed();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        dragging_ = false;
        pressGlobal_ = event->globalPosition().toPoint();
        pressWindowTopLeft_ = frameGeometry().topLeft();
    }
}

void IconWindow::mouseMoveEvent(QMouseEvent* event) {
    if (moving_) {
        move(pressWindowTopLeft_ + event->globalPosition().toPoint() - pressGlobal_);
        return;
    }
    if (!pressed_) {
        return;
    }
    QPoint delta = event->globalPosition().toPoint() - pressGlobal_;
    if (!dragging_ && delta.manhattanLength() >= QApplication::startDragDistance()) {
        dragging_ = true;
        QApplication::setOverrideCursor(DragCursor());
    }
    if (dragging_) {
        move(pressWindowTopLeft_ + delta);
    }
}

void IconWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) {
        return;
    }
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        QApplication::restoreOverrideCursor();
        emit MovedTo(frameGeometry().topLeft());
        return;
    }
    pendingClickAt_ = event->globalPosition().toPoint();
    if (!waitForDoubleClick_) {
        emit Clicked(pendingClickAt_);
        return;
    }
    clickPending_ = true;
    if (pendingClickTimer_) {
        killTimer(pendingClickTimer_);
    }
    pendingClickTimer_ = startTimer(QApplication::doubleClickInterval());
}

void IconWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        emit RightDoubleClicked();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        clickPending_ = false;
        pressed_ = false;
        emit DoubleClicked();
    }
}

void IconWindow::timerEvent(QTimerEvent* event) {
    if (event->timerId() == pendingClickTimer_) {
        killTimer(pendingClickTimer_);
        pendingClickTimer_ = 0;
        EmitPendingClick();
    }
}

void IconWindow::EmitPendingClick() {
    if (clickPending_) {
        clickPending_ = false;
        emit Clicked(pendingClickAt_);
    }
}

}  // namespace platform
