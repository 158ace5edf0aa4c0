#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// One alarm as the alarm file, the clock and the hand-off block hold it: a 16-byte fixed part of
// little-endian numbers and a 1000-byte text area.
namespace alarms {

// Repeat rules. Values 2 to 364 repeat every that many days.
enum Frequency : std::uint16_t {
    Once = 1000,
    Daily = 1001,
    Weekly = 1002,
    Monthly = 1003,
    Annually = 1004,
};
constexpr std::uint16_t kCustomMinDays = 2;
constexpr std::uint16_t kCustomMaxDays = 364;

constexpr std::size_t kRecordFixedSize = 16;
constexpr std::size_t kTextAreaSize = 1000;
constexpr std::size_t kMaxTextLength = kTextAreaSize - 1;
constexpr std::size_t kRecordSize = kRecordFixedSize + kTextAreaSize;

// New alarms start in a pale yellow, RGB(255,255,128).
constexpr std::uint32_t kDefaultAlarmColour = 0x0080FFFF;

struct AlarmRecord {
    std::uint16_t textLength = 0;
    std::uint16_t year = 0;
    std::uint16_t dayOfYear = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t frequency = 0;
    std::uint32_t colour = 0;                // a Windows colour value: red in the lowest byte
    std::array<char, kTextAreaSize> text{};  // NUL after textLength bytes
};

using FixedPartBytes = std::array<unsigned char, kRecordFixedSize>;

FixedPartBytes EncodeFixedPart(const AlarmRecord& record);
// Fills the fixed fields; the text is left alone.
void DecodeFixedPart(const unsigned char* bytes, AlarmRecord& record);

// The message bytes, textLength of them.
std::string_view MessageBytes(const AlarmRecord& record);
// Stores the message, cut to kMaxTextLength bytes without splitting a UTF-8 character.
void SetMessage(AlarmRecord& record, std::string_view bytes);

// Earlier by year, day of the year, hour and minute, in that order.
bool IsEarlier(const AlarmRecord& a, const AlarmRecord& b);
bool SameDateTime(const AlarmRecord& a, const AlarmRecord& b);
// The whole stored content is the same: every fixed field and the message.
bool SameContent(const AlarmRecord& a, const AlarmRecord& b);

}  // namespace alarms
