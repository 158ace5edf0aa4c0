#include "alarms/alarm_rewrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <system_error>

#include "alarms/calendar.h"
#include "platform/atomic_file.h"

namespace alarms {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxDamagedCopies = 1000;

bool WriteRecord(platform::AtomicFileWriter& writer, const AlarmRecord& record,
                 std::string_view message) {
    FixedPartBytes fixed = EncodeFixedPart(record);
    return writer.Write(fixed.data(), fixed.size()) && writer.Write(message);
}

bool SyncFile(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Makes the backup the alarm file as it is now: a second name for the same bytes where the
// file system allows it, a synced copy where not. The alarm file itself is not touched.
bool BackUpAlarmFile(const fs::path& alarmFile, const fs::path& backupFile) {
    std::error_code error;
    if (!fs::exists(alarmFile, error)) {
        fs::remove(backupFile, error);
        return true;
    }
    fs::path staged = backupFile;
    staged += ".new";
    fs::remove(staged, error);
    if (::linkat(AT_FDCWD, alarmFile.c_str(), AT_FDCWD, staged.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        if (!fs::copy_file(alarmFile, staged, fs::copy_options::overwrite_existing, error) ||
            !SyncFile(staged)) {
            fs::remove(staged, error);
            return false;
        }
    }
    bool renamed = ::rename(staged.c_str(), backupFile.c_str()) == 0;
    // When the backup already is the alarm file under a second name, the rename leaves both
    // names in place.
    fs::remove(staged, error);
    return renamed;
}

void MoveOn(AlarmRecord& record, const RewritePlan& plan) {
    do {
        const AlarmRecord before = record;
        AdvanceAlarm(record, plan.advanceRule);
        // A step that does not move the date later (the year wrapped round) would never end.
        if (!IsEarlier(before, record)) {
            return;
        }
    } while (plan.advanceAgain && plan.advanceAgain(record));
}

}  // namespace

std::uint32_t CountWholeRecords(const fs::path& alarmFile) {
    AlarmFileReader reader;
    std::uint32_t count = 0;
    if (reader.Open(alarmFile)) {
        while (reader.Next() == ReadStatus::Record) {
            ++count;
        }
    }
    return count;
}

RewriteOutcome RewriteAlarmFile(const StoreLock& lock, const RewritePlan& plan) {
    const fs::path& alarmFile = lock.Paths().alarms;
    const fs::path& backupFile = lock.Paths().backup;
    RewriteOutcome outcome;
    AlarmFileReader reader;
    std::error_code error;
    bool existed = fs::exists(alarmFile, error);
    if (existed && !reader.Open(alarmFile)) {
        return outcome;
    }
    platform::AtomicFileWriter writer;
    if (!writer.Open(alarmFile)) {
        outcome.count = CountWholeRecords(alarmFile);
        return outcome;
    }

    std::uint32_t count = 0;
    bool ok = true;
    bool changed = false;
    ReadStatus status = existed ? reader.Next() : ReadStatus::End;
    for (; status == ReadStatus::Record && ok; status = reader.Next()) {
        if (!outcome.changed && plan.matches && plan.matches(reader)) {
            AlarmRecord record = reader.Fixed();
            std::string_view message = reader.Message();
            std::memcpy(record.text.data(), message.data(), message.size());
            record.text[message.size()] = '\0';
            outcome.changed = record;
            changed = true;
            if (plan.replacement) {
                ok = WriteRecord(writer, *plan.replacement, MessageBytes(*plan.replacement));
            } else if (plan.removeMatch) {
                continue;
            } else {
                MoveOn(record, plan);
                ok = WriteRecord(writer, record, message);
            }
        } else {
            ok = writer.Write(reader.RawBytes());
        }
        ++count;
    }
    if (!ok) {
        outcome.count = CountWholeRecords(alarmFile);
        outcome.changed.reset();
        return outcome;
    }
    outcome.damaged = status == ReadStatus::Damaged;
    const AlarmRecord* added =
        plan.replacement && !outcome.changed ? plan.replacement : plan.append;
    if (added) {
        if (count >= kMaxAlarmRecords || !WriteRecord(writer, *added, MessageBytes(*added))) {
            outcome.count = CountWholeRecords(alarmFile);
            outcome.damaged = false;
            return outcome;
        }
        ++count;
        changed = true;
    }
    for (const AlarmRecord& record : plan.appendAll) {
        if (count >= kMaxAlarmRecords || !WriteRecord(writer, record, MessageBytes(record))) {
            outcome.count = CountWholeRecords(alarmFile);
            outcome.damaged = false;
            return outcome;
        }
        ++count;
        changed = true;
    }
    reader.Close();

    if (!changed && !outcome.damaged) {
        // Nothing to change: the file stays as it is, and so does its backup.
        writer.Abort();
        outcome.written = true;
        outcome.count = count;
        return outcome;
    }
    if ((outcome.damaged && !KeepDamagedCopy(alarmFile)) ||
        !BackUpAlarmFile(alarmFile, backupFile) || !writer.Commit()) {
        outcome.count = CountWholeRecords(alarmFile);
        outcome.changed.reset();
        return outcome;
    }
    outcome.written = true;
    outcome.count = count;
    return outcome;
}

bool RestoreAlarmFile(const StoreLock& lock) {
    const fs::path& alarmFile = lock.Paths().alarms;
    const fs::path& backupFile = lock.Paths().backup;
    AlarmFileReader reader;
    if (!reader.Open(backupFile)) {
        return false;
    }
    platform::AtomicFileWriter writer;
    if (!writer.Open(alarmFile)) {
        return false;
    }
    std::uint32_t count = 0;
    while (reader.Next() == ReadStatus::Record) {
        if (!writer.Write(reader.RawBytes())) {
            return false;
        }
        ++count;
    }
    return count > 0 && writer.Commit();
}

bool KeepDamagedCopy(const fs::path& alarmFile) {
    std::error_code error;
    for (int n = 0; n < kMaxDamagedCopies; ++n) {
        fs::path copy = alarmFile;
        copy += n == 0 ? std::string(".damaged") : ".damaged." + std::to_string(n);
        if (fs::exists(copy, error)) {
            continue;
        }
        return fs::copy_file(alarmFile, copy, error) && SyncFile(copy);
    }
    return false;
}

}  // namespace alarms
