#pragma once

#include <optional>

namespace notice {

// Does what tw_alarm's command line asks before the toolkit starts: --help, --version or telling
// a usage error. Returns the exit status when that is all there is to do; none when the notice
// should start.
std::optional<int> RunNoticeCommandLine(int argc, char** argv);

}  // namespace notice
