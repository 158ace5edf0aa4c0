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

ProgramRun RunAtFakedTime(const FakedTimeRun& run) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(QString::fromLatin1(name));
    }
    env.insert("TOCKWISE_HOME", QString::fromStdString(run.home.string()));
    env.insert("TZ", "UTC");
    env.insert("LD_PRELOAD", QString::fromStdString(run.faketimeLibrary));
    env.insert("FAKETIME", QString::fromStdString(run.now));
    env.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString(run.program), run.arguments);
    process.write(run.input.data(), static_cast<qint64>(run.input.size()));
    process.closeWriteChannel();
    return FinishRun(process);
}

}  // namespace testsupport
