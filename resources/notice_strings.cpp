#include "resources/notice_strings.h"

#include <array>

namespace resources {

namespace {

constexpr std::array<std::string_view, 13> kNoticeStrings{
    "January",
    "February",
    "March",
    "April",
    "May",
    "June",
    "July",
    "August",
    "September",
    "October",
    "November",
    "December",
    "\r\nNo Message Recorded.\n",
};

}  // namespace

std::string_view NoticeString(int id) {
    if (id < 0 || id >= static_cast<int>(kNoticeStrings.size())) {
        return {};
    }
    return kNoticeStrings[static_cast<std::size_t>(id)];
}

}  // namespace resources
