#pragma once

#include <sys/types.h>

#include <QObject>
#include <string>

#include "platform/process_handle.h"

class QSocketNotifier;

namespace platform {

// Starts a program that outlives its starter and tells it when the program can receive
// messages: the program gets a pipe in TOCKWISE_READY_FD and writes one byte to it when ready
// (see SignalReady). A program that ends or fails to start without writing is reported failed.
class ProgramStarter : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kReadyFdVariable = "TOCKWISE_READY_FD";

    explicit ProgramStarter(QObject* parent = nullptr);
    ~ProgramStarter() override;

    // Starts the program; false when it could not be started at all. Ready or Failed follows.
    bool Start(const std::string& program);

    // The handle on the started process, taken as it started; empty before Start and after the
    // first call.
    ProcessHandle TakeHandle();

signals:
    void Ready(qint64 pid);
    void Failed(qint64 pid);

private:
    ProcessHandle handle_;
};

// Started programs are never waited for: with this, the system reaps them when they end, so
// none is left a zombie. For a program that starts others and runs no QProcess.
void ReapChildrenAutomatically();

// In the started program: says that it is ready. Does nothing when it was not started so.
void SignalReady();

}  // namespace platform
