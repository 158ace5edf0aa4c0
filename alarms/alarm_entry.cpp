#include "alarms/alarm_entry.h"

#include <cstdlib>

#include "alarms/calendar.h"

namespace alarms {

namespace {

using platform::MessageNumber;

constexpr std::uint32_t kLargestEntryNumber = 0xFFFF;
constexpr std::uint16_t kHoursOnDial = 12;
constexpr std::uint16_t kLastMinute = 59;
constexpr std::uint16_t kNoon = 12;
constexpr int kMonthCount = 12;

bool IsBlank(char c) {
    return c == ' ';
}

std::uint16_t FrequencyCode(FrequencyChoice choice) {
    return static_cast<std::uint16_t>(Once + static_cast<int>(choice));
}

}  // namespace

std::optional<std::uint16_t> ReadEntryNumber(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        if (value > kLargestEntryNumber) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint16_t>(value);
}

AlarmEntries EntriesForNewAlarm(const NewAlarmDefaults& now) {
    AlarmEntries entries;
    entries.hourText = now.hourText;
    entries.minuteText = now.minuteText;
    entries.pm = static_cast<int>(now.hours) >= kNoon;
    entries.month = now.month;
    entries.dayText = now.dayText;
    entries.yearText = std::to_string(now.year);
    entries.frequency = FrequencyChoice::Once;
    entries.colour = kDefaultAlarmColour;
    return entries;
}

AlarmEntries EntriesForRecord(const AlarmRecord& record) {
    AlarmEntries entries;
    if (IsWeekDaysRule(record.frequency)) {
        entries.frequency = FrequencyChoice::Days;
        entries.days = DaysOfRule(record.frequency);
    } else if (record.frequency >= Once && record.frequency <= Annually) {
        entries.frequency = static_cast<FrequencyChoice>(record.frequency - Once);
    } else {
        // Every other value, also one that no rule allows, shows as a number of days, so that OK
        // names the fault instead of storing a rule that was never chosen.
        entries.frequency = FrequencyChoice::Custom;
        entries.customDaysText = std::to_string(record.frequency);
    }

    const DialHour dial = ToDialHour(record.hour);
    entries.hourText = TwoDigitText(dial.hour);
    entries.pm = dial.pm;
    entries.minuteText = TwoDigitText(record.minute);

    MonthDay date = DayToMonthDay(record.dayOfYear, record.year);
    entries.month = date.month < kMonthCount ? date.month : -1;
    entries.dayText = TwoDigitText(date.day + 1);
    entries.yearText = std::to_string(record.year);

    entries.message = std::string(MessageBytes(record));
    entries.colour = record.colour;
    return entries;
}

EntryCheck CheckAlarmEntries(const AlarmEntries& entries, const NewAlarmDefaults& today) {
    EntryCheck check;
    auto fail = [&check](MessageNumber message) {
        check.failure = message;
        return check;
    };

    std::optional<std::uint16_t> hour = ReadEntryNumber(entries.hourText);
    if (!hour || *hour == 0 || *hour > kHoursOnDial) {
        return fail(platform::kMsgHourIncorrect);
    }
    std::optional<std::uint16_t> minute = ReadEntryNumber(entries.minuteText);
    if (!minute || *minute > kLastMinute) {
        return fail(platform::kMsgMinuteIncorrect);
    }
    std::optional<std::uint16_t> year = ReadEntryNumber(entries.yearText);
    if (!year || *year < today.year) {
        return fail(platform::kMsgYearPassed);
    }
    // Without a month the day cannot be measured against one.
    bool monthChosen = entries.month >= 0 && entries.month < kMonthCount;
    std::optional<std::uint16_t> day = ReadEntryNumber(entries.dayText);
    if (!day || *day == 0 || !monthChosen ||
        *day > MonthLength(static_cast<std::size_t>(entries.month), *year)) {
        return fail(platform::kMsgDayIncorrect);
    }
    long todayDay = std::atol(today.dayText.c_str());
    if (*year == today.year &&
        (entries.month < today.month || (entries.month == today.month && *day < todayDay))) {
        return fail(platform::kMsgDatePassed);
    }

    *hour = FromDialHour(*hour, entries.pm);

    std::uint16_t frequency = FrequencyCode(entries.frequency);
    if (entries.frequency == FrequencyChoice::Custom) {
        std::optional<std::uint16_t> days = ReadEntryNumber(entries.customDaysText);
        if (!days || *days < kCustomMinDays || *days > kCustomMaxDays) {
            return fail(platform::kMsgIntervalRange);
        }
        frequency = *days;
    }
    const WeekDays chosenDays = entries.days & kEveryWeekDay;
    if (entries.frequency == FrequencyChoice::Days) {
        if (chosenDays == 0) {
            return fail(platform::kMsgNoDaysChosen);
        }
        frequency = WeekDaysRule(chosenDays);
    }

    AlarmRecord& record = check.record;
    record.year = *year;
    record.dayOfYear = MonthDayToDay(*day, static_cast<std::uint16_t>(entries.month), *year);
    record.hour = *hour;
    record.minute = *minute;
    record.frequency = frequency;
    record.colour = entries.colour;
    if (entries.frequency == FrequencyChoice::Days) {
        MoveToChosenDay(record, chosenDays, false);
    }
    SetMessage(record, entries.message);
    return check;
}

}  // namespace alarms
