#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Alarm messages are stored as bytes. New text is UTF-8; older files hold Windows-1252.
namespace alarms {

// The message as UTF-8: valid UTF-8 as it stands, anything else read as Windows-1252.
std::string MessageToUtf8(std::string_view bytes);

// A line break in a message: a CR CR LF (where the dialog wrapped the line), a CR LF, a lone CR
// or a lone LF, as files from any system break their lines. Both ends npos when there is none.
struct LineBreak {
    std::size_t begin = std::string_view::npos;
    std::size_t end = std::string_view::npos;
};

// The first line break at or after start.
LineBreak NextLineBreak(std::string_view text, std::size_t start);

}  // namespace alarms
