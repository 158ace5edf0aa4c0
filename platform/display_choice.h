#pragma once

#include <optional>
#include <string>

// Which window system the programs run on, chosen from the environment before the toolkit starts.
// Under a Wayland session with XWayland the programs take X11, where a window can stay on top and
// be placed; a platform the user named still wins.
namespace platform {

// The variables that decide it; empty stands for unset.
struct DisplayEnvironment {
    std::string qtPlatform;      // QT_QPA_PLATFORM
    std::string display;         // DISPLAY
    std::string waylandDisplay;  // WAYLAND_DISPLAY
};

struct DisplayChoice {
    // The value QT_QPA_PLATFORM is to be given; none leaves it as it is.
    std::optional<std::string> qtPlatform;
    // The programs will run as Wayland clients, without top-most windows or places of their own.
    bool onWayland = false;
};

DisplayChoice ChooseDisplay(const DisplayEnvironment& environment);

}  // namespace platform
