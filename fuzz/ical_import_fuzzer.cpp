// The input is an iCalendar file as --import reads it. Every alarm it gives must be one the clock
// can hold: a real date and minute, a rule the clock knows, a message within the record.

#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "alarms/alarm_record.h"
#include "alarms/calendar.h"
#include "fuzz/fuzz_support.h"
#include "ical/ical_import.h"
#include "ical/ical_rules.h"

namespace {

// Sunday 13 December 2026, 14:05:30 UTC.
constexpr std::time_t kNow = 1797170730;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ical::CalendarImport read = ical::ImportCalendar(fuzzsupport::Bytes(data, size), kNow);
    if (!read.calendar && (!read.alarms.empty() || read.pastSkipped != 0)) {
        std::abort();
    }
    for (const alarms::AlarmRecord& alarm : read.alarms) {
        if (alarm.dayOfYear >= alarms::YearLength(alarm.year) || alarm.hour > 23 ||
            alarm.minute > 59 || !ical::IsClockRule(alarm.frequency) ||
            alarm.textLength > alarms::kMaxTextLength) {
            std::abort();
        }
    }
    return 0;
}
