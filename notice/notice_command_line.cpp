/*
 * Reads tw_alarm's own options against a fixed table and answers help and version itself, before
 * any toolkit starts. The option index in a request is compared with NoticeOption, so that enum
 * and kOptions must stay in the same order.
 */
#include "notice/notice_command_line.h"

#include <cstdio>

#include "platform/command_line.h"

namespace notice {

namespace {

// Positions in kOptions: kHelp is entry 0 and kVersion entry 1.
enum NoticeOption : std::size_t { kHelp, kVersion };

constexpr platform::CommandLineOption kOptions[] = {
    {"--help", "-h", "show this help and exit"},
    {"--version", "", "show the version and exit"},
};

constexpr platform::CommandLineProgram kProgram{
    "tw_alarm",
    "The notice of Tockwise.",
    kOptions,
    "The clock starts one tw_alarm for every alarm that falls due and hands it the alarm over\n"
    "the session bus; it is not meant to be started by hand. The toolkit's own options, such\n"
    "as -platform xcb, are passed on to Qt.\n",
};

}  // namespace

std::optional<int> RunNoticeCommandLine(int argc, char** argv) {
    const platform::CommandLineRequest request =
        platform::ReadCommandLine(kProgram, platform::ArgumentsOf(argc, argv));
    // A usage error is reported on stderr and ends the process with the usage error status.
    if (!request.error.empty()) {
        std::fputs(platform::UsageErrorText(kProgram, request.error).c_str(), stderr);
        return platform::kUsageErrorStatus;
    }
    // With no option of ours given, the notice should start.
    if (!request.option) {
        return std::nullopt;
    }
    const std::string text =
        *request.option == kHelp ? platform::UsageText(kProgram) : platform::VersionText(kProgram);
    std::fputs(text.c_str(), stdout);
    return 0;
}

}  // namespace notice
