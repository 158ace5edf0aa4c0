#pragma once

#include <string_view>

#include "alarms/alarm_firing.h"
#include "platform/sound.h"

// What the clock's window procedure asks of the desktop, firing alarms included. The program
// implements it with its icon window, sound, help, bus and program start; tests record the calls.
namespace clockapp {

// The states of the system menu's items as the menu opens.
struct MenuStates {
    bool alwaysOnTopChecked = false;
    bool modifyAlarmsGrayed = false;
    bool operator==(const MenuStates&) const = default;
};

class ClockPlatform : public alarms::FiringPlatform {
public:
    // The icon title, which is also the window's title.
    virtual void SetTitle(std::string_view title) = 0;
    virtual void SetTopMost(bool topMost) = 0;
    // Runs the dialog of system command 1, 2, 4 or 5 modally; returns when it is closed.
    virtual void RunDialog(int command) = 0;
    virtual void SetMenuStates(const MenuStates& states) = 0;
    // Paints the hands moved since the sample before (the face's tick mode).
    virtual void RepaintHands() = 0;
    // Paints the whole face.
    virtual void RepaintFace() = 0;
    // Broadcasts AM_MINUTE_TICK to the running notices.
    virtual void PostMinuteTick() = 0;
    virtual void StopTicks() = 0;
    // Closes the help window if the clock opened one.
    virtual void CloseHelp() = 0;
    // Ends the program's event loop with that status.
    virtual void Quit(int status) = 0;
};

}  // namespace clockapp
