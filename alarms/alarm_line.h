#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "alarms/alarm_record.h"

namespace alarms {

// One line of the alarm list, as UTF-8: "MM/DD/YYYY    hh:mm am    " (or pm), the repeat rule's
// text ending in a tab, then the message; at most 127 characters, and from position 22 on a
// carriage return shows as « and a line feed as a blank.
std::string FormatAlarmLine(const AlarmRecord& record);

// Puts alarm list lines in the order the Modify list and --list show them: by their text,
// compared as UTF-16 code units without regard to case, as a sorted list box sorts; lines that
// differ only in case keep the order of their code units.
void SortAlarmLines(std::vector<std::string>& lines);

// The record's date and time as a list line gives them back: year, day of the year, hour and
// minute from the line's fixed positions.
struct ListedDateTime {
    std::uint16_t year = 0;
    std::uint16_t dayOfYear = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
};
ListedDateTime ParseAlarmLine(std::string_view line);

}  // namespace alarms
