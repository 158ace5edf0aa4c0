#pragma once

#include <string_view>

namespace resources {

// The notice's string table, ids 0 to 12; an unknown id gives an empty text.
std::string_view NoticeString(int id);

constexpr int kFirstNoticeMonthString = 0;
constexpr int kNoMessageString = 12;

// The notice's text is framed: a CR LF before the message and a LF after it, so that the message
// starts on the second row.
constexpr std::string_view kNoticeTextLead = "\r\n";
constexpr std::string_view kNoticeTextEnd = "\n";

// What stands for an alarm without a message, in the notice, its notification and the clock's
// own box; the string table holds it framed.
constexpr std::string_view kNoMessageText = "No Message Recorded.";

}  // namespace resources
