/*
 * Drives the alarm notice through its life on the offscreen display. Each test hands an alarm
 * record to a started NoticeWindow through a shared block, as the clock would, then works the icon
 * and the text view with simulated mouse, key and scroll-bar input. Results are read from the
 * NoticeState that the window shares with the test and from pictures grabbed off the widgets.
 * Start must have run and the icon must be exposed before any input is sent, and an alarm is taken
 * before the icon is used. Painting checks count pixels inside areas placed with PlaceHeader,
 * TextLeft and RowTop from the view state.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <cstring>

#include "alarms/alarm_protocol.h"
#include "notice/notice_picture.h"
#include "notice/notice_window.h"
#include "platform/shared_block.h"
#include "tests/notice/notice_fakes.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace notice;

constexpr std::uint32_t kColour = 0x00C08040;  // RGB(0x40, 0x80, 0xC0)

// Builds a message of count lines, each ending in CR LF, so the text always ends with a line
// break; ManyLines(40) is 40 such lines.
std::string ManyLines(int count) {
    std::string message;
    for (int line = 1; line <= count; ++line) {
        message += "Line " + std::to_string(line) + " of the message\r\n";
    }
    return message;
}

// Offers the alarm to the notice as the clock does, through a real shared block.
void TakeThroughABlock(NoticeWindow& notice, const NoticeState& state,
                       const alarms::AlarmRecord& alarm) {
    // The block exists only until this helper returns, so the notice must copy the record while
    // Send is handling the offer.
    alarms::AlarmBlockBytes bytes = alarms::FillAlarmBlock(alarm);
    platform::SharedBlock block;
    ASSERT_TRUE(block.Create(bytes.data(), bytes.size()));
    NoticeMessage offer;
    offer.kind = NoticeMessageKind::AlarmMsg;
    offer.code = alarms::AM_NEW_ALARM;
    // The block's handle travels in lParam, the way the clock hands a new alarm to the notice.
    offer.lParam = block.Handle();
    notice.Send(offer);
    // Checking HasAlarm straight after Send relies on the offer being handled before Send returns.
    ASSERT_TRUE(state.HasAlarm);
}

// The notice as the program runs it, on the offscreen screen, handed its alarm through a real
// shared block.
class NoticeWindowTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so folder already exists when its path is taken
    // here.
    NoticeWindowTest() { state.IniPath = folder / "tockwise.ini"; }

    void SetUp() override {
        window.Start();
        // Input is sent only after the icon is exposed; until then its window handle has nothing
        // on screen to receive events.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.Icon()));
    }

    void Take(const alarms::AlarmRecord& alarm) { TakeThroughABlock(window, state, alarm); }

    QWindow* IconHandle() { return window.Icon().windowHandle(); }
    // Clicks land in the middle of the drawn picture, not the middle of the whole window.
    QPoint IconMiddle() { return window.Icon().PictureRect().center(); }

    void OpenByDoubleClick() {
        QTest::mouseDClick(IconHandle(), Qt::LeftButton, {}, IconMiddle());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.TextWidget()));
        // Lets the events queued by opening the view be handled before a test reads the view state
        // or the scroll bars.
        QApplication::processEvents();
    }

    QImage Viewport() { return window.TextWidget().viewport()->grab().toImage(); }

    testsupport::TempFolder folder;
    NoticeState state;
    platform::AlarmBus bus;
    // The window holds state and bus, so it has to be declared after them; declaring it earlier
    // would hand it members that are not yet built.
    NoticeWindow window{state, bus};
};

TEST_F(NoticeWindowTest, OnlyAWellFormedBlockThatExistsIsCopied) {
    alarms::AlarmRecord alarm = testsupport::MakeAlarm(7, 5, "Call home", kColour);
    alarms::AlarmBlockBytes good = alarms::FillAlarmBlock(alarm);

    alarms::AlarmBlockBytes tooLong = good;
    // The first two bytes of the block hold the text length, low byte first; this writes 1200
    // there, and the block is rejected.
    tooLong[0] = 1200 & 0xFF;
    tooLong[1] = 1200 >> 8;
    alarms::AlarmBlockBytes noNul = good;
    // Every byte of the text area after the fixed part becomes 'x', so the text has no terminating
    // NUL.
    std::memset(noNul.data() + alarms::kRecordFixedSize, 'x', alarms::kTextAreaSize);

    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        bool copied;
    };
    const Case cases[] = {
        {"a block as the clock makes it", {good.begin(), good.end()}, true},
        {"a text length of 1200", {tooLong.begin(), tooLong.end()}, false},
        {"no NUL in the text area", {noNul.begin(), noNul.end()}, false},
        {"too short", {good.begin(), good.begin() + 100}, false},
        {"too long", std::vector<unsigned char>(alarms::kAlarmBlockSize + 1, 0), false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        platform::SharedBlock block;
        ASSERT_TRUE(block.Create(row.bytes.data(), row.bytes.size()));
        // CopyBlock is given only the handle, as the notice receives it in lParam, and it returns
        // nothing when it refuses the block.
        std::optional<alarms::AlarmRecord> copy = window.CopyBlock(block.Handle());
        ASSERT_EQ(copy.has_value(), row.copied);
        if (copy) {
            EXPECT_EQ(alarms::MessageBytes(*copy), "Call home");
            EXPECT_EQ(copy->hour, 7);
            EXPECT_EQ(copy->colour, kColour);
        }
    }

    // Freeing the block leaves a handle that no longer names anything, and CopyBlock must refuse
    // it just as it refuses 0.
    platform::SharedBlock freed;
    ASSERT_TRUE(freed.Create(good.data(), good.size()));
    std::uint16_t handle = freed.Handle();
    freed.Free();
    EXPECT_FALSE(window.CopyBlock(handle)) << "a freed block";
    EXPECT_FALSE(window.CopyBlock(0)) << "handle 0";
}

TEST_F(NoticeWindowTest, StartsAsATopMostIconTitledWithTheTimeText) {
    EXPECT_TRUE(window.Icon().isVisible());
    EXPECT_FALSE(window.TextWidget().isVisible());
    EXPECT_TRUE(window.Icon().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The title is the alarm time with a space on each side; before any alarm it reads 12:00 am.
    EXPECT_EQ(window.Icon().windowTitle(), QStringLiteral(" 12:00 am "));

    Take(testsupport::MakeAlarm(19, 45, "Supper"));
    // The time is shown on a 12-hour clock with zero padding, so 19:45 becomes " 07:45 pm ".
    EXPECT_EQ(window.Icon().windowTitle(), QStringLiteral(" 07:45 pm "));
}

TEST_F(NoticeWindowTest, RightButtonOnTheIconSnoozesAndLeavesTheTop) {
    Take(testsupport::MakeAlarm(7, 5, "wake"));
    // The ringing picture is kept so it can be compared with the picture drawn after the snooze.
    QImage ringing = window.Icon().grab().toImage();

    // The snooze needs both the press and the release of the right button.
    QTest::mousePress(IconHandle(), Qt::RightButton, {}, IconMiddle());
    QTest::mouseRelease(IconHandle(), Qt::RightButton, {}, IconMiddle());

    EXPECT_EQ(state.CurrentIcon, NoticeIcon::Snooze);
    EXPECT_EQ(state.SnoozeLeft, 15);
    EXPECT_FALSE(window.Icon().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_NE(window.Icon().grab().toImage(), ringing) << "the picture changed";
}

TEST_F(NoticeWindowTest, AClickOpensTheMenuWhichAcknowledgesAndOffersOpenMoveClose) {
    Take(testsupport::MakeAlarm(7, 5, "wake"));

    QTest::mouseClick(IconHandle(), Qt::LeftButton, {}, IconMiddle());
    // The menu shows up as the active popup, which may happen only after a later turn of the event
    // loop, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));

    EXPECT_TRUE(state.Acked);
    EXPECT_EQ(state.CurrentIcon, NoticeIcon::Acked);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    // Separators are skipped, so the list holds just the three commands, in menu order.
    EXPECT_EQ(texts, (QStringList{"&Open", "&Move", "&Close\tAlt+F4"}));

    // The first command is Open; triggering it shows the text view and sets Opened.
    menu->actions().front()->trigger();
    menu->close();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.TextWidget()));
    EXPECT_TRUE(state.Opened);
}

// Without a mouse: each menu key of the focused notice opens the menu, which acknowledges it.
TEST_F(NoticeWindowTest, AMenuKeyOnTheFocusedNoticeOpensTheMenuAndAcknowledges) {
    // Each entry pairs a trace name with the key combination that is pressed.
    const std::pair<const char*, QKeyCombination> keys[] = {
        {"Alt+Space", Qt::ALT | Qt::Key_Space},
        {"the Menu key", QKeyCombination(Qt::Key_Menu)},
        {"Shift+F10", Qt::SHIFT | Qt::Key_F10},
    };
    for (const auto& [name, key] : keys) {
        SCOPED_TRACE(name);
        // Each key gets its own state, bus and window, so every notice starts unacknowledged and
        // an earlier key cannot account for the result.
        NoticeState fresh;
        fresh.IniPath = folder / "tockwise.ini";
        platform::AlarmBus ownBus;
        NoticeWindow notice{fresh, ownBus};
        notice.Start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&notice.Icon()));
        TakeThroughABlock(notice, fresh, testsupport::MakeAlarm(7, 5, "wake"));
        // Key clicks reach the notice only once its window is the active one.
        notice.Icon().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&notice.Icon()));

        QTest::keyClick(&notice.Icon(), key.key(), key.keyboardModifiers());
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        EXPECT_TRUE(fresh.Acked);
        EXPECT_EQ(fresh.CurrentIcon, NoticeIcon::Acked);
        // Closing the popup keeps the next round's wait from being met by a menu left open from
        // this one.
        QApplication::activePopupWidget()->close();
    }
}

TEST_F(NoticeWindowTest, ADoubleClickOpensTheNoticeAThirdOfTheScreenEachWay) {
    Take(testsupport::MakeAlarm(7, 5, ManyLines(40), kColour));

    OpenByDoubleClick();

    NoticeTextWidget& view = window.TextWidget();
    QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // The view is a third of the screen each way, using integer division; on a 1920×1080 screen
    // that is 640×360.
    EXPECT_EQ(view.size(), QSize(screen.width() / 3, screen.height() / 3));
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Tockwise Alarm"));
    EXPECT_FALSE(window.Icon().isVisible());
    EXPECT_TRUE(state.Opened);
    EXPECT_EQ(state.CurrentIcon, NoticeIcon::Viewed);
    EXPECT_GT(state.View.cyChar, 0);
    EXPECT_EQ(state.View.cxClient, view.viewport()->width());
    EXPECT_EQ(state.View.cyClient, view.viewport()->height());
    // The message is 40 lines, and its final CR LF adds one empty line; two header rows come
    // before the message, so 40 + 1 + 2 = 43.
    EXPECT_EQ(state.View.lineCount, 43);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), state.View.vscrollMax);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), state.View.hscrollMax);
    // Forty lines overflow a view a third of the screen high, so a vertical scroll range is
    // needed.
    EXPECT_GT(state.View.vscrollMax, 0);
}

TEST_F(NoticeWindowTest, TheOpenNoticeIsPaintedOnTheAlarmsColourWithBlueLabels) {
    // A row of W's gives wide dark glyphs that are easy to find in a box 8 capitals wide.
    Take(testsupport::MakeAlarm(7, 5, "WWWWWWWW", kColour));
    OpenByDoubleClick();

    QImage image = Viewport();
    const NoticeViewState& view = state.View;
    HeaderPlacement header = PlaceHeader(view);
    // The area is clipped to the image first, so pixelColor is never asked for a point outside it.
    auto count = [&image](QRect area, auto matches) {
        int found = 0;
        area &= image.rect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                found += matches(image.pixelColor(x, y)) ? 1 : 0;
            }
        }
        return found;
    };
    auto isBlue = [](QColor c) { return c.red() < 40 && c.green() < 40 && c.blue() > 200; };
    auto isDark = [](QColor c) { return c.red() < 40 && c.green() < 40 && c.blue() < 40; };
    // This is kColour split into its channels, so only the exact alarm colour counts as
    // background.
    auto isBackground = [](QColor c) { return c == QColor(0x40, 0x80, 0xC0); };

    // The pixel just inside the bottom-right corner lies past every row of text, so it must show
    // the plain alarm colour.
    EXPECT_TRUE(isBackground(image.pixelColor(image.width() - 2, image.height() - 2)));
    // The label column runs from labelX to timeX and covers the two header rows that begin at y0.
    QRect labels(header.labelX, header.y0, header.timeX - header.labelX, 2 * view.cyChar);
    EXPECT_GT(count(labels, isBlue), 0) << "Date: and Time: in blue";
    EXPECT_EQ(count(labels, isDark), 0);
    // The time sits on the second header row, at y1, starting one character past timeX.
    QRect time(header.timeX + view.cxChar, header.y1, 8 * view.cxChar, view.cyChar);
    EXPECT_GT(count(time, isDark), 0) << "the time in black";
    EXPECT_EQ(count(time, isBlue), 0);
    QRect message(TextLeft(view), RowTop(view, 2), 8 * view.cxCaps, view.cyChar);
    EXPECT_GT(count(message, isDark), 0) << "the message on row 2";
    QRect belowMessage(0, RowTop(view, 3), image.width(), image.height() - RowTop(view, 3));
    // Everything below the last message row must be background, so the count of background pixels
    // equals the area of the clipped rectangle.
    EXPECT_EQ(count(belowMessage, isBackground),
              belowMessage.intersected(image.rect()).width() *
                  belowMessage.intersected(image.rect()).height());
}

// A message whose lines end in lone CRs shows every line, each on its own row.
TEST_F(NoticeWindowTest, EveryLineOfAMessageWithCrBreaksIsPainted) {
    // Lone CRs split the message into three lines, which with the two header rows gives 5.
    Take(testsupport::MakeAlarm(7, 5, "WWWWWWWW\rWWWWWWWW\rWWWWWWWW", kColour));
    OpenByDoubleClick();
    EXPECT_EQ(state.View.lineCount, 5);

    QImage image = Viewport();
    const NoticeViewState& view = state.View;
    auto isDark = [](QColor c) { return c.red() < 40 && c.green() < 40 && c.blue() < 40; };
    auto darkIn = [&](QRect area) {
        int found = 0;
        area &= image.rect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                found += isDark(image.pixelColor(x, y)) ? 1 : 0;
            }
        }
        return found;
    };
    // Rows 2 to 4 each hold one of the three W lines.
    for (int row = 2; row <= 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_GT(darkIn(QRect(TextLeft(view), RowTop(view, row), 8 * view.cxCaps, view.cyChar)),
                  0);
    }
    // Row 5 comes after the last line, so no dark pixel may show there.
    EXPECT_EQ(darkIn(QRect(0, RowTop(view, 5), image.width(), view.cyChar)), 0);
}

TEST_F(NoticeWindowTest, KeysAndScrollBarsScrollTheOpenNotice) {
    Take(testsupport::MakeAlarm(7, 5, ManyLines(60)));
    OpenByDoubleClick();
    NoticeTextWidget& view = window.TextWidget();
    QScrollBar* vertical = view.verticalScrollBar();
    QScrollBar* horizontal = view.horizontalScrollBar();
    // A page is the number of whole rows that fit in the client area, and never less than 1; for
    // example cyClient 300 and cyChar 15 give 20.
    int page = std::max(1, state.View.cyClient / state.View.cyChar);

    QTest::keyClick(&view, Qt::Key_PageDown);
    EXPECT_EQ(state.View.vscrollPos, page);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(state.View.vscrollPos, page + 1);
    QTest::keyClick(&view, Qt::Key_End);
    // End goes to vscrollMax, and the scroll bar is moved along with the view.
    EXPECT_EQ(state.View.vscrollPos, state.View.vscrollMax);
    EXPECT_EQ(vertical->value(), state.View.vscrollMax);
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(state.View.vscrollPos, 0);
    QTest::keyClick(&view, Qt::Key_Right);
    // Right moves 8 columns, but never past hscrollMax.
    EXPECT_EQ(state.View.hscrollPos, std::min(8, state.View.hscrollMax));
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_EQ(state.View.hscrollPos, 0);

    // Actions on the scroll bar reach the view state just as key presses do, and the bar's value
    // keeps step with it.
    vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(state.View.vscrollPos, 1);
    EXPECT_EQ(vertical->value(), 1);
    vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(state.View.vscrollPos, 1 + page);
    EXPECT_EQ(vertical->value(), 1 + page);
    vertical->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(vertical->value(), 0);

    // The view follows a dragged vertical thumb, and a horizontal one only when it is let go.
    vertical->setSliderDown(true);
    // While the vertical thumb is held, each new slider position scrolls the view at once.
    vertical->setSliderPosition(5);
    EXPECT_EQ(state.View.vscrollPos, 5);
    vertical->setSliderDown(false);
    EXPECT_EQ(vertical->value(), 5);

    // At least three columns of horizontal range are needed for the drag below to mean anything.
    ASSERT_GE(state.View.hscrollMax, 3);
    horizontal->setSliderDown(true);
    horizontal->setSliderPosition(3);
    // While the horizontal thumb is held, the thumb moves but the view stays put.
    EXPECT_EQ(state.View.hscrollPos, 0);
    EXPECT_EQ(horizontal->sliderPosition(), 3);
    horizontal->setSliderDown(false);
    EXPECT_EQ(state.View.hscrollPos, 3);
    EXPECT_EQ(horizontal->value(), 3);
}

TEST_F(NoticeWindowTest, AScrolledNoticeLooksTheSameAsOneDrawnWhole) {
    Take(testsupport::MakeAlarm(7, 5, ManyLines(60)));
    OpenByDoubleClick();
    NoticeTextWidget& view = window.TextWidget();
    QScreen* screen = QGuiApplication::primaryScreen();
    // Grabs what is actually on the screen after pending events are handled, so the scrolled
    // picture is judged as the user would see it.
    auto onScreen = [&] {
        QApplication::processEvents();
        return screen->grabWindow(view.winId()).toImage();
    };
    QImage atTop = onScreen();

    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Up, Qt::Key_Right}) {
        SCOPED_TRACE(key);
        QTest::keyClick(&view, key);
        QImage scrolled = onScreen();
        // Forcing a full repaint yields the picture drawn whole; it must match the picture left
        // behind by scrolling alone.
        view.viewport()->update();
        QImage whole = onScreen();
        EXPECT_EQ(scrolled, whole);
        // Each key in the list must actually move the view away from the top.
        EXPECT_NE(scrolled, atTop);
    }
}

TEST_F(NoticeWindowTest, EscapeMinimizesToTheIconAndReopeningKeepsThePosition) {
    Take(testsupport::MakeAlarm(12, 30, ManyLines(60)));
    OpenByDoubleClick();
    QTest::keyClick(&window.TextWidget(), Qt::Key_PageDown);
    // The position after PageDown is kept so the view can be checked again after it is reopened.
    int position = state.View.vscrollPos;

    QTest::keyClick(&window.TextWidget(), Qt::Key_Escape);
    // Escape hides the view and shows the icon again; the icon may become visible only on a later
    // turn of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.Icon().isVisible(); }));

    EXPECT_FALSE(window.TextWidget().isVisible());
    EXPECT_FALSE(state.Opened);
    EXPECT_EQ(window.Icon().windowTitle(), QStringLiteral(" 12:30 pm "));
    // Minimizing leaves the icon in its Viewed state and does not put it back to ringing.
    EXPECT_EQ(state.CurrentIcon, NoticeIcon::Viewed);

    OpenByDoubleClick();
    EXPECT_TRUE(state.Opened);
    // Reopening restores both the stored scroll position and the scroll bar's value.
    EXPECT_EQ(state.View.vscrollPos, position);
    EXPECT_EQ(window.TextWidget().verticalScrollBar()->value(), position);
}

TEST_F(NoticeWindowTest, MinimizingTheWindowPutsTheIconBackAndOpeningShowsItNormal) {
    Take(testsupport::MakeAlarm(7, 5, "wake"));
    OpenByDoubleClick();

    // Minimizing through the window system has the same effect as Escape.
    window.TextWidget().setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.Icon().isVisible(); }));
    EXPECT_FALSE(window.TextWidget().isVisible());
    EXPECT_FALSE(state.Opened);
    EXPECT_EQ(window.Icon().windowTitle(), QStringLiteral(" 07:05 am "));

    OpenByDoubleClick();
    EXPECT_TRUE(window.TextWidget().isVisible());
    // The view comes back in its normal state, not minimized.
    EXPECT_FALSE(window.TextWidget().isMinimized());
    EXPECT_TRUE(state.Opened);
}

TEST_F(NoticeWindowTest, ClosingTheOpenNoticeEndsTheNotice) {
    Take(testsupport::MakeAlarm(7, 5, "wake"));
    OpenByDoubleClick();

    // Closing the view, not just hiding it, ends the notice and reports it done.
    window.TextWidget().close();

    EXPECT_TRUE(state.DoneReported);
}

TEST_F(NoticeWindowTest, ClosingTheIconEndsTheNotice) {
    Take(testsupport::MakeAlarm(7, 5, "wake"));

    // Closing the icon ends the notice even if the view was never opened.
    window.Icon().close();

    EXPECT_TRUE(state.DoneReported);
}

}  // namespace
