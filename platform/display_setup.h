#pragma once

#include <string_view>

namespace platform {

// Settings of the display connection that must be made before the application object exists.
// The window system is chosen by ChooseDisplay, and a program left on Wayland says once on
// standard error, under its name, what it cannot do there. Images go to the X server as plain
// requests rather than through shared memory: with shared memory the toolkit waits for the
// server's answer before every paint, which wakes a program that paints once a second three
// times instead of once. A user's own setting is kept.
void PrepareDisplayConnection(std::string_view program);

}  // namespace platform
