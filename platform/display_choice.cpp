#include "platform/display_choice.h"

#include <string_view>

namespace platform {

namespace {

constexpr char kX11Platform[] = "xcb";
constexpr std::string_view kWaylandPlatform = "wayland";

}  // namespace

DisplayChoice ChooseDisplay(const DisplayEnvironment& environment) {
    if (!environment.qtPlatform.empty()) {
        // "wayland", "wayland-egl", or a list that tries Wayland first.
        return {std::nullopt, environment.qtPlatform.starts_with(kWaylandPlatform)};
    }
    if (!environment.display.empty()) {
        return {kX11Platform, false};
    }
    if (!environment.waylandDisplay.empty()) {
        // Named, so that the toolkit does not look for X11 where there is none.
        return {std::string(kWaylandPlatform), true};
    }
    return {std::nullopt, false};
}

}  // namespace platform
