#pragma once

#include <string_view>

namespace resources {

// The notice's string table, ids 0 to 12; an unknown id gives an empty text.
std::string_view NoticeString(int id);

constexpr int kFirstNoticeMonthString = 0;
constexpr int kNoMessageString = 12;

}  // namespace resources
