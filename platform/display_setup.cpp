#include "platform/display_setup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/display_choice.h"

namespace platform {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

void PrepareDisplayConnection(std::string_view program) {
    ::setenv("QT_XCB_NO_MITSHM", "1", 0);
    const DisplayChoice choice = ChooseDisplay(
        {Environment("QT_QPA_PLATFORM"), Environment("DISPLAY"), Environment("WAYLAND_DISPLAY")});
    if (choice.qtPlatform) {
        // The notices the clock starts inherit the choice.
        ::setenv("QT_QPA_PLATFORM", choice.qtPlatform->c_str(), 1);
    }
    if (choice.onWayland) {
        std::fprintf(stderr,
                     "%.*s: on Wayland without XWayland its windows cannot stay on top of others "
                     "or keep their place; alarms still come as desktop notifications\n",
                     static_cast<int>(program.size()), program.data());
    }
}

}  // namespace platform
