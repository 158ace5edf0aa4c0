#pragma once

#include <filesystem>
#include <optional>

#include "platform/service_timer_units.h"

// Holds the next alarm in a timer of the user's service manager (systemd --user), so that it
// rings with the clock closed, after a reboot (Persistent=) and from a sleeping machine
// (WakeSystem=). Unit files on disk, not transient units: only files outlive a reboot. The
// manager rereads them on a reload, which takes it some 80 ms of a slow machine; a writer does
// not wait for it: a detached systemctl reloads and restarts the timer, so that a manager that
// is slow or gone never holds a writer up, and the next change heals what it missed.
namespace platform {

struct ServiceTimerRequest {
    TimerUnitNames names;
    std::filesystem::path unitFolder;
    // The user manager's private socket: $XDG_RUNTIME_DIR/systemd/private. It is there while a
    // user manager runs; without it nothing is written and nothing is said.
    std::filesystem::path managerSocket;
    // The timer to hold; none removes it.
    std::optional<TimerUnitInputs> timer;
};

// Best effort and quiet, but for one line on standard error when the machine cannot be woken,
// said by the write that first sets the timer without waking.
void HoldServiceTimer(const ServiceTimerRequest& request);

// Whether the manager can set a timer that wakes the machine: without a real-time clock that
// can wake it (a virtual machine's, often) the alarm clocks are missing and a timer with
// WakeSystem=true fails to start at all.
bool MayWakeSystem();

}  // namespace platform
