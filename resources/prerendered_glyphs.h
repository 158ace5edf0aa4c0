#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The printable ASCII characters of one font, rendered when the program was built (by
// render_glyphs), so that a short text in that font is drawn by copying pixels: no font
// engine, text shaper or font file is loaded for it. Lengths are in 1/64 pixel.
namespace resources {

// The font engine places glyphs by quarter pixels: a glyph is rendered at each quarter.
inline constexpr int kGlyphPositions = 4;

// A glyph's coverage with its pen at a whole pixel on the baseline and a fraction to the right.
struct GlyphCoverage {
    std::int16_t left;  // from the pen's whole pixel
    std::int16_t top;   // from the baseline up
    std::int16_t width;
    std::int16_t height;
    std::uint32_t offset;  // into PrerenderedGlyphs::coverage, width * height bytes
};

struct PrerenderedGlyph {
    std::int32_t advance;
    GlyphCoverage at[kGlyphPositions];  // the pen 0, 1/4, 2/4 and 3/4 pixel on
};

// The font's change to the distance between two characters, as its shaper makes it.
struct GlyphPairKerning {
    char first;
    char second;
    std::int16_t adjustment;
};

struct PrerenderedGlyphs {
    // What the font was: QFont::key() and the logical dots per inch it was rendered at.
    std::string_view fontKey;
    int dotsPerInch;
    int ascent;  // whole pixels
    int height;  // whole pixels, the line's height as the font's metrics give it
    char firstCharacter;
    std::span<const PrerenderedGlyph> glyphs;   // from firstCharacter on
    std::span<const GlyphPairKerning> kerning;  // by first, then second character
    const unsigned char* coverage;              // 0 (none) to 255 (full), row by row
};

// The toolkit's default font, in which the icons show their titles.
const PrerenderedGlyphs& PrerenderedTitleGlyphs();

}  // namespace resources
