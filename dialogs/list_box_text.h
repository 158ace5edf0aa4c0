#pragma once

#include <string_view>

// How the dialogs' sorted lists order their lines and find one by its beginning: as a sorted list
// box does, without regard to (ASCII) case.
namespace dialogs {

// Case is ignored first; lines that differ only in case keep a fixed order by their bytes.
bool ListBoxSortsBefore(std::string_view left, std::string_view right);

bool BeginsWithIgnoringCase(std::string_view text, std::string_view beginning);

}  // namespace dialogs
