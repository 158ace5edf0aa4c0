#pragma once

class QApplication;

namespace notice {

// Runs one notice: subscribed to the bus and shown as a top-most icon before it tells its
// starter that it is ready, it then waits for its alarm. Returns the program's exit status.
int RunNoticeProgram(QApplication& app);

}  // namespace notice
