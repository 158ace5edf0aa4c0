/*
 * Reads the alarm file record by record into a listing and turns it into the --list text or JSON.
 * ReadAlarmListing keeps each record with its line and its place in the file, then sorts the
 * records by ringing time. ListingText and ListingJson number the sorted alarms from 1, the
 * numbers --delete takes. JsonString escapes every text value, and the repeat rule is written the
 * way --repeat takes it.
 */
#include "clock/alarm_listing.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "alarms/alarm_file.h"
#include "alarms/alarm_line.h"
#include "alarms/calendar.h"
#include "alarms/message_wrap.h"
#include "alarms/week_days_text.h"

namespace clockapp {

namespace {

// Indexed by frequency minus alarms::Once, in order from Once to Annually.
constexpr const char* kRuleNames[] = {"once", "daily", "weekly", "monthly", "annually"};

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                json += "\\\"";
                break;
            case '\\':
                json += "\\\\";
                break;
            case '\n':
                json += "\\n";
                break;
            case '\r':
                json += "\\r";
                break;
            case '\t':
                json += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    json += escaped;
                } else {
                    json += c;
                }
        }
    }
    return json + "\"";
}

std::string RepeatJson(std::uint16_t frequency) {
    // As --repeat takes it, so that a listed alarm can be made again.
    if (alarms::IsWeekDaysRule(frequency)) {
        return JsonString(alarms::RepeatDaysName(alarms::DaysOfRule(frequency)));
    }
    if (frequency >= alarms::Once && frequency <= alarms::Annually) {
        return JsonString(kRuleNames[frequency - alarms::Once]);
    }
    // Any other frequency is written as a bare JSON number, not as a string.
    return std::to_string(frequency);
}

std::string AlarmJson(std::size_t number, const alarms::AlarmRecord& record) {
    const alarms::MonthDay date = alarms::DayToMonthDay(record.dayOfYear, record.year);
    char dateText[32];
    // DayToMonthDay counts month and day from 0, hence the + 1u; month 0, day 0 prints as -01-01.
    std::snprintf(dateText, sizeof dateText, "%04u-%02u-%02u", record.year, date.month + 1u,
                  date.day + 1u);
    char timeText[16];
    std::snprintf(timeText, sizeof timeText, "%02u:%02u", record.hour, record.minute);
    char colourText[8];
    // Red is stored in the low byte, so the bytes are printed low byte first to give RRGGBB. For
    // example, 0x0000FF gives FF0000.
    std::snprintf(colourText, sizeof colourText, "%02X%02X%02X", record.colour & 0xFF,
                  (record.colour >> 8) & 0xFF, (record.colour >> 16) & 0xFF);
    return "{\"number\": " + std::to_string(number) + ", \"date\": " + JsonString(dateText) +
           ", \"time\": " + JsonString(timeText) + ", \"repeat\": " + RepeatJson(record.frequency) +
           ", \"message\": " + JsonString(alarms::MessageForEditing(alarms::MessageBytes(record))) +
           ", \"colour\": " + JsonString(colourText) + "}";
}

}  // namespace

AlarmListing ReadAlarmListing(const std::filesystem::path& alarmFile) {
    AlarmListing listing;
    alarms::AlarmFileReader reader;
    if (!reader.Open(alarmFile)) {
        std::error_code error;
        // When the open fails, a file known to be absent gives an empty, readable listing. A file
        // that is there, or an exists call that fails, gives an unreadable one.
        listing.readable = !std::filesystem::exists(alarmFile, error) && !error;
        return listing;
    }
    alarms::AlarmRecord record;
    alarms::ReadStatus status;
    // Reading stops at the first status that is not a whole record: the end of the file or damage.
    while ((status = alarms::ReadAlarmRecord(reader, record)) == alarms::ReadStatus::Record) {
        // position is the size before the push, so records are numbered 0, 1, 2 in file order.
        listing.alarms.push_back({alarms::FormatAlarmLine(record), record, listing.alarms.size()});
    }
    listing.damaged = status == alarms::ReadStatus::Damaged;
    // stable_sort keeps file order among alarms that IsEarlier finds equal.
    std::stable_sort(listing.alarms.begin(), listing.alarms.end(),
                     [](const ListedAlarm& a, const ListedAlarm& b) {
                         return alarms::IsEarlier(a.record, b.record);
                     });
    return listing;
}

std::string ListingText(const AlarmListing& listing) {
    // Numbers are right-aligned to the width of the largest. For example, 12 alarms give width 2,
    // so the first line starts with " 1  ".
    const int width = static_cast<int>(std::to_string(listing.alarms.size()).size());
    std::string text;
    for (std::size_t i = 0; i < listing.alarms.size(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%*zu  ", width, i + 1);
        text += number + listing.alarms[i].line + "\n";
    }
    return text;
}

std::string ListingJson(const AlarmListing& listing) {
    std::string json = "[";
    for (std::size_t i = 0; i < listing.alarms.size(); ++i) {
        json += i == 0 ? "\n  " : ",\n  ";
        json += AlarmJson(i + 1, listing.alarms[i].record);
    }
    // An empty listing prints [] on one line.
    return json + (listing.alarms.empty() ? "]\n" : "\n]\n");
}

}  // namespace clockapp
