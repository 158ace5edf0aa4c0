// The input is what a user types into the Set Alarm dialog, one field a line: hour, minute,
// day, year, days of a custom rule, a line of choices (am or pm, month, rule, colour, days of
// the week), and the message. Each typed number is read as the dialog reads it; the entries are
// checked as OK checks them, and an accepted alarm, opened for editing and accepted again, stays
// the same.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "alarms/alarm_entry.h"
#include "alarms/alarm_record.h"
#include "alarms/calendar.h"
#include "alarms/message_text.h"
#include "alarms/week_days.h"
#include "fuzz/fuzz_support.h"
#include "platform/utf8_text.h"

namespace {

using alarms::AlarmEntries;
using alarms::FrequencyChoice;
using alarms::NewAlarmDefaults;

constexpr std::size_t kLargestNumberDigits = 5;
constexpr std::string_view kLargestNumber = "65535";
constexpr int kMonthChoices = 13;  // the twelve months and none chosen
constexpr int kFrequencyChoices = 7;
constexpr std::uint16_t kLastHour = 23;
constexpr std::uint16_t kLastMinute = 59;

// 7 March 2026, 9:58 am.
NewAlarmDefaults Today() {
    NewAlarmDefaults today;
    today.year = 2026;
    today.month = 2;
    today.hours = 9.0f + 58.0f / 60.0f;
    today.hourText = "09";
    today.minuteText = "58";
    today.dayText = "07";
    return today;
}
constexpr std::uint16_t kTodayDayOfYear = 31 + 28 + 6;

std::string_view TakeLine(std::string_view& input) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return line;
}

// A typed number is a dialog number exactly when, blanks around it aside, it is decimal digits
// of a value up to 65535; the value is those digits without their leading zeros.
void CheckNumber(std::string_view text) {
    const std::optional<std::uint16_t> number = alarms::ReadEntryNumber(text);
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    const bool digits =
        !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    std::string_view significant = text;
    while (significant.size() > 1 && significant.front() == '0') {
        significant.remove_prefix(1);
    }
    const bool fits = significant.size() < kLargestNumberDigits ||
                      (significant.size() == kLargestNumberDigits && significant <= kLargestNumber);
    FUZZ_CHECK(number.has_value() == (digits && fits));
    if (number) {
        FUZZ_CHECK(std::to_string(*number) == significant);
    }
}

AlarmEntries EntriesFrom(std::string_view input) {
    AlarmEntries entries;
    entries.hourText = TakeLine(input);
    entries.minuteText = TakeLine(input);
    entries.dayText = TakeLine(input);
    entries.yearText = TakeLine(input);
    entries.customDaysText = TakeLine(input);
    std::array<unsigned char, 7> choices{};
    const std::string_view choiceLine = TakeLine(input);
    for (std::size_t i = 0; i < choices.size() && i < choiceLine.size(); ++i) {
        choices[i] = static_cast<unsigned char>(choiceLine[i]);
    }
    entries.pm = (choices[0] & 1) != 0;
    entries.month = choices[1] % kMonthChoices - 1;
    entries.frequency = static_cast<FrequencyChoice>(choices[2] % kFrequencyChoices);
    entries.colour = choices[3] | choices[4] << 8 | static_cast<std::uint32_t>(choices[5]) << 16;
    entries.days = choices[6];
    entries.message = std::string(input);
    return entries;
}

bool ValidRule(std::uint16_t frequency) {
    return (frequency >= alarms::Once && frequency <= alarms::Annually) ||
           (frequency >= alarms::kCustomMinDays && frequency <= alarms::kCustomMaxDays) ||
           alarms::IsWeekDaysRule(frequency);
}

// An accepted alarm is a real moment from today on, with a rule that exists and the message
// kept as far as it fits without splitting a UTF-8 character.
void CheckAccepted(const AlarmEntries& entries, const alarms::AlarmRecord& record) {
    FUZZ_CHECK(record.hour <= kLastHour && record.minute <= kLastMinute);
    FUZZ_CHECK(record.dayOfYear < alarms::YearLength(record.year));
    FUZZ_CHECK(record.year > Today().year ||
               (record.year == Today().year && record.dayOfYear >= kTodayDayOfYear));
    FUZZ_CHECK(ValidRule(record.frequency));
    // An alarm on days of the week starts on one of its days.
    if (alarms::IsWeekDaysRule(record.frequency)) {
        FUZZ_CHECK(entries.frequency == FrequencyChoice::Days);
        FUZZ_CHECK((alarms::DaysOfRule(record.frequency) &
                    (1u << alarms::DayOfWeek(record.year, record.dayOfYear))) != 0);
    }
    FUZZ_CHECK(record.colour == entries.colour);
    const std::string_view message = alarms::MessageBytes(record);
    FUZZ_CHECK(std::string_view(entries.message).starts_with(message));
    FUZZ_CHECK(record.text[record.textLength] == '\0');
    if (entries.message.size() <= alarms::kMaxTextLength) {
        FUZZ_CHECK(message.size() == entries.message.size());
    } else if (platform::IsValidUtf8(entries.message)) {
        FUZZ_CHECK(platform::IsValidUtf8(message));
    }

    const alarms::EntryCheck again =
        alarms::CheckAlarmEntries(alarms::EntriesForRecord(record), Today());
    FUZZ_CHECK(!again.failure);
    FUZZ_CHECK(alarms::SameContent(again.record, record));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzzsupport::Bytes(data, size);
    const AlarmEntries entries = EntriesFrom(input);
    for (const std::string& text : {entries.hourText, entries.minuteText, entries.dayText,
                                    entries.yearText, entries.customDaysText}) {
        CheckNumber(text);
    }

    const alarms::EntryCheck check = alarms::CheckAlarmEntries(entries, Today());
    const std::optional<std::uint16_t> hour = alarms::ReadEntryNumber(entries.hourText);
    const bool hourValid = hour && *hour >= 1 && *hour <= 12;
    FUZZ_CHECK((check.failure == platform::kMsgHourIncorrect) == !hourValid);
    if (!check.failure) {
        CheckAccepted(entries, check.record);
    }
    return 0;
}
