#include "alarms/message_wrap.h"

#include "alarms/alarm_record.h"
#include "alarms/message_text.h"
#include "platform/utf8_text.h"

namespace alarms {

namespace {

constexpr std::string_view kSoftBreak = "\r\r\n";
constexpr std::string_view kHardBreak = "\r\n";

}  // namespace

std::string StoredMessage(const std::vector<MessageLine>& lines) {
    std::string message;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            message += lines[i - 1].wrapped ? kSoftBreak : kHardBreak;
        }
        const std::string_view text = lines[i].text;
        for (std::size_t c = 0; c < text.size(); ++c) {
            // A CR, an LF or a CR LF inside a line, as pasted text brings them, is a line break
            // the user made, stored as every other one is.
            if (text[c] == '\r' || text[c] == '\n') {
                message += kHardBreak;
                if (text[c] == '\r' && c + 1 < text.size() && text[c + 1] == '\n') {
                    ++c;
                }
            } else if (text[c] != '\0') {
                // A NUL would end the message early for every reader that takes it as a C string.
                message += text[c];
            }
        }
    }
    if (message.size() > kMaxTextLength) {
        std::size_t cut = platform::Utf8CutPoint(message, kMaxTextLength);
        while (cut > 0 && message[cut - 1] == '\r') {
            --cut;
        }
        message.resize(cut);
    }
    return message;
}

std::string MessageForEditing(std::string_view stored) {
    std::string text = MessageToUtf8(stored);
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view rest = std::string_view(text).substr(i);
        if (rest.starts_with(kSoftBreak)) {
            i += kSoftBreak.size() - 1;
        } else if (rest.starts_with(kHardBreak)) {
            shown += '\n';
            i += kHardBreak.size() - 1;
        } else if (text[i] == '\r' || text[i] == '\n') {
            // A file written elsewhere may break its lines with a lone CR or LF.
            shown += '\n';
        } else {
            shown += text[i];
        }
    }
    return shown;
}

}  // namespace alarms
