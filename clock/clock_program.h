#pragma once

class QApplication;

namespace clockapp {

// The clock program from start to end: refuses a second instance, starts the clock and runs
// until Close. Returns the program's exit status. Started to ring what is due (ringDue), it ends
// at once and quietly when a clock runs already: that clock rings it.
int RunClockProgram(QApplication& app, bool ringDue = false);

}  // namespace clockapp
