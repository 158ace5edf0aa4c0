#include <gtest/gtest.h>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "platform/qt_feedback.h"

namespace {

using platform::QtMessageBoxPresenter;

// Answers the message box once it is up, after noting how it looked.
struct SeenBox {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool onTop = false;
    QWidget* parent = nullptr;
};

void AnswerWhenShown(SeenBox& seen, const std::function<void(QMessageBox&)>& answer) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &seen, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        seen = {box->text(),
                box->windowTitle(),
                box->icon(),
                box->standardButtons(),
                box->windowFlags().testFlag(Qt::WindowStaysOnTopHint),
                box->parentWidget()};
        answer(*box);
    });
    poll->start(10);
}

TEST(QtMessageBoxPresenter, ShowsTheStylesIconAndButtonsAndReturnsTheAnswer) {
    auto press = [](QMessageBox::StandardButton button) {
        return [button](QMessageBox& box) { box.button(button)->click(); };
    };
    auto escape = [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); };
    struct Case {
        const char* name;
        unsigned style;
        std::function<void(QMessageBox&)> answer;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        int result;
    };
    const Case cases[] = {
        {"stop icon, OK", platform::kMbIconHand, press(QMessageBox::Ok), QMessageBox::Critical,
         QMessageBox::Ok, platform::kIdOk},
        {"exclamation, OK", platform::kMbIconExclamation, press(QMessageBox::Ok),
         QMessageBox::Warning, QMessageBox::Ok, platform::kIdOk},
        {"information, Esc answers OK", platform::kMbIconInformation, escape,
         QMessageBox::Information, QMessageBox::Ok, platform::kIdOk},
        {"retry or cancel, Retry", platform::kMbRetryCancel | platform::kMbIconHand,
         press(QMessageBox::Retry), QMessageBox::Critical, QMessageBox::Retry | QMessageBox::Cancel,
         platform::kIdRetry},
        {"retry or cancel, Esc cancels", platform::kMbRetryCancel | platform::kMbIconHand, escape,
         QMessageBox::Critical, QMessageBox::Retry | QMessageBox::Cancel, platform::kIdCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeenBox seen;
        AnswerWhenShown(seen, c.answer);
        QtMessageBoxPresenter presenter;
        int result = presenter.Present({nullptr, "Tockwise is already running !", c.style});

        EXPECT_EQ(result, c.result);
        EXPECT_EQ(seen.text, QStringLiteral("Tockwise is already running !"));
        EXPECT_TRUE(seen.title.isEmpty()) << "the box has no caption";
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons, c.buttons);
    }
}

TEST(QtMessageBoxPresenter, StaysOnTopOnlyWithoutAnOwner) {
    QWidget owner;
    owner.show();
    for (QWidget* ownerOrNone : {static_cast<QWidget*>(nullptr), &owner}) {
        SCOPED_TRACE(ownerOrNone ? "owned" : "no owner");
        SeenBox seen;
        AnswerWhenShown(seen, [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
        QtMessageBoxPresenter presenter;
        presenter.Present(
            {ownerOrNone, "File Error ! - Unable to proceed !", platform::kMbIconHand});

        EXPECT_EQ(seen.parent, ownerOrNone);
        EXPECT_EQ(seen.onTop, ownerOrNone == nullptr);
    }
}

TEST(QtBusyIndicator, WaitCursorsNestAndGiveBackTheCursorBefore) {
    QWidget shown;
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    platform::QtBusyIndicator indicator;
    QGuiApplication::setOverrideCursor(Qt::ClosedHandCursor);
    {
        platform::WaitCursor outer(indicator);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            platform::WaitCursor inner(indicator);
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// While the program has no window on the screen a wait sets nothing, so that a window made but
// not shown yet does not load the cursor; a wait begun after a window shows still sets it, and
// each wait gives back only what it set.
TEST(QtBusyIndicator, AWaitWithNoWindowOnTheScreenLeavesTheCursorAlone) {
    platform::QtBusyIndicator indicator;
    QWidget made;
    made.winId();
    QGuiApplication::setOverrideCursor(Qt::ClosedHandCursor);
    {
        platform::WaitCursor beforeShown(indicator);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
        made.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&made));
        {
            platform::WaitCursor afterShown(indicator);
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
    }
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
