#pragma once

class QApplication;

namespace shell {

// The clock program from start to end: refuses a second instance, starts the clock and runs
// until Close. Returns the program's exit status.
int RunClockProgram(QApplication& app);

}  // namespace shell
