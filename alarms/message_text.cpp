/*
 * Turns stored alarm message bytes into UTF-8, keeping valid UTF-8 as it is and otherwise reading
 * each byte as Windows-1252, and finds the next line break in a message, taking the longest break
 * form that starts at that position.
 */
#include "alarms/message_text.h"

#include <array>
#include <cstdint>

#include "platform/utf8_text.h"

namespace alarms {

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five it leaves undefined map to themselves.
constexpr std::array<char16_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, char32_t cp) {
    // Encodes code points below 0x10000 only, which covers every value this file passes in: 0xE9
    // becomes the bytes C3 A9.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string MessageToUtf8(std::string_view bytes) {
    if (platform::IsValidUtf8(bytes)) {
        return std::string(bytes);
    }
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else if (b < 0xA0) {
            AppendUtf8(out, kCp1252High[b - 0x80]);
        } else {
            AppendUtf8(out, b);
        }
    }
    return out;
}

LineBreak NextLineBreak(std::string_view text, std::size_t start) {
    const std::size_t begin = text.find_first_of("\r\n", start);
    if (begin == std::string_view::npos) {
        return {};
    }
    // The longer form is tried first so that CR CR LF is not taken as a lone CR: a CR CR LF
    // starting at 1 gives the break 1 to 4.
    for (std::string_view form : {"\r\r\n", "\r\n"}) {
        if (text.substr(begin).starts_with(form)) {
            return {begin, begin + form.size()};
        }
    }
    return {begin, begin + 1};
}

}  // namespace alarms
