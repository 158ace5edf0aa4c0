#pragma once

#include <ctime>
#include <span>
#include <string>

#include "alarms/alarm_record.h"

// The alarms as an iCalendar file (RFC 5545) that calendars read: one event per alarm.
namespace ical {

// Each event starts at the alarm's minute in floating local time: an alarm rings at its clock
// time wherever the machine is, which is what a time without a zone means to a calendar. Its
// rule is an RRULE, its message the title and description, its colour the nearest CSS colour
// name and the exact one in X-TOCKWISE-COLOR, with a display reminder at the start. stamp is
// the moment written as DTSTAMP.
std::string ExportCalendar(std::span<const alarms::AlarmRecord> records, std::time_t stamp);

// The UID of the alarm: a hash of its whole record, with the number of identical records before
// it, so that the same alarm gets the same UID on every export.
std::string AlarmUid(const alarms::AlarmRecord& record, unsigned sameBefore);

}  // namespace ical
