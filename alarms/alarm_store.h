#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "alarms/alarm_record.h"
#include "alarms/store_lock.h"

// The alarm store: the alarm file, its backup, the count mirrored in the settings file, and the
// one alarm the clock holds in memory. The store shows nothing: each change returns what it met,
// and its caller shows the wait cursor around it and the file error it reports. Each change
// takes the store's lock (LockStore) from its caller; a caller that reads the file to choose its
// change holds it across both.
namespace alarms {

// A moment to the minute, as alarms are dated. Earlier is earlier by year, day of the year, hour
// and minute, in that order.
struct AlarmTime {
    std::uint16_t year = 0;
    std::uint16_t dayOfYear = 0;  // 0 = 1 January
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    auto operator<=>(const AlarmTime&) const = default;
};

AlarmTime TimeOf(const AlarmRecord& record);

// The paths of the running program (its sibling files "DAT", "OLD" and "INI").
AlarmStorePaths CurrentStorePaths();

struct AlarmStore {
    AlarmStorePaths Paths;
    // The pending alarm, or the alarm under edit while EditingAlarm is set.
    AlarmRecord CurrentAlarm{};
    bool AlarmPending = false;
    bool EditingAlarm = false;
    // The number of records in the alarm file, as the settings file's "NumAlarms" mirrors it.
    std::uint16_t NumAlarms = 0;
};

// Loads NumAlarms from the settings file (0 when missing).
void LoadAlarmCount(AlarmStore& store);

// What a change of the alarm file did.
struct AlarmFileUpdate {
    bool written = false;      // the alarm file holds the change
    bool damaged = false;      // a damaged tail was cut off; a copy of the file lies beside it
    bool remaining = false;    // records are left, so the next one is to be selected
    bool found = true;         // the record to change was in the file
    bool countWritten = true;  // the settings file holds the new count
    // The file error is for the user: the change could not be written, or the file was damaged.
    bool FileError() const { return !written || damaged; }
};

// Adds the record at the end of the alarm file and raises NumAlarms. When the file cannot be
// written, the file and NumAlarms stay as they were.
AlarmFileUpdate AppendAlarm(const StoreLock& lock, AlarmStore& store, const AlarmRecord& record);

// Adds the records at the end of the alarm file in one rewrite: all of them or, when the file
// cannot be written or would hold more than it can, none.
AlarmFileUpdate AppendAlarms(const StoreLock& lock, AlarmStore& store,
                             std::span<const AlarmRecord> records);

// Copies the record into CurrentAlarm, its message up to textLength.
void SetCurrentAlarm(AlarmStore& store, const AlarmRecord& record);

struct AlarmSelection {
    bool selected = false;  // CurrentAlarm holds the earliest record
    bool damaged = false;   // the file was damaged: the file error is for the user
};

// Puts the earliest record of the alarm file into CurrentAlarm; not selected when there is none,
// with CurrentAlarm left as it was. The count is taken from the file and written back when it
// differs. A missing alarm file is restored from the backup while the count says alarms exist;
// a damaged file is kept in a copy beside it, cut back to its whole records and reported.
AlarmSelection SelectNextAlarm(const StoreLock& lock, AlarmStore& store);

// After CurrentAlarm fired: removes its record (Once) or moves it to its next occurrence. One
// record only, the first whose whole content equals CurrentAlarm. With no record left the alarm
// file is deleted. When it cannot be written the file stays as it was and NumAlarms is its true
// count.
AlarmFileUpdate UpdateAlarmFile(const StoreLock& lock, AlarmStore& store);

// UpdateAlarmFile for the alarm fired at the moment firedAt: a repeating alarm moves on to its
// first occurrence after firedAt, however many it missed while the clock was not running.
// CurrentAlarm is left alone.
AlarmFileUpdate UpdateAlarmFile(const StoreLock& lock, AlarmStore& store, const AlarmRecord& fired,
                                const AlarmTime& firedAt);

// The first whole record of the alarm file whose own line is that line of the alarm list; none
// when no record shows as that line or the file cannot be read. The file is not changed.
std::optional<AlarmRecord> FindListedAlarm(const AlarmStore& store, std::string_view line);

// An edit's end: the edited record takes the place of the original, the first record whose whole
// content equals it, in one rewrite. When another writer changed or removed the original while it
// was under edit, the edited record is added at the end instead, so that neither change is lost.
AlarmFileUpdate ReplaceAlarm(const StoreLock& lock, AlarmStore& store, const AlarmRecord& original,
                             const AlarmRecord& edited);

// Removes the record shown by a line of the alarm list: the first record whose own line is that
// line. CurrentAlarm takes the line's date and time and the rule Once; while EditingAlarm is
// set it receives the removed record whole.
AlarmFileUpdate RemoveListedAlarm(const StoreLock& lock, AlarmStore& store, std::string_view line);

// Removes the record at position (0 for the first record of the file), and only while the record
// there is the given one, whole: otherwise the file changed since it was read, nothing is
// removed and the update is not found.
AlarmFileUpdate RemoveAlarmAt(const StoreLock& lock, AlarmStore& store, std::size_t position,
                              const AlarmRecord& record);

}  // namespace alarms
