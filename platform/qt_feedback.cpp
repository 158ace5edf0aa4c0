#include "platform/qt_feedback.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>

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

void QtBusyIndicator::ShowWait() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtBusyIndicator::RestorePrevious() {
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace platform
