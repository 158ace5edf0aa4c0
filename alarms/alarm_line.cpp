#include "alarms/alarm_line.h"

#include <algorithm>

#include "alarms/calendar.h"
#include "alarms/message_text.h"
#include "alarms/week_days_text.h"
#include "platform/utf8_text.h"
#include "resources/clock_strings.h"

namespace alarms {

namespace {

constexpr std::size_t kMaxLineChars = 127;
constexpr std::size_t kFirstShownBreak = 22;
constexpr std::size_t kMeridiemPosition = 20;
constexpr std::size_t kYearPosition = 6;
constexpr std::size_t kFourDigitYearEnd = 10;
constexpr const char* kReturnMark = "\u00AB";

// Keeps the first maxChars characters of UTF-8 text.
void KeepCharacters(std::string& text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!platform::IsUtf8ContinuationByte(text[i]) && chars++ == maxChars) {
            text.resize(i);
            return;
        }
    }
}

std::string FrequencyText(std::uint16_t frequency) {
    if (IsWeekDaysRule(frequency)) {
        return ShortDaysText(DaysOfRule(frequency)) + "\t";
    }
    if (frequency >= Once && frequency <= Annually) {
        return std::string(
            resources::ClockString(resources::kFirstFrequencyString + frequency - Once));
    }
    return std::to_string(frequency) +
           std::string(resources::ClockString(resources::kCustomDaysString));
}

// The text as UTF-16 code units, as the list compares it; a byte that starts no character counts
// as U+FFFD.
std::u16string Utf16Units(std::string_view text) {
    std::u16string units;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        bool whole = i + length <= text.size() && (length == 1 || lead >= 0xC0);
        for (std::size_t k = 1; whole && k < length; ++k) {
            whole = platform::IsUtf8ContinuationByte(text[i + k]);
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if (!whole) {
            units += u'\uFFFD';
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (code >> 10));
            units += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            units += static_cast<char16_t>(code);
        }
        i += length;
    }
    return units;
}

}  // namespace

void SortAlarmLines(std::vector<std::string>& lines) {
    std::vector<std::pair<std::u16string, std::string>> keyed;
    keyed.reserve(lines.size());
    for (std::string& line : lines) {
        keyed.emplace_back(Utf16Units(line), std::move(line));
    }
    // Without regard to case, as a sorted list box sorts; lines that differ only in case keep the
    // order of their text.
    const auto caseless = [](char16_t unit) {
        return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
    };
    std::stable_sort(keyed.begin(), keyed.end(), [&caseless](const auto& a, const auto& b) {
        const auto before = [&caseless](char16_t x, char16_t y) {
            return caseless(x) < caseless(y);
        };
        if (std::lexicographical_compare(a.first.begin(), a.first.end(), b.first.begin(),
                                         b.first.end(), before)) {
            return true;
        }
        if (std::lexicographical_compare(b.first.begin(), b.first.end(), a.first.begin(),
                                         a.first.end(), before)) {
            return false;
        }
        return a.first < b.first;
    });
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i] = std::move(keyed[i].second);
    }
}

std::string FormatAlarmLine(const AlarmRecord& record) {
    MonthDay date = DayToMonthDay(record.dayOfYear, record.year);
    std::string line = TwoDigitText(date.month + 1) + "/" + TwoDigitText(date.day + 1) + "/" +
                       std::to_string(record.year) + "    " +
                       TwelveHourText(record.hour, record.minute) + "    " +
                       FrequencyText(record.frequency) + MessageToUtf8(MessageBytes(record));
    KeepCharacters(line, kMaxLineChars);

    std::string shown = line.substr(0, kFirstShownBreak);
    for (std::size_t i = kFirstShownBreak; i < line.size(); ++i) {
        if (line[i] == '\r') {
            shown += kReturnMark;
        } else if (line[i] == '\n') {
            shown += ' ';
        } else {
            shown += line[i];
        }
    }
    return shown;
}

ListedDateTime ParseAlarmLine(std::string_view line) {
    ListedDateTime listed;
    // A year of more than four digits moves the rest of the line to the right.
    std::size_t yearEnd = line.find(' ', kYearPosition);
    std::size_t shift = yearEnd != std::string_view::npos && yearEnd > kFourDigitYearEnd
                            ? yearEnd - kFourDigitYearEnd
                            : 0;
    listed.year = NumberFromText(kYearPosition, kFourDigitYearEnd + shift, line);
    std::uint16_t month = NumberFromText(0, 2, line);
    std::uint16_t day = NumberFromText(3, 5, line);
    listed.hour = NumberFromText(14 + shift, 16 + shift, line);
    listed.minute = NumberFromText(17 + shift, 19 + shift, line);
    std::size_t meridiemAt = kMeridiemPosition + shift;
    char meridiem = line.size() > meridiemAt ? line[meridiemAt] : '\0';
    // Neither "am" nor "pm" leaves the hour as it is.
    if (meridiem == 'a' || meridiem == 'p') {
        listed.hour = FromDialHour(listed.hour, meridiem == 'p');
    }
    listed.dayOfYear = MonthDayToDay(day, static_cast<std::uint16_t>(month - 1), listed.year);
    return listed;
}

}  // namespace alarms
