#pragma once

#include <QColor>
#include <QImage>
#include <cstdint>
#include <optional>
#include <string_view>

#include "resources/prerendered_glyphs.h"

namespace platform {

// A line of text drawn from prerendered glyphs: what the painter would draw, without a font
// engine.
struct PrerenderedLine {
    QImage image;      // clear where there is no ink, as high as the font's line
    int penStart = 0;  // the whole pixel in the image where the pen starts
};

// The text in the prerendered font and the colour, its pen starting penFraction (in 1/64 pixel,
// below 64) on from a whole pixel; nothing when a character is not prerendered.
std::optional<PrerenderedLine> PrerenderedText(const resources::PrerenderedGlyphs& font,
                                               std::string_view text, const QColor& colour,
                                               std::int32_t penFraction = 0);

}  // namespace platform
