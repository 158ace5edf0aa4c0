#include <gtest/gtest.h>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <algorithm>
#include <vector>

#include "alarms/alarm_firing.h"
#include "shell/clock_window.h"
#include "tests/alarms/store_support.h"
#include "tests/shell/clock_fakes.h"

namespace {

std::vector<QMessageBox*> VisibleBoxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible()) {
            boxes.push_back(box);
        }
    }
    return boxes;
}

TEST(ClockWindowTest, AnAlarmNoDispatcherTookIsShownInBoxesThatDoNotHoldUpTheClock) {
    shell::ClockState state;
    testsupport::SteppableClock clock;
    shell::ClockWindow window(state, clock);
    const alarms::AlarmRecord first = testsupport::Alarm(1995, 30, 9, 5, alarms::Once, "Dentist");
    const alarms::AlarmRecord second = testsupport::Alarm(1995, 30, 9, 6, alarms::Once, "Call");

    // Both calls return at once: neither box runs a loop of its own.
    window.ShowAlarmItself(first);
    window.ShowAlarmItself(second);

    std::vector<QMessageBox*> boxes = VisibleBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    std::vector<QString> texts;
    for (QMessageBox* box : boxes) {
        EXPECT_FALSE(box->isModal());
        EXPECT_EQ(box->windowModality(), Qt::NonModal);
        texts.push_back(box->text());
    }
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts[0], QString::fromStdString(alarms::AlarmItselfText(first)));
    EXPECT_EQ(texts[1], QString::fromStdString(alarms::AlarmItselfText(second)));

    QPointer<QMessageBox> closed = boxes[0];
    closed->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }));
    EXPECT_EQ(VisibleBoxes().size(), 1u);
}

// Move is the desktop's command, not the clock's: the window procedure leaves it to the icon
// window, which then follows the mouse.
TEST(ClockWindowTest, MoveOnTheMenuIsLeftToTheIconWindow) {
    shell::ClockState state;
    testsupport::SteppableClock clock;
    shell::ClockWindow window(state, clock);
    platform::IconWindow& icon = window.Icon();
    const QPoint start(200, 150);
    icon.move(start);
    icon.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&icon));
    QAction* move = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            for (QAction* action : menu->actions()) {
                if (action->text() == "&Move") {
                    move = action;
                }
            }
        }
    }
    ASSERT_NE(move, nullptr);
    const QPoint middle = icon.PictureRect().center();
    // The offscreen cursor reports its move as a queued event; let it pass before the move starts.
    QCursor::setPos(icon.mapToGlobal(middle));
    QCoreApplication::processEvents();

    move->trigger();
    QTest::mouseMove(icon.windowHandle(), middle + QPoint(30, 20));
    EXPECT_EQ(icon.pos(), start + QPoint(30, 20));
}

}  // namespace
