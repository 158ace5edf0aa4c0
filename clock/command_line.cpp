/*
 * Decides from the arguments whether this run is a command-line job or the clock itself. Alarm
 * commands are recognised first and run whole by RunAlarmCommand, with a world made of the store
 * paths, the current minute, a reader for standard input and the shipped sounds folder. Any other
 * arguments are read against the kOptions table. Help, version and the two autostart options end
 * the run with a status. No option, or --ring-due, returns no status, so the caller starts the
 * clock.
 */
#include "clock/command_line.h"

#include <cstdio>
#include <string>

#include "alarms/alarm_store.h"
#include "clock/alarm_command_line.h"
#include "clock/alarm_commands.h"
#include "clock/autostart.h"
#include "platform/command_line.h"
#include "platform/file_locations.h"

namespace clockapp {

namespace {

// Each value is the index of its entry in kOptions, and request.option is compared against these
// values, so the two lists must keep the same order.
enum ClockOption : std::size_t { kHelp, kVersion, kInstallAutostart, kRemoveAutostart, kRingDue };

// The entries follow ClockOption's order; adding or moving one here means moving its enum value
// too.
constexpr platform::CommandLineOption kOptions[] = {
    {"--help", "-h", "show this help and exit"},
    {"--version", "", "show the version and exit"},
    {"--install-autostart", "", "start the clock with the desktop session from now on"},
    {"--remove-autostart", "", "no longer start the clock with the desktop session"},
    {"--ring-due", "",
     "start the clock to ring what is due; quietly nothing when a clock runs already (the "
     "service manager's timer starts the clock so)"},
};

constexpr platform::CommandLineProgram kProgram{
    "tockwise",
    "An analog clock with alarms, as a small icon on the desktop.",
    kOptions,
    "Alarms from the command line, with or without a running clock (none is started):\n"
    "  tockwise --add TIME [--date YYYY-MM-DD] [--repeat RULE] [--message TEXT] [--colour RRGGBB]\n"
    "      TIME is HH:MM (24-hour) or H:MM am / H:MMpm. Without --date the alarm is set for the\n"
    "      next time that clock time comes: today while it is still ahead, else tomorrow.\n"
    "      RULE is once (the default), daily, weekly, monthly, annually, or a number of days\n"
    "      from 2 to 364, or days of the week: weekdays, weekends, or three-letter day names\n"
    "      joined by commas (mon,wed,fri); such an alarm first rings on the first of its days at\n"
    "      or after the date. --message - reads the message from standard input; each line\n"
    "      break is kept and the message is cut at 999 bytes. The colour is the alarm's, pale\n"
    "      yellow (FFFF80) unless given. The Set Alarm dialog's checks apply, with its messages.\n"
    "      Example: tockwise --add 7:30am --repeat weekdays --message 'Stand up'\n"
    "  tockwise --in SPAN [--message TEXT] [--colour RRGGBB]\n"
    "      A Once alarm for the minute that holds now plus SPAN: days, hours and minutes in that\n"
    "      order, 1m to 364d. Example: tockwise --in 1h30m --message 'Tea'\n"
    "  tockwise --list [--json]\n"
    "      The alarms as the Modify Alarms list shows them, the next to ring first, each led by\n"
    "      its number; --json prints an array of objects (number, date, time, repeat, message,\n"
    "      colour) instead.\n"
    "  tockwise --delete N\n"
    "      Deletes the alarm that --list numbers N.\n"
    "  tockwise --export FILE        e.g. tockwise --export alarms.ics\n"
    "      Writes the alarms as an iCalendar file (- for standard output): one event per\n"
    "      alarm, in local time, with its rule, message, colour and a reminder at the start.\n"
    "  tockwise --import FILE        e.g. tockwise --import ~/Downloads/calendar.ics\n"
    "      Adds an alarm at each reminder of each event and to-do of an iCalendar file\n"
    "      (- for standard input), or at its start when it has none. Rules that the clock\n"
    "      has keep repeating; any other rule gives its next occurrence only, named on\n"
    "      standard error; events that have passed are skipped and counted.\n"
    "A running clock takes the change from its next second on.\n"
    "Exit status: 0 when done, 2 for bad usage or input (nothing is written), 1 for a file\n"
    "error (nothing stored is lost).\n"
    "\n"
    "Without an option the clock starts. The toolkit's own options, such as -platform xcb or\n"
    "-display :1, are passed on to Qt.\n"
    "\n"
    "Settings: $XDG_CONFIG_HOME/tockwise/tockwise.ini\n"
    "Alarms:   $XDG_DATA_HOME/tockwise/tockwise.dat\n"
    "TOCKWISE_HOME=<folder> keeps both in that folder instead.\n",
};

// Matches the help text's status 1 for a file error; bad usage takes platform::kUsageErrorStatus
// instead.
constexpr int kFailureStatus = 1;

void Print(std::FILE* stream, const std::string& text) {
    // Writes the text as given, with no newline of its own; an empty string prints nothing.
    std::fputs(text.c_str(), stream);
}

// Standard input whole. Read through stdio: the C++ streams would set up their locales at every
// start of the clock, some 180 KiB of memory for one rarely given option.
std::string StandardInput() {
    // World hands this function over uncalled, so standard input is read only if the alarm command
    // calls it.
    std::string text;
    char chunk[4096];
    std::size_t got = 0;
    // Reads in 4096-byte chunks until fread returns 0, which ends the text alike at end of input
    // and on a read error.
    while ((got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) {
        text.append(chunk, got);
    }
    return text;
}

std::string Said(const std::string& text) {
    // For example, Said("x") gives "tockwise: x\n".
    return std::string(kProgram.name) + ": " + text + "\n";
}

// Reached only for the two autostart options; any option other than kInstallAutostart is taken as
// removal.
int ChangeAutostart(ClockOption option) {
    const platform::LocationInputs inputs = platform::CurrentLocationInputs();
    const std::optional<std::filesystem::path> entry = AutostartEntryPath(inputs);
    // Without a path for the entry, the run stops with status 1 before anything is written or
    // removed.
    if (!entry) {
        Print(stderr, Said("no folder for the autostart entry: set HOME or XDG_CONFIG_HOME"));
        return kFailureStatus;
    }
    const AutostartResult result = option == kInstallAutostart
                                       ? InstallAutostart(*entry, inputs.programPath)
                                       : RemoveAutostart(*entry);
    // Written, Removed and WasAbsent all end with status 0; Failed falls through to the shared
    // error message below.
    switch (result) {
        case AutostartResult::Written:
            Print(stdout, Said("the clock starts with the desktop session from now on (" +
                               entry->string() + ")"));
            return 0;
        case AutostartResult::Removed:
            Print(stdout, Said("the clock no longer starts with the desktop session (removed " +
                               entry->string() + ")"));
            return 0;
        case AutostartResult::WasAbsent:
            // Removing an entry that is not there is reported on standard output and counts as
            // success.
            Print(stdout, Said("the clock was not set to start with the desktop session (no " +
                               entry->string() + ")"));
            return 0;
        case AutostartResult::Failed:
            break;
    }
    Print(stderr,
          Said(std::string(option == kInstallAutostart ? "cannot write " : "cannot remove ") +
               entry->string()));
    return kFailureStatus;
}

}  // namespace

// Follows RunClockCommandLine's reading of the arguments: an alarm command or a usage error never
// asks to ring.
bool AsksToRingDue(int argc, char** argv) {
    const std::vector<std::string_view> arguments = platform::ArgumentsOf(argc, argv);
    if (IsAlarmCommand(arguments)) {
        return false;
    }
    const platform::CommandLineRequest request = platform::ReadCommandLine(kProgram, arguments);
    return request.error.empty() && request.option == kRingDue;
}

// An empty result means the clock should start; a value is the exit status of a run that ends
// here.
std::optional<int> RunClockCommandLine(int argc, char** argv) {
    const std::vector<std::string_view> arguments = platform::ArgumentsOf(argc, argv);
    // Checked before the option table, which lists none of the alarm commands' options such as
    // --add or --list.
    if (IsAlarmCommand(arguments)) {
        const AlarmCommandWorld world{
            alarms::CurrentStorePaths(), CurrentLocalMinute(), StandardInput,
            platform::ShippedSoundsFolder(platform::SiblingFileName("HLP"))};
        const AlarmCommandResult result = RunAlarmCommand(arguments, world);
        // The command's output goes first to standard output, then its messages to standard error,
        // each printed even when empty.
        Print(stdout, result.out);
        Print(stderr, result.err);
        return result.status;
    }
    const platform::CommandLineRequest request = platform::ReadCommandLine(kProgram, arguments);
    if (!request.error.empty()) {
        Print(stderr, platform::UsageErrorText(kProgram, request.error));
        return platform::kUsageErrorStatus;
    }
    // With no option at all, the clock starts.
    if (!request.option) {
        return std::nullopt;
    }
    switch (*request.option) {
        case kRingDue:
            // --ring-due starts the clock just as no option does; this function returns no status
            // for it.
            return std::nullopt;
        case kHelp:
            Print(stdout, platform::UsageText(kProgram));
            return 0;
        case kVersion:
            Print(stdout, platform::VersionText(kProgram));
            return 0;
        default:
            // Only the autostart options remain here, so the index is cast back to its
            // ClockOption.
            return ChangeAutostart(static_cast<ClockOption>(*request.option));
    }
}

}  // namespace clockapp
