#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A program's own command line, read before the toolkit starts so that --help and --version
// need no display. The toolkit's own options (-platform, -display, -session, ...) are left for
// it, with their values.
namespace platform {

constexpr int kUsageErrorStatus = 2;

struct CommandLineOption {
    std::string_view longName;   // "--help"
    std::string_view shortName;  // "-h", or empty
    std::string_view description;
};

struct CommandLineProgram {
    std::string_view name;     // "tockwise"
    std::string_view summary;  // what the program is, in one line
    std::span<const CommandLineOption> options;
    std::string_view epilogue;  // paragraphs after the options, or empty
};

// What the arguments ask for, read left to right: one of the program's options, with only the
// toolkit's options beside it. A second option, or any other argument, is a usage error.
struct CommandLineRequest {
    std::optional<std::size_t> option;  // index into the program's options
    std::string error;                  // a usage error when not empty
};

CommandLineRequest ReadCommandLine(const CommandLineProgram& program,
                                   std::span<const std::string_view> arguments);

// The arguments of main() without the program name.
std::vector<std::string_view> ArgumentsOf(int argc, char** argv);

// --help: usage, summary, options and epilogue.
std::string UsageText(const CommandLineProgram& program);
// --version: "<name> <version>".
std::string VersionText(const CommandLineProgram& program);
// The two lines a usage error prints on stderr.
std::string UsageErrorText(const CommandLineProgram& program, std::string_view error);

}  // namespace platform
