#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/glyph_layout.h"
#include "platform/prerendered_text.h"
#include "resources/prerendered_glyphs.h"

namespace {

const QColor kBackground(32, 38, 46);
const QColor kInk(Qt::white);
constexpr QPoint kPen(24, 20);

const resources::PrerenderedGlyphs& Glyphs() {
    return resources::PrerenderedTitleGlyphs();
}

// The largest difference in any colour channel between two images of one size.
int LargestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

QImage Backdrop(int width) {
    QImage image(width, 2 * kPen.y(), QImage::Format_RGB32);
    image.fill(kBackground);
    return image;
}

// The glyphs were rendered from the toolkit's default font; were it another here, the titles
// would silently fall back to the font engine and its memory.
TEST(PrerenderedText, GlyphsAreOfTheToolkitsDefaultFont) {
    EXPECT_EQ(QGuiApplication::font().key().toStdString(), Glyphs().fontKey);
    EXPECT_EQ(QFontMetrics(QGuiApplication::font()).height(), Glyphs().height);
    EXPECT_EQ(QFontMetrics(QGuiApplication::font()).ascent(), Glyphs().ascent);
}

// Each text drawn from the glyphs looks as the painter draws it with the font engine, and is
// as wide as the font's metrics measure it.
TEST(PrerenderedText, LooksAndMeasuresAsTheFontEngineDrawsIt) {
    const std::string texts[] = {
        "Tockwise",
        "Sat Mar 07",
        "Wed Sep 30",
        "Thu Jun 11",
        " 09:05 am ",
        " 12:59 pm ",
        "AVAWAYTaTeToLTLVPAFaya",  // pairs that the font kerns
        "fj{}|@#%&*_~`'\"",        // overhangs and the odd characters
        " !$()+,-./;<=>?[\\]^",
    };
    const QFont font = QGuiApplication::font();
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const QString qtext = QString::fromStdString(text);
        const std::optional<platform::GlyphLine> laidOut =
            platform::LayOutGlyphLine(Glyphs(), text);
        ASSERT_TRUE(laidOut.has_value());
        EXPECT_EQ(platform::WholeWidth(laidOut->advance),
                  QFontMetrics(font).horizontalAdvance(qtext));
        const std::optional<platform::PrerenderedLine> line =
            platform::PrerenderedText(Glyphs(), text, kInk);
        ASSERT_TRUE(line.has_value());

        const int width = line->image.width() + 2 * kPen.x();
        QImage engine = Backdrop(width);
        {
            QPainter painter(&engine);
            painter.setFont(font);
            painter.setPen(kInk);
            painter.drawText(kPen, qtext);
        }
        QImage prerendered = Backdrop(width);
        {
            QPainter painter(&prerendered);
            painter.drawImage(kPen.x() - line->penStart, kPen.y() - Glyphs().ascent, line->image);
        }
        // The two blend a glyph's edge onto the background in another order of rounding.
        EXPECT_LE(LargestDifference(engine, prerendered), 2);
    }
}

TEST(PrerenderedText, CharactersBeyondTheGlyphsAreLeftToTheFontEngine) {
    for (const std::string& text :
         {std::string("Caf\xC3\xA9"), std::string("tab\there"), std::string("nul\0", 4)}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(platform::LayOutGlyphLine(Glyphs(), text).has_value());
        EXPECT_FALSE(platform::PrerenderedText(Glyphs(), text, kInk).has_value());
    }
    const std::optional<platform::GlyphLine> empty = platform::LayOutGlyphLine(Glyphs(), "");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(platform::WholeWidth(empty->advance), 0);
}

}  // namespace
