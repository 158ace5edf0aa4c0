#include "platform/command_line.h"

#include <algorithm>

#ifndef TOCKWISE_VERSION
#error "TOCKWISE_VERSION must name the project's version"
#endif

namespace platform {

namespace {

// The options Qt's application classes and its X11 plugin read and remove from the arguments,
// with one or two leading dashes.
constexpr std::string_view kToolkitOptionsWithValue[] = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "geometry",
    "qwindowtitle",
    "title",
    "qwindowicon",
    "icon",
    "session",
    "display",
    "name",
    "visual",
    "style",
    "stylesheet",
};
constexpr std::string_view kToolkitFlags[] = {
    "reverse", "testability", "sync", "widgetcount", "nograb", "dograb",
};
constexpr std::string_view kToolkitOptionsWithAttachedValue[] = {
    "style=",
    "stylesheet=",
    "qmljsdebugger=",
};

constexpr std::size_t kOptionColumn = 28;

template <std::size_t N>
bool Contains(const std::string_view (&names)[N], std::string_view name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// The toolkit option's name without its dashes, when the argument is one.
std::optional<std::string_view> ToolkitOptionName(std::string_view argument) {
    if (argument.size() < 2 || argument[0] != '-') {
        return std::nullopt;
    }
    argument.remove_prefix(argument[1] == '-' ? 2 : 1);
    return argument;
}

enum class ToolkitArgument { No, Flag, WithValue };

ToolkitArgument ClassifyToolkitArgument(std::string_view argument) {
    const std::optional<std::string_view> name = ToolkitOptionName(argument);
    if (!name) {
        return ToolkitArgument::No;
    }
    if (Contains(kToolkitOptionsWithValue, *name)) {
        return ToolkitArgument::WithValue;
    }
    if (Contains(kToolkitFlags, *name)) {
        return ToolkitArgument::Flag;
    }
    for (std::string_view prefix : kToolkitOptionsWithAttachedValue) {
        if (name->starts_with(prefix)) {
            return ToolkitArgument::Flag;
        }
    }
    return ToolkitArgument::No;
}

std::optional<std::size_t> FindOption(const CommandLineProgram& program,
                                      std::string_view argument) {
    for (std::size_t i = 0; i < program.options.size(); ++i) {
        const CommandLineOption& option = program.options[i];
        if (argument == option.longName ||
            (!option.shortName.empty() && argument == option.shortName)) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace

CommandLineRequest ReadCommandLine(const CommandLineProgram& program,
                                   std::span<const std::string_view> arguments) {
    CommandLineRequest request;
    bool optionsEnded = false;
    std::string_view chosen;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (optionsEnded) {
            request.error = "unexpected argument '" + std::string(argument) + "'";
            return request;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Each option is a whole command: with anything but the toolkit's options beside it,
        // one of the two would be silently dropped.
        if (!chosen.empty() && ClassifyToolkitArgument(argument) == ToolkitArgument::No) {
            request.option.reset();
            request.error =
                "give '" + std::string(chosen) + "' alone, without '" + std::string(argument) + "'";
            return request;
        }
        if (std::optional<std::size_t> option = FindOption(program, argument)) {
            request.option = option;
            chosen = argument;
            continue;
        }
        switch (ClassifyToolkitArgument(argument)) {
            case ToolkitArgument::WithValue:
                if (i + 1 == arguments.size()) {
                    request.error = "option '" + std::string(argument) + "' needs a value";
                    return request;
                }
                ++i;
                continue;
            case ToolkitArgument::Flag:
                continue;
            case ToolkitArgument::No:
                break;
        }
        if (argument.starts_with('-') && argument != "-") {
            request.error = "unknown option '" + std::string(argument) + "'";
        } else {
            request.error = "unexpected argument '" + std::string(argument) + "'";
        }
        return request;
    }
    return request;
}

std::vector<std::string_view> ArgumentsOf(int argc, char** argv) {
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return arguments;
}

std::string UsageText(const CommandLineProgram& program) {
    std::string text = "Usage: " + std::string(program.name) + " [OPTION]...\n";
    text += std::string(program.summary) + "\n\n";
    for (const CommandLineOption& option : program.options) {
        std::string names =
            option.shortName.empty() ? "      " : "  " + std::string(option.shortName) + ", ";
        names += option.longName;
        names.append(names.size() < kOptionColumn ? kOptionColumn - names.size() : 1, ' ');
        text += names + std::string(option.description) + "\n";
    }
    if (!program.epilogue.empty()) {
        text += "\n" + std::string(program.epilogue);
    }
    return text;
}

std::string VersionText(const CommandLineProgram& program) {
    return std::string(program.name) + " " + TOCKWISE_VERSION + "\n";
}

std::string UsageErrorText(const CommandLineProgram& program, std::string_view error) {
    const std::string name(program.name);
    return name + ": " + std::string(error) + "\nTry '" + name + " --help' for more information.\n";
}

}  // namespace platform
