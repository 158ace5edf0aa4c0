#pragma once

#include <string>
#include <string_view>

// Alarm messages are stored as bytes. New text is UTF-8; older files hold Windows-1252.
namespace alarms {

// The message as UTF-8: valid UTF-8 as it stands, anything else read as Windows-1252.
std::string MessageToUtf8(std::string_view bytes);

}  // namespace alarms
