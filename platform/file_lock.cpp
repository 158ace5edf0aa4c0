#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform {

namespace {

// How deep this thread is in scopes holding a lock; only the outermost takes and drops it.
thread_local int tDepth = 0;
thread_local bool tHeld = false;

}  // namespace

ScopedFileLock::ScopedFileLock(const std::filesystem::path& lockFile) {
    if (tDepth++ > 0) {
        held_ = tHeld;
        return;
    }
    outer_ = true;
    std::error_code error;
    std::filesystem::create_directories(lockFile.parent_path(), error);
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
        int status;
        do {
            status = ::flock(fd_, LOCK_EX);
        } while (status != 0 && errno == EINTR);
        held_ = status == 0;
    }
    tHeld = held_;
}

ScopedFileLock::~ScopedFileLock() {
    --tDepth;
    if (!outer_) {
        return;
    }
    tHeld = false;
    if (fd_ >= 0) {
        // Closing the file drops the lock.
        ::close(fd_);
    }
}

}  // namespace platform
