#pragma once

class QApplication;

namespace clockapp {

// The clock program from start to end: refuses a second instance, starts the clock and runs
// until Close. Returns the program's exit status.
int RunClockProgram(QApplication& app);

}  // namespace clockapp
