#pragma once

#include <filesystem>

namespace platform {

// An advisory lock on a file (flock(2)), held for one scope: the one lock a program takes
// around its changes of shared files. The file is made when missing, its folder too; it holds
// nothing. Locks belong to the open file, so a scope that takes the lock again while an outer
// one holds it waits for itself: a holder passes its lock on instead.
class ScopedFileLock {
public:
    explicit ScopedFileLock(const std::filesystem::path& lockFile);
    ~ScopedFileLock();
    ScopedFileLock(const ScopedFileLock&) = delete;
    ScopedFileLock& operator=(const ScopedFileLock&) = delete;

    // False when the lock file could not be opened or locked; the scope then runs unlocked, as
    // it would on a file system without locks.
    bool Held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

}  // namespace platform
