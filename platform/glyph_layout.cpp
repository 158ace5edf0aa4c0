#include "platform/glyph_layout.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

constexpr std::int32_t kSubpixelsPerPosition = kSubpixels / resources::kGlyphPositions;

std::int32_t PairKerning(const resources::PrerenderedGlyphs& font, char first, char second) {
    const auto pair = std::lower_bound(
        font.kerning.begin(), font.kerning.end(), std::pair(first, second),
        [](const resources::GlyphPairKerning& entry, const std::pair<char, char>& wanted) {
            return std::pair(entry.first, entry.second) < wanted;
        });
    if (pair == font.kerning.end() || pair->first != first || pair->second != second) {
        return 0;
    }
    return pair->adjustment;
}

// Floor division, for positions left of the line's start too.
std::int32_t FloorDivide(std::int32_t value, std::int32_t divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// The whole pixel and the quarter of a pixel on from it that the font engine draws a glyph at
// for a position: the quarter at or left of it, where each quarter begins 1/64 pixel early.
std::pair<int, int> PixelAndPosition(std::int32_t subpixels) {
    const std::int32_t quarters = FloorDivide(subpixels + 1, kSubpixelsPerPosition);
    const std::int32_t pixel = FloorDivide(quarters, resources::kGlyphPositions);
    return {pixel, quarters - pixel * resources::kGlyphPositions};
}

}  // namespace

std::optional<GlyphLine> LayOutGlyphLine(const resources::PrerenderedGlyphs& font,
                                         std::string_view text, std::int32_t penStart) {
    GlyphLine line;
    line.glyphs.reserve(text.size());
    std::int32_t pen = penStart;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto index = static_cast<std::size_t>(static_cast<unsigned char>(text[i])) -
                           static_cast<unsigned char>(font.firstCharacter);
        if (index >= font.glyphs.size()) {
            return std::nullopt;
        }
        if (i > 0) {
            pen += PairKerning(font, text[i - 1], text[i]);
        }
        const auto [pixel, position] = PixelAndPosition(pen);
        line.glyphs.push_back({&font.glyphs[index].at[position], pixel});
        pen += font.glyphs[index].advance;
    }
    line.advance = pen - penStart;
    return line;
}

int WholeWidth(std::int32_t advance) {
    return (advance + kSubpixels / 2) / kSubpixels;
}

}  // namespace platform
