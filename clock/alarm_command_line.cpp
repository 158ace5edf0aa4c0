#include "clock/alarm_command_line.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <vector>

#include "alarms/calendar.h"
#include "alarms/message_wrap.h"
#include "alarms/week_days_text.h"

namespace clockapp {

namespace {

constexpr std::string_view kAdd = "--add";
constexpr std::string_view kList = "--list";
constexpr std::string_view kDelete = "--delete";
constexpr std::string_view kDate = "--date";
constexpr std::string_view kRepeat = "--repeat";
constexpr std::string_view kMessage = "--message";
constexpr std::string_view kColour = "--colour";
constexpr std::string_view kColor = "--color";
constexpr std::string_view kJson = "--json";
constexpr std::string_view kIn = "--in";
constexpr std::string_view kExport = "--export";
constexpr std::string_view kImport = "--import";

constexpr std::string_view kAlarmOptions[] = {kAdd,     kList,   kDelete, kDate, kRepeat,
                                              kMessage, kColour, kColor,  kJson, kIn};
// The calendar commands, which start an alarm command as well.
constexpr std::string_view kCalendarOptions[] = {kExport, kImport};

constexpr std::string_view kRepeatNames[] = {"once", "daily", "weekly", "monthly", "annually"};

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// TIME split into the dialog's hour and minute fields; am/pm may follow, with or without a blank.
struct TimeFields {
    std::string hour;
    std::string minute;
    std::optional<bool> pm;  // none on the 24-hour clock
};

std::optional<TimeFields> ReadTime(std::string_view text) {
    TimeFields fields;
    std::string lower = Lower(text);
    std::string_view rest = lower;
    if (rest.ends_with("am") || rest.ends_with("pm")) {
        fields.pm = rest.ends_with("pm");
        rest.remove_suffix(2);
        while (rest.ends_with(' ')) {
            rest.remove_suffix(1);
        }
    }
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    fields.hour = std::string(rest.substr(0, colon));
    fields.minute = std::string(rest.substr(colon + 1));
    if (!AllDigits(fields.hour) || !AllDigits(fields.minute) || fields.hour.size() > 2 ||
        fields.minute.size() != 2) {
        return std::nullopt;
    }
    return fields;
}

// The 24-hour clock's hour on the dialog's 12-hour dial; an hour past 23 is left as typed, for
// the dialog's hour check to refuse.
void PutOnDial(TimeFields& fields) {
    if (fields.pm) {
        return;
    }
    const int hour = std::stoi(fields.hour);
    if (hour > 23) {
        fields.pm = false;
        return;
    }
    const alarms::DialHour dial = alarms::ToDialHour(static_cast<std::uint16_t>(hour));
    fields.hour = alarms::TwoDigitText(dial.hour);
    fields.pm = dial.pm;
}

struct DateFields {
    std::string year;
    int month = -1;  // -1 when the month is not one of twelve
    std::string day;
};

std::optional<DateFields> ReadDate(std::string_view text) {
    const std::size_t first = text.find('-');
    const std::size_t second = first == std::string_view::npos ? first : text.find('-', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view year = text.substr(0, first);
    const std::string_view month = text.substr(first + 1, second - first - 1);
    const std::string_view day = text.substr(second + 1);
    if (!AllDigits(year) || !AllDigits(month) || !AllDigits(day) || year.size() > 5 ||
        month.size() > 2 || day.size() > 2) {
        return std::nullopt;
    }
    DateFields fields{std::string(year), std::stoi(std::string(month)) - 1, std::string(day)};
    if (fields.month < 0 || fields.month > 11) {
        fields.month = -1;
    }
    return fields;
}

DateFields Today(const LocalMinute& now) {
    return {std::to_string(now.year), now.month, alarms::TwoDigitText(now.day)};
}

// The date on which the clock time hour:minute next comes: today while it is still ahead of
// now, tomorrow once it has come.
DateFields NextDateAt(const LocalMinute& now, int hour, int minute) {
    const bool ahead = hour > now.hour || (hour == now.hour && minute > now.minute);
    if (ahead) {
        return Today(now);
    }
    std::uint16_t year = now.year;
    std::uint16_t dayOfYear = alarms::MonthDayToDay(static_cast<std::uint16_t>(now.day),
                                                    static_cast<std::uint16_t>(now.month), year);
    if (++dayOfYear >= alarms::YearLength(year)) {
        dayOfYear = 0;
        ++year;
    }
    const alarms::MonthDay date = alarms::DayToMonthDay(dayOfYear, year);
    return {std::to_string(year), date.month, alarms::TwoDigitText(date.day + 1)};
}

std::optional<std::uint32_t> ReadColour(std::string_view text) {
    if (text.starts_with('#')) {
        text.remove_prefix(1);
    }
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        })) {
        return std::nullopt;
    }
    const std::uint32_t rgb =
        static_cast<std::uint32_t>(std::stoul(std::string(text), nullptr, 16));
    // The record keeps a Windows colour value: red in the lowest byte.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// The message as the dialog stores it: each line break of the input a hard break. Breaks at the
// end, as a shell or an editor leaves them, are not part of it.
std::string StoredMessageOf(std::string_view text) {
    while (text.ends_with('\n') || text.ends_with('\r')) {
        text.remove_suffix(1);
    }
    std::vector<alarms::MessageLine> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back({std::string(line), false});
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return alarms::StoredMessage(lines);
}

// A span of days, hours and minutes, each unit at most once and in that order: "1d", "2h",
// "1h30m", "90m". None when it is malformed.
std::optional<long long> ReadSpanMinutes(std::string_view text) {
    constexpr std::pair<char, long long> kUnits[] = {{'d', 24 * 60}, {'h', 60}, {'m', 1}};
    // Enough digits for any span up to the limit, few enough that no sum overflows.
    constexpr std::size_t kMostDigits = 9;
    long long minutes = 0;
    std::size_t unit = 0;
    bool any = false;
    while (!text.empty()) {
        std::size_t digits = 0;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
            ++digits;
        }
        if (digits == 0 || digits > kMostDigits || digits == text.size()) {
            return std::nullopt;
        }
        const char name = static_cast<char>(std::tolower(static_cast<unsigned char>(text[digits])));
        while (unit < std::size(kUnits) && kUnits[unit].first != name) {
            ++unit;
        }
        if (unit == std::size(kUnits)) {
            return std::nullopt;
        }
        minutes += std::stoll(std::string(text.substr(0, digits))) * kUnits[unit].second;
        ++unit;
        any = true;
        text.remove_prefix(digits + 1);
    }
    return any ? std::optional<long long>(minutes) : std::nullopt;
}

}  // namespace

bool IsAlarmCommand(std::span<const std::string_view> arguments) {
    return !arguments.empty() &&
           (std::find(std::begin(kAlarmOptions), std::end(kAlarmOptions), arguments.front()) !=
                std::end(kAlarmOptions) ||
            std::find(std::begin(kCalendarOptions), std::end(kCalendarOptions),
                      arguments.front()) != std::end(kCalendarOptions));
}

AlarmCommandRead ReadAlarmCommand(std::span<const std::string_view> arguments) {
    AlarmCommandRead read;
    AlarmCommand command;
    std::optional<std::string_view> chosen;
    auto choose = [&](std::string_view option, AlarmCommandKind kind) {
        if (chosen && (option == kIn || *chosen == kIn)) {
            read.error =
                "--in cannot be combined with " + std::string(option == kIn ? *chosen : option);
            return false;
        }
        if (chosen) {
            read.error = "give only one of --add, --list, --delete, --export and --import";
            return false;
        }
        chosen = option;
        command.kind = kind;
        return true;
    };
    std::vector<std::string_view> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view option = arguments[i];
        const std::string_view same = option == kColor ? kColour : option;
        if (std::find(given.begin(), given.end(), same) != given.end()) {
            read.error = "option " + Quoted(option) + " is given twice";
            return read;
        }
        const bool takesValue = option == kAdd || option == kDelete || option == kDate ||
                                option == kRepeat || option == kMessage || option == kColour ||
                                option == kColor || option == kIn || option == kExport ||
                                option == kImport;
        if (option != kList && option != kJson && !takesValue) {
            read.error = option.starts_with('-') && option.size() > 1
                             ? "unknown option " + Quoted(option)
                             : "unexpected argument " + Quoted(option);
            return read;
        }
        given.push_back(same);
        std::string value;
        if (takesValue) {
            if (i + 1 == arguments.size()) {
                read.error = "option " + Quoted(option) + " needs a value";
                return read;
            }
            value = std::string(arguments[++i]);
        }
        if (option == kAdd) {
            if (!choose(option, AlarmCommandKind::Add)) {
                return read;
            }
            command.time = value;
            // "7:30 am" may come as two arguments.
            if (i + 1 < arguments.size() &&
                (Lower(arguments[i + 1]) == "am" || Lower(arguments[i + 1]) == "pm")) {
                command.time += " " + std::string(arguments[++i]);
            }
        } else if (option == kIn) {
            if (!choose(option, AlarmCommandKind::In)) {
                return read;
            }
            command.span = value;
        } else if (option == kList) {
            if (!choose(option, AlarmCommandKind::List)) {
                return read;
            }
        } else if (option == kDelete) {
            if (!choose(option, AlarmCommandKind::Delete)) {
                return read;
            }
            if (!AllDigits(value) || value.size() > 9 || std::stoul(value) == 0) {
                read.error =
                    "--delete needs the number --list gives the alarm, not " + Quoted(value);
                return read;
            }
            command.number = std::stoul(value);
        } else if (option == kExport || option == kImport) {
            if (!choose(option,
                        option == kExport ? AlarmCommandKind::Export : AlarmCommandKind::Import)) {
                return read;
            }
            command.file = value;
        } else if (option == kJson) {
            command.json = true;
        } else if (option == kDate) {
            command.date = value;
        } else if (option == kRepeat) {
            command.repeat = value;
        } else if (option == kMessage) {
            command.message = value;
        } else {
            command.colour = value;
        }
    }
    if (!chosen) {
        read.error =
            "give --add TIME, --in SPAN, --list, --delete N, --export FILE or --import FILE";
        return read;
    }
    const bool addOptions = command.date || command.repeat || command.message || command.colour;
    if (command.kind == AlarmCommandKind::In && (command.date || command.repeat)) {
        read.error = "--in cannot be combined with --date or --repeat";
        return read;
    }
    if (command.kind != AlarmCommandKind::Add && command.kind != AlarmCommandKind::In &&
        addOptions) {
        read.error = "--date, --repeat, --message and --colour go with --add";
        return read;
    }
    if (command.kind != AlarmCommandKind::List && command.json) {
        read.error = "--json goes with --list";
        return read;
    }
    read.command = command;
    return read;
}

AddEntries EntriesForIn(const AlarmCommand& command, const LocalMinute& now,
                        std::string_view messageText) {
    constexpr long long kMostMinutes = 364LL * 24 * 60;
    const std::optional<long long> minutes = ReadSpanMinutes(command.span);
    if (!minutes || *minutes < 1 || *minutes > kMostMinutes) {
        AddEntries refused;
        refused.error = "the span " + Quoted(command.span) +
                        " is not 1m to 364d as days, hours and minutes (10m, 2h, 1h30m, 1d)";
        return refused;
    }
    // Counted on the real clock, so that a change to or from summer time between now and then
    // moves the minute as the clock will.
    std::tm local{};
    local.tm_year = now.year - 1900;
    local.tm_mon = now.month;
    local.tm_mday = now.day;
    local.tm_hour = now.hour;
    local.tm_min = now.minute;
    local.tm_isdst = -1;
    const std::time_t then = std::mktime(&local) + static_cast<std::time_t>(*minutes * 60);
    std::tm at{};
    localtime_r(&then, &at);
    char time[32];
    std::snprintf(time, sizeof time, "%02d:%02d", at.tm_hour, at.tm_min);
    char date[48];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", at.tm_year + 1900, at.tm_mon + 1,
                  at.tm_mday);
    AlarmCommand add = command;
    add.time = time;
    add.date = date;
    return EntriesForAdd(add, now, messageText);
}

alarms::NewAlarmDefaults TodayOf(const LocalMinute& now) {
    alarms::NewAlarmDefaults today;
    today.year = now.year;
    today.month = now.month;
    today.hours = static_cast<float>(now.hour) + static_cast<float>(now.minute) / 60.0f;
    const alarms::DialHour dial = alarms::ToDialHour(static_cast<std::uint16_t>(now.hour));
    today.hourText = alarms::TwoDigitText(dial.hour);
    today.minuteText = alarms::TwoDigitText(now.minute);
    today.dayText = alarms::TwoDigitText(now.day);
    return today;
}

AddEntries EntriesForAdd(const AlarmCommand& command, const LocalMinute& now,
                         std::string_view messageText) {
    AddEntries add;
    std::optional<TimeFields> time = ReadTime(command.time);
    if (!time) {
        add.error = "the time " + Quoted(command.time) + " is not HH:MM or H:MM am/pm";
        return add;
    }
    PutOnDial(*time);
    alarms::AlarmEntries& entries = add.entries;
    entries.hourText = time->hour;
    entries.minuteText = time->minute;
    entries.pm = *time->pm;

    std::optional<DateFields> date;
    if (command.date) {
        date = ReadDate(*command.date);
        if (!date) {
            add.error = "the date " + Quoted(*command.date) + " is not YYYY-MM-DD";
            return add;
        }
        if (date->month < 0) {
            add.error = "the month of " + Quoted(*command.date) + " is not 1 to 12";
            return add;
        }
    } else {
        const int hour = std::stoi(time->hour);
        const int minute = std::stoi(time->minute);
        // A time the dialog refuses is refused before the date counts: any date serves it.
        const bool onDial = hour >= 1 && hour <= 12 && minute <= 59;
        date = onDial ? NextDateAt(
                            now, alarms::FromDialHour(static_cast<std::uint16_t>(hour), *time->pm),
                            minute)
                      : Today(now);
    }
    entries.yearText = date->year;
    entries.month = date->month;
    entries.dayText = date->day;

    if (command.repeat) {
        const std::string rule = Lower(*command.repeat);
        const auto* named = std::find(std::begin(kRepeatNames), std::end(kRepeatNames), rule);
        if (named != std::end(kRepeatNames)) {
            entries.frequency =
                static_cast<alarms::FrequencyChoice>(named - std::begin(kRepeatNames));
        } else if (AllDigits(rule)) {
            entries.frequency = alarms::FrequencyChoice::Custom;
            entries.customDaysText = rule;
        } else if (alarms::LooksLikeDayNames(rule)) {
            const alarms::DayNamesRead days = alarms::ReadDayNames(*command.repeat);
            if (!days.unknown.empty() || days.days == 0) {
                add.error = "the day " + Quoted(days.unknown) + " in --repeat " +
                            Quoted(*command.repeat) + " is not mon, tue, wed, thu, fri, sat or sun";
                return add;
            }
            entries.frequency = alarms::FrequencyChoice::Days;
            entries.days = days.days;
        } else {
            add.error = "the repeat " + Quoted(*command.repeat) +
                        " is not once, daily, weekly, monthly, annually, a number of days, "
                        "weekdays, weekends or days as mon,wed,fri";
            return add;
        }
    }

    if (command.colour) {
        std::optional<std::uint32_t> colour = ReadColour(*command.colour);
        if (!colour) {
            add.error = "the colour " + Quoted(*command.colour) + " is not six hex digits RRGGBB";
            return add;
        }
        entries.colour = *colour;
    }
    entries.message = StoredMessageOf(messageText);
    return add;
}

}  // namespace clockapp
