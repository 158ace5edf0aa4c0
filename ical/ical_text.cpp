/*
 * Converts a record's message and colour to and from calendar text. Message bytes become editable
 * text through MessageForEditing. Text goes back through StoredFormOf, which splits it into lines
 * for StoredMessage. JoinedMessage merges a SUMMARY and a DESCRIPTION. The percent-encoding pair
 * carries raw bytes in a property value, and the colour helpers swap byte order and format hex.
 */
#include "ical/ical_text.h"

#include <cstdio>
#include <vector>

#include "alarms/message_wrap.h"

namespace ical {

std::string MessageText(const alarms::AlarmRecord& record) {
    return alarms::MessageForEditing(alarms::MessageBytes(record));
}

std::string_view FirstLine(std::string_view text) {
    // Runs up to the first LF, or the whole text when there is none; a CR before the LF is
    // dropped.
    std::string_view line = text.substr(0, text.find('\n'));
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    return line;
}

std::string JoinedMessage(std::string_view summary, std::string_view description) {
    if (description.empty()) {
        return std::string(summary);
    }
    // A description whose first line is the title is used alone, so a message "Tea\nBoil water",
    // exported as SUMMARY "Tea", reads back without the title twice.
    if (summary.empty() || FirstLine(description) == summary) {
        return std::string(description);
    }
    return std::string(summary) + "\n" + std::string(description);
}

std::string StoredFormOf(std::string_view text) {
    // Trailing breaks are cut so that they do not become empty lines at the end.
    while (text.ends_with('\n') || text.ends_with('\r')) {
        text.remove_suffix(1);
    }
    std::vector<alarms::MessageLine> lines;
    if (!text.empty()) {
        std::size_t start = 0;
        while (true) {
            const std::size_t end = text.find('\n', start);
            // The last line has no LF after it and runs to the end of the text.
            std::string_view line = text.substr(start, end == text.npos ? end : end - start);
            if (line.ends_with('\r')) {
                line.remove_suffix(1);
            }
            lines.push_back({std::string(line), false});
            if (end == text.npos) {
                break;
            }
            start = end + 1;
        }
    }
    return alarms::StoredMessage(lines);
}

void SetMessageText(alarms::AlarmRecord& record, std::string_view text) {
    alarms::SetMessage(record, StoredFormOf(text));
}

std::string PercentEncoded(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes, bytes above 0x7E, the encoding's own '%', and the characters that text
        // values escape are written as %XX; ';' becomes "%3B".
        if (byte < 0x20 || byte > 0x7E || c == '%' || c == ',' || c == ';' || c == '\\') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    return text;
}

std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        const std::string_view hex = text.substr(i + 1, 2);
        // A '%' without two hex digits after it makes the whole text invalid, so "%4" or "%G1"
        // gives none.
        if (hex.size() != 2 || hex.find_first_not_of("0123456789ABCDEFabcdef") != hex.npos) {
            return std::nullopt;
        }
        bytes += static_cast<char>(std::stoi(std::string(hex), nullptr, 16));
        i += 2;
    }
    return bytes;
}

std::uint32_t RgbOf(std::uint32_t recordColour) {
    // Swaps the lowest and third bytes and drops the top byte: 0xAA332211 gives 0x112233.
    return ((recordColour & 0xFF) << 16) | (recordColour & 0xFF00) | ((recordColour >> 16) & 0xFF);
}

std::uint32_t RecordColourOf(std::uint32_t rgb) {
    return RgbOf(rgb);  // the same swap of red and blue
}

std::string HexColour(std::uint32_t rgb) {
    char text[8];
    // Only the low 24 bits are printed, zero-padded: 0x12AB gives "#0012AB".
    std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFF);
    return text;
}

}  // namespace ical
