#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "alarms/alarm_record.h"

// The alarms as --list shows them: the Modify list's lines in the order they will ring, numbered
// from 1, as text or as JSON for scripts.
namespace clockapp {

struct ListedAlarm {
    std::string line;  // as the Modify list shows it
    alarms::AlarmRecord record;
    std::size_t position = 0;  // 0 for the first record of the file
};

struct AlarmListing {
    bool readable = true;             // false when the alarm file is there but cannot be read
    bool damaged = false;             // the file ends in a cut or impossible record
    std::vector<ListedAlarm> alarms;  // the next to ring first: --list numbers them from 1
};

// A missing alarm file lists no alarms. A damaged tail is left out, as the Modify list leaves it.
// Alarms of the same minute keep their file order.
AlarmListing ReadAlarmListing(const std::filesystem::path& alarmFile);

// One alarm a line, led by its number.
std::string ListingText(const AlarmListing& listing);

// An array of objects: number, date "YYYY-MM-DD", time "HH:MM", repeat ("once", "daily",
// "weekly", "monthly", "annually" or a number of days), message (its line breaks as the user
// made them) and colour "RRGGBB".
std::string ListingJson(const AlarmListing& listing);

}  // namespace clockapp
