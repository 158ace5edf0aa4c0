#include "alarms/alarm_protocol.h"

#include <algorithm>
#include <cstring>

namespace alarms {

AlarmBlockBytes FillAlarmBlock(const AlarmRecord& alarm) {
    AlarmRecord carried = alarm;
    carried.frequency = 0;
    AlarmBlockBytes block{};
    FixedPartBytes fixed = EncodeFixedPart(carried);
    std::copy(fixed.begin(), fixed.end(), block.begin());
    std::string_view message = MessageBytes(alarm);
    std::memcpy(block.data() + kRecordFixedSize, message.data(), message.size());
    return block;
}

std::optional<AlarmRecord> ReadAlarmBlock(const unsigned char* bytes, std::size_t size) {
    if (bytes == nullptr || size != kAlarmBlockSize) {
        return std::nullopt;
    }
    AlarmRecord alarm;
    DecodeFixedPart(bytes, alarm);
    if (alarm.textLength > kMaxTextLength || bytes[kRecordFixedSize + alarm.textLength] != 0) {
        return std::nullopt;
    }
    alarm.frequency = 0;
    std::memcpy(alarm.text.data(), bytes + kRecordFixedSize, alarm.textLength);
    alarm.text[alarm.textLength] = '\0';
    return alarm;
}

}  // namespace alarms
