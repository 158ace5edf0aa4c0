#include <QApplication>

#include "shell/clock_program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return shell::RunClockProgram(app);
}
