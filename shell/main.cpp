#include <QApplication>

#include "platform/display_setup.h"
#include "shell/clock_program.h"
#include "shell/command_line.h"

int main(int argc, char** argv) {
    if (std::optional<int> status = shell::RunClockCommandLine(argc, argv)) {
        return *status;
    }
    platform::PrepareDisplayConnection("tockwise");
    QApplication app(argc, argv);
    return shell::RunClockProgram(app);
}
