#include <QApplication>

#include "dispatcher/notice_program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return dispatcher::RunNoticeProgram(app);
}
