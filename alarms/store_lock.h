#pragma once

#include <sys/types.h>
#include <filesystem>

#include "platform/file_lock.h"

// The one lock of the alarm store. The alarm file, its backup and the settings file are read,
// changed and rewritten by the clock, its dialogs, the command line and older builds alike; each
// writer holds this lock across its read and its rewrite, so that none loses another's change.
namespace alarms {

struct AlarmStorePaths {
    std::filesystem::path alarms;  // the alarm file
    std::filesystem::path backup;  // the alarm file as it was before the last change
    std::filesystem::path ini;     // the settings file: the alarm count and the clock's settings
};

// The lock file: "tockwise.lock" beside the alarm file, wherever the settings file lies. The
// alarm file is replaced by rename, so it cannot carry the lock itself.
std::filesystem::path AlarmLockFile(const AlarmStorePaths& paths);

// Called as a lock is let go after the alarm file changed under it, or after MarkAlarmsChanged,
// while the lock is still held: the one place that follows every change of the alarms, whoever
// wrote them. The program installs it; without one nothing follows.
using StoreChangeHandler = void (*)(const AlarmStorePaths& paths);
void SetStoreChangeHandler(StoreChangeHandler handler);

// The lock, held on the store it names for as long as it lives. Only LockStore makes one, so a
// function that takes a StoreLock cannot be called without the lock. It is not nested: a holder
// passes it on to what it calls.
class StoreLock {
public:
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock();

    // The files the lock covers.
    const AlarmStorePaths& Paths() const { return paths_; }
    // Whether it is the lock of the store with these files.
    bool Covers(const AlarmStorePaths& paths) const;
    // Tells the change handler to run at release even though the alarm file is as it was, as
    // after a setting that decides what follows the alarms.
    void MarkAlarmsChanged() const { marked_ = true; }

private:
    friend StoreLock LockStore(const AlarmStorePaths& paths);
    explicit StoreLock(const AlarmStorePaths& paths);

    // What the alarm file was when the lock was taken: any writer's rename, append or removal
    // changes one of these.
    struct FileIdentity {
        bool exists = false;
        ino_t inode = 0;
        off_t size = 0;
        long long modifiedNs = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    static FileIdentity IdentityOf(const std::filesystem::path& file);

    AlarmStorePaths paths_;
    platform::ScopedFileLock fileLock_;
    FileIdentity taken_;
    mutable bool marked_ = false;
};

// Waits for the store's lock and takes it. Where the lock file cannot be made or locked the
// holder goes on unlocked, as on a file system without locks.
[[nodiscard]] StoreLock LockStore(const AlarmStorePaths& paths);

}  // namespace alarms
