#include "platform/private_profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

// Debian's SimpleIni.h keeps its template bodies behind SI_IMPLEMENTATION. This is the only file
// that uses SimpleIni, so the bodies are instantiated here, for plain bytes.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "platform/utf8_text.h"

namespace platform {

namespace {

// Sections and keys compare without regard to ASCII case; a repeated key is kept, not merged.
using IniFile = CSimpleIniA;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kNewFileLineBreak = "\n";

enum class ReadStatus { kRead, kMissing, kFailed };

struct FileBytes {
    ReadStatus status = ReadStatus::kFailed;
    std::string bytes;
};

FileBytes ReadWholeFile(const std::filesystem::path& file) {
    const int fd = OpenRegularFileForReading(file);
    if (fd < 0) {
        return {errno == ENOENT ? ReadStatus::kMissing : ReadStatus::kFailed, {}};
    }
    FileBytes result{ReadStatus::kRead, {}};
    char chunk[8192];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            result = {ReadStatus::kFailed, {}};
            break;
        }
        if (got == 0) {
            break;
        }
        result.bytes.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return result;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimLeadingBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view TrimBlanks(std::string_view text) {
    text = TrimLeadingBlanks(text);
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The same comparison SimpleIni makes for CSimpleIniA, so reading and writing agree on a match.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

bool IsAcceptedSection(std::string_view section) {
    return !section.empty() && !HasControlCharacter(section) &&
           section.find(']') == std::string_view::npos;
}

// SimpleIni reads a line starting with '#' as a comment too, so such a key could not be read.
bool IsAcceptedKey(std::string_view key) {
    return !key.empty() && !HasControlCharacter(key) && key.find('=') == std::string_view::npos &&
           key.front() != '[' && key.front() != ';' && key.front() != '#';
}

std::string CutToBuffer(std::string text, std::size_t bufferSize) {
    if (bufferSize == 0) {
        return {};
    }
    const std::size_t room = bufferSize - 1;
    if (text.size() <= room) {
        return text;
    }
    text.resize(Utf8CutPoint(text, room));
    return text;
}

std::string_view StripEnclosingQuotes(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// A line of the file as it was read: its text and the bytes that ended it (none for a last line
// without a line break).
struct Line {
    std::string_view text;
    std::string_view lineBreak;
};

// Line breaks are CR LF, LF or a lone CR, as SimpleIni reads them.
std::vector<Line> SplitLines(std::string_view bytes) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back({bytes.substr(start), {}});
            break;
        }
        const bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
        const std::size_t breakLength = crlf ? 2 : 1;
        lines.push_back({bytes.substr(start, end - start), bytes.substr(end, breakLength)});
        start = end + breakLength;
    }
    return lines;
}

bool HoldsNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

bool IsLoneBracket(std::string_view text) {
    return TrimBlanks(text) == "[";
}

enum class LineKind { kBlank, kComment, kSection, kBrokenSection, kKey, kOther };

struct LineMeaning {
    LineKind kind = LineKind::kOther;
    std::string_view name;  // the section's or the key's name, a view into the line
};

// Reads one line the way SimpleIni's parser does, so that a write changes the very line that a
// read finds. A '[' line without ']' is no section, but SimpleIni files the keys after it under
// a name no caller can give.
LineMeaning Classify(std::string_view text) {
    if (HoldsNul(text)) {
        return {LineKind::kOther, {}};
    }
    text = TrimLeadingBlanks(text);
    if (text.empty()) {
        return {LineKind::kBlank, {}};
    }
    if (text.front() == ';' || text.front() == '#') {
        return {LineKind::kComment, {}};
    }
    if (text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            return {LineKind::kBrokenSection, {}};
        }
        return {LineKind::kSection, TrimBlanks(text.substr(1, close - 1))};
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0) {
        return {LineKind::kOther, {}};
    }
    return {LineKind::kKey, TrimBlanks(text.substr(0, equals))};
}

// A line's text without the byte order mark that may open the file.
std::string_view ClassifiedText(const std::vector<Line>& lines, std::size_t index) {
    std::string_view text = lines[index].text;
    if (index == 0 && text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    return text;
}

LineMeaning ClassifyLine(const std::vector<Line>& lines, std::size_t index) {
    return Classify(ClassifiedText(lines, index));
}

// The bytes SimpleIni is given: the file's own, except for the damaged lines it would read
// differently from the line on its own. A NUL byte would end its input there, so a line holding
// one is passed over; after a '[' it skips line breaks, so a '[' alone on its line would take the
// next line as the section's name, and such a line gets a character that keeps it to itself.
// Writes classify both kinds the same way, so a write changes the very line a read finds.
std::string WithDamagedLinesPassedOver(std::string_view bytes) {
    const std::vector<Line> lines = SplitLines(bytes);
    std::string readable;
    readable.reserve(bytes.size() + 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!HoldsNul(lines[i].text)) {
            readable.append(lines[i].text);
        }
        if (IsLoneBracket(ClassifiedText(lines, i))) {
            readable.append("?");
        }
        readable.append(lines[i].lineBreak);
    }
    return readable;
}

std::optional<std::string> LookUp(std::string_view section, std::string_view key,
                                  const std::filesystem::path& file) {
    // No key of the file holds a NUL byte, and SimpleIni would end the name at one.
    if (HoldsNul(section) || HoldsNul(key)) {
        return std::nullopt;
    }
    const FileBytes contents = ReadWholeFile(file);
    if (contents.status != ReadStatus::kRead) {
        return std::nullopt;
    }
    const std::string readable = WithDamagedLinesPassedOver(contents.bytes);
    IniFile ini;
    ini.SetMultiKey(true);
    if (ini.LoadData(readable.data(), readable.size()) < 0) {
        return std::nullopt;
    }
    const std::string sectionName(TrimBlanks(section));
    const std::string keyName(TrimBlanks(key));
    IniFile::TNamesDepend values;
    if (!ini.GetAllValues(sectionName.c_str(), keyName.c_str(), values) || values.empty()) {
        return std::nullopt;
    }
    // SimpleIni promises no order among a repeated key's values; the first in the file counts.
    const auto first =
        std::min_element(values.begin(), values.end(),
                         [](const auto& a, const auto& b) { return a.nOrder < b.nOrder; });
    return std::string(StripEnclosingQuotes(first->pItem));
}

// Where a write lands in the file's lines.
struct WritePlan {
    std::optional<std::size_t> replace;      // the key's first line
    std::vector<bool> remove;                // every line of the key, when deleting
    std::optional<std::size_t> insertAfter;  // last entry of the section's first occurrence
};

WritePlan PlanWrite(const std::vector<Line>& lines, std::string_view section, std::string_view key,
                    bool deleting) {
    WritePlan plan;
    plan.remove.assign(lines.size(), false);
    bool inSection = false;
    bool inFirstSection = false;
    bool sectionSeen = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineMeaning meaning = ClassifyLine(lines, i);
        switch (meaning.kind) {
            case LineKind::kSection:
                inSection = EqualsIgnoringCase(meaning.name, section);
                inFirstSection = inSection && !sectionSeen;
                if (inFirstSection) {
                    sectionSeen = true;
                    plan.insertAfter = i;
                }
                break;
            case LineKind::kBrokenSection:
                inSection = inFirstSection = false;
                break;
            case LineKind::kKey:
                if (inSection && EqualsIgnoringCase(meaning.name, key)) {
                    if (deleting) {
                        plan.remove[i] = true;
                    } else if (!plan.replace) {
                        plan.replace = i;
                    }
                }
                [[fallthrough]];
            case LineKind::kOther:
                if (inFirstSection) {
                    plan.insertAfter = i;
                }
                break;
            case LineKind::kBlank:
            case LineKind::kComment:
                break;
        }
    }
    return plan;
}

std::string Rewrite(std::string_view original, std::string_view section, std::string_view key,
                    std::optional<std::string_view> value) {
    const std::vector<Line> lines = SplitLines(original);
    const std::string_view lineBreak = lines.empty() || lines.front().lineBreak.empty()
                                           ? kNewFileLineBreak
                                           : lines.front().lineBreak;
    const WritePlan plan = PlanWrite(lines, section, key, !value);
    const bool inserting = value && !plan.replace;

    std::string out;
    out.reserve(original.size() + section.size() + key.size() + (value ? value->size() : 0) + 8);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (plan.remove[i]) {
            continue;
        }
        if (plan.replace == i) {
            // The key keeps its spelling and indentation; the rest becomes key=value.
            const std::string_view name = ClassifyLine(lines, i).name;
            out.append(line.text.substr(0, name.data() - line.text.data() + name.size()));
            out.append("=").append(*value).append(line.lineBreak);
            continue;
        }
        out.append(line.text).append(line.lineBreak);
        if (inserting && plan.insertAfter == i) {
            if (line.lineBreak.empty()) {
                out.append(lineBreak);
            }
            out.append(key).append("=").append(*value).append(lineBreak);
        }
    }
    if (inserting && !plan.insertAfter) {
        if (!lines.empty() && lines.back().lineBreak.empty()) {
            out.append(lineBreak);
        }
        if (!lines.empty() && ClassifyLine(lines, lines.size() - 1).kind != LineKind::kBlank) {
            out.append(lineBreak);
        }
        out.append("[").append(section).append("]").append(lineBreak);
        out.append(key).append("=").append(*value).append(lineBreak);
    }
    return out;
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t bufferSize,
                                    const std::filesystem::path& file) {
    std::optional<std::string> value = LookUp(section, key, file);
    return CutToBuffer(value ? std::move(*value) : std::string(defaultValue), bufferSize);
}

unsigned GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                              const std::filesystem::path& file) {
    const std::optional<std::string> value = LookUp(section, key, file);
    if (!value) {
        return static_cast<unsigned>(defaultValue);
    }
    constexpr unsigned kLargest = std::numeric_limits<unsigned>::max();
    unsigned number = 0;
    for (char c : TrimLeadingBlanks(*value)) {
        if (c < '0' || c > '9') {
            break;
        }
        const auto digit = static_cast<unsigned>(c - '0');
        if (number > (kLargest - digit) / 10) {
            return kLargest;
        }
        number = number * 10 + digit;
    }
    return number;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::optional<std::string_view> value,
                               const std::filesystem::path& file) {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    if (!IsAcceptedSection(section) || !IsAcceptedKey(key) ||
        (value && HasControlCharacter(*value))) {
        return false;
    }
    const FileBytes current = ReadWholeFile(file);
    // A file that exists but cannot be read is never replaced: its contents would be lost.
    if (current.status == ReadStatus::kFailed) {
        return false;
    }
    const std::string updated = Rewrite(current.bytes, section, key, value);
    if (updated == current.bytes) {
        return true;
    }
    AtomicFileWriter writer;
    return writer.Open(file) && writer.Write(updated) && writer.Commit();
}

}  // namespace platform
