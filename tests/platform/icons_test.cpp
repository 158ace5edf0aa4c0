#include <gtest/gtest.h>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "resources/icons.h"
#include "resources/svg_rendering.h"

namespace {

using resources::NoticeIconKind;

::testing::AssertionResult ColourNear(const QImage& image, QPoint unit, int side, QColor expected) {
    // A point on the 32 x 32 grid, taken in the middle of its cell at the rendered size.
    const int scale = side / resources::kIconUnits;
    const QPoint at = unit * scale + QPoint(scale / 2, scale / 2);
    const QColor got = image.pixelColor(at);
    const int tolerance = 10;
    if (std::abs(got.red() - expected.red()) <= tolerance &&
        std::abs(got.green() - expected.green()) <= tolerance &&
        std::abs(got.blue() - expected.blue()) <= tolerance && got.alpha() == 255) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "at (" << at.x() << ", " << at.y() << ") of a " << side
           << "-pixel image: " << got.name().toStdString() << " alpha " << got.alpha()
           << ", expected " << expected.name().toStdString();
}

bool HueNear(const QImage& image, QPoint at, int hue) {
    const QColor colour = image.pixelColor(at);
    const int distance = std::abs(colour.hsvHue() - hue);
    return colour.hsvSaturation() > 150 && std::min(distance, 360 - distance) <= 20;
}

const QColor kTileGrey(0xc0, 0xc0, 0xc0);

TEST(NoticeIcons, BellsInTheirStateColoursOnAGreyTileAtEverySize) {
    struct Case {
        const char* name;
        NoticeIconKind kind;
        int bellHue;
        bool zees;
    };
    const Case cases[] = {
        {"acked: yellow", NoticeIconKind::Acked, 55, false},
        {"alarm: red", NoticeIconKind::Alarm, 0, false},
        {"snooze: red with the Zs", NoticeIconKind::Snooze, 0, true},
        {"viewed: blue", NoticeIconKind::Viewed, 225, false},
    };
    const QPoint bellBody(20, 20);
    const QPoint topZ(24, 4);
    for (const Case& c : cases) {
        for (int side : {32, 64, 128}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(side));
            const QImage image = resources::NoticeImage(c.kind, side);
            ASSERT_EQ(image.size(), QSize(side, side));
            const int scale = side / resources::kIconUnits;

            EXPECT_TRUE(ColourNear(image, {28, 28}, side, kTileGrey));
            EXPECT_TRUE(HueNear(image, bellBody * scale + QPoint(scale / 2, scale / 2), c.bellHue))
                << image.pixelColor(bellBody * scale).name().toStdString();
            EXPECT_TRUE(ColourNear(image, topZ, side, c.zees ? QColor(Qt::black) : kTileGrey));
        }
    }
}

TEST(NoticeIcons, TheIconRendersAtTheSizeAsked) {
    const QPixmap pixmap = resources::NoticeIcon(NoticeIconKind::Viewed).pixmap(QSize(64, 64));
    ASSERT_EQ(pixmap.size(), QSize(64, 64));
    EXPECT_TRUE(HueNear(pixmap.toImage(), QPoint(41, 41), 225));
}

TEST(ClockAppIcon, TheFaceOfTheClock) {
    struct Pixel {
        const char* name;
        QPoint unit;
        QColor colour;
    };
    const Pixel pixels[] = {
        {"frame", {0, 0}, QColor(0xa0, 0xa0, 0xa0)},
        {"raised bevel, light side", {1, 10}, Qt::white},
        {"raised bevel, shadow side", {30, 10}, QColor(0x80, 0x80, 0x80)},
        {"tile", {2, 10}, kTileGrey},
        {"sunken bevel, shadow side", {3, 10}, QColor(0x80, 0x80, 0x80)},
        {"sunken bevel, light side", {28, 10}, Qt::white},
        {"tile outside the dial", {5, 5}, kTileGrey},
        {"dial", {21, 21}, Qt::white},
    };
    for (int side : {32, 128}) {
        const QImage image = resources::ClockAppImage(side);
        for (const Pixel& pixel : pixels) {
            SCOPED_TRACE(std::string(pixel.name) + " at " + std::to_string(side));
            EXPECT_TRUE(ColourNear(image, pixel.unit, side, pixel.colour));
        }
    }
    const QImage large = resources::ClockAppImage(128);
    EXPECT_TRUE(HueNear(large, QPoint(50, 88), 0)) << "the red second hand";
    EXPECT_EQ(resources::ClockAppIcon().pixmap(QSize(48, 48)).size(), QSize(48, 48));
}

// The window icon is given to the window manager at the sizes Qt asks a scalable icon for; those
// are rendered when the program is built and must be what the picture renders now, pixel for
// pixel. Any other size is rendered from the picture, as sharp as before.
TEST(ClockAppIcon, EverySizeIsWhatThePictureRendersThere) {
    const QIcon icon = resources::ClockAppIcon();
    EXPECT_EQ(icon.availableSizes(),
              (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(64, 64), QSize(128, 128)}));
    for (int side : {16, 32, 48, 64, 100, 128, 256}) {
        SCOPED_TRACE(side);
        const QImage shown = icon.pixmap(QSize(side, side))
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(shown, resources::ClockAppImage(side));
    }

    // Painted straight onto a surface, as a label or a menu may do.
    for (int side : {32, 48}) {
        SCOPED_TRACE(side);
        QImage painted(side + 4, side + 4, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        QPainter painter(&painted);
        icon.paint(&painter, QRect(2, 2, side, side));
        painter.end();
        EXPECT_EQ(painted.copy(2, 2, side, side), resources::ClockAppImage(side));
    }

    // Painted on a HiDPI surface: drawn at the device's pixels, not scaled up from the logical
    // size.
    for (int side : {24, 32}) {
        SCOPED_TRACE(side);
        QImage painted(2 * side, 2 * side, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        painted.setDevicePixelRatio(2.0);
        QPainter painter(&painted);
        icon.paint(&painter, QRect(0, 0, side, side));
        painter.end();
        painted.setDevicePixelRatio(1.0);
        EXPECT_EQ(painted, resources::ClockAppImage(2 * side));
    }
}

// A picture that cannot be drawn comes back clear at the size asked, and the program goes on.
TEST(RenderSvg, APictureThatCannotBeDrawnComesBackClear) {
    const QString missing = QStringLiteral(":/tockwise/no-such-picture.svg");
    const QImage image = resources::RenderSvg(missing, QSize(20, 30));
    ASSERT_EQ(image.size(), QSize(20, 30));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
        }
    }
}

TEST(DragCursor, AFramedClockFaceInBlackAndWhiteHeldByItsMiddle) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const int side = resources::kIconUnits * scale;
        const QImage image = resources::DragCursorImage(scale);
        ASSERT_EQ(image.size(), QSize(side, side));

        int black = 0;
        int white = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) == 0) {
                    continue;
                }
                ASSERT_EQ(qAlpha(pixel), 255) << x << ", " << y;
                const QRgb colour = pixel & RGB_MASK;
                ASSERT_TRUE(colour == 0 || colour == 0xFFFFFF) << x << ", " << y;
                (colour == 0 ? black : white) += 1;
            }
        }
        EXPECT_GT(black, 0);
        EXPECT_GT(white, 0);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the corner is clear";
        EXPECT_TRUE(ColourNear(image, {4, 16}, side, Qt::black)) << "frame";
        EXPECT_TRUE(ColourNear(image, {3, 16}, side, Qt::white)) << "white rim around the frame";
        EXPECT_TRUE(ColourNear(image, {16, 11}, side, Qt::white)) << "dial";
        EXPECT_TRUE(ColourNear(image, {16, 16}, side, Qt::black)) << "hub of the hands";

        const QCursor cursor = resources::DragCursor(scale);
        EXPECT_EQ(cursor.pixmap().size(), QSize(side, side));
        EXPECT_EQ(cursor.hotSpot(), QPoint(side / 2, side / 2));
    }
}

}  // namespace
