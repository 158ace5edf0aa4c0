#pragma once

#include <cstdint>

#include "clock/clock_platform.h"
#include "clock/clock_source.h"
#include "clock/clock_state.h"

// The clock's window procedure: what each message that reaches the clock's icon does to the
// clock's state and asks of the desktop. The icon window only turns its events into these
// messages.
namespace clockapp {

enum class ClockMessageKind {
    AlarmMsg,          // a broadcast on the AlarmMsg bus; code and lParam say what
    NoticeReady,       // a started notice can receive messages; start and process say which
    NoticeFailed,      // a started notice ended before it was ready; start says which
    Tick,              // the one-second timer
    TimeChange,        // the system clock was set
    RightButton,       // right-button press on the icon
    RightDoubleClick,  // right-button double click on the icon
    SystemCommand,     // a system-menu item or its shortcut; the command says which
    MenuOpening,       // the system menu is about to show
    QueryOpen,         // the user asked to open the icon into a window
    Destroy,           // the window is going away
    Paint,             // the desktop asks for the window to be painted
};

// The clock's commands, numbered as the system menu's items and their shortcuts.
enum ClockCommand : std::uint16_t {
    kAboutCommand = 1,
    kOptionsCommand = 2,
    kAlwaysOnTopCommand = 3,
    kSetAlarmCommand = 4,
    kModifyAlarmsCommand = 5,
};

struct ClockMessage {
    ClockMessageKind kind = ClockMessageKind::Tick;
    std::uint16_t command = 0;      // for SystemCommand: the menu item, a ClockCommand or another
    std::uint16_t code = 0;         // for AlarmMsg: the AM_ code
    std::uint32_t lParam = 0;       // for AlarmMsg
    std::uint32_t start = 0;        // for NoticeReady and NoticeFailed: the start's number
    std::int64_t process = 0;       // for NoticeReady
    alarms::AlarmMsgSender sender;  // for AlarmMsg
};

// The desktop's own commands on the clock's menu, which any window carries out the same way.
enum DesktopCommand : std::uint16_t {
    kMoveCommand = 0xF010,
    kCloseCommand = 0xF060,
};

struct ClockReply {
    // The message is not the clock's: the icon window does with it what any window does (Move
    // and Close of the system menu). QueryOpen is the clock's, and its icon stays closed.
    bool passToDefault = false;
};

// What the message does to the clock's state and asks of the platform.
ClockReply HandleClockMessage(ClockState& state, ClockPlatform& platform, const ClockSource& clock,
                              const ClockMessage& message);

// Samples the time and passes on what the sample asks for: a new title, the minute tick.
void TakeTimeSample(ClockState& state, ClockPlatform& platform, const ClockSource& clock);

// The sample's moment as the due test compares it: year, day of the year, whole hour, minute.
alarms::AlarmTime SampleMoment(const TimeSample& sample);

}  // namespace clockapp
