#include "dialogs/wave_list.h"

#include <algorithm>
#include <system_error>

#include "dialogs/list_box_text.h"
#include "platform/file_locations.h"

namespace dialogs {

namespace {

constexpr std::string_view kWaveExtension = ".wav";

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// The settings file drops blanks around a value, so a wave name starting with one would not
// read back as it was written.
bool StartsWithBlank(std::string_view text) {
    return !text.empty() && (text.front() == ' ' || text.front() == '\t');
}

bool SortsBefore(const WaveListEntry& a, const WaveListEntry& b) {
    return ListBoxSortsBefore(a.Text(), b.Text());
}

std::filesystem::path NormalFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path normal = std::filesystem::absolute(folder, error).lexically_normal();
    if (error) {
        normal = folder.lexically_normal();
    }
    if (normal.has_relative_path() && !normal.has_filename()) {
        normal = normal.parent_path();
    }
    return normal;
}

}  // namespace

std::string WaveListEntry::Text() const {
    switch (kind) {
        case WaveListKind::File:
            return name;
        case WaveListKind::Directory:
            return "[" + name + "]";
        case WaveListKind::Parent:
            return "[..]";
        case WaveListKind::NoSound:
            break;
    }
    return kNoSound;
}

std::optional<WaveList> ListWaveFolder(const std::filesystem::path& folder) {
    WaveList list;
    list.folder = NormalFolder(folder);
    std::error_code error;
    std::filesystem::directory_iterator entries(list.folder, error);
    if (error) {
        return std::nullopt;
    }
    // Stepping on with an error code, since a range-for would throw from the middle of a listing.
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::directory_entry& entry = *entries;
        std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.' || HasControlCharacter(name)) {
            continue;
        }
        std::error_code statusError;
        if (entry.is_directory(statusError)) {
            list.entries.push_back({WaveListKind::Directory, std::move(name)});
        } else if (entry.is_regular_file(statusError) &&
                   EndsWithIgnoringCase(name, kWaveExtension) && !StartsWithBlank(name)) {
            list.entries.push_back({WaveListKind::File, std::move(name)});
        }
    }
    if (error) {
        return std::nullopt;
    }
    if (list.folder.has_relative_path()) {
        list.entries.push_back({WaveListKind::Parent, {}});
    }
    list.entries.push_back({WaveListKind::NoSound, {}});
    std::sort(list.entries.begin(), list.entries.end(), SortsBefore);
    return list;
}

std::string DirectoryText(const std::filesystem::path& folder) {
    std::string text = folder.string();
    if (text.empty() || text.back() != '/') {
        text.push_back('/');
    }
    return text;
}

std::filesystem::path ShippedSoundsFolder(const std::filesystem::path& helpFile) {
    return platform::ShippedSoundsFolder(helpFile);
}

}  // namespace dialogs
