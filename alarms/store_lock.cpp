/*
 * Construction takes a file lock beside the alarm file and records the alarm file's identity; the
 * destructor body, which runs before the file lock member is released, calls the installed handler
 * when that identity changed or a change was marked.
 */
#include "alarms/store_lock.h"

#include <sys/stat.h>

namespace alarms {

namespace {

StoreChangeHandler changeHandler = nullptr;

}  // namespace

void SetStoreChangeHandler(StoreChangeHandler handler) {
    changeHandler = handler;
}

std::filesystem::path AlarmLockFile(const AlarmStorePaths& paths) {
    return paths.alarms.parent_path() / "tockwise.lock";
}

StoreLock::StoreLock(const AlarmStorePaths& paths)
    : paths_(paths), fileLock_(AlarmLockFile(paths)), taken_(IdentityOf(paths.alarms)) {}

StoreLock::~StoreLock() {
    if (changeHandler != nullptr && (marked_ || IdentityOf(paths_.alarms) != taken_)) {
        changeHandler(paths_);
    }
}

StoreLock::FileIdentity StoreLock::IdentityOf(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        // A missing or unreadable file gives exists false and zeroes, so a file created under the
        // lock compares as changed.
        return {};
    }
    return {
        true, status.st_ino, status.st_size,
        static_cast<long long>(status.st_mtim.tv_sec) * 1'000'000'000LL + status.st_mtim.tv_nsec};
}

bool StoreLock::Covers(const AlarmStorePaths& paths) const {
    // Stores whose alarm files share a directory share a lock file, so only the lock file and
    // settings paths are compared, as written.
    return AlarmLockFile(paths) == AlarmLockFile(paths_) && paths.ini == paths_.ini;
}

StoreLock LockStore(const AlarmStorePaths& paths) {
    return StoreLock(paths);
}

}  // namespace alarms
