#pragma once

#include <libical/ical.h>

#include <cstdint>
#include <optional>
#include <string>

// The clock's repeat rules as RRULEs, and back where an RRULE is one of them.
namespace ical {

// A frequency field the clock knows: once, daily, weekly, monthly, annually, 2 to 364 days, or a
// set of days of the week.
bool IsClockRule(std::uint16_t frequency);

// The RRULE of the record's rule; empty for Once.
std::string RuleText(std::uint16_t frequency);

// The clock's rule for an RRULE that it follows exactly from start; none for any other.
std::optional<std::uint16_t> MappedRule(const icalrecurrencetype& rule, icaltimetype start);

}  // namespace ical
