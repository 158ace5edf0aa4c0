#include "resources/clock_strings.h"

#include <array>

namespace resources {

namespace {

constexpr std::array<std::string_view, 37> kClockStrings{
    "Jan",
    "Feb",
    "Mar",
    "Apr",
    "May",
    "Jun",
    "Jul",
    "Aug",
    "Sep",
    "Oct",
    "Nov",
    "Dec",
    "Hourly Chime",
    "Alarm Sound",
    "Alarm Reminder",
    "Value entered for MINUTE is incorrect !",
    "Year entered has passed !",
    "Value entered for DAY is incorrect !",
    "Date entered has passed !",
    "Tockwise - No timers available !",
    "Tockwise is already running !",
    "File Error ! - Unable to proceed !",
    "Interval must be between\n2 and 364 days !",
    "Once\t",
    "Daily \t",
    "Weekly\t",
    "Monthly\t",
    "Annually\t",
    " days\t",
    "Edit Alarm",
    "Value entered for HOUR is incorrect !",
    "&About Tockwise...",
    "&Options...\tAlt+F5",
    "Alwa&ys on Top\tAlt+F6",
    "&Set Alarm...\tAlt+F7",
    "Mo&dify Alarms...\tAlt+F8",
    "Choose at least one day of the week !",
};

}  // namespace

std::string_view ClockString(int id) {
    if (id < 0 || id >= static_cast<int>(kClockStrings.size())) {
        return {};
    }
    return kClockStrings[static_cast<std::size_t>(id)];
}

}  // namespace resources
