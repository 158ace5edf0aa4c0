#include "ical/ical_import.h"

#include <libical/ical.h>

#include <optional>

#include "alarms/alarm_store.h"
#include "alarms/calendar.h"
#include "alarms/message_wrap.h"
#include "alarms/week_days.h"
#include "ical/css_colour.h"
#include "ical/ical_rules.h"
#include "ical/ical_text.h"

namespace ical {

namespace {

using alarms::AlarmRecord;
using alarms::AlarmTime;

// The most occurrences walked to find the next one: a rule every minute for a year, more than any
// alarm needs.
constexpr int kMostSteps = 600000;

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

AlarmTime LocalOf(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    return {static_cast<std::uint16_t>(local.tm_year + 1900),
            static_cast<std::uint16_t>(local.tm_yday), static_cast<std::uint16_t>(local.tm_hour),
            static_cast<std::uint16_t>(local.tm_min)};
}

// The date and clock time as they read, with no zone.
AlarmTime WallOf(icaltimetype time) {
    return {static_cast<std::uint16_t>(time.year),
            static_cast<std::uint16_t>(icaltime_day_of_year(time) - 1),
            static_cast<std::uint16_t>(time.is_date ? 0 : time.hour),
            static_cast<std::uint16_t>(time.is_date ? 0 : time.minute)};
}

// The local minute of a time of the file: a time in a zone (UTC included) is converted, a
// floating time or a date is read as it stands.
AlarmTime LocalRing(icaltimetype time) {
    if (time.is_date || time.zone == nullptr) {
        return WallOf(time);
    }
    return LocalOf(icaltime_as_timet_with_zone(time, time.zone));
}

// A date as the first minute of its day, so that reminders before it fall on the day before.
icaltimetype AtMidnight(icaltimetype time) {
    if (time.is_date) {
        time.is_date = 0;
        time.hour = 0;
        time.minute = 0;
        time.second = 0;
    }
    return time;
}

std::optional<std::string> XProperty(icalcomponent* item, std::string_view name) {
    for (icalproperty* property = icalcomponent_get_first_property(item, ICAL_X_PROPERTY); property;
         property = icalcomponent_get_next_property(item, ICAL_X_PROPERTY)) {
        const char* xName = icalproperty_get_x_name(property);
        const char* value = icalproperty_get_x(property);
        if (xName && value && name == xName) {
            return std::string(value);
        }
    }
    return std::nullopt;
}

std::uint32_t ColourOf(icalcomponent* item) {
    if (std::optional<std::string> exact = XProperty(item, kColourProperty)) {
        std::string_view hex = *exact;
        if (hex.starts_with('#')) {
            hex.remove_prefix(1);
        }
        if (hex.size() == 6 && hex.find_first_not_of("0123456789abcdefABCDEF") == hex.npos) {
            return RecordColourOf(
                static_cast<std::uint32_t>(std::stoul(std::string(hex), nullptr, 16)));
        }
    }
    if (icalproperty* property = icalcomponent_get_first_property(item, ICAL_COLOR_PROPERTY)) {
        if (const char* name = icalproperty_get_color(property)) {
            if (std::optional<std::uint32_t> rgb = CssColour(name)) {
                return RecordColourOf(*rgb);
            }
        }
    }
    return alarms::kDefaultAlarmColour;
}

// Our own export's stored bytes of the message, while the description still reads as they do:
// a message changed in a calendar is taken as it now reads.
void KeepStoredText(icalcomponent* item, AlarmRecord& record) {
    const std::optional<std::string> text = XProperty(item, kTextProperty);
    const std::optional<std::string> bytes = text ? PercentDecoded(*text) : std::nullopt;
    if (bytes && bytes->size() <= alarms::kMaxTextLength &&
        StoredFormOf(alarms::MessageForEditing(*bytes)) == alarms::MessageBytes(record)) {
        alarms::SetMessage(record, *bytes);
    }
}

std::optional<std::uint16_t> OwnRule(icalcomponent* item) {
    const std::optional<std::string> text = XProperty(item, kRuleProperty);
    if (!text || text->empty() || text->size() > 5 ||
        text->find_first_not_of("0123456789") != text->npos) {
        return std::nullopt;
    }
    const unsigned long value = std::stoul(*text);
    if (value > 0xFFFF || !IsClockRule(static_cast<std::uint16_t>(value))) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

// One reminder: at a moment, or at an offset from the start or the end.
struct Trigger {
    std::optional<icaltimetype> at;
    icaldurationtype offset = icaldurationtype_null_duration();
    bool fromEnd = false;
};

std::vector<Trigger> TriggersOf(icalcomponent* item) {
    std::vector<Trigger> triggers;
    for (icalcomponent* reminder = icalcomponent_get_first_component(item, ICAL_VALARM_COMPONENT);
         reminder; reminder = icalcomponent_get_next_component(item, ICAL_VALARM_COMPONENT)) {
        icalproperty* action = icalcomponent_get_first_property(reminder, ICAL_ACTION_PROPERTY);
        icalproperty* trigger = icalcomponent_get_first_property(reminder, ICAL_TRIGGER_PROPERTY);
        if (!action || !trigger) {
            continue;
        }
        const icalproperty_action kind = icalproperty_get_action(action);
        if (kind != ICAL_ACTION_DISPLAY && kind != ICAL_ACTION_AUDIO) {
            continue;
        }
        const icaltriggertype value = icalproperty_get_trigger(trigger);
        Trigger read;
        if (!icaltime_is_null_time(value.time)) {
            read.at = value.time;
        } else {
            read.offset = value.duration;
            icalparameter* related =
                icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
            read.fromEnd = related && icalparameter_get_related(related) == ICAL_RELATED_END;
        }
        triggers.push_back(read);
    }
    if (triggers.empty()) {
        triggers.push_back({});
    }
    return triggers;
}

class Importer {
public:
    Importer(icalcomponent* calendar, std::time_t now, CalendarImport& result)
        : calendar_(calendar), now_(LocalOf(now)), result_(result) {}

    void Item(icalcomponent* item) {
        const bool todo = icalcomponent_isa(item) == ICAL_VTODO_COMPONENT;
        icalproperty* startProperty = icalcomponent_get_first_property(
            item, todo ? ICAL_DUE_PROPERTY : ICAL_DTSTART_PROPERTY);
        if (!startProperty) {
            return;
        }
        const icaltimetype given =
            Zoned(startProperty, todo ? icalproperty_get_due(startProperty)
                                      : icalproperty_get_dtstart(startProperty));
        if (todo && given.is_date) {
            return;  // a to-do due on a day, not at a time
        }
        const icaltimetype start = AtMidnight(given);
        const icaltimetype end = todo ? start : AtMidnight(EndOf(item, start));
        const char* summary = icalcomponent_get_summary(item);
        const char* description = icalcomponent_get_description(item);
        const std::string name = summary && *summary ? summary : "an untitled event";

        AlarmRecord base{};
        SetMessageText(base, JoinedMessage(summary ? summary : "", description ? description : ""));
        KeepStoredText(item, base);
        base.colour = ColourOf(item);

        icalproperty* ruleProperty = icalcomponent_get_first_property(item, ICAL_RRULE_PROPERTY);
        std::optional<icalrecurrencetype> rule;
        if (ruleProperty) {
            rule = icalproperty_get_rrule(ruleProperty);
        }
        std::optional<std::uint16_t> frequency = OwnRule(item);
        if (!frequency) {
            frequency =
                rule ? MappedRule(*rule, start) : std::optional<std::uint16_t>(alarms::Once);
        }

        bool added = false;
        bool nextOnly = false;
        for (const Trigger& trigger : TriggersOf(item)) {
            std::optional<AlarmRecord> alarm;
            if (trigger.at) {
                alarm = Once(base, LocalRing(*trigger.at));
            } else {
                const icaltimetype from = trigger.fromEnd ? end : start;
                if (frequency) {
                    alarm = Ruled(base, *frequency, from, trigger.offset);
                } else {
                    alarm = NextOccurrence(base, *rule, start, from, trigger.offset);
                    nextOnly = nextOnly || alarm.has_value();
                }
            }
            if (alarm) {
                result_.alarms.push_back(*alarm);
                added = true;
            }
        }
        if (!added) {
            ++result_.pastSkipped;
        } else if (nextOnly) {
            char* ruleText = icalrecurrencetype_as_string_r(&*rule);
            result_.notes.push_back("'" + name + "': its rule " + ruleText +
                                    " has no match among the alarm rules; imported as its next "
                                    "occurrence only");
            icalmemory_free_buffer(ruleText);
        }
    }

private:
    // The time with the zone its TZID names: a VTIMEZONE of the file, else a zone the system knows.
    icaltimetype Zoned(icalproperty* property, icaltimetype time) {
        icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
        if (!tzid || time.is_date || icaltime_is_utc(time)) {
            return time;
        }
        const char* id = icalparameter_get_tzid(tzid);
        icaltimezone* zone = icalcomponent_get_timezone(calendar_, id);
        if (!zone) {
            zone = icaltimezone_get_builtin_timezone(id);
        }
        if (!zone) {
            zone = icaltimezone_get_builtin_timezone_from_tzid(id);
        }
        if (!zone) {
            result_.notes.push_back(std::string("the time zone '") + id +
                                    "' is not known; its times are read as local times");
        }
        time.zone = zone;
        return time;
    }

    icaltimetype EndOf(icalcomponent* item, icaltimetype start) {
        if (icalproperty* end = icalcomponent_get_first_property(item, ICAL_DTEND_PROPERTY)) {
            return Zoned(end, icalproperty_get_dtend(end));
        }
        if (icalproperty* length = icalcomponent_get_first_property(item, ICAL_DURATION_PROPERTY)) {
            return icaltime_add(start, icalproperty_get_duration(length));
        }
        return start;
    }

    std::optional<AlarmRecord> Once(AlarmRecord record, const AlarmTime& ring) const {
        if (ring < now_) {
            return std::nullopt;
        }
        Place(record, ring);
        record.frequency = alarms::Once;
        return record;
    }

    // The alarm on its rule, moved on as the clock moves a missed alarm to its first ring from
    // now on.
    std::optional<AlarmRecord> Ruled(AlarmRecord record, std::uint16_t frequency, icaltimetype from,
                                     icaldurationtype offset) const {
        const AlarmTime ring = LocalRing(icaltime_add(from, offset));
        if (frequency == alarms::Once) {
            return Once(record, ring);
        }
        Place(record, ring);
        record.frequency = frequency;
        if (alarms::IsWeekDaysRule(frequency)) {
            // A reminder that falls on another day than the event rings on the days shifted
            // with it.
            const AlarmTime wall = WallOf(from);
            const int shift = (alarms::DayOfWeek(ring.year, ring.dayOfYear) -
                               alarms::DayOfWeek(wall.year, wall.dayOfYear) + 7) %
                              7;
            const alarms::WeekDays days = alarms::DaysOfRule(frequency);
            alarms::WeekDays shifted = 0;
            for (int day = 0; day < alarms::kDaysInWeek; ++day) {
                if (days & (1u << day)) {
                    shifted |= static_cast<alarms::WeekDays>(1u << ((day + shift) % 7));
                }
            }
            record.frequency = alarms::WeekDaysRule(shifted);
            alarms::MoveToChosenDay(record, shifted, false);
        }
        for (int step = 0; alarms::TimeOf(record) < now_; ++step) {
            if (step == kMostSteps) {
                return std::nullopt;
            }
            alarms::AdvanceAlarm(record, record.frequency);
        }
        return record;
    }

    // A rule the clock cannot follow: its first ring from now on, once.
    std::optional<AlarmRecord> NextOccurrence(const AlarmRecord& record,
                                              const icalrecurrencetype& rule, icaltimetype start,
                                              icaltimetype from, icaldurationtype offset) const {
        const icaldurationtype startToFrom =
            icaltime_subtract(from, start);  // the end lies this far from the start
        icalrecur_iterator* walk = icalrecur_iterator_new(rule, start);
        if (!walk) {
            return std::nullopt;
        }
        std::optional<AlarmRecord> alarm;
        for (int step = 0; step < kMostSteps && !alarm; ++step) {
            icaltimetype occurrence = icalrecur_iterator_next(walk);
            if (icaltime_is_null_time(occurrence)) {
                break;
            }
            occurrence.zone = start.zone;
            alarm = Once(record,
                         LocalRing(icaltime_add(icaltime_add(occurrence, startToFrom), offset)));
        }
        icalrecur_iterator_free(walk);
        return alarm;
    }

    static void Place(AlarmRecord& record, const AlarmTime& ring) {
        record.year = ring.year;
        record.dayOfYear = ring.dayOfYear;
        record.hour = ring.hour;
        record.minute = ring.minute;
    }

    icalcomponent* calendar_;
    AlarmTime now_;
    CalendarImport& result_;
};

void ImportItems(icalcomponent* calendar, std::time_t now, CalendarImport& result) {
    Importer importer(calendar, now, result);
    for (icalcomponent_kind kind : {ICAL_VEVENT_COMPONENT, ICAL_VTODO_COMPONENT}) {
        for (icalcomponent* item = icalcomponent_get_first_component(calendar, kind); item;
             item = icalcomponent_get_next_component(calendar, kind)) {
            importer.Item(item);
        }
    }
}

}  // namespace

CalendarImport ImportCalendar(std::string_view text, std::time_t now) {
    CalendarImport result;
    const std::string copy(text);
    Component root(icalparser_parse_string(copy.c_str()));
    if (!root) {
        return result;
    }
    std::vector<icalcomponent*> calendars;
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        calendars.push_back(root.get());
    } else if (icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT) {
        for (icalcomponent* c =
                 icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
             c; c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT)) {
            calendars.push_back(c);
        }
    }
    if (calendars.empty()) {
        return result;
    }
    result.calendar = true;
    for (icalcomponent* calendar : calendars) {
        ImportItems(calendar, now, result);
    }
    return result;
}

}  // namespace ical
