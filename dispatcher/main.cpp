#include <QApplication>

#include "dispatcher/notice_command_line.h"
#include "dispatcher/notice_program.h"

int main(int argc, char** argv) {
    if (std::optional<int> status = dispatcher::RunNoticeCommandLine(argc, argv)) {
        return *status;
    }
    QApplication app(argc, argv);
    return dispatcher::RunNoticeProgram(app);
}
