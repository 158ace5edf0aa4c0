/*
 * Runs the --export and --import commands. Export lists the alarm file, turns its records into
 * iCalendar text and sends that to standard output or writes it atomically to a file. Import reads
 * a file or standard input and parses it. It then checks that both store files are regular, locks
 * the store, checks capacity and appends every alarm or none. Each path returns an exit status
 * with the text for standard output and error.
 */
#include "clock/calendar_commands.h"

#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include "alarms/alarm_rewrite.h"
#include "alarms/sound_settings.h"
#include "clock/alarm_listing.h"
#include "ical/ical_export.h"
#include "ical/ical_import.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"

namespace clockapp {

namespace {

// Each message ends in a newline, so several can be joined in err; Alarms(1) gives "1 alarm" and
// Alarms(3) gives "3 alarms".
std::string Said(std::string_view text) {
    return "tockwise: " + std::string(text) + "\n";
}

AlarmCommandResult Failed(int status, std::string err) {
    return {status, {}, std::move(err)};
}

std::string Alarms(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " alarm" : " alarms");
}

std::optional<std::string> ReadWhole(const std::string& file, const AlarmCommandWorld& world) {
    if (file == "-") {
        return world.readInput();
    }
    // A non-empty answer from NotARegularFile makes the read fail, the same as a file that cannot
    // be opened.
    if (!platform::NotARegularFile(file).empty()) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // A read error gives no text at all, never part of the file.
    return in.bad() ? std::nullopt : std::optional<std::string>(text.str());
}

}  // namespace

AlarmCommandResult ExportAlarms(const AlarmCommand& command, const AlarmCommandWorld& world) {
    const AlarmListing listing = ReadAlarmListing(world.paths.alarms);
    // An unreadable file fails, while a damaged one still exports its leading whole records and
    // only warns.
    if (!listing.readable) {
        return Failed(kAlarmCommandFileError, Said("cannot read " + world.paths.alarms.string()));
    }
    std::vector<alarms::AlarmRecord> records;
    for (const ListedAlarm& alarm : listing.alarms) {
        records.push_back(alarm.record);
    }
    const std::string calendar = ical::ExportCalendar(records, std::time(nullptr));
    AlarmCommandResult result;
    if (listing.damaged) {
        result.err = Said(world.paths.alarms.string() +
                          " is damaged: only the whole records before the damage are exported");
    }
    // For "-" the damage warning stays in err, so standard output holds nothing but the calendar.
    if (command.file == "-") {
        result.out = calendar;
        return result;
    }
    platform::AtomicFileWriter writer;
    if (!writer.Open(command.file) || !writer.Write(calendar) || !writer.Commit()) {
        return Failed(kAlarmCommandFileError, Said("cannot write " + command.file));
    }
    // For example "tockwise: 3 alarms exported to out.ics".
    result.out = Said(Alarms(records.size()) + " exported to " + command.file);
    return result;
}

AlarmCommandResult ImportAlarms(const AlarmCommand& command, const AlarmCommandWorld& world) {
    const std::optional<std::string> text = ReadWhole(command.file, world);
    if (!text) {
        return Failed(kAlarmCommandFileError,
                      Said("cannot read " + command.file + "; nothing was imported"));
    }
    const ical::CalendarImport read = ical::ImportCalendar(*text, std::time(nullptr));
    if (!read.calendar) {
        return Failed(kAlarmCommandBadInput,
                      Said(command.file + " is not an iCalendar file; nothing was imported"));
    }
    AlarmCommandResult result;
    // The parser's notes become warnings; a write failure later keeps them in front of its own
    // message.
    for (const std::string& note : read.notes) {
        result.err += Said(note);
    }
    // With pastSkipped 2 this is "; 2 past events skipped", which is added to either success
    // message.
    const std::string skipped = read.pastSkipped == 0
                                    ? std::string()
                                    : "; " + std::to_string(read.pastSkipped) +
                                          (read.pastSkipped == 1 ? " past event" : " past events") +
                                          " skipped";
    // Nothing to add returns success before the store files are checked or touched.
    if (read.alarms.empty()) {
        result.out = Said("no alarms imported" + skipped);
        return result;
    }
    if (!platform::NotARegularFile(world.paths.alarms).empty() ||
        !platform::NotARegularFile(world.paths.ini).empty()) {
        return Failed(kAlarmCommandFileError,
                      Said("the alarm or settings file is not a regular file; nothing was "
                           "imported"));
    }
    alarms::AlarmStore store;
    store.Paths = world.paths;
    // The lock is taken before the count and is passed to each store step after it, so the
    // capacity check and the append see the same file.
    const alarms::StoreLock lock = alarms::LockStore(store.Paths);
    // All or nothing: if whole records plus new alarms pass kMaxAlarmRecords, none is appended,
    // even if some would fit.
    if (alarms::CountWholeRecords(store.Paths.alarms) + read.alarms.size() >
        alarms::kMaxAlarmRecords) {
        return Failed(kAlarmCommandFileError,
                      Said("the alarm file cannot hold " + Alarms(read.alarms.size()) +
                           " more; nothing was imported"));
    }
    // As --add does: the settings file this may make chooses the shipped sounds.
    if (!world.shippedSounds.empty()) {
        alarms::ChooseShippedSounds(lock, world.shippedSounds);
    }
    alarms::LoadAlarmCount(store);
    const alarms::AlarmFileUpdate update = alarms::AppendAlarms(lock, store, read.alarms);
    if (!update.written) {
        return Failed(kAlarmCommandFileError,
                      result.err + Said("cannot write " + world.paths.alarms.string() +
                                        "; it is as it was; nothing was imported"));
    }
    // A damaged file is still written: its whole records are kept and a warning follows the
    // success message.
    if (update.damaged) {
        result.err += Said(world.paths.alarms.string() +
                           " was damaged: its whole records are kept, a copy of it lies beside it");
    }
    result.out = Said(Alarms(read.alarms.size()) + " imported" + skipped);
    return result;
}

}  // namespace clockapp
