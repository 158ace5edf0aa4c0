/*
 * Runs the alarm commands of the command line against the alarm store. RunAlarmCommand reads the
 * arguments, then sends --add and --in to Add, --list to List, --delete to Delete, and --export
 * and --import to their own functions. Each command returns an exit status with the text for
 * standard output and standard error instead of printing it, and every message is led by the
 * program's name. Add, List and Delete first check that no FIFO, device or folder stands where the
 * files should be. Add and Delete then take the store lock before they count, read or change the
 * file, so the file they look at is the file they change.
 */
#include "clock/alarm_commands.h"

#include <ctime>
#include <optional>
#include <system_error>

#include "alarms/alarm_entry.h"
#include "alarms/alarm_line.h"
#include "alarms/alarm_rewrite.h"
#include "alarms/sound_settings.h"
#include "clock/alarm_listing.h"
#include "clock/calendar_commands.h"
#include "platform/message_box.h"
#include "platform/regular_file.h"

namespace clockapp {

namespace {

constexpr std::string_view kProgram = "tockwise";

// One line of output: the program's name, a colon, the text and a line break. Every message goes
// through it, so several can be appended into one result.
std::string Said(std::string_view text) {
    return std::string(kProgram) + ": " + std::string(text) + "\n";
}

// A usage error adds a second line that points to --help.
std::string UsageError(std::string_view error) {
    return Said(error) + "Try '" + std::string(kProgram) + " --help' for more information.\n";
}

// A message of the clock's boxes on one line of standard error.
std::string BoxMessage(platform::MessageNumber message) {
    std::string text = platform::MessageBoxText(message);
    // The box text may span several lines. Each line break becomes a space, so the message fits on
    // one line of standard error.
    for (char& c : text) {
        if (c == '\n') {
            c = ' ';
        }
    }
    return Said(text);
}

// A failure carries no standard output, only its status and the error text.
AlarmCommandResult Failed(int status, std::string err) {
    return {status, {}, std::move(err)};
}

// The file error the dialogs show, and what became of the file.
std::string FileErrorText(const alarms::AlarmFileUpdate& update,
                          const alarms::AlarmStorePaths& paths) {
    // The dialog's file error comes first. The lines after it say whether the file was left as it
    // was and whether a damaged file was kept beside it; both can be added.
    std::string text = BoxMessage(platform::kMsgFileError);
    if (!update.written) {
        text += Said("cannot write " + paths.alarms.string() + "; it is as it was");
    }
    if (update.damaged) {
        text += Said(paths.alarms.string() +
                     " was damaged: its whole records are kept, a copy of it lies beside it");
    }
    return text;
}

// A FIFO, a device or a folder where a file of ours should be: opening it could wait forever and
// writing over it would destroy what the user put there, so the command stops before the lock.
std::optional<AlarmCommandResult> StrangerInPlace(const alarms::AlarmStorePaths& paths,
                                                  bool settingsToo) {
    std::string err;
    if (const std::string kind = platform::NotARegularFile(paths.alarms); !kind.empty()) {
        err += Said(paths.alarms.string() + " is " + kind + ", not an alarm file");
    }
    // The settings file is always looked at, but it is reported only when settingsToo is set. List
    // passes false because it only reads the alarm file.
    if (const std::string kind = platform::NotARegularFile(paths.ini);
        settingsToo && !kind.empty()) {
        err += Said(paths.ini.string() + " is " + kind + ", not a settings file");
    }
    if (err.empty()) {
        return std::nullopt;
    }
    // Both complaints are given together, after the file error, with status 1.
    return Failed(kAlarmCommandFileError,
                  BoxMessage(platform::kMsgFileError) + err + Said("nothing was read or changed"));
}

std::string DamagedListingText(const alarms::AlarmStorePaths& paths) {
    return Said(paths.alarms.string() +
                " is damaged: only the whole records before the damage are listed");
}

// The entries are built and checked as the dialog would check them before any file is touched. Bad
// usage and failed checks return status 2 with nothing read or written.
AlarmCommandResult Add(const AlarmCommand& command, const AlarmCommandWorld& world) {
    std::string messageText;
    if (command.message) {
        // With --message - all of standard input is read through readInput. With no --message the
        // text stays empty.
        messageText = *command.message == "-" ? world.readInput() : *command.message;
    }
    // --in and --add differ only in how the entries are made; everything after this line is
    // shared.
    const AddEntries add = command.kind == AlarmCommandKind::In
                               ? EntriesForIn(command, world.now, messageText)
                               : EntriesForAdd(command, world.now, messageText);
    if (!add.error.empty()) {
        return Failed(kAlarmCommandBadInput, UsageError(add.error));
    }
    // The checks judge the entries against today as of world.now. When they pass, they give the
    // record to store.
    const alarms::EntryCheck check = alarms::CheckAlarmEntries(add.entries, TodayOf(world.now));
    if (check.failure) {
        return Failed(kAlarmCommandBadInput, BoxMessage(*check.failure));
    }
    if (std::optional<AlarmCommandResult> stranger = StrangerInPlace(world.paths, true)) {
        return *stranger;
    }
    alarms::AlarmStore store;
    store.Paths = world.paths;
    const alarms::StoreLock lock = alarms::LockStore(store.Paths);
    // The records are counted while the lock is held, so the count belongs to the same file the
    // record is appended to.
    if (alarms::CountWholeRecords(store.Paths.alarms) >= alarms::kMaxAlarmRecords) {
        return Failed(kAlarmCommandFileError,
                      Said("the alarm file holds " + std::to_string(alarms::kMaxAlarmRecords) +
                           " alarms, the most it can hold; delete one first"));
    }
    // The count written with the alarm would make the settings file, and the clock's first start
    // would then find one and leave the new user's alarms silent.
    if (!world.shippedSounds.empty()) {
        alarms::ChooseShippedSounds(lock, world.shippedSounds);
    }
    // The count is loaded under the lock, so the append starts from the count now in the settings
    // file.
    alarms::LoadAlarmCount(store);
    const alarms::AlarmFileUpdate update = alarms::AppendAlarm(lock, store, check.record);
    // A failed write left the file as it was, and FileErrorText says so.
    if (!update.written) {
        return Failed(kAlarmCommandFileError, FileErrorText(update, world.paths));
    }
    AlarmCommandResult result;
    result.out = Said("alarm set: " + alarms::FormatAlarmLine(check.record));
    // The alarm is set and the status stays 0, but standard error tells of the damaged file and
    // its copy.
    if (update.damaged) {
        result.err = FileErrorText(update, world.paths);
    }
    return result;
}

// Only the alarm file is checked, and no lock is taken, since listing only reads.
AlarmCommandResult List(const AlarmCommand& command, const AlarmCommandWorld& world) {
    if (std::optional<AlarmCommandResult> stranger = StrangerInPlace(world.paths, false)) {
        return *stranger;
    }
    const AlarmListing listing = ReadAlarmListing(world.paths.alarms);
    // A missing file is readable and lists nothing. Only a file that exists and cannot be opened
    // fails here.
    if (!listing.readable) {
        return Failed(kAlarmCommandFileError,
                      BoxMessage(platform::kMsgFileError) +
                          Said("cannot read " + world.paths.alarms.string()));
    }
    // A damaged tail still lists the whole records before it, with status 0 and a warning on
    // standard error.
    return {kAlarmCommandDone, command.json ? ListingJson(listing) : ListingText(listing),
            listing.damaged ? DamagedListingText(world.paths) : std::string()};
}

// Status 2, with the number of alarms there are, so the user can pick again from --list.
AlarmCommandResult NoSuchAlarm(std::size_t number, std::size_t count) {
    return Failed(kAlarmCommandBadInput,
                  Said("no alarm numbered " + std::to_string(number) + " (there are " +
                       std::to_string(count) + "; see --list)"));
}

AlarmCommandResult Delete(const AlarmCommand& command, const AlarmCommandWorld& world) {
    if (std::optional<AlarmCommandResult> stranger = StrangerInPlace(world.paths, true)) {
        return *stranger;
    }
    // With no alarm file there is nothing to delete, and the lock would make the folder.
    std::error_code error;
    // Only a file known to be absent ends here. When exists itself fails, the command goes on, and
    // the read below reports what it finds.
    if (!std::filesystem::exists(world.paths.alarms, error) && !error) {
        return NoSuchAlarm(command.number, 0);
    }
    alarms::AlarmStore store;
    store.Paths = world.paths;
    // The list is read and the alarm removed under one lock, so N names the alarm it names now.
    const alarms::StoreLock lock = alarms::LockStore(store.Paths);
    const AlarmListing listing = ReadAlarmListing(world.paths.alarms);
    if (!listing.readable) {
        return Failed(kAlarmCommandFileError,
                      BoxMessage(platform::kMsgFileError) +
                          Said("cannot read " + world.paths.alarms.string()));
    }
    // A number past the last listed alarm fails with status 2 and changes nothing.
    if (command.number > listing.alarms.size()) {
        return NoSuchAlarm(command.number, listing.alarms.size());
    }
    alarms::LoadAlarmCount(store);
    // The record itself is removed, found by its place in the file and its whole content, so
    // that an alarm that only looks the same in the list is never taken for it.
    const ListedAlarm& chosen = listing.alarms[command.number - 1];
    const alarms::AlarmFileUpdate update =
        alarms::RemoveAlarmAt(lock, store, chosen.position, chosen.record);
    if (!update.written) {
        return Failed(kAlarmCommandFileError, FileErrorText(update, world.paths));
    }
    // The record at that place no longer matched, so the file is unchanged.
    if (!update.found) {
        return Failed(kAlarmCommandFileError,
                      Said("the alarm file changed while alarm " + std::to_string(command.number) +
                           " was looked for; nothing was deleted; see --list"));
    }
    AlarmCommandResult result;
    result.out = Said("alarm deleted: " + chosen.line);
    if (update.damaged) {
        result.err = FileErrorText(update, world.paths);
    }
    // The alarm is gone but its count was not saved. The deletion is still reported on standard
    // output, while the status becomes 1 and the error is appended to any damage text.
    if (!update.countWritten) {
        result.status = kAlarmCommandFileError;
        result.err += BoxMessage(platform::kMsgFileError) +
                      Said("cannot write the count of alarms to " + world.paths.ini.string());
    }
    return result;
}

}  // namespace

AlarmCommandResult RunAlarmCommand(std::span<const std::string_view> arguments,
                                   const AlarmCommandWorld& world) {
    const AlarmCommandRead read = ReadAlarmCommand(arguments);
    if (!read.command) {
        // Arguments that cannot be read fail with the reader's usage error and status 2.
        return Failed(kAlarmCommandBadInput, UsageError(read.error));
    }
    switch (read.command->kind) {
        case AlarmCommandKind::Add:
        case AlarmCommandKind::In:
            return Add(*read.command, world);
        case AlarmCommandKind::List:
            return List(*read.command, world);
        case AlarmCommandKind::Delete:
            return Delete(*read.command, world);
        case AlarmCommandKind::Export:
            return ExportAlarms(*read.command, world);
        case AlarmCommandKind::Import:
            return ImportAlarms(*read.command, world);
    }
    // Reached only for a kind value outside the enumerators, since the switch returns for every
    // one of them.
    return Failed(kAlarmCommandBadInput, UsageError("unknown command"));
}

LocalMinute CurrentLocalMinute() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct rather than the shared static buffer that localtime
    // uses.
    localtime_r(&now, &local);
    // tm_year counts from 1900, so 1900 is added back. tm_mon is already 0 for January and tm_mday
    // 1 for the first, as LocalMinute expects.
    return {static_cast<std::uint16_t>(local.tm_year + 1900), local.tm_mon, local.tm_mday,
            local.tm_hour, local.tm_min};
}

}  // namespace clockapp
