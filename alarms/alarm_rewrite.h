#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "alarms/alarm_file.h"
#include "alarms/alarm_record.h"
#include "alarms/store_lock.h"

// The one way the alarm file changes: a new file is written beside it from its whole records,
// the old file is kept as the backup, and the new one takes its place in one rename. A crash at
// any moment leaves the old file or the new one.
namespace alarms {

// The most records an alarm file holds: the count the settings file mirrors is 16 bits.
constexpr std::uint32_t kMaxAlarmRecords = 0xFFFF;

struct RewritePlan {
    // Picks the record to change; the first record it accepts is the only one changed.
    std::function<bool(const AlarmFileReader&)> matches;
    // What happens to that record: removed, or moved on by advanceRule, and moved on again
    // while advanceAgain holds for where it has come to.
    bool removeMatch = true;
    std::uint16_t advanceRule = 0;
    std::function<bool(const AlarmRecord&)> advanceAgain;
    // When given, what the matched record becomes in its place. With no record matched it is
    // added at the end, so that neither the change that took the record away nor this one is lost.
    const AlarmRecord* replacement = nullptr;
    // A record to add at the end.
    const AlarmRecord* append = nullptr;
    // Records to add at the end after it, all of them or none.
    std::span<const AlarmRecord> appendAll;
};

struct RewriteOutcome {
    bool written = false;     // the alarm file now holds the change (or nothing needed changing)
    bool damaged = false;     // a damaged tail was found; a copy of the file lies beside it
    std::uint32_t count = 0;  // whole records in the alarm file as it now stands
    std::optional<AlarmRecord> changed;  // the matched record as it was
};

// Rewrites the alarm file the lock covers, keeping its backup beside it.
RewriteOutcome RewriteAlarmFile(const StoreLock& lock, const RewritePlan& plan);

// Copies the whole records of the backup into a missing alarm file. False when there was
// nothing to restore or it could not be written.
bool RestoreAlarmFile(const StoreLock& lock);

// Keeps the bytes of a damaged alarm file in a new file beside it ("<name>.damaged", then
// "<name>.damaged.1" and so on). False when no copy could be made.
bool KeepDamagedCopy(const std::filesystem::path& alarmFile);

// The number of whole records at the start of the file (0 when it cannot be read).
std::uint32_t CountWholeRecords(const std::filesystem::path& alarmFile);

}  // namespace alarms
