#pragma once

#include <string>
#include <string_view>
#include <vector>

// The message of an alarm as the user saw it in the dialog's message field: each line the field
// wrapped ends in CR CR LF, each line ended with Enter in CR LF.
namespace alarms {

// One line of the message field as it is laid out on the screen, UTF-8.
struct MessageLine {
    std::string text;
    bool wrapped = false;  // the field broke the line here; else Enter ended it
};

// The message as the record keeps it, at most 999 bytes, cut without splitting a character or a
// line break.
std::string StoredMessage(const std::vector<MessageLine>& lines);

// A stored message as the field shows it again, UTF-8 with a line feed for every break the user
// made; the field wraps the rest afresh. Old messages in Windows-1252 are converted.
std::string MessageForEditing(std::string_view stored);

}  // namespace alarms
