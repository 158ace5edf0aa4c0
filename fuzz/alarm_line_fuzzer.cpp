// The input is a line of the alarm list, parsed as Modify Alarms parses the line chosen; and
// the makings of an alarm, whose own list line must give its date and time back.

#include <cstdint>
#include <string>
#include <string_view>

#include "alarms/alarm_line.h"
#include "alarms/alarm_record.h"
#include "alarms/calendar.h"
#include "alarms/message_text.h"
#include "fuzz/fuzz_support.h"
#include "platform/utf8_text.h"

namespace {

using alarms::AlarmRecord;
using alarms::ListedDateTime;

constexpr std::size_t kMaxLineChars = 127;
constexpr std::uint16_t kFirstListedYear = 1000;
// The largest year the Set Alarm dialog accepts.
constexpr std::uint16_t kLastListedYear = 65535;
constexpr std::uint16_t kHoursPerDay = 24;
constexpr std::uint16_t kMinutesPerHour = 60;

std::size_t CharacterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (char c : utf8) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// Takes the next 16-bit number from the input, 0 once it is used up.
std::uint16_t Take16(std::string_view& input) {
    std::uint16_t value = 0;
    for (int i = 0; i < 2 && !input.empty(); ++i) {
        value = static_cast<std::uint16_t>(value | static_cast<unsigned char>(input.front())
                                                       << (8 * i));
        input.remove_prefix(1);
    }
    return value;
}

// An alarm of a year from 1000 on, its other fields anything a record can hold, its message the
// rest of the input.
AlarmRecord AlarmFrom(std::string_view input) {
    AlarmRecord record;
    record.year = static_cast<std::uint16_t>(
        kFirstListedYear + Take16(input) % (kLastListedYear - kFirstListedYear + 1));
    record.dayOfYear = static_cast<std::uint16_t>(Take16(input) % alarms::YearLength(record.year));
    record.hour = static_cast<std::uint16_t>(Take16(input) % kHoursPerDay);
    record.minute = static_cast<std::uint16_t>(Take16(input) % kMinutesPerHour);
    record.frequency = Take16(input);
    record.colour = Take16(input);
    alarms::SetMessage(record, input);
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzzsupport::Bytes(data, size);

    // Any text, read exactly to its end.
    alarms::ParseAlarmLine(input);

    const AlarmRecord record = AlarmFrom(input);
    const std::string line = alarms::FormatAlarmLine(record);
    FUZZ_CHECK(platform::IsValidUtf8(line));
    FUZZ_CHECK(CharacterCount(line) <= kMaxLineChars);
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    const ListedDateTime listed = alarms::ParseAlarmLine(line);
    FUZZ_CHECK(listed.year == record.year);
    FUZZ_CHECK(listed.dayOfYear == record.dayOfYear);
    FUZZ_CHECK(listed.hour == record.hour);
    FUZZ_CHECK(listed.minute == record.minute);
    return 0;
}
