#include "tests/support/program_run.h"

#include <QProcess>

namespace testsupport {

namespace {
constexpr int kPatienceMs = 30000;
}  // namespace

ProgramRun FinishRun(QProcess& process) {
    ProgramRun run;
    if (!process.waitForFinished(kPatienceMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        run.err = "did not end normally: " + process.readAllStandardError().toStdString();
        return run;
    }
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

}  // namespace testsupport
