#include "alarms/alarm_record.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "alarms/message_text.h"
#include "platform/utf8_text.h"

namespace alarms {

namespace {

void Put16(unsigned char* out, std::uint16_t value) {
    out[0] = static_cast<unsigned char>(value & 0xFF);
    out[1] = static_cast<unsigned char>(value >> 8);
}

std::uint16_t Get16(const unsigned char* in) {
    return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}

auto DateTimeKey(const AlarmRecord& r) {
    return std::tie(r.year, r.dayOfYear, r.hour, r.minute);
}

}  // namespace

FixedPartBytes EncodeFixedPart(const AlarmRecord& record) {
    FixedPartBytes bytes{};
    Put16(&bytes[0], record.textLength);
    Put16(&bytes[2], record.year);
    Put16(&bytes[4], record.dayOfYear);
    Put16(&bytes[6], record.hour);
    Put16(&bytes[8], record.minute);
    Put16(&bytes[10], record.frequency);
    Put16(&bytes[12], static_cast<std::uint16_t>(record.colour & 0xFFFF));
    Put16(&bytes[14], static_cast<std::uint16_t>(record.colour >> 16));
    return bytes;
}

void DecodeFixedPart(const unsigned char* bytes, AlarmRecord& record) {
    record.textLength = Get16(bytes);
    record.year = Get16(bytes + 2);
    record.dayOfYear = Get16(bytes + 4);
    record.hour = Get16(bytes + 6);
    record.minute = Get16(bytes + 8);
    record.frequency = Get16(bytes + 10);
    record.colour = static_cast<std::uint32_t>(Get16(bytes + 12)) |
                    (static_cast<std::uint32_t>(Get16(bytes + 14)) << 16);
}

std::string_view MessageBytes(const AlarmRecord& record) {
    std::size_t length = std::min<std::size_t>(record.textLength, kMaxTextLength);
    return std::string_view(record.text.data(), length);
}

void SetMessage(AlarmRecord& record, std::string_view bytes) {
    std::size_t length = platform::Utf8CutPoint(bytes, kMaxTextLength);
    // An empty view may carry no storage at all.
    if (length > 0) {
        std::memcpy(record.text.data(), bytes.data(), length);
    }
    record.text[length] = '\0';
    record.textLength = static_cast<std::uint16_t>(length);
}

bool IsEarlier(const AlarmRecord& a, const AlarmRecord& b) {
    return DateTimeKey(a) < DateTimeKey(b);
}

bool SameDateTime(const AlarmRecord& a, const AlarmRecord& b) {
    return DateTimeKey(a) == DateTimeKey(b);
}

bool SameContent(const AlarmRecord& a, const AlarmRecord& b) {
    return EncodeFixedPart(a) == EncodeFixedPart(b) && MessageBytes(a) == MessageBytes(b);
}

}  // namespace alarms
