#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "alarms/alarm_record.h"

// Reading the alarm file: records one after another, each the 16-byte fixed part and then
// textLength message bytes, nothing before, between or after them.
namespace alarms {

enum class ReadStatus {
    Record,   // a whole record was read
    End,      // the file ended cleanly after the last record
    Damaged,  // a record is cut short or its length is impossible; nothing after it is read
};

// Reads an alarm file front to back through one buffer. A record read is available as a view
// until the next call.
class AlarmFileReader {
public:
    AlarmFileReader();
    ~AlarmFileReader();
    AlarmFileReader(const AlarmFileReader&) = delete;
    AlarmFileReader& operator=(const AlarmFileReader&) = delete;

    bool Open(const std::filesystem::path& file);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();

    ReadStatus Next();

    // The record just read: its fixed fields (text left empty), its message bytes, and the
    // bytes it takes in the file.
    const AlarmRecord& Fixed() const { return fixed_; }
    std::string_view Message() const;
    std::string_view RawBytes() const;
    // File offset of the record just read, or of the damage.
    std::uint64_t RecordOffset() const { return recordOffset_; }

private:
    bool Fill(std::size_t wanted);

    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0;  // start of the unread bytes in buffer_
    std::size_t end_ = 0;    // end of the bytes in buffer_
    std::size_t recordStart_ = 0;
    std::size_t recordSize_ = 0;
    std::uint64_t consumed_ = 0;  // file offset of buffer_[begin_]
    std::uint64_t recordOffset_ = 0;
    bool eof_ = false;
    AlarmRecord fixed_;
};

// Reads the next record whole into record, its message ending in a NUL.
ReadStatus ReadAlarmRecord(AlarmFileReader& reader, AlarmRecord& record);

}  // namespace alarms
