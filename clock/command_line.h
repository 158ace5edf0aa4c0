#pragma once

#include <optional>

namespace clockapp {

// Does what the clock's command line asks before the toolkit starts: --help, --version, writing
// or removing the autostart entry, or telling a usage error. Returns the exit status when that
// is all there is to do; none when the clock should start.
std::optional<int> RunClockCommandLine(int argc, char** argv);

// Whether the clock is started with --ring-due: by the service manager's timer, to ring what is
// due, and quietly not at all when a clock runs already.
bool AsksToRingDue(int argc, char** argv);

}  // namespace clockapp
