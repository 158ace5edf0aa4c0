#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "resources/prerendered_glyphs.h"

namespace platform {

// Lengths along a line are in 1/64 pixel, as the font engine keeps them.
inline constexpr std::int32_t kSubpixels = 64;

// One glyph of a laid-out line: its coverage for where its pen stands, and the whole pixel
// that the coverage is placed from.
struct PlacedGlyph {
    const resources::GlyphCoverage* coverage;
    int penX;
};

struct GlyphLine {
    std::vector<PlacedGlyph> glyphs;
    std::int32_t advance = 0;  // the line's advance in 1/64 pixel
};

// Places the text's characters one after the other from the pen's start, by their advances and
// the font's pair kerning, as the toolkit's text layout does; nothing when a character is not
// among the glyphs.
std::optional<GlyphLine> LayOutGlyphLine(const resources::PrerenderedGlyphs& font,
                                         std::string_view text, std::int32_t penStart = 0);

// A line's advance in whole pixels, as the font's metrics measure it.
int WholeWidth(std::int32_t advance);

}  // namespace platform
