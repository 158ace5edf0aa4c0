#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Alarm messages are stored as bytes. New text is UTF-8; older files hold Windows-1252.
namespace alarms {

bool IsValidUtf8(std::string_view bytes);

// The message as UTF-8: valid UTF-8 as it stands, anything else read as Windows-1252.
std::string MessageToUtf8(std::string_view bytes);

// The largest length not above maxBytes that does not split a UTF-8 character. Text that is
// not valid UTF-8 is cut at maxBytes.
std::size_t Utf8CutPoint(std::string_view bytes, std::size_t maxBytes);

}  // namespace alarms
