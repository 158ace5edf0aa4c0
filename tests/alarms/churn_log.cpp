#include "tests/alarms/churn_log.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace churn {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

}  // namespace

std::string FormatLogLine(const LogLine& line) {
    std::string text;
    text += static_cast<char>(line.phase);
    text += static_cast<char>(line.operation);
    text += ' ';
    text += line.payload;
    text += '\n';
    return text;
}

std::vector<LogLine> ReadLog(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<LogLine> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string_view text(bytes.data() + start, end - start);
        LogLine line;
        if (text.size() >= 3) {
            line.phase = static_cast<Phase>(text[0]);
            line.operation = static_cast<Operation>(text[1]);
            line.payload = std::string(text.substr(3));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string RecordToHex(const alarms::AlarmRecord& record) {
    alarms::FixedPartBytes fixed = alarms::EncodeFixedPart(record);
    std::string bytes(fixed.begin(), fixed.end());
    bytes += alarms::MessageBytes(record);
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0x0F];
    }
    return hex;
}

std::optional<alarms::AlarmRecord> RecordFromHex(std::string_view hex) {
    if (hex.size() % 2 != 0 || hex.size() < 2 * alarms::kRecordFixedSize) {
        return std::nullopt;
    }
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = HexValue(hex[i]);
        int low = HexValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(high << 4 | low);
    }
    alarms::AlarmRecord record;
    alarms::DecodeFixedPart(reinterpret_cast<const unsigned char*>(bytes.data()), record);
    std::string_view message = std::string_view(bytes).substr(alarms::kRecordFixedSize);
    if (message.size() != record.textLength || message.size() > alarms::kMaxTextLength) {
        return std::nullopt;
    }
    std::memcpy(record.text.data(), message.data(), message.size());
    record.text[message.size()] = '\0';
    return record;
}

}  // namespace churn
