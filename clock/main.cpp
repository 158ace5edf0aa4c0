#include <QApplication>

#include "clock/alarm_timer.h"
#include "clock/clock_program.h"
#include "clock/command_line.h"
#include "platform/display_setup.h"

int main(int argc, char** argv) {
    clockapp::FollowAlarmsWithTimer();
    if (std::optional<int> status = clockapp::RunClockCommandLine(argc, argv)) {
        return *status;
    }
    const bool ringDue = clockapp::AsksToRingDue(argc, argv);
    platform::PrepareDisplayConnection("tockwise");
    QApplication app(argc, argv);
    return clockapp::RunClockProgram(app, ringDue);
}
