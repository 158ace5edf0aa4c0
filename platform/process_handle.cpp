#include "platform/process_handle.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <utility>

namespace platform {

namespace {

// Debian 12's C library declares the pidfd calls without C linkage for C++, so they are made
// through syscall.
int OpenPidfd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

void SendSignal(int pidfd, int signal) {
    ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0);
}

}  // namespace

ProcessHandle::ProcessHandle(pid_t pid) : fd_(pid > 0 ? OpenPidfd(pid) : -1) {}

ProcessHandle::~ProcessHandle() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void ProcessHandle::Kill() const {
    if (fd_ >= 0) {
        SendSignal(fd_, SIGKILL);
    }
}

}  // namespace platform
