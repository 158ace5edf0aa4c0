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
// splitting a UTF-8 character; text that is not UTF-8 is cut at any byte. Surrounding blanks and
// one pair of enclosing quotes are removed from a value read from the file; the default is only
// cut. A line is a comment only when its first non-blank character is ';' (or '#'), so a value
// may hold ';' and end in '\'. When a key is repeated the first one counts, and a section that
// appears twice is read as one. A damaged line, one holding a NUL byte or a '[' with nothing
// after it, is passed over on its own: the lines after it read as they would without it.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t bufferSize,
                                    const std::filesystem::path& file);

// The value read as an unsigned decimal number: leading blanks skipped, digits up to the first
// other character; a value that starts with no digit gives 0 (so does negative text, as the
// result is unsigned), a missing key defaultValue converted to unsigned (-1 gives the largest
// value). A number too large for unsigned gives the largest value.
unsigned GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                              const std::filesystem::path& file);

// Sets key in section to value, adding the section or key when missing; no value removes the
// key. The file is replaced atomically. A section, key or value holding a line break or another
// control character is refused (false) and nothing is written, so no text can add a key or a
// section; so are an empty section or key, ']' in a section, '=' in a key and a key starting
// with '[', ';' or '#'. False also when the file cannot be read or written.
//
// Every line the write does not change stays byte for byte, line break included. A changed key
// keeps its spelling and indentation and becomes key=value (the first line of a repeated key; a
// removal takes every line of the key). A new key goes after the last entry of the section's
// first appearance, a new section at the end after a blank line. Lines the write adds end the
// way the file's first line ends, with LF in a new file; a last line without a line break gets
// one when a line is added after it. Surrounding blanks of section and key are ignored. Damaged
// lines are kept as they are and, as for reading, belong to no key.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::optional<std::string_view> value,
                               const std::filesystem::path& file);

}  // namespace platform
