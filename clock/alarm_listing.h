#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "alarms/alarm_record.h"

// The alarms as --list shows them: the Modify list's lines in its order, numbered from 1, as
// text or as JSON for scripts.
namespace clockapp {

struct ListedAlarm {
    std::string line;  // as the Modify list shows it
    alarms::AlarmRecord record;
};

struct AlarmListing {
    bool readable = true;             // false when the alarm file is there but cannot be read
    std::vector<ListedAlarm> alarms;  // in list order: --list numbers them from 1
};

// A missing alarm file lists no alarms. A damaged tail is left out, as the Modify list leaves it.
AlarmListing ReadAlarmListing(const std::filesystem::path& alarmFile);

// One alarm a line, led by its number.
std::string ListingText(const AlarmListing& listing);

// An array of objects: number, date "YYYY-MM-DD", time "HH:MM", repeat ("once", "daily",
// "weekly", "monthly", "annually" or a number of days), message (its line breaks as the user
// made them) and colour "RRGGBB".
std::string ListingJson(const AlarmListing& listing);

}  // namespace clockapp
