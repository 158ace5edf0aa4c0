#pragma once

#include <string_view>

namespace resources {

// The clock's string table, ids 0 to 36; an unknown id gives an empty text.
std::string_view ClockString(int id);

constexpr int kFirstMonthString = 0;
constexpr int kFirstEventString = 12;
constexpr int kFirstFrequencyString = 23;
constexpr int kCustomDaysString = 28;
constexpr int kEditAlarmString = 29;
constexpr int kFirstMenuString = 31;

// The window-menu items the clock's icon and the notice's icon both offer.
constexpr const char* kMoveMenuText = "&Move";
constexpr const char* kCloseMenuText = "&Close\tAlt+F4";

}  // namespace resources
