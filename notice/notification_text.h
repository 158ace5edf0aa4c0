#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the alarm's desktop notification says: its summary and its body, as UTF-8.
namespace notice {

// The most lines of the message a notification carries; the notice holds the whole message.
inline constexpr std::size_t kNotificationLines = 4;
// The most bytes of the message a notification carries, whatever its lines.
inline constexpr std::size_t kNotificationBytes = 400;

// The alarm's time as the notice's title shows it, without the title's margins: "07:05 am".
std::string NotificationSummary(std::uint16_t hour, std::uint16_t minute);

// The message's first lines as UTF-8: blank lines before and after left out, line ends as LF, a
// message cut short ends with an ellipsis. "No Message Recorded." when nothing but blanks is left.
std::string NotificationBody(std::string_view message);

}  // namespace notice
