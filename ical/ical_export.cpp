#include "ical/ical_export.h"

#include <libical/ical.h>

#include <cstdio>
#include <memory>

#include "alarms/calendar.h"
#include "alarms/week_days.h"
#include "ical/css_colour.h"
#include "ical/ical_rules.h"
#include "ical/ical_text.h"

namespace ical {

namespace {

constexpr const char* kProductId = "-//Tockwise//Tockwise alarms//EN";
// The first day of the month that not every month has.
constexpr std::uint16_t kFirstUncommonDay = 29;

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

std::uint64_t Fnv1a(std::uint64_t hash, const unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 0x100000001B3ULL;
    }
    return hash;
}

icalproperty* Named(icalproperty* property, std::string_view name) {
    icalproperty_set_x_name(property, std::string(name).c_str());
    return property;
}

icaltimetype FloatingTime(const alarms::AlarmRecord& record) {
    const alarms::MonthDay date = alarms::DayToMonthDay(record.dayOfYear, record.year);
    icaltimetype time = icaltime_null_time();
    time.year = record.year;
    time.month = date.month + 1;
    time.day = date.day + 1;
    time.hour = record.hour;
    time.minute = record.minute;
    return time;
}

icalcomponent* EventOf(const alarms::AlarmRecord& record, unsigned sameBefore, icaltimetype stamp) {
    icalcomponent* event = icalcomponent_new_vevent();
    icalcomponent_add_property(event, icalproperty_new_uid(AlarmUid(record, sameBefore).c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(event, icalproperty_new_dtstart(FloatingTime(record)));
    const std::string rule = RuleText(record.frequency);
    if (!rule.empty()) {
        icalcomponent_add_property(
            event, icalproperty_new_rrule(icalrecurrencetype_from_string(rule.c_str())));
    }
    if (record.frequency == alarms::Monthly &&
        alarms::DayToMonthDay(record.dayOfYear, record.year).day + 1 >= kFirstUncommonDay) {
        // RRULE skips the months without this day; the clock rings in the next month's first
        // days instead, and only the clock's own rule (kept below) says how.
        icalcomponent_add_property(
            event, icalproperty_new_comment(
                       "In a month without this day Tockwise rings as many days into the next "
                       "month as the day lies past the month's end."));
    }
    icalcomponent_add_property(
        event, Named(icalproperty_new_x(std::to_string(record.frequency).c_str()), kRuleProperty));
    const std::string message = MessageText(record);
    const std::string title(FirstLine(message));
    if (!message.empty()) {
        icalcomponent_add_property(event, icalproperty_new_summary(title.c_str()));
        icalcomponent_add_property(event, icalproperty_new_description(message.c_str()));
    }
    if (StoredFormOf(message) != alarms::MessageBytes(record)) {
        icalcomponent_add_property(
            event, Named(icalproperty_new_x(PercentEncoded(alarms::MessageBytes(record)).c_str()),
                         kTextProperty));
    }
    const std::uint32_t rgb = RgbOf(record.colour);
    icalcomponent_add_property(
        event, icalproperty_new_color(std::string(NearestCssColourName(rgb)).c_str()));
    icalcomponent_add_property(event,
                               Named(icalproperty_new_x(HexColour(rgb).c_str()), kColourProperty));

    icalcomponent* reminder = icalcomponent_new_valarm();
    icalcomponent_add_property(reminder, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icaltriggertype trigger{};
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_null_duration();
    icalcomponent_add_property(reminder, icalproperty_new_trigger(trigger));
    icalcomponent_add_property(
        reminder, icalproperty_new_description(message.empty() ? "Alarm" : title.c_str()));
    icalcomponent_add_component(event, reminder);
    return event;
}

}  // namespace

std::string AlarmUid(const alarms::AlarmRecord& record, unsigned sameBefore) {
    const alarms::FixedPartBytes fixed = alarms::EncodeFixedPart(record);
    const std::string_view message = alarms::MessageBytes(record);
    std::uint64_t hash = Fnv1a(0xCBF29CE484222325ULL, fixed.data(), fixed.size());
    hash = Fnv1a(hash, reinterpret_cast<const unsigned char*>(message.data()), message.size());
    char text[64];
    std::snprintf(text, sizeof text, "%016llx-%u@tockwise", static_cast<unsigned long long>(hash),
                  sameBefore);
    return text;
}

std::string ExportCalendar(std::span<const alarms::AlarmRecord> records, std::time_t stamp) {
    Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kProductId));
    const icaltimetype stampTime =
        icaltime_from_timet_with_zone(stamp, 0, icaltimezone_get_utc_timezone());
    for (std::size_t i = 0; i < records.size(); ++i) {
        unsigned sameBefore = 0;
        for (std::size_t j = 0; j < i; ++j) {
            sameBefore += alarms::SameContent(records[j], records[i]) ? 1 : 0;
        }
        icalcomponent_add_component(calendar.get(), EventOf(records[i], sameBefore, stampTime));
    }
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    std::string result(text);
    icalmemory_free_buffer(text);
    return result;
}

}  // namespace ical
