#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "alarms/alarm_file.h"
#include "alarms/alarm_record.h"
#include "alarms/store_lock.h"

// Alarms made to order, the alarm file read back, and a full disk.
namespace testsupport {

inline alarms::AlarmRecord Alarm(std::uint16_t year, std::uint16_t dayOfYear, std::uint16_t hour,
                                 std::uint16_t minute, std::uint16_t frequency = alarms::Once,
                                 std::string_view message = {},
                                 std::uint32_t colour = alarms::kDefaultAlarmColour) {
    alarms::AlarmRecord record;
    record.year = year;
    record.dayOfYear = dayOfYear;
    record.hour = hour;
    record.minute = minute;
    record.frequency = frequency;
    record.colour = colour;
    alarms::SetMessage(record, message);
    return record;
}

// The store of a settings file with the alarm file beside it, and its lock.
inline alarms::AlarmStorePaths PathsBesideIni(const std::filesystem::path& ini) {
    const std::filesystem::path folder = ini.parent_path();
    return {folder / "tockwise.dat", folder / "tockwise.old", ini};
}

inline alarms::StoreLock LockBesideIni(const std::filesystem::path& ini) {
    return alarms::LockStore(PathsBesideIni(ini));
}

// The records of the alarm file, up to the first that cannot be read; *last, when asked for,
// says how the reading ended.
inline std::vector<alarms::AlarmRecord> ReadAll(const std::filesystem::path& file,
                                                alarms::ReadStatus* last = nullptr) {
    std::vector<alarms::AlarmRecord> records;
    alarms::AlarmFileReader reader;
    alarms::AlarmRecord record;
    alarms::ReadStatus status = alarms::ReadStatus::End;
    if (reader.Open(file)) {
        while ((status = alarms::ReadAlarmRecord(reader, record)) == alarms::ReadStatus::Record) {
            records.push_back(record);
        }
    }
    if (last) {
        *last = status;
    }
    return records;
}

// Makes writes past a size fail as a full disk would, for one scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

}  // namespace testsupport
