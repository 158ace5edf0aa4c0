#include <QApplication>

#include "dispatcher/notice_command_line.h"
#include "dispatcher/notice_program.h"
#include "platform/display_setup.h"

int main(int argc, char** argv) {
    if (std::optional<int> status = dispatcher::RunNoticeCommandLine(argc, argv)) {
        return *status;
    }
    platform::PrepareDisplayConnection("tw_alarm");
    QApplication app(argc, argv);
    return dispatcher::RunNoticeProgram(app);
}
