#pragma once

#include <filesystem>

namespace platform {

// An advisory lock on a file (flock(2)), held for one scope: the one lock a program takes
// around its changes of shared files. The file is made when missing, its folder too; it holds
// nothing. Locks are per open file, so a thread taking the lock again would wait for itself:
// a scope inside one that holds it goes on under the outer scope's lock.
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
    bool outer_ = false;  // this scope took the lock; inner scopes of the same thread did not
};

}  // namespace platform
