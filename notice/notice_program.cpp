/*
 * Sets up and runs one notice. It subscribes to the clock's bus name, builds the state with its
 * settings path, creates the window and turns a quit signal into a Destroy message. It then shows
 * the icon before telling the starter it is ready, and runs the event loop.
 */
#include "notice/notice_program.h"

#include <QApplication>
#include <cstdio>

#include "notice/bus_round_trip.h"
#include "notice/notice_window.h"
#include "platform/alarm_bus.h"
#include "platform/file_locations.h"
#include "platform/program_start.h"
#include "platform/quit_signals.h"

namespace notice {

int RunNoticeProgram(QApplication& app) {
    app.setApplicationName(QStringLiteral("tw_alarm"));
    // The run ends through the window's Quit, not when its last window closes.
    app.setQuitOnLastWindowClosed(false);
    platform::QuitSignals quitSignals;

    platform::AlarmBus bus;
    // Another program on the bus could otherwise hand the notice a forged alarm, or tick its
    // snooze away.
    if (!bus.SubscribeFrom(QString::fromLatin1(platform::AlarmBus::kClockName)) ||
        !RoundTripSessionBus()) {
        // Only reported: the notice still starts and waits, though no alarm can reach it.
        std::fprintf(stderr,
                     "tw_alarm: no session bus; the clock cannot hand this notice an "
                     "alarm\n");
    }

    // Declared before the window, which keeps references to it and to the bus, so both outlive it.
    NoticeState state;
    state.IniPath = platform::SiblingFileName("INI");
    NoticeWindow window(state, bus);
    QObject::connect(&quitSignals, &platform::QuitSignals::Received, &window,
                     [&window] { window.Send(NoticeMessageKind::Destroy); });
    window.Start();
    // Comes after Start, so the starter hears of readiness only once the icon is placed and shown.
    platform::SignalReady();
    return app.exec();
}

}  // namespace notice
