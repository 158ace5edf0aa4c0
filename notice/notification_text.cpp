#include "notice/notification_text.h"

#include <vector>

#include "alarms/calendar.h"
#include "alarms/message_text.h"
#include "platform/utf8_text.h"
#include "resources/notice_strings.h"

namespace notice {

namespace {

constexpr char kEllipsis[] = "\u2026";
constexpr std::string_view kBlanks = " \t\r";

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(kBlanks) == std::string_view::npos;
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (alarms::LineBreak lineBreak; start != std::string_view::npos; start = lineBreak.end) {
        lineBreak = alarms::NextLineBreak(text, start);
        const std::size_t end = lineBreak.begin;
        lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    }
    if (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

}  // namespace

std::string NotificationSummary(std::uint16_t hour, std::uint16_t minute) {
    return alarms::TwelveHourText(hour, minute);
}

std::string NotificationBody(std::string_view message) {
    const std::string text = alarms::MessageToUtf8(message);
    std::vector<std::string_view> lines = Lines(text);
    while (!lines.empty() && IsBlank(lines.back())) {
        lines.pop_back();
    }
    std::size_t first = 0;
    while (first < lines.size() && IsBlank(lines[first])) {
        ++first;
    }
    if (first == lines.size()) {
        return std::string(resources::kNoMessageText);
    }
    std::string body;
    bool cut = false;
    for (std::size_t line = first; line < lines.size(); ++line) {
        if (line - first == kNotificationLines) {
            cut = true;
            break;
        }
        body += line == first ? "" : "\n";
        body += lines[line];
    }
    if (body.size() > kNotificationBytes) {
        body.resize(platform::Utf8CutPoint(body, kNotificationBytes));
        cut = true;
    }
    if (cut) {
        body += kEllipsis;
    }
    return body;
}

}  // namespace notice
