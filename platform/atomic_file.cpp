#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace platform {

namespace {

constexpr mode_t kNewFileMode = 0600;
constexpr mode_t kNewFolderMode = 0700;

bool EnsureFolder(const std::filesystem::path& folder) {
    if (folder.empty()) {
        return true;
    }
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) {
        return true;
    }
    std::filesystem::create_directories(folder, error);
    if (!error) {
        ::chmod(folder.c_str(), kNewFolderMode);
    }
    return std::filesystem::is_directory(folder, error);
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() {
    Abort();
    delete[] buffer_;
}

bool AtomicFileWriter::Open(const std::filesystem::path& target) {
    Abort();
    // A file kept elsewhere through a symbolic link is replaced where it really lies.
    std::error_code error;
    target_ = std::filesystem::is_symlink(target, error) ? std::filesystem::canonical(target, error)
                                                         : target;
    if (target_.empty()) {
        return false;
    }
    failed_ = false;
    used_ = 0;
    if (!EnsureFolder(target_.parent_path())) {
        return false;
    }
    mode_t mode = kNewFileMode;
    struct stat existing {};
    if (::stat(target_.c_str(), &existing) == 0) {
        // Only a file is replaced: a FIFO, a device or a folder at its name stays.
        if (!S_ISREG(existing.st_mode)) {
            return false;
        }
        mode = existing.st_mode & 07777;
    }
    // The new file has no name until it is complete, so a kill leaves nothing behind. Where the
    // file system cannot make unnamed files, it is written under one fixed name that the next
    // write clears away.
    staging_ = target_;
    staging_ += ".tmp";
    ::unlink(staging_.c_str());
    fd_ = ::open(target_.parent_path().empty() ? "." : target_.parent_path().c_str(),
                 O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    unnamed_ = fd_ >= 0;
    if (!unnamed_) {
        fd_ = ::open(staging_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    }
    if (fd_ < 0) {
        return false;
    }
    ::fchmod(fd_, mode);
    if (!buffer_) {
        buffer_ = new char[kBufferSize];
    }
    return true;
}

bool AtomicFileWriter::Flush() {
    std::size_t done = 0;
    while (done < used_) {
        ssize_t written = ::write(fd_, buffer_ + done, used_ - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            failed_ = true;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    used_ = 0;
    return true;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
    if (fd_ < 0 || failed_) {
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        if (used_ == kBufferSize && !Flush()) {
            return false;
        }
        std::size_t room = kBufferSize - used_;
        std::size_t chunk = size < room ? size : room;
        std::memcpy(buffer_ + used_, bytes, chunk);
        used_ += chunk;
        bytes += chunk;
        size -= chunk;
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (fd_ < 0 || failed_ || !Flush() || ::fsync(fd_) != 0) {
        Abort();
        return false;
    }
    if (unnamed_) {
        std::string self = "/proc/self/fd/" + std::to_string(fd_);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, staging_.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            Abort();
            return false;
        }
        unnamed_ = false;
    }
    if (::close(fd_) != 0) {
        fd_ = -1;
        Abort();
        return false;
    }
    fd_ = -1;
    if (::rename(staging_.c_str(), target_.c_str()) != 0) {
        Abort();
        return false;
    }
    staging_.clear();
    SyncFolder(target_.parent_path());
    return true;
}

void AtomicFileWriter::Abort() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!unnamed_ && !staging_.empty()) {
        ::unlink(staging_.c_str());
    }
    staging_.clear();
    unnamed_ = false;
    used_ = 0;
}

bool SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace platform
