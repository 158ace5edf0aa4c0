/*
 * Handles tw_alarm's own command-line options first, which may end the process; otherwise it
 * prepares the display connection, starts Qt and runs the notice.
 */
#include <QApplication>

#include "notice/notice_command_line.h"
#include "notice/notice_program.h"
#include "platform/display_setup.h"

int main(int argc, char** argv) {
    if (std::optional<int> status = notice::RunNoticeCommandLine(argc, argv)) {
        return *status;
    }
    platform::PrepareDisplayConnection("tw_alarm");
    QApplication app(argc, argv);
    return notice::RunNoticeProgram(app);
}
