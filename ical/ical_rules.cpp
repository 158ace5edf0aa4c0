/*
 * Translates between the clock's 16-bit frequency codes and iCalendar RRULEs. RuleText writes the
 * RRULE text for a code. MappedRule goes the other way: it takes a parsed libical rule and the
 * event's start, and returns a code only when the rule repeats just as the clock would from that
 * start. The helpers read libical's BY arrays, each of which ends at the first
 * ICAL_RECURRENCE_ARRAY_MAX entry.
 */
#include "ical/ical_rules.h"

#include "alarms/alarm_record.h"
#include "alarms/week_days.h"

namespace ical {

namespace {

// Indexed by the clock's day number, Monday 0 to Sunday 6, which is also the bit order of a
// WeekDays set.
constexpr const char* kDayNames[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

// A BY array is empty when its first slot already holds the end marker.
bool Empty(const short* values) {
    return values[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

// True when the array is empty or holds just this one value: BYMONTHDAY=15 with value 15 passes,
// but BYMONTHDAY=15,30 does not.
bool OnlyValue(const short* values, int value) {
    return Empty(values) || (values[0] == value && values[1] == ICAL_RECURRENCE_ARRAY_MAX);
}

}  // namespace

bool IsClockRule(std::uint16_t frequency) {
    return (frequency >= alarms::Once && frequency <= alarms::Annually) ||
           (frequency >= alarms::kCustomMinDays && frequency <= alarms::kCustomMaxDays) ||
           alarms::IsWeekDaysRule(frequency);
}

std::string RuleText(std::uint16_t frequency) {
    if (alarms::IsWeekDaysRule(frequency)) {
        const alarms::WeekDays days = alarms::DaysOfRule(frequency);
        std::string text = "FREQ=WEEKLY;BYDAY=";
        for (int day = 0; day < alarms::kDaysInWeek; ++day) {
            if (days & (1u << day)) {
                // A comma goes before every day but the first, since the text ends in '=' only
                // until a name is added; Monday and Friday give "FREQ=WEEKLY;BYDAY=MO,FR".
                text += text.back() == '=' ? "" : ",";
                text += kDayNames[day];
            }
        }
        return text;
    }
    switch (frequency) {
        case alarms::Daily:
            return "FREQ=DAILY";
        case alarms::Weekly:
            return "FREQ=WEEKLY";
        case alarms::Monthly:
            return "FREQ=MONTHLY";
        case alarms::Annually:
            return "FREQ=YEARLY";
        default:
            break;
    }
    // A custom code is itself the day count, so 10 gives "FREQ=DAILY;INTERVAL=10".
    if (frequency >= alarms::kCustomMinDays && frequency <= alarms::kCustomMaxDays) {
        return "FREQ=DAILY;INTERVAL=" + std::to_string(frequency);
    }
    // Once and any code outside the known ranges have no RRULE.
    return {};
}

std::optional<std::uint16_t> MappedRule(const icalrecurrencetype& rule, icaltimetype start) {
    // The clock's rules repeat without end at the start's time of day, so a COUNT, an UNTIL, or a
    // BY part for seconds, minutes, hours, year days, week numbers or set positions rules out
    // every clock rule.
    if (rule.count != 0 || !icaltime_is_null_time(rule.until) || !Empty(rule.by_second) ||
        !Empty(rule.by_minute) || !Empty(rule.by_hour) || !Empty(rule.by_year_day) ||
        !Empty(rule.by_week_no) || !Empty(rule.by_set_pos)) {
        return std::nullopt;
    }
    // An interval of 0 or less counts as 1.
    const int interval = rule.interval < 1 ? 1 : rule.interval;
    switch (rule.freq) {
        case ICAL_DAILY_RECURRENCE:
            if (!Empty(rule.by_day) || !Empty(rule.by_month_day) || !Empty(rule.by_month)) {
                return std::nullopt;
            }
            if (interval == 1) {
                return alarms::Daily;
            }
            // A daily interval from 2 up to kCustomMaxDays becomes the custom code of that many
            // days.
            if (interval <= alarms::kCustomMaxDays) {
                return static_cast<std::uint16_t>(interval);
            }
            return std::nullopt;
        case ICAL_WEEKLY_RECURRENCE: {
            if (!Empty(rule.by_month_day) || !Empty(rule.by_month)) {
                return std::nullopt;
            }
            if (Empty(rule.by_day)) {
                if (interval == 1) {
                    return alarms::Weekly;
                }
                // Every n weeks becomes a custom rule of 7n days while that fits, so INTERVAL=2
                // gives 14.
                return interval * 7 <= alarms::kCustomMaxDays
                           ? std::optional<std::uint16_t>(interval * 7)
                           : std::nullopt;
            }
            // A set of weekdays only maps when it repeats every week.
            if (interval != 1) {
                return std::nullopt;
            }
            alarms::WeekDays days = 0;
            for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX;
                 ++i) {
                // A day with a position, such as 1MO for the first Monday, is not a plain weekday.
                if (icalrecurrencetype_day_position(rule.by_day[i]) != 0) {
                    return std::nullopt;
                }
                // libical counts Sunday 1 to Saturday 7; the clock Monday 0 to Sunday 6.
                const int weekday = icalrecurrencetype_day_day_of_week(rule.by_day[i]);
                // Sunday is 1 here and gives (1+5)%7 = 6; Monday is 2 and gives 0; Saturday is 7
                // and gives 5.
                days |= static_cast<alarms::WeekDays>(1u << ((weekday + 5) % 7));
            }
            // The start's weekday in the clock's numbering, computed from its year and its
            // zero-based day of the year.
            const int startDay =
                alarms::DayOfWeek(static_cast<std::uint16_t>(start.year),
                                  static_cast<std::uint16_t>(icaltime_day_of_year(start) - 1));
            // A set holding only the start's own weekday is plain weekly.
            if (days == (1u << startDay)) {
                return alarms::Weekly;
            }
            return alarms::WeekDaysRule(days);
        }
        case ICAL_MONTHLY_RECURRENCE:
            // The clock carries a day past 28 into the next month, where RRULE skips the month.
            if (interval != 1 || !Empty(rule.by_day) || !Empty(rule.by_month) ||
                !OnlyValue(rule.by_month_day, start.day) || start.day > 28) {
                return std::nullopt;
            }
            return alarms::Monthly;
        case ICAL_YEARLY_RECURRENCE:
            // A yearly rule maps only when any BYMONTH and BYMONTHDAY name the start's own month
            // and day, so the clock's anniversary of the start gives the same dates.
            if (interval != 1 || !Empty(rule.by_day) || !OnlyValue(rule.by_month, start.month) ||
                !OnlyValue(rule.by_month_day, start.day)) {
                return std::nullopt;
            }
            return alarms::Annually;
        default:
            return std::nullopt;
    }
}

}  // namespace ical
