// The input is a hand-off block as a notice finds it in shared memory: read as it is, read
// again cut or padded to the block's size, and used to build an alarm that is filled into a
// block and read back.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alarms/alarm_protocol.h"
#include "alarms/alarm_record.h"
#include "fuzz/fuzz_support.h"

namespace {

using alarms::AlarmRecord;
using alarms::kAlarmBlockSize;
using alarms::kRecordFixedSize;

constexpr std::size_t kFrequencyOffset = 10;
constexpr std::size_t kFrequencySize = 2;

std::size_t TextLengthOf(const unsigned char* block) {
    return block[0] | (block[1] << 8);
}

// A block of the right size is an alarm exactly when its text length is at most 999 and a NUL
// follows the text. The alarm carries the block's fields, its repeat rule 0, and its text.
void CheckRead(const unsigned char* bytes, std::size_t size) {
    const std::optional<AlarmRecord> alarm = alarms::ReadAlarmBlock(bytes, size);
    if (size != kAlarmBlockSize) {
        FUZZ_CHECK(!alarm);
        return;
    }
    const std::size_t length = TextLengthOf(bytes);
    const bool valid = length <= alarms::kMaxTextLength && bytes[kRecordFixedSize + length] == 0;
    FUZZ_CHECK(alarm.has_value() == valid);
    if (!alarm) {
        return;
    }
    FUZZ_CHECK(alarm->textLength == length);
    FUZZ_CHECK(alarm->frequency == 0);
    FUZZ_CHECK(alarm->text[length] == '\0');
    FUZZ_CHECK(std::memcmp(alarm->text.data(), bytes + kRecordFixedSize, length) == 0);

    // Filled again, the block is the one read with its repeat rule cleared and nothing after
    // the text's NUL.
    const alarms::AlarmBlockBytes again = alarms::FillAlarmBlock(*alarm);
    for (std::size_t i = 0; i < kAlarmBlockSize; ++i) {
        const bool rule = i >= kFrequencyOffset && i < kFrequencyOffset + kFrequencySize;
        const bool kept = i < kRecordFixedSize + length && !rule;
        FUZZ_CHECK(again[i] == (kept ? bytes[i] : 0));
    }
}

// Any alarm the clock can hold goes through a block whole, except its repeat rule.
void CheckRoundTrip(std::string_view input) {
    unsigned char fixed[kRecordFixedSize] = {};
    std::memcpy(fixed, input.data(), std::min(input.size(), kRecordFixedSize));
    AlarmRecord alarm;
    alarms::DecodeFixedPart(fixed, alarm);
    alarms::SetMessage(alarm, input.substr(std::min(input.size(), kRecordFixedSize)));

    const alarms::AlarmBlockBytes block = alarms::FillAlarmBlock(alarm);
    const std::optional<AlarmRecord> carried = alarms::ReadAlarmBlock(block.data(), block.size());
    FUZZ_CHECK(carried.has_value());
    AlarmRecord expected = alarm;
    expected.frequency = 0;
    FUZZ_CHECK(alarms::SameContent(*carried, expected));
    FUZZ_CHECK(carried->text[carried->textLength] == '\0');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the input's size, so that a read past its end is caught.
    const std::vector<unsigned char> exact(data, data + size);
    CheckRead(exact.data(), exact.size());

    std::vector<unsigned char> block(kAlarmBlockSize, 0);
    std::memcpy(block.data(), data, std::min(size, kAlarmBlockSize));
    CheckRead(block.data(), block.size());

    CheckRoundTrip(fuzzsupport::Bytes(data, size));
    return 0;
}
