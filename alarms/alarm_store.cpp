#include "alarms/alarm_store.h"

#include <cassert>
#include <cstring>
#include <string>
#include <system_error>

#include "alarms/alarm_file.h"
#include "alarms/alarm_line.h"
#include "alarms/alarm_rewrite.h"
#include "platform/file_locations.h"
#include "platform/private_profile.h"
#include "platform/regular_file.h"
#include "resources/settings_keys.h"

namespace alarms {

namespace {

namespace fs = std::filesystem;

using resources::kAlarmsSection;
using resources::kNumAlarmsKey;
constexpr std::uint32_t kMaxCount = 0xFFFF;

bool StoreCount(const StoreLock& lock, AlarmStore& store, std::uint32_t count) {
    store.NumAlarms = static_cast<std::uint16_t>(count > kMaxCount ? kMaxCount : count);
    return platform::WritePrivateProfileString(kAlarmsSection, kNumAlarmsKey,
                                               std::to_string(store.NumAlarms), lock.Paths().ini);
}

// Only an alarm file goes: a folder or a FIFO at its name is the user's, not ours.
void RemoveAlarmFile(const fs::path& alarmFile) {
    if (platform::NotARegularFile(alarmFile).empty()) {
        std::error_code error;
        fs::remove(alarmFile, error);
    }
}

// A missing alarm file is restored from the backup while the count says alarms exist, and the
// backup of an empty alarm file still holds the alarm that emptied it. So the empty file goes
// only once the count of zero is on the disk, or that alarm would come back.
void RemoveEmptyAlarmFile(AlarmStore& store, bool countStored) {
    if (countStored) {
        RemoveAlarmFile(store.Paths.alarms);
    }
}

void CopyRecordFromReader(const AlarmFileReader& reader, AlarmRecord& record) {
    record = reader.Fixed();
    std::string_view message = reader.Message();
    std::memcpy(record.text.data(), message.data(), message.size());
    record.text[message.size()] = '\0';
}

// Makes NumAlarms the file's count and removes an emptied file.
void SettleCount(const StoreLock& lock, AlarmStore& store, const RewriteOutcome& outcome,
                 AlarmFileUpdate& update) {
    if (outcome.count != store.NumAlarms) {
        update.countWritten = StoreCount(lock, store, outcome.count);
    }
    if (outcome.written && outcome.count == 0) {
        RemoveEmptyAlarmFile(store, update.countWritten);
        update.remaining = false;
        return;
    }
    update.remaining = outcome.count > 0;
}

// What a rewrite did, once NumAlarms is its count.
AlarmFileUpdate UpdateOf(const StoreLock& lock, AlarmStore& store, const RewriteOutcome& outcome) {
    AlarmFileUpdate update;
    update.written = outcome.written;
    update.damaged = outcome.damaged;
    SettleCount(lock, store, outcome, update);
    return update;
}

// The common end of a change that removes or moves one record.
AlarmFileUpdate FinishChange(const StoreLock& lock, AlarmStore& store,
                             const RewriteOutcome& outcome) {
    if (outcome.changed && store.EditingAlarm) {
        SetCurrentAlarm(store, *outcome.changed);
    }
    return UpdateOf(lock, store, outcome);
}

// Accepts the records whose whole content is the given record's.
std::function<bool(const AlarmFileReader&)> SameContentAs(const AlarmRecord& record) {
    return [&record, fixed = EncodeFixedPart(record)](const AlarmFileReader& reader) {
        return EncodeFixedPart(reader.Fixed()) == fixed && reader.Message() == MessageBytes(record);
    };
}

// The change that firing makes: the first record whose whole content is the fired alarm's is
// removed (Once) or moved on by the fired alarm's rule.
RewritePlan FiredPlan(const AlarmRecord& fired) {
    RewritePlan plan;
    plan.matches = SameContentAs(fired);
    // A rule of 0 days cannot repeat; such a record goes as a one-time alarm does.
    plan.removeMatch = fired.frequency == Once || fired.frequency == 0;
    plan.advanceRule = fired.frequency;
    return plan;
}

// Cuts a damaged alarm file back to its whole records, keeping a copy of it first.
void RepairDamagedFile(const StoreLock& lock, AlarmStore& store) {
    RewriteOutcome outcome = RewriteAlarmFile(lock, {});
    if (outcome.written && outcome.count == 0) {
        RemoveAlarmFile(store.Paths.alarms);
    }
}

}  // namespace

AlarmTime TimeOf(const AlarmRecord& record) {
    return {record.year, record.dayOfYear, record.hour, record.minute};
}

AlarmStorePaths CurrentStorePaths() {
    return {platform::SiblingFileName("DAT"), platform::SiblingFileName("OLD"),
            platform::SiblingFileName("INI")};
}

void LoadAlarmCount(AlarmStore& store) {
    unsigned count =
        platform::GetPrivateProfileInt(kAlarmsSection, kNumAlarmsKey, 0, store.Paths.ini);
    store.NumAlarms = static_cast<std::uint16_t>(count > kMaxCount ? kMaxCount : count);
}

AlarmFileUpdate AppendAlarm(const StoreLock& lock, AlarmStore& store, const AlarmRecord& record) {
    assert(lock.Covers(store.Paths));
    RewritePlan plan;
    plan.append = &record;
    RewriteOutcome outcome = RewriteAlarmFile(lock, plan);
    AlarmFileUpdate update;
    update.written = outcome.written;
    update.damaged = outcome.damaged;
    if (outcome.written) {
        StoreCount(lock, store, outcome.count);
        update.remaining = true;
    }
    return update;
}

AlarmFileUpdate AppendAlarms(const StoreLock& lock, AlarmStore& store,
                             std::span<const AlarmRecord> records) {
    assert(lock.Covers(store.Paths));
    RewritePlan plan;
    plan.appendAll = records;
    RewriteOutcome outcome = RewriteAlarmFile(lock, plan);
    AlarmFileUpdate update;
    update.written = outcome.written;
    update.damaged = outcome.damaged;
    if (outcome.written) {
        StoreCount(lock, store, outcome.count);
        update.remaining = outcome.count > 0;
    }
    return update;
}

void SetCurrentAlarm(AlarmStore& store, const AlarmRecord& record) {
    AlarmRecord& current = store.CurrentAlarm;
    current.textLength = record.textLength;
    current.year = record.year;
    current.dayOfYear = record.dayOfYear;
    current.hour = record.hour;
    current.minute = record.minute;
    current.frequency = record.frequency;
    current.colour = record.colour;
    std::string_view message = MessageBytes(record);
    std::memcpy(current.text.data(), message.data(), message.size());
    current.text[message.size()] = '\0';
    current.textLength = static_cast<std::uint16_t>(message.size());
}

AlarmSelection SelectNextAlarm(const StoreLock& lock, AlarmStore& store) {
    assert(lock.Covers(store.Paths));
    std::error_code error;
    if (store.NumAlarms > 0 && !fs::exists(store.Paths.alarms, error)) {
        RestoreAlarmFile(lock);
    }

    AlarmFileReader reader;
    std::uint32_t count = 0;
    ReadStatus status = ReadStatus::End;
    bool emptyFile = false;
    if (reader.Open(store.Paths.alarms)) {
        AlarmRecord earliest;
        while ((status = reader.Next()) == ReadStatus::Record) {
            if (count == 0 || IsEarlier(reader.Fixed(), earliest)) {
                CopyRecordFromReader(reader, earliest);
            }
            ++count;
        }
        reader.Close();
        if (count > 0) {
            SetCurrentAlarm(store, earliest);
        }
        emptyFile = count == 0 && status == ReadStatus::End;
    }
    if (status == ReadStatus::Damaged) {
        RepairDamagedFile(lock, store);
    }
    bool countStored = true;
    if (count != store.NumAlarms || count == 0) {
        countStored = StoreCount(lock, store, count);
    }
    if (emptyFile) {
        RemoveEmptyAlarmFile(store, countStored);
    }
    return {count > 0, status == ReadStatus::Damaged};
}

AlarmFileUpdate UpdateAlarmFile(const StoreLock& lock, AlarmStore& store) {
    assert(lock.Covers(store.Paths));
    const AlarmRecord fired = store.CurrentAlarm;
    return FinishChange(lock, store, RewriteAlarmFile(lock, FiredPlan(fired)));
}

AlarmFileUpdate UpdateAlarmFile(const StoreLock& lock, AlarmStore& store, const AlarmRecord& fired,
                                const AlarmTime& firedAt) {
    assert(lock.Covers(store.Paths));
    RewritePlan plan = FiredPlan(fired);
    plan.advanceAgain = [firedAt](const AlarmRecord& next) { return TimeOf(next) <= firedAt; };
    return UpdateOf(lock, store, RewriteAlarmFile(lock, plan));
}

std::optional<AlarmRecord> FindListedAlarm(const AlarmStore& store, std::string_view line) {
    AlarmFileReader reader;
    if (!reader.Open(store.Paths.alarms)) {
        return std::nullopt;
    }
    AlarmRecord record;
    while (reader.Next() == ReadStatus::Record) {
        CopyRecordFromReader(reader, record);
        if (FormatAlarmLine(record) == line) {
            return record;
        }
    }
    return std::nullopt;
}

AlarmFileUpdate ReplaceAlarm(const StoreLock& lock, AlarmStore& store, const AlarmRecord& original,
                             const AlarmRecord& edited) {
    assert(lock.Covers(store.Paths));
    RewritePlan plan;
    plan.matches = SameContentAs(original);
    plan.replacement = &edited;
    return UpdateOf(lock, store, RewriteAlarmFile(lock, plan));
}

AlarmFileUpdate RemoveListedAlarm(const StoreLock& lock, AlarmStore& store, std::string_view line) {
    assert(lock.Covers(store.Paths));
    ListedDateTime listed = ParseAlarmLine(line);
    store.CurrentAlarm.year = listed.year;
    store.CurrentAlarm.dayOfYear = listed.dayOfYear;
    store.CurrentAlarm.hour = listed.hour;
    store.CurrentAlarm.minute = listed.minute;
    store.CurrentAlarm.frequency = Once;

    const AlarmRecord key = store.CurrentAlarm;
    RewritePlan plan;
    plan.matches = [&key, line](const AlarmFileReader& reader) {
        if (!SameDateTime(reader.Fixed(), key)) {
            return false;
        }
        AlarmRecord candidate;
        CopyRecordFromReader(reader, candidate);
        return FormatAlarmLine(candidate) == line;
    };
    plan.removeMatch = true;
    return FinishChange(lock, store, RewriteAlarmFile(lock, plan));
}

AlarmFileUpdate RemoveAlarmAt(const StoreLock& lock, AlarmStore& store, std::size_t position,
                              const AlarmRecord& record) {
    assert(lock.Covers(store.Paths));
    RewritePlan plan;
    // The rewrite offers the records in file order until one matches.
    plan.matches = [&record, position,
                    next = std::size_t{0}](const AlarmFileReader& reader) mutable {
        if (next++ != position) {
            return false;
        }
        AlarmRecord candidate;
        CopyRecordFromReader(reader, candidate);
        return SameContent(candidate, record);
    };
    plan.removeMatch = true;
    const RewriteOutcome outcome = RewriteAlarmFile(lock, plan);
    AlarmFileUpdate update = UpdateOf(lock, store, outcome);
    update.found = outcome.changed.has_value();
    return update;
}

}  // namespace alarms
