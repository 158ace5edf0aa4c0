#pragma once

#include <sys/types.h>

// A handle on one started process (a pidfd), taken as it starts. Started programs are reaped
// as they end, so their process ids are soon free for other programs; a signal through the
// handle reaches the process it was taken for, or nothing.
namespace platform {

class ProcessHandle {
public:
    ProcessHandle() = default;
    // Takes a handle on pid now; an empty handle when the process is already gone.
    explicit ProcessHandle(pid_t pid);
    ~ProcessHandle();
    ProcessHandle(ProcessHandle&& other) noexcept;
    ProcessHandle& operator=(ProcessHandle&& other) noexcept;
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    bool Valid() const { return fd_ >= 0; }
    // Ends the process at once (SIGKILL); does nothing when it has ended already.
    void Kill() const;

private:
    int fd_ = -1;
};

}  // namespace platform
