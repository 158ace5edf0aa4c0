#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "alarms/alarm_record.h"

// What the export writes and the import reads back beside the standard properties, and the
// message and colour as both sides turn them into calendar text.
namespace ical {

// The record's own rule (its frequency field) and exact colour (#RRGGBB): a calendar keeps
// properties it does not know, so that our own export comes back exactly.
constexpr std::string_view kRuleProperty = "X-TOCKWISE-RULE";
constexpr std::string_view kColourProperty = "X-TOCKWISE-COLOR";
// The message's stored bytes, where the description cannot give them back: lines the dialog's
// field wrapped, an old message in Windows-1252. Bytes outside printable ASCII, and the
// characters text values escape, as %XX.
constexpr std::string_view kTextProperty = "X-TOCKWISE-TEXT";

// The message as text with a line feed for each break the user made.
std::string MessageText(const alarms::AlarmRecord& record);
// The message's first line: the event's title.
std::string_view FirstLine(std::string_view text);
// A title and a description as one message: the description alone when it already starts with
// the title, as our own export writes it.
std::string JoinedMessage(std::string_view summary, std::string_view description);
// The bytes the record keeps for text (LF or CR LF breaks), as the dialog would store them.
std::string StoredFormOf(std::string_view text);
std::string PercentEncoded(std::string_view bytes);
// None when the text is not what PercentEncoded gives.
std::optional<std::string> PercentDecoded(std::string_view text);
// Stores text (LF or CR LF breaks) as the record's message, as the dialog would store it, cut
// to the record's limit without splitting a character.
void SetMessageText(alarms::AlarmRecord& record, std::string_view text);

// A record's colour (red in the lowest byte) as 0xRRGGBB, and back.
std::uint32_t RgbOf(std::uint32_t recordColour);
std::uint32_t RecordColourOf(std::uint32_t rgb);
std::string HexColour(std::uint32_t rgb);  // "#RRGGBB"

}  // namespace ical
