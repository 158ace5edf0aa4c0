/*
 * Draws a text into one transparent image from prerendered glyph coverage. LayOutGlyphLine places
 * the glyphs; a first pass finds how far their ink reaches, to size the image, and a second lays
 * each glyph's coverage bytes in as the alpha of a single colour.
 */
#include "platform/prerendered_text.h"

#include <algorithm>

#include "platform/glyph_layout.h"

namespace platform {

std::optional<PrerenderedLine> PrerenderedText(const resources::PrerenderedGlyphs& font,
                                               std::string_view text, const QColor& colour,
                                               std::int32_t penFraction) {
    const std::optional<GlyphLine> line = LayOutGlyphLine(font, text, penFraction);
    if (!line) {
        return std::nullopt;
    }
    // The bounds start from the pen start and one past the whole advance, so the image always
    // holds the advance; a glyph with left -2 at penX 0 moves inkLeft to -2.
    int inkLeft = 0;
    int inkRight = WholeWidth(line->advance) + 1;
    for (const PlacedGlyph& placed : line->glyphs) {
        inkLeft = std::min(inkLeft, placed.penX + placed.coverage->left);
        inkRight = std::max(inkRight, placed.penX + placed.coverage->left + placed.coverage->width);
    }
    PrerenderedLine drawn;
    // In that example the pen starts at column 2, putting the leftmost ink at column 0.
    drawn.penStart = -inkLeft;
    drawn.image =
        QImage(std::max(1, inkRight - inkLeft), font.height, QImage::Format_ARGB32_Premultiplied);
    QImage& image = drawn.image;
    image.fill(Qt::transparent);
    const QRgb ink = colour.rgb();
    for (const PlacedGlyph& placed : line->glyphs) {
        const resources::GlyphCoverage& glyph = *placed.coverage;
        const unsigned char* coverage = font.coverage + glyph.offset;
        for (int row = 0; row < glyph.height; ++row) {
            // font.ascent minus glyph.top is the glyph's first row below the top of the line.
            const int y = font.ascent - glyph.top + row;
            for (int column = 0; column < glyph.width; ++column) {
                const int x = drawn.penStart + placed.penX + glyph.left + column;
                const int alpha = coverage[row * glyph.width + column];
                if (alpha == 0 || !image.rect().contains(x, y)) {
                    continue;
                }
                // Where glyphs overlap, the later one is laid over the earlier, as the painter
                // would draw it; both are in the one colour.
                const int under = qAlpha(image.pixel(x, y));
                // Source-over for alpha: 128 laid over 128 gives 128 + 128 * 127 / 255 = 191.
                const int total = alpha + under * (255 - alpha) / 255;
                image.setPixel(x, y,
                               qPremultiply(qRgba(qRed(ink), qGreen(ink), qBlue(ink), total)));
            }
        }
    }
    return drawn;
}

}  // namespace platform
