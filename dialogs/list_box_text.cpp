/*
 * Orders list lines and matches their beginnings with only ASCII letters folded to lower case;
 * every other byte, UTF-8 ones included, compares by its unsigned value, so no locale changes the
 * result. Sorting compares caseless first and falls back to raw bytes only on a tie.
 */
#include "dialogs/list_box_text.h"

#include <algorithm>

namespace dialogs {

namespace {

unsigned char AsciiLower(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

}  // namespace

bool ListBoxSortsBefore(std::string_view left, std::string_view right) {
    const auto caseless = [](char x, char y) { return AsciiLower(x) < AsciiLower(y); };
    // Two caseless passes decide less, greater or tied: "apple" sorts before "Banana" here, though
    // by bytes 'B' (66) comes before 'a' (97).
    if (std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                     caseless)) {
        return true;
    }
    if (std::lexicographical_compare(right.begin(), right.end(), left.begin(), left.end(),
                                     caseless)) {
        return false;
    }
    // Reached only on a caseless tie such as "Ab" against "ab": 'A' (65) is below 'a' (97), so
    // "Ab" comes first.
    return std::lexicographical_compare(
        left.begin(), left.end(), right.begin(), right.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
}

bool BeginsWithIgnoringCase(std::string_view text, std::string_view beginning) {
    // The size check keeps std::equal within text; an empty beginning matches any text.
    return text.size() >= beginning.size() &&
           std::equal(beginning.begin(), beginning.end(), text.begin(),
                      [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

}  // namespace dialogs
