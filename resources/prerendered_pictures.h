#pragma once

#include <cstddef>
#include <span>

// Pictures rendered from their SVG when the program was built (by render_icon), so that a
// program can show them at these sizes without loading an SVG engine or an image format plugin.
namespace resources {

struct PrerenderedPicture {
    int side;
    // side x side pixels, premultiplied ARGB in this machine's byte order, row by row, packed
    // by qCompress.
    const unsigned char* packed;
    std::size_t packedSize;
};

// The application icon at the sizes a window manager is given for a window's icon.
std::span<const PrerenderedPicture> PrerenderedClockApp();

}  // namespace resources
