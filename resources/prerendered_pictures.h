#pragma once

#include <cstdint>
#include <span>

// Pictures rendered from their SVG when the program was built (by render_icon), so that a
// program can show them at these sizes without loading an SVG engine or an image decoder.
namespace resources {

struct PrerenderedPicture {
    int side;
    // side x side pixels, premultiplied ARGB, row by row.
    const std::uint32_t* pixels;
};

// The application icon at the sizes a window manager is given for a window's icon.
std::span<const PrerenderedPicture> PrerenderedClockApp();

}  // namespace resources
