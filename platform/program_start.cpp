/*
 * Starts a program with posix_spawn in a session of its own and learns through a pipe when it is
 * ready. The write end is copied to descriptor 3 in the child and its number goes in the ready
 * variable. A notifier on the read end emits Ready on one byte, or Failed on end of file. The pipe
 * is close-on-exec, so only the copy made by dup2 reaches the child. SignalReady is the child's
 * side.
 */
#include "platform/program_start.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace platform {

namespace {
constexpr int kChildReadyFd = 3;
}  // namespace

void ReapChildrenAutomatically() {
    // SIG_IGN with SA_NOCLDWAIT lets the system drop each child's exit status, so none stays a
    // zombie and none can be waited for.
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    action.sa_flags = SA_NOCLDWAIT;
    ::sigaction(SIGCHLD, &action, nullptr);
}

ProgramStarter::ProgramStarter(QObject* parent) : QObject(parent) {}

ProgramStarter::~ProgramStarter() = default;

bool ProgramStarter::Start(const std::string& program) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], kChildReadyFd);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The started program gets the default handling of SIGCHLD back, whatever the starter chose.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // SETSID takes the program out of the starter's session and process group; SETSIGDEF is what
    // makes the set above apply.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        // Any inherited ready variable is dropped, so the child sees only the one added below.
        if (std::string(*entry).rfind(std::string(kReadyFdVariable) + "=", 0) != 0) {
            environment.emplace_back(*entry);
        }
    }
    environment.push_back(std::string(kReadyFdVariable) + "=" + std::to_string(kChildReadyFd));
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string programCopy = program;
    char* argv[] = {programCopy.data(), nullptr};

    pid_t pid = 0;
    int result = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipeFds[1]);
    if (result != 0) {
        ::close(pipeFds[0]);
        return false;
    }
    handle_ = ProcessHandle(pid);
    auto* notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this,
            [this, notifier, child = qint64(pid)](QSocketDescriptor, QSocketNotifier::Type) {
                int fd = static_cast<int>(notifier->socket());
                char byte = 0;
                ssize_t got = 0;
                do {
                    got = ::read(fd, &byte, 1);
                } while (got < 0 && errno == EINTR);
                // Disabled before the descriptor closes, and deleted later because this runs
                // inside the notifier's own signal.
                notifier->setEnabled(false);
                notifier->deleteLater();
                ::close(fd);
                if (got == 1) {
                    emit Ready(child);
                } else {
                    emit Failed(child);
                }
            });
    return true;
}

ProcessHandle ProgramStarter::TakeHandle() {
    return std::move(handle_);
}

void SignalReady() {
    const char* value = std::getenv(ProgramStarter::kReadyFdVariable);
    if (!value) {
        return;
    }
    int fd = std::atoi(value);
    ::unsetenv(ProgramStarter::kReadyFdVariable);
    // atoi gives 0 for text that is no number, and descriptors 0 to 2 are never written, so the
    // standard streams are left alone; the variable is unset first so programs started from here
    // do not inherit it.
    if (fd > 2) {
        char ready = 'R';
        ssize_t written = 0;
        do {
            written = ::write(fd, &ready, 1);
        } while (written < 0 && errno == EINTR);
        ::close(fd);
    }
}

}  // namespace platform
