#include <gtest/gtest.h>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "platform/icon_window.h"
#include "resources/icons.h"

namespace {

using platform::IconWindow;

// The icon window shown on the offscreen screen at a known place. Mouse input goes through the
// window system interface, as the desktop delivers it, so that Qt itself turns two quick clicks
// into a double click.
class IconWindowTest : public ::testing::Test {
protected:
    static constexpr QPoint kStart{200, 150};

    void SetUp() override {
        window.SetDragCursor([] { return resources::DragCursor(); });
        window.move(kStart);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWindow* Handle() { return window.windowHandle(); }
    QPoint Middle() const { return window.PictureRect().center(); }

    void ClearSpies() {
        clicked.clear();
        moved.clear();
        rightPressed.clear();
        rightDoubleClicked.clear();
        doubleClicked.clear();
    }

    IconWindow window;
    QSignalSpy clicked{&window, &IconWindow::Clicked};
    QSignalSpy moved{&window, &IconWindow::MovedTo};
    QSignalSpy rightPressed{&window, &IconWindow::RightPressed};
    QSignalSpy rightDoubleClicked{&window, &IconWindow::RightDoubleClicked};
    QSignalSpy doubleClicked{&window, &IconWindow::DoubleClicked};
};

TEST_F(IconWindowTest, ClickWithoutMovingAsksForTheMenuWhereItHappened) {
    QTest::mouseClick(Handle(), Qt::LeftButton, {}, Middle());

    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toPoint(), window.mapToGlobal(Middle()));
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(window.pos(), kStart);
}

TEST_F(IconWindowTest, DragBeyondTheStartDistanceMovesTheWindowInsteadOfClicking) {
    const int start = QApplication::startDragDistance();
    struct Case {
        const char* name;
        QPoint travel;
        bool drags;
    };
    const Case cases[] = {
        {"a wobble under the start distance is still a click", QPoint(start - 1, 0), false},
        {"right and down", QPoint(40, 25), true},
        {"left and up", QPoint(-30, -20), true},
        {"exactly the start distance", QPoint(0, start), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.move(kStart);
        QCoreApplication::processEvents();
        ClearSpies();

        QTest::mousePress(Handle(), Qt::LeftButton, {}, Middle());
        QTest::mouseMove(Handle(), Middle() + c.travel);
        if (c.drags) {
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BitmapCursor);
        }
        // A drag has carried the window along under the mouse.
        QTest::mouseRelease(Handle(), Qt::LeftButton, {}, c.drags ? Middle() : Middle() + c.travel);

        if (c.drags) {
            EXPECT_EQ(window.pos(), kStart + c.travel);
            ASSERT_EQ(moved.count(), 1);
            EXPECT_EQ(moved.at(0).at(0).toPoint(), kStart + c.travel);
            EXPECT_EQ(clicked.count(), 0);
        } else {
            EXPECT_EQ(window.pos(), kStart);
            EXPECT_EQ(moved.count(), 0);
            EXPECT_EQ(clicked.count(), 1);
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the drag cursor stays after release";
    }
}

TEST_F(IconWindowTest, MoveFromTheMenuFollowsTheMouseUntilTheNextClick) {
    // The offscreen cursor reports its move as a queued event; let it pass before the move starts.
    QCursor::setPos(window.mapToGlobal(Middle()));
    QCoreApplication::processEvents();
    window.BeginMove();

    // The mouse travels with no button held; the icon keeps under it.
    QTest::mouseMove(Handle(), Middle() + QPoint(70, 45));
    EXPECT_EQ(window.pos(), kStart + QPoint(70, 45));
    EXPECT_EQ(moved.count(), 0);

    QTest::mouseClick(Handle(), Qt::LeftButton, {}, Middle());
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toPoint(), kStart + QPoint(70, 45));
    EXPECT_EQ(clicked.count(), 0) << "the click that puts the icon down is not a menu click";

    QTest::mouseMove(Handle(), Middle() + QPoint(-10, 10));
    EXPECT_EQ(window.pos(), kStart + QPoint(70, 45)) << "the icon still follows after the click";
}

// The clock switches its title on a right press and again on a right double click, so a double
// click must arrive as one press and one double click, as on the desktop it was designed for.
TEST_F(IconWindowTest, RightButtonPressAndDoubleClick) {
    QTest::mousePress(Handle(), Qt::RightButton, {}, Middle());
    QTest::mouseRelease(Handle(), Qt::RightButton, {}, Middle());
    EXPECT_EQ(rightPressed.count(), 1);
    EXPECT_EQ(rightDoubleClicked.count(), 0);

    ClearSpies();
    QTest::mouseDClick(Handle(), Qt::RightButton, {}, Middle());
    EXPECT_EQ(rightPressed.count(), 1);
    EXPECT_EQ(rightDoubleClicked.count(), 1);
    EXPECT_EQ(clicked.count() + doubleClicked.count(), 0);
}

TEST_F(IconWindowTest, LeftDoubleClickWithoutWaitingIsAlsoAClick) {
    QTest::mouseDClick(Handle(), Qt::LeftButton, {}, Middle());

    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(doubleClicked.count(), 1);
}

TEST_F(IconWindowTest, WaitingForADoubleClickKeepsItFromBeingAClick) {
    window.SetClickWaitsForDoubleClick(true);

    QTest::mouseDClick(Handle(), Qt::LeftButton, {}, Middle());
    EXPECT_EQ(doubleClicked.count(), 1);

    // A later single click still asks for the menu once its wait is over; had the double click
    // left a click pending, it would have arrived first.
    const QPoint later = Middle() + QPoint(5, 3);
    QTest::mouseClick(Handle(), Qt::LeftButton, {}, later);
    ASSERT_TRUE(clicked.count() > 0 || clicked.wait(10000));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toPoint(), window.mapToGlobal(later));
    EXPECT_EQ(doubleClicked.count(), 1);
}

TEST_F(IconWindowTest, TitleWidensTheWindowAroundItsCentre) {
    const int pictureWidth = window.PictureRect().width();
    const QRect before = window.geometry();
    ASSERT_EQ(before.width(), pictureWidth);

    const QString longTitle = QStringLiteral("Tockwise Alarm for a very long afternoon");
    window.SetTitle(longTitle);
    QCoreApplication::processEvents();

    EXPECT_EQ(window.windowTitle(), longTitle);
    EXPECT_GT(window.width(), pictureWidth);
    EXPECT_GE(window.width(), QFontMetrics(window.font()).horizontalAdvance(longTitle));
    EXPECT_NEAR(window.geometry().center().x(), before.center().x(), 1);
    EXPECT_EQ(window.y(), before.y());
    EXPECT_NEAR(window.PictureRect().center().x(), window.rect().center().x(), 1)
        << "the picture stays in the middle of the wider window";

    window.SetTitle(QStringLiteral("Sat"));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Sat"));
    EXPECT_EQ(window.width(), pictureWidth) << "a short title leaves the picture's width";
    EXPECT_NEAR(window.geometry().center().x(), before.center().x(), 1);
}

// The title is drawn by the font engine in the window's font, centred under the picture, for
// titles of odd and even widths.
TEST_F(IconWindowTest, TitleLooksAsTheFontEngineWouldDrawIt) {
    constexpr int kTitleGap = 2;  // between the picture and the title's line
    for (const QString& title : {QStringLiteral("Sat Mar 07"), QStringLiteral("Thu Jun 11"),
                                 QStringLiteral(" 09:05 am "), QStringLiteral("Tockwise")}) {
        SCOPED_TRACE(title.toStdString());
        window.SetTitle(title);
        const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int titleTop = window.PictureRect().bottom() + 1;
        QImage expected = drawn.copy();
        {
            QPainter painter(&expected);
            const QRect below(0, titleTop, expected.width(), expected.height() - titleTop);
            painter.fillRect(below, drawn.pixel(0, drawn.height() - 1));
            painter.setFont(window.font());
            painter.setPen(Qt::white);
            painter.drawText(below.adjusted(0, kTitleGap, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                             title);
        }
        int largest = 0;
        for (int y = titleTop; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                largest = std::max(largest,
                                   std::abs(qRed(drawn.pixel(x, y)) - qRed(expected.pixel(x, y))));
            }
        }
        EXPECT_LE(largest, 2);
    }
}

// A picture of the icon's size is shown with each of its pixels as a block of the window's
// scale; a picture drawn at the window's size is shown as it is.
TEST_F(IconWindowTest, PictureIsShownByWholePixelBlocks) {
    const int scale = window.Scale();
    QImage picture(IconWindow::kPictureUnits, IconWindow::kPictureUnits, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb(x * 8, y * 8, (x + y) % 2 ? 255 : 0));
        }
    }
    const QImage large = picture.scaled(picture.size() * scale);
    for (const QImage& shown : {picture, picture.convertToFormat(QImage::Format_ARGB32), large}) {
        SCOPED_TRACE(shown.width());
        window.SetPicture(shown);
        const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint origin = window.PictureRect().topLeft();
        for (int y = 0; y < window.PictureRect().height(); ++y) {
            for (int x = 0; x < window.PictureRect().width(); ++x) {
                ASSERT_EQ(drawn.pixel(origin + QPoint(x, y)), picture.pixel(x / scale, y / scale))
                    << x << ", " << y;
            }
        }
    }
}

// A tick repaints only the part of the picture that changed, as blocks of the window's scale;
// the rest of the window keeps what it showed.
TEST_F(IconWindowTest, APartOfThePictureRepaintsOnlyThatPart) {
    QImage before(IconWindow::kPictureUnits, IconWindow::kPictureUnits, QImage::Format_RGB32);
    before.fill(Qt::blue);
    window.SetPicture(before);
    const auto shown = [&] {
        return window.screen()
            ->grabWindow(window.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return shown().pixel(window.PictureRect().center()) == QColor(Qt::blue).rgb(); },
        30'000));
    const QImage was = shown();

    QRegion painted;
    struct PaintWatch : QObject {
        QRegion* painted;
        explicit PaintWatch(QRegion* region) : painted(region) {}
        bool eventFilter(QObject* /*watched*/, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                *painted += static_cast<QPaintEvent*>(event)->region();
            }
            return false;
        }
    } watch(&painted);
    window.installEventFilter(&watch);
    QImage partly = before;
    partly.fill(Qt::green);
    const QRect changed(5, 7, 9, 4);
    window.SetPicture(partly, changed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.isEmpty(); }, 30'000));
    window.removeEventFilter(&watch);
    const QRect picture = window.PictureRect();
    const int scale = window.Scale();
    EXPECT_TRUE(picture.contains(painted.boundingRect())) << "only the picture is repainted";
    const QImage now = shown();
    for (int y = 0; y < now.height(); ++y) {
        for (int x = 0; x < now.width(); ++x) {
            const QPoint at(x, y);
            const QPoint unit = at - picture.topLeft();
            const QPoint pixel(unit.x() / scale, unit.y() / scale);
            const QRgb expected = picture.contains(at) && changed.contains(pixel)
                                      ? partly.pixel(pixel)
                                      : was.pixel(at);
            ASSERT_EQ(now.pixel(at), expected) << x << ", " << y;
        }
    }
}

// Counts the times a window was hidden.
class HideCounter : public QObject {
public:
    int hidden = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        hidden += event->type() == QEvent::Hide ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
};

// A click that lands while the icon is taken off the screen and its native window made anew is
// lost, so a shown icon changes its stacking on the window it has, without being hidden.
TEST_F(IconWindowTest, ChangingTheStackingKeepsTheShownWindow) {
    const WId shown = window.winId();
    QWindow* handle = Handle();
    HideCounter counter;
    window.installEventFilter(&counter);
    for (bool topMost : {true, false, true}) {
        SCOPED_TRACE(topMost ? "to the top-most band" : "out of it");
        window.SetTopMost(topMost);
        EXPECT_EQ(counter.hidden, 0);
        EXPECT_EQ(window.winId(), shown);
        EXPECT_EQ(Handle(), handle);
        EXPECT_EQ(Handle()->flags().testFlag(Qt::WindowStaysOnTopHint), topMost);
        EXPECT_TRUE(window.isVisible());
    }
    window.removeEventFilter(&counter);

    window.hide();
    window.SetTopMost(false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(Handle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

}  // namespace
