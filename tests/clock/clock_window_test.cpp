#include <gtest/gtest.h>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <iterator>
#include <vector>

#include "alarms/alarm_firing.h"
#include "clock/clock_face.h"
#include "clock/clock_window.h"
#include "tests/alarms/store_support.h"
#include "tests/clock/clock_fakes.h"
#include "tests/support/temp_folder.h"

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

TEST(ClockWindowTest, AnAlarmNoNoticeTookIsShownInBoxesThatDoNotHoldUpTheClock) {
    clockapp::ClockState state;
    testsupport::SteppableClock clock;
    clockapp::ClockWindow window(state, clock);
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
    clockapp::ClockState state;
    testsupport::SteppableClock clock;
    clockapp::ClockWindow window(state, clock);
    platform::IconWindow& icon = window.Icon();
    const QPoint start(200, 150);
    icon.move(start);
    icon.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&icon));
    const QPoint middle = icon.PictureRect().center();
    // The menu is made at the first click.
    QTest::mouseClick(icon.windowHandle(), Qt::LeftButton, {}, middle);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* move = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == "&Move") {
            move = action;
        }
    }
    ASSERT_NE(move, nullptr);
    menu->close();
    // The offscreen cursor reports its move as a queued event; let it pass before the move starts.
    QCursor::setPos(icon.mapToGlobal(middle));
    QCoreApplication::processEvents();

    move->trigger();
    QTest::mouseMove(icon.windowHandle(), middle + QPoint(30, 20));
    EXPECT_EQ(icon.pos(), start + QPoint(30, 20));
}

// The tick erases the hands and draws them anew, which leaves the erased second hand's white past
// the dial; any paint of the window itself (shown again, uncovered) paints the face whole.
TEST(ClockWindowTest, EveryPaintOfTheWindowPaintsTheFaceWhole) {
    testsupport::TempFolder home;
    clockapp::ClockState state;
    state.Store.Paths = {home / "tockwise.dat", home / "tockwise.old", home / "tockwise.ini"};
    testsupport::SteppableClock clock;
    clock.now = 1772874030;  // 2026-03-07 09:00:30
    clockapp::ClockWindow window(state, clock);
    window.Start();
    platform::IconWindow& icon = window.Icon();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&icon));

    // The second hand moves on from :30, where it stood straight down across (15, 28).
    clock.Advance(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.Sample.second == 31.0f; }, 10000));
    icon.hide();
    icon.show();

    // Shown again, the window is exposed once the desktop has mapped it, and painted after.
    QImage whole(platform::IconWindow::kPictureUnits, platform::IconWindow::kPictureUnits,
                 QImage::Format_RGB32);
    clockapp::DrawClock(whole, state.Sample, clockapp::FaceMode::Full);
    const int scale = icon.Scale();
    const QPoint origin = icon.PictureRect().topLeft();
    const QPoint units[] = {QPoint(15, 28), QPoint(16, 28), QPoint(16, 25)};
    const auto shownWhole = [&] {
        const QImage shown =
            icon.screen()->grabWindow(icon.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        return std::all_of(std::begin(units), std::end(units), [&](QPoint unit) {
            return shown.pixel(origin + unit * scale) == whole.pixel(unit);
        });
    };
    EXPECT_TRUE(QTest::qWaitFor(shownWhole, 30'000))
        << "the tile and dial along the second hand's path are not as a whole paint draws them";
}

}  // namespace
