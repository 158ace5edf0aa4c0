#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "alarms/alarm_record.h"
#include "alarms/week_days.h"
#include "platform/message_box.h"

// The entries of the Set/Edit Alarm dialog as plain values: what the fields start at, how a
// typed number is read, and the checks that turn the entries into an alarm record on OK.
namespace alarms {

// The clock's time sample as the alarm dialogs need it: the defaults of a new alarm and today's
// date for the checks.
struct NewAlarmDefaults {
    std::uint16_t year = 0;
    int month = 0;           // 0 = January
    float hours = 0.0f;      // hour plus minute / 60
    std::string hourText;    // on the 12-hour clock, "01" to "12"
    std::string minuteText;  // "00" to "59"
    std::string dayText;     // day of the month, "01" to "31"
};

// Asked at opening for the defaults and again on OK for today's date, which moves on at
// midnight while a dialog is open.
using NewAlarmDefaultsSource = std::function<NewAlarmDefaults()>;

// The frequency radio buttons, top to bottom; Days, the chosen days of the week, sits beside
// Custom.
enum class FrequencyChoice { Once, Daily, Weekly, Monthly, Annually, Custom, Days };

struct AlarmEntries {
    std::string hourText;
    std::string minuteText;
    bool pm = false;
    int month = 0;  // index in the month list; -1 when nothing is chosen
    std::string dayText;
    std::string yearText;
    FrequencyChoice frequency = FrequencyChoice::Once;
    std::string customDaysText;
    WeekDays days = 0;    // the toggled days under Days
    std::string message;  // the bytes the record keeps: CR LF breaks, CR CR LF where it wrapped
    std::uint32_t colour = kDefaultAlarmColour;
};

// A typed number read as an unsigned dialog number: blanks around it are allowed, and anything
// else than decimal digits, an empty text or a value above 65535 gives none.
std::optional<std::uint16_t> ReadEntryNumber(std::string_view text);

// The fields of a new alarm at the given time: today, this hour and minute, Once, no message.
AlarmEntries EntriesForNewAlarm(const NewAlarmDefaults& now);

// The fields of an alarm under edit. A day of the year beyond its year's end leaves the month
// unchosen.
AlarmEntries EntriesForRecord(const AlarmRecord& record);

struct EntryCheck {
    // The message of the first check that failed; the record is then not filled.
    std::optional<platform::MessageNumber> failure;
    AlarmRecord record;
};

// The OK checks in their order against today's date, and the record of accepted entries. An
// alarm on chosen days starts on the first of them at or after the date entered.
EntryCheck CheckAlarmEntries(const AlarmEntries& entries, const NewAlarmDefaults& today);

}  // namespace alarms
