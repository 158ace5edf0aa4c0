#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform {

ScopedFileLock::ScopedFileLock(const std::filesystem::path& lockFile) {
    std::error_code error;
    std::filesystem::create_directories(lockFile.parent_path(), error);
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        return;
    }
    int status;
    do {
        status = ::flock(fd_, LOCK_EX);
    } while (status != 0 && errno == EINTR);
    held_ = status == 0;
}

ScopedFileLock::~ScopedFileLock() {
    if (fd_ >= 0) {
        // Closing the file drops the lock.
        ::close(fd_);
    }
}

}  // namespace platform
