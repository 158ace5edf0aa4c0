/*
 * Turns the three quit signals into Received through a self-pipe: the handler writes one byte, and
 * a notifier on the read end drains the pipe and emits. The pipe is file-scope because a handler
 * cannot reach the object.
 */
#include "platform/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>

namespace platform {

namespace {

constexpr std::array<int, 3> kQuitSignals{SIGTERM, SIGINT, SIGHUP};
int signalPipe[2] = {-1, -1};

// A signal handler may only do async-signal-safe work: it writes one byte for the event loop.
void OnQuitSignal(int /*signal*/) {
    int savedErrno = errno;
    char byte = 'Q';
    [[maybe_unused]] ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void SetHandlers(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kQuitSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    // Nonblocking, so a handler never blocks on a full pipe and the drain loop ends once the pipe
    // is empty.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        emit Received();
    });
    SetHandlers(OnQuitSignal);
}

QuitSignals::~QuitSignals() {
    if (!notifier_) {
        return;
    }
    // Handlers go back to the default before the pipe closes, so none writes to a closed
    // descriptor.
    SetHandlers(SIG_DFL);
    delete notifier_;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

}  // namespace platform
