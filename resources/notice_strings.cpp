#include "resources/notice_strings.h"

#include <algorithm>
#include <array>

namespace resources {

namespace {

constexpr auto kFramedNoMessage = [] {
    std::array<char, kNoticeTextLead.size() + kNoMessageText.size() + kNoticeTextEnd.size()>
        chars{};
    auto at = chars.begin();
    for (std::string_view part : {kNoticeTextLead, kNoMessageText, kNoticeTextEnd}) {
        at = std::copy(part.begin(), part.end(), at);
    }
    return chars;
}();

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
    std::string_view(kFramedNoMessage.data(), kFramedNoMessage.size()),
};

}  // namespace

std::string_view NoticeString(int id) {
    if (id < 0 || id >= static_cast<int>(kNoticeStrings.size())) {
        return {};
    }
    return kNoticeStrings[static_cast<std::size_t>(id)];
}

}  // namespace resources
