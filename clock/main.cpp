#include <QApplication>

#include "platform/display_setup.h"
#include "clock/clock_program.h"
#include "clock/command_line.h"

int main(int argc, char** argv) {
    if (std::optional<int> status = clockapp::RunClockCommandLine(argc, argv)) {
        return *status;
    }
    platform::PrepareDisplayConnection("tockwise");
    QApplication app(argc, argv);
    return clockapp::RunClockProgram(app);
}
