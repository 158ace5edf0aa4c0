#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Private profile (INI) files with the rules programs have always relied on: sections and keys
// match regardless of case, a missing file or key gives the default, strings are cut to the
// caller's buffer, lines that a write does not touch stay as they were, and a file written with
// CR LF line ends keeps them.
namespace platform {

// The value of key in section, or defaultValue when there is none, cut to at most
// bufferSize - 1 bytes (the room a buffer of that size leaves for the terminator) without
// splitting a UTF-8 character. Surrounding blanks and one pair of enclosing quotes are removed.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t bufferSize,
                                    const std::filesystem::path& file);

// The value read as an unsigned decimal number: leading blanks skipped, digits up to the first
// other character; a value that starts with no digit gives 0, a missing key defaultValue.
unsigned GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                              const std::filesystem::path& file);

// Sets key in section to value, adding the section or key when missing; no value removes the
// key. The file is replaced atomically. A section, key or value holding a line break or another
// control character is refused (false) and nothing is written, so no text can add a key or a
// section. False also when the file cannot be written.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::optional<std::string_view> value,
                               const std::filesystem::path& file);

}  // namespace platform
