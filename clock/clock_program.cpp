#include "clock/clock_program.h"

#include <QApplication>
#include <cstdio>

#include "alarms/alarm_store.h"
#include "clock/clock_window.h"
#include "platform/alarm_bus.h"
#include "platform/file_locations.h"
#include "platform/message_box.h"
#include "platform/program_start.h"
#include "platform/qt_feedback.h"
#include "platform/quit_signals.h"
#include "platform/single_instance.h"

namespace clockapp {

int RunClockProgram(QApplication& app, bool ringDue) {
    app.setApplicationName(QStringLiteral("Tockwise"));
    app.setQuitOnLastWindowClosed(false);
    platform::QtMessageBoxPresenter messageBoxes;
    platform::ScopedMessageBoxPresenter messageBoxScope(&messageBoxes);

    switch (platform::ClaimInstanceName(QString::fromLatin1(platform::AlarmBus::kClockName))) {
        case platform::InstanceClaim::AlreadyRunning:
            if (ringDue) {
                return 0;
            }
            platform::ShowMessageBox(nullptr, platform::kMsgAlreadyRunning,
                                     platform::kMbIconInformation);
            return 0;
        case platform::InstanceClaim::NoBus:
            std::fprintf(stderr,
                         "tockwise: no session bus; a second clock cannot be told apart and "
                         "alarms cannot reach their notices\n");
            break;
        case platform::InstanceClaim::Claimed:
            break;
    }

    ClockState state;
    state.Store.Paths = alarms::CurrentStorePaths();
    state.ShippedSounds = platform::ShippedSoundsFolder(platform::SiblingFileName("HLP"));
    SystemClockSource clock;
    ClockWindow window(state, clock);

    // A logout, a hang-up of its terminal or Ctrl+C in it ends the clock as Close does, its
    // shared block freed and an alarm under edit left in the file as it was.
    platform::QuitSignals quitSignals;
    QObject::connect(&quitSignals, &platform::QuitSignals::Received, &window, &ClockWindow::Close);
    // Notices outlive the clock and are never waited for.
    platform::ReapChildrenAutomatically();
    window.Start();
    return app.exec();
}

}  // namespace clockapp
