#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "alarms/alarm_record.h"

// Alarms from an iCalendar file (RFC 5545): each event, and each to-do with a due time, rings at
// each of its display and audio reminders, or at its start when it has none.
namespace ical {

struct CalendarImport {
    bool calendar = false;  // the text is an iCalendar file; nothing else holds when it is not
    std::vector<alarms::AlarmRecord> alarms;
    unsigned pastSkipped = 0;  // events with no ring from now on
    // Events kept as their next occurrence only, their rule having no counterpart here, and
    // anything else the user should hear of: one line each.
    std::vector<std::string> notes;
};

// Times in a zone (a VTIMEZONE of the file, or one the system knows by its TZID) ring at the
// local minute of the process's zone; floating times and dates as they read. A repeating event
// whose rule maps onto the clock's rules keeps it, moved on to its first ring from now on.
CalendarImport ImportCalendar(std::string_view text, std::time_t now);

}  // namespace ical
