#include "alarms/store_lock.h"

namespace alarms {

std::filesystem::path AlarmLockFile(const AlarmStorePaths& paths) {
    return paths.alarms.parent_path() / "tockwise.lock";
}

StoreLock::StoreLock(const AlarmStorePaths& paths)
    : paths_(paths), fileLock_(AlarmLockFile(paths)) {}

bool StoreLock::Covers(const AlarmStorePaths& paths) const {
    return AlarmLockFile(paths) == AlarmLockFile(paths_) && paths.ini == paths_.ini;
}

StoreLock LockStore(const AlarmStorePaths& paths) {
    return StoreLock(paths);
}

}  // namespace alarms
