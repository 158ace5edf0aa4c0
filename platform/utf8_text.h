#pragma once

#include <cstddef>
#include <string_view>

// The one reading of UTF-8 that the settings file and the alarm messages share: new text is
// written as UTF-8, and text that is not valid UTF-8 is taken one byte per character.
namespace platform {

// Valid UTF-8: no overlong form, no surrogate, nothing above U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view bytes);

bool IsUtf8ContinuationByte(char c);

// The largest length not above maxBytes that does not split a UTF-8 character. Text that is not
// valid UTF-8 is cut at maxBytes.
std::size_t Utf8CutPoint(std::string_view bytes, std::size_t maxBytes);

}  // namespace platform
