// The input is a settings file. Every section and key named in it is read as a string at
// several buffer sizes and as a number; then keys are written, added and removed with values
// taken from the file's own lines, and each write is read back.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/private_profile.h"

namespace {

namespace fs = std::filesystem;
using fuzzsupport::ReadFileBytes;

constexpr std::size_t kMaxNames = 4;
constexpr std::size_t kWholeValue = 1 << 16;
constexpr unsigned kNumberDefault = 7;
// Two defaults no value can equal both of: a key that gives either one back is missing.
constexpr std::string_view kAbsentOne = "\x01";
constexpr std::string_view kAbsentTwo = "\x02";

struct Key {
    std::string section;
    std::string key;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    a = Trim(a);
    b = Trim(b);
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return Lower(x) == Lower(y); });
}

bool HasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F;
    });
}

std::vector<std::string_view> Lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return lines;
}

// The sections and keys the file names, each key with the section it appears under.
std::vector<Key> NamedKeys(const std::vector<std::string_view>& lines) {
    std::vector<std::string> sections{"Alarms"};
    std::vector<Key> keys{{"Alarms", "NumAlarms"}};
    std::string section;
    for (std::string_view line : lines) {
        line = Trim(line);
        if (line.starts_with('[') && line.find(']') != std::string_view::npos) {
            section = std::string(line.substr(1, line.find(']') - 1));
            if (sections.size() < kMaxNames) {
                sections.push_back(section);
            }
        } else if (line.find('=') != std::string_view::npos && keys.size() < kMaxNames) {
            keys.push_back({section, std::string(line.substr(0, line.find('=')))});
        }
    }
    // Every key is also looked for under every other section, where it is mostly missing.
    std::vector<Key> probes = keys;
    for (const std::string& other : sections) {
        for (const Key& key : keys) {
            if (!SameName(other, key.section)) {
                probes.push_back({other, key.key});
            }
        }
    }
    return probes;
}

// The number a value gives: leading blanks skipped, then decimal digits up to the first other
// character, the largest unsigned when it does not fit.
unsigned NumberOf(std::string_view value) {
    while (!value.empty() && IsBlank(value.front())) {
        value.remove_prefix(1);
    }
    unsigned long long number = 0;
    for (char c : value) {
        if (c < '0' || c > '9') {
            break;
        }
        number = number * 10 + static_cast<unsigned>(c - '0');
        if (number > UINT_MAX) {
            return UINT_MAX;
        }
    }
    return static_cast<unsigned>(number);
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80   ? 1
                             : lead < 0xC2 ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
        if (length == 0 || text.size() - i < length) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        std::uint32_t cp = lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if ((length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            return false;
        }
        i += length;
    }
    return true;
}

// A string cut to a buffer is the longest start of the value that fits, and never ends inside
// a UTF-8 character of a value that is UTF-8.
void CheckCuts(const Key& probe, std::string_view whole, const fs::path& file) {
    for (std::size_t bufferSize : {0, 1, 2, 3, 5, 9}) {
        const std::string cut =
            platform::GetPrivateProfileString(probe.section, probe.key, whole, bufferSize, file);
        const std::size_t room = bufferSize == 0 ? 0 : bufferSize - 1;
        FUZZ_CHECK(cut.size() <= room);
        FUZZ_CHECK(whole.starts_with(cut));
        if (whole.size() <= room) {
            FUZZ_CHECK(cut.size() == whole.size());
        } else if (IsValidUtf8(whole)) {
            FUZZ_CHECK(IsValidUtf8(cut) && room - cut.size() < 4);
        } else {
            FUZZ_CHECK(cut.size() == room);
        }
    }
}

using Value = std::optional<std::string>;

Value ValueOf(const Key& probe, const fs::path& file) {
    const std::string one =
        platform::GetPrivateProfileString(probe.section, probe.key, kAbsentOne, kWholeValue, file);
    if (one != kAbsentOne) {
        return one;
    }
    const std::string two =
        platform::GetPrivateProfileString(probe.section, probe.key, kAbsentTwo, kWholeValue, file);
    return one == two ? Value(one) : std::nullopt;
}

// A key read as a string, cut to buffers, and as a number.
Value CheckReading(const Key& probe, const fs::path& file) {
    const Value value = ValueOf(probe, file);
    if (value) {
        CheckCuts(probe, *value, file);
    }
    const unsigned number =
        platform::GetPrivateProfileInt(probe.section, probe.key, kNumberDefault, file);
    FUZZ_CHECK(number == (value ? NumberOf(*value) : kNumberDefault));
    return value;
}

bool Accepted(std::string_view section, std::string_view key,
              std::optional<std::string_view> value) {
    section = Trim(section);
    key = Trim(key);
    const bool sectionOk =
        !section.empty() && !HasControl(section) && section.find(']') == std::string_view::npos;
    const bool keyOk = !key.empty() && !HasControl(key) &&
                       key.find('=') == std::string_view::npos && key.front() != '[' &&
                       key.front() != ';' && key.front() != '#';
    return sectionOk && keyOk && !(value && HasControl(*value));
}

// Every line break is CR LF.
bool OnlyCrLf(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) {
            return false;
        }
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
            return false;
        }
    }
    return true;
}

// What a value written reads back as: without surrounding blanks and one pair of enclosing
// quotes.
std::string ReadBackOf(std::string_view value) {
    value = Trim(value);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

// The bytes with everything outside printable ASCII as \xNN, for a failure's report.
std::string Printable(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || c == '\\') {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

struct Write {
    Key target;
    std::optional<std::string_view> value;
};

// Says which write broke an invariant and on what file, before the check stops the run.
void Describe(const Write& write, std::string_view before, std::string_view after) {
    std::fprintf(stderr, "write [%s] %s = %s\nfile before: %s\nfile after:  %s\n",
                 Printable(write.target.section).c_str(), Printable(write.target.key).c_str(),
                 write.value ? Printable(*write.value).c_str() : "(removed)",
                 Printable(before).c_str(), Printable(after).c_str());
}

// A refused write leaves the file byte for byte; an accepted one reads back, keeps the line
// breaks of a CR LF file, and changes no other key.
void CheckWrite(const Write& write, const std::vector<Key>& probes, std::vector<Value>& values,
                const fs::path& file) {
    const std::string before = ReadFileBytes(file);
    const bool written = platform::WritePrivateProfileString(write.target.section, write.target.key,
                                                             write.value, file);
    const std::string after = ReadFileBytes(file);
    auto expect = [&](bool holds) {
        if (!holds) {
            Describe(write, before, after);
        }
        return holds;
    };
    if (!Accepted(write.target.section, write.target.key, write.value)) {
        FUZZ_CHECK(expect(!written && after == before));
        return;
    }
    FUZZ_CHECK(expect(written));
    const Value readBack = ValueOf(write.target, file);
    FUZZ_CHECK(expect(readBack == (write.value ? Value(ReadBackOf(*write.value)) : std::nullopt)));
    if (before.find("\r\n") != std::string::npos && OnlyCrLf(before)) {
        FUZZ_CHECK(expect(OnlyCrLf(after)));
    }
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const Value now = ValueOf(probes[i], file);
        if (!SameName(probes[i].section, write.target.section) ||
            !SameName(probes[i].key, write.target.key)) {
            FUZZ_CHECK(expect(now == values[i]));
        }
        values[i] = now;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzzsupport::Bytes(data, size);
    const fs::path file = fuzzsupport::WorkFolder() / "tockwise.ini";
    fuzzsupport::WriteFileBytes(file, input);

    const std::vector<std::string_view> lines = Lines(input);
    const std::vector<Key> probes = NamedKeys(lines);
    std::vector<Value> values;
    for (const Key& probe : probes) {
        values.push_back(CheckReading(probe, file));
    }

    const Key& first = probes.size() > 1 ? probes[1] : probes[0];
    const Key& last = probes.back();
    const std::string otherSection = "Fuzz " + last.section;
    const std::string newKey = "New" + last.key;
    CheckWrite({first, lines.back()}, probes, values, file);
    CheckWrite({{otherSection, last.key}, lines.front()}, probes, values, file);
    CheckWrite({{last.section, newKey}, lines[lines.size() / 2]}, probes, values, file);
    CheckWrite({first, std::nullopt}, probes, values, file);
    CheckWrite({last, input}, probes, values, file);

    std::error_code error;
    fs::remove(file, error);
    values.assign(probes.size(), std::nullopt);
    CheckWrite({first, lines.front()}, probes, values, file);
    return 0;
}
