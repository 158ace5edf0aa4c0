#include "platform/shared_block.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace platform {

namespace {

constexpr mode_t kBlockMode = 0600;
constexpr int kHandleAttempts = 64;

bool WriteAll(int fd, const void* bytes, std::size_t size) {
    const char* data = static_cast<const char*>(bytes);
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

std::string SharedBlockName(std::uint16_t handle) {
    return "/tockwise-" + std::to_string(::getuid()) + "-" + std::to_string(handle);
}

SharedBlock::~SharedBlock() {
    Free();
}

bool SharedBlock::Create(const void* bytes, std::size_t size) {
    Free();
    static std::minstd_rand pick(std::random_device{}());
    for (int attempt = 0; attempt < kHandleAttempts; ++attempt) {
        auto handle = static_cast<std::uint16_t>(1 + pick() % 0xFFFF);
        std::string name = SharedBlockName(handle);
        int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kBlockMode);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return false;
        }
        bool written = WriteAll(fd, bytes, size);
        ::close(fd);
        if (!written) {
            ::shm_unlink(name.c_str());
            return false;
        }
        handle_ = handle;
        return true;
    }
    return false;
}

void SharedBlock::Free() {
    if (handle_ != 0) {
        ::shm_unlink(SharedBlockName(handle_).c_str());
        handle_ = 0;
    }
}

std::optional<std::vector<unsigned char>> CopySharedBlock(std::uint16_t handle,
                                                          std::size_t expectedSize) {
    if (handle == 0) {
        return std::nullopt;
    }
    int fd = ::shm_open(SharedBlockName(handle).c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    std::optional<std::vector<unsigned char>> copy;
    if (::fstat(fd, &info) == 0 && info.st_uid == ::getuid() &&
        static_cast<std::size_t>(info.st_size) == expectedSize) {
        // An open block stays readable until it is closed, even if its owner frees it meanwhile.
        void* mapped = ::mmap(nullptr, expectedSize, PROT_READ, MAP_SHARED, fd, 0);
        if (mapped != MAP_FAILED) {
            const auto* bytes = static_cast<const unsigned char*>(mapped);
            copy.emplace(bytes, bytes + expectedSize);
            ::munmap(mapped, expectedSize);
        }
    }
    ::close(fd);
    return copy;
}

}  // namespace platform
