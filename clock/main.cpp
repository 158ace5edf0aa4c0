#include <QApplication>

#include "clock/clock_program.h"
#include "clock/command_line.h"
#include "platform/display_setup.h"

int main(int argc, char** argv) {
    if (std::optional<int> status = clockapp::RunClockCommandLine(argc, argv)) {
        return *status;
    }
    platform::PrepareDisplayConnection("tockwise");
    QApplication app(argc, argv);
    return clockapp::RunClockProgram(app);
}
