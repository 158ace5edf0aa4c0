#include "platform/qt_feedback.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace platform {

namespace {

constexpr unsigned kIconMask = 0xF0;
constexpr unsigned kButtonMask = 0x0F;

QMessageBox::Icon IconOf(unsigned style) {
    switch (style & kIconMask) {
        case kMbIconHand:
            return QMessageBox::Critical;
        case kMbIconExclamation:
            return QMessageBox::Warning;
        case kMbIconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

}  // namespace

int QtMessageBoxPresenter::Present(const MessageBoxRequest& request) {
    QApplication::beep();
    QMessageBox box(IconOf(request.style), QString(), QString::fromUtf8(request.text),
                    QMessageBox::NoButton, request.owner);
    if ((request.style & kButtonMask) == kMbRetryCancel) {
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    box.setWindowFlag(Qt::WindowStaysOnTopHint, request.owner == nullptr);
    int pressed = box.exec();
    if (request.owner) {
        request.owner->setFocus();
    }
    switch (pressed) {
        case QMessageBox::Retry:
            return kIdRetry;
        case QMessageBox::Cancel:
            return kIdCancel;
        default:
            return kIdOk;
    }
}

// With no window on the screen the cursor would show nowhere. Setting it anyway would load it
// from the cursor theme for windows made but not yet shown, as the clock's icon is while the
// clock reads its alarms at start: about 2 ms.
void QtBusyIndicator::ShowWait() {
    const QWindowList windows = QGuiApplication::topLevelWindows();
    const bool onScreen =
        std::any_of(windows.begin(), windows.end(), [](QWindow* w) { return w->isVisible(); });
    waits_.push_back(onScreen);
    if (onScreen) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

void QtBusyIndicator::RestorePrevious() {
    if (waits_.empty()) {
        return;
    }
    const bool set = waits_.back();
    waits_.pop_back();
    if (set) {
        QGuiApplication::restoreOverrideCursor();
    }
}

}  // namespace platform
