/*
 * Opens without waiting, then checks the opened descriptor with fstat, so the kind tested is that
 * of the file that will be read; NotARegularFile only names what stands there.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

std::string KindOf(mode_t mode) {
    if (S_ISREG(mode)) {
        return {};
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

}  // namespace

int OpenRegularFileForReading(const std::filesystem::path& file) {
    // O_NONBLOCK makes opening a FIFO return at once instead of waiting for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    // Reads of a regular file never wait; the flag goes only so that nothing else sees it.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string NotARegularFile(const std::filesystem::path& file) {
    struct stat status {};
    // A missing name gives "", as a regular file does.
    if (::stat(file.c_str(), &status) != 0) {
        return {};
    }
    return KindOf(status.st_mode);
}

}  // namespace platform
