#include "alarms/alarm_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/regular_file.h"

namespace alarms {

namespace {
constexpr std::size_t kReadChunk = 1 << 16;
constexpr std::size_t kBufferSize = kReadChunk + kRecordSize;
}  // namespace

AlarmFileReader::AlarmFileReader() : buffer_(new char[kBufferSize]) {}

AlarmFileReader::~AlarmFileReader() {
    Close();
}

bool AlarmFileReader::Open(const std::filesystem::path& file) {
    Close();
    fd_ = platform::OpenRegularFileForReading(file);
    begin_ = end_ = recordStart_ = recordSize_ = 0;
    consumed_ = recordOffset_ = 0;
    eof_ = false;
    return fd_ >= 0;
}

void AlarmFileReader::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

// Makes at least wanted unread bytes available, fewer only at the end of the file.
bool AlarmFileReader::Fill(std::size_t wanted) {
    while (end_ - begin_ < wanted && !eof_) {
        if (begin_ > 0 && end_ + kReadChunk > kBufferSize) {
            std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
            end_ -= begin_;
            begin_ = 0;
        }
        ssize_t got = ::read(fd_, buffer_.get() + end_, kBufferSize - end_);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            eof_ = true;
            break;
        }
        end_ += static_cast<std::size_t>(got);
    }
    return end_ - begin_ >= wanted;
}

ReadStatus AlarmFileReader::Next() {
    recordOffset_ = consumed_;
    recordSize_ = 0;
    if (fd_ < 0) {
        return ReadStatus::Damaged;
    }
    if (!Fill(kRecordFixedSize)) {
        return end_ == begin_ ? ReadStatus::End : ReadStatus::Damaged;
    }
    DecodeFixedPart(reinterpret_cast<const unsigned char*>(buffer_.get() + begin_), fixed_);
    if (fixed_.textLength > kMaxTextLength) {
        return ReadStatus::Damaged;
    }
    std::size_t size = kRecordFixedSize + fixed_.textLength;
    if (!Fill(size)) {
        return ReadStatus::Damaged;
    }
    recordStart_ = begin_;
    recordSize_ = size;
    begin_ += size;
    consumed_ += size;
    return ReadStatus::Record;
}

std::string_view AlarmFileReader::Message() const {
    if (recordSize_ == 0) {
        return {};
    }
    return std::string_view(buffer_.get() + recordStart_ + kRecordFixedSize,
                            recordSize_ - kRecordFixedSize);
}

std::string_view AlarmFileReader::RawBytes() const {
    return std::string_view(buffer_.get() + recordStart_, recordSize_);
}

ReadStatus ReadAlarmRecord(AlarmFileReader& reader, AlarmRecord& record) {
    ReadStatus status = reader.Next();
    if (status == ReadStatus::Record) {
        record = reader.Fixed();
        std::string_view message = reader.Message();
        std::memcpy(record.text.data(), message.data(), message.size());
        record.text[message.size()] = '\0';
    }
    return status;
}

}  // namespace alarms
