#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "alarms/alarm_store.h"
#include "alarms/sound_settings.h"
#include "tests/alarms/store_support.h"
#include "tests/support/temp_folder.h"

// The change handler, the one place that follows every change of the alarms: called as a lock is
// let go after the alarm file changed under it, whoever changed it, and while the lock is held.
namespace {

using namespace alarms;

struct Seen {
    int calls = 0;
    bool lockHeld = true;
    std::filesystem::path alarms;
};
Seen seen;

// Whether another holder could take the store's lock now.
bool LockIsFree(const AlarmStorePaths& paths) {
    const int fd = ::open(AlarmLockFile(paths).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return true;
    }
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

void RecordChange(const AlarmStorePaths& paths) {
    ++seen.calls;
    seen.lockHeld = seen.lockHeld && !LockIsFree(paths);
    seen.alarms = paths.alarms;
}

class StoreChange : public ::testing::Test {
protected:
    void SetUp() override {
        seen = {};
        SetStoreChangeHandler(RecordChange);
        store_.Paths = testsupport::PathsBesideIni(folder_ / "tockwise.ini");
    }
    void TearDown() override { SetStoreChangeHandler(nullptr); }

    testsupport::TempFolder folder_;
    AlarmStore store_;
};

TEST_F(StoreChange, EachWriteThatChangesTheFileIsFollowedOnceUnderTheLock) {
    const AlarmRecord first = testsupport::Alarm(2031, 10, 7, 0);
    const AlarmRecord second = testsupport::Alarm(2031, 12, 8, 30);
    struct Step {
        const char* what;
        std::function<void(const StoreLock&)> change;
        int calls;
    };
    const std::vector<Step> steps = {
        {"a lock that writes nothing", [](const StoreLock&) {}, 0},
        {"the first alarm", [&](const StoreLock& lock) { AppendAlarm(lock, store_, first); }, 1},
        {"a second alarm", [&](const StoreLock& lock) { AppendAlarm(lock, store_, second); }, 1},
        {"the second alarm edited",
         [&](const StoreLock& lock) {
             AlarmRecord edited = second;
             edited.hour = 9;
             ReplaceAlarm(lock, store_, second, edited);
             ReplaceAlarm(lock, store_, edited, second);
         },
         1},
        {"a settings write", [](const StoreLock& lock) { WriteNotify(lock, false); }, 0},
        {"the setting that decides the timer",
         [](const StoreLock& lock) { WriteRingWhenClosed(lock, false); }, 1},
        {"the first alarm fired",
         [&](const StoreLock& lock) {
             SetCurrentAlarm(store_, first);
             UpdateAlarmFile(lock, store_);
         },
         1},
        {"the last alarm deleted",
         [&](const StoreLock& lock) { RemoveAlarmAt(lock, store_, 0, second); }, 1},
        {"a removal of an alarm no longer there",
         [&](const StoreLock& lock) { RemoveAlarmAt(lock, store_, 0, second); }, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        seen.calls = 0;
        {
            const StoreLock lock = LockStore(store_.Paths);
            step.change(lock);
            EXPECT_EQ(seen.calls, 0) << "followed before the lock was let go";
        }
        EXPECT_EQ(seen.calls, step.calls);
    }
    EXPECT_TRUE(seen.lockHeld);
    EXPECT_EQ(seen.alarms, store_.Paths.alarms);
    EXPECT_FALSE(std::filesystem::exists(store_.Paths.alarms));
}

TEST_F(StoreChange, AnotherWritersChangeIsFollowedByTheLockThatMadeIt) {
    // A writer that replaces the file by itself, as an older build does: the rename is seen.
    {
        const StoreLock lock = LockStore(store_.Paths);
        testsupport::WriteFileBytes(store_.Paths.alarms, "not alarms");
    }
    EXPECT_EQ(seen.calls, 1);
    // The next lock finds the file as it was left: nothing to follow.
    { const StoreLock lock = LockStore(store_.Paths); }
    EXPECT_EQ(seen.calls, 1);
}

}  // namespace
