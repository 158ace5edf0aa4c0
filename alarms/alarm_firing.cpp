#include "alarms/alarm_firing.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "alarms/calendar.h"
#include "alarms/message_text.h"
#include "platform/sound.h"
#include "platform/wait_cursor.h"
#include "resources/clock_strings.h"
#include "resources/notice_strings.h"

namespace alarms {

namespace {

constexpr unsigned kAlarmSoundFlags = platform::kSndAsync | platform::kSndNoStop;
constexpr std::uint16_t kMonthsInYear = 12;

// Frees the offered block, if one was made, and lets the due test run again.
void ReleaseBlock(HandOff& handOff, FiringPlatform& platform) {
    if (handOff.AlarmBlockHandle != 0) {
        platform.FreeAlarmBlock();
        handOff.AlarmBlockHandle = 0;
    }
    handOff.HandOffBusy = false;
}

void Uncount(HandOff& handOff) {
    if (handOff.DispatcherCount > 0) {
        --handOff.DispatcherCount;
    }
}

// The offered block has been taken: the due test may run again.
void BlockTaken(HandOff& handOff, FiringPlatform& platform) {
    ReleaseBlock(handOff, platform);
    handOff.Stage = HandOffStage::Idle;
}

// No notice will show the alarm: the clock takes back what it set up for one, and shows the
// alarm itself so that it is not lost. A notice that was offered the block and did not take
// it is ended, so that it neither shows a second copy later nor reports a count the clock has
// already taken back; one that took it in that very moment wins, and is left to show it.
void GiveUp(HandOff& handOff, FiringPlatform& platform) {
    if (handOff.Stage == HandOffStage::Offered) {
        if (!platform.WithdrawOffer(handOff.Process)) {
            BlockTaken(handOff, platform);
            return;
        }
        platform.EndNotice(handOff.Process);
        // One that reported done before it took the block has been uncounted already.
        if (handOff.CountedNotices.erase(handOff.Process) != 0) {
            Uncount(handOff);
        }
    } else {
        Uncount(handOff);
    }
    ReleaseBlock(handOff, platform);
    handOff.Stage = HandOffStage::Idle;
    platform.ShowAlarmItself(handOff.Alarm);
}

void CreateAlarmBlock(HandOff& handOff, FiringPlatform& platform, const AlarmRecord& alarm) {
    handOff.AlarmBlockHandle = platform.ShareAlarmBlock(FillAlarmBlock(alarm));
}

// Starts the notice and makes the block it is offered once it is ready.
void BeginHandOff(HandOff& handOff, FiringPlatform& platform, const AlarmRecord& alarm) {
    handOff.Alarm = alarm;
    const std::uint32_t start = platform.StartNotice();
    if (start == 0) {
        platform.ShowAlarmItself(alarm);
        return;
    }
    ++handOff.DispatcherCount;
    handOff.Start = start;
    handOff.Process = 0;
    handOff.TicksWaited = 0;
    handOff.Stage = HandOffStage::Starting;
    CreateAlarmBlock(handOff, platform, alarm);
    handOff.HandOffBusy = true;
    if (handOff.AlarmBlockHandle == 0) {
        GiveUp(handOff, platform);
    }
}

// What moving a fired alarm on met in the alarm file.
struct FiredAlarmMove {
    AlarmFileUpdate update;
    bool selectionDamaged = false;  // selecting the next alarm found the file damaged
};

// Removes or moves on the fired alarm in the file and selects the next alarm, each under the
// wait cursor. While the file cannot be written the fired alarm is held back from firing again,
// and no alarm is pending.
FiredAlarmMove MoveFiredAlarmOn(AlarmStore& store, HandOff& handOff, FiringPlatform& platform,
                                const AlarmRecord& fired, const AlarmTime& firedAt) {
    FiredAlarmMove move;
    // One lock over the update and the selection: no other writer comes between them.
    const StoreLock lock = LockStore(store.Paths);
    {
        platform::WaitCursor wait(platform);
        move.update = UpdateAlarmFile(lock, store, fired, firedAt);
    }
    if (!move.update.written) {
        handOff.Unwritten = fired;
        handOff.FiredAt = firedAt;
        handOff.TicksSinceRewrite = 0;
        return move;
    }
    handOff.Unwritten.reset();
    if (move.update.remaining) {
        platform::WaitCursor wait(platform);
        const AlarmSelection selection = SelectNextAlarm(lock, store);
        store.AlarmPending = selection.selected;
        move.selectionDamaged = selection.damaged;
    }
    return move;
}

void WatchOffer(HandOff& handOff, FiringPlatform& platform) {
    if (handOff.Stage == HandOffStage::Idle) {
        return;
    }
    ++handOff.TicksWaited;
    const int limit = handOff.Stage == HandOffStage::Starting ? kReadyTicks : kTakeTicks;
    if (handOff.TicksWaited >= limit) {
        GiveUp(handOff, platform);
    }
}

// An edit holds its record in CurrentAlarm, which a selection would overwrite, and no alarm is
// pending while it lasts; so the retry waits until no edit is under way.
void RetryRewrite(AlarmStore& store, HandOff& handOff, FiringPlatform& platform) {
    if (!handOff.Unwritten || store.EditingAlarm) {
        return;
    }
    if (++handOff.TicksSinceRewrite < kRewriteRetryTicks) {
        return;
    }
    handOff.TicksSinceRewrite = 0;
    const AlarmRecord fired = *handOff.Unwritten;
    const FiredAlarmMove move = MoveFiredAlarmOn(store, handOff, platform, fired, handOff.FiredAt);
    if (move.selectionDamaged) {
        platform.ShowFileError();
    }
    if (move.update.damaged) {
        platform.ShowFileError();
    }
}

std::string DateText(const AlarmRecord& alarm) {
    const MonthDay date = DayToMonthDay(alarm.dayOfYear, alarm.year);
    if (date.month >= kMonthsInYear) {
        return "day " + std::to_string(alarm.dayOfYear + 1) + " of " + std::to_string(alarm.year);
    }
    return std::string(resources::ClockString(resources::kFirstMonthString + date.month)) + " " +
           std::to_string(date.day + 1) + ", " + std::to_string(alarm.year);
}

}  // namespace

bool IsAlarmDue(const AlarmStore& store, const HandOff& handOff, const AlarmTime& now) {
    if (!store.AlarmPending || handOff.HandOffBusy) {
        return false;
    }
    if (handOff.Unwritten && SameContent(store.CurrentAlarm, *handOff.Unwritten)) {
        return false;
    }
    return TimeOf(store.CurrentAlarm) <= now;
}

void FireAlarm(AlarmStore& store, HandOff& handOff, FiringPlatform& platform,
               std::optional<std::string_view> alarmSound, const AlarmTime& now) {
    assert(!handOff.HandOffBusy);
    if (alarmSound) {
        platform.PlaySound(*alarmSound, kAlarmSoundFlags);
    }
    store.AlarmPending = false;
    const AlarmRecord fired = store.CurrentAlarm;
    BeginHandOff(handOff, platform, fired);
    const FiredAlarmMove move = MoveFiredAlarmOn(store, handOff, platform, fired, now);
    // The box runs its own event loop, in which ticks and messages go on; so it comes last,
    // once the clock's state is whole.
    if (move.selectionDamaged) {
        platform.ShowFileError();
    }
    if (move.update.FileError()) {
        platform.ShowFileError();
    }
}

void HandleAlarmMsg(HandOff& handOff, FiringPlatform& platform, std::uint16_t code,
                    std::uint32_t /*lParam*/, const AlarmMsgSender& sender) {
    switch (code) {
        case AM_DISPATCHER_DONE: {
            // Any program on the bus can send this; only a notice the clock counts lowers the
            // count, each once, or a ringing notice would lose its minute ticks. A notice
            // that closes may be gone before its report is read, so its bus name, learnt when it
            // took its block, tells who it was.
            auto counted = std::find_if(
                handOff.CountedNotices.begin(), handOff.CountedNotices.end(),
                [&sender](const auto& entry) {
                    return (!sender.busName.empty() && entry.second == sender.busName) ||
                           (sender.process != 0 && entry.first == sender.process);
                });
            if (counted != handOff.CountedNotices.end()) {
                const std::int64_t process = counted->first;
                handOff.CountedNotices.erase(counted);
                Uncount(handOff);
                platform.ForgetNotice(process);
            }
            return;
        }
        case AM_BLOCK_TAKEN: {
            auto counted = handOff.CountedNotices.find(sender.process);
            if (sender.process == 0 || counted == handOff.CountedNotices.end()) {
                return;
            }
            counted->second = sender.busName;
            if (handOff.Stage == HandOffStage::Offered && sender.process == handOff.Process) {
                BlockTaken(handOff, platform);
            }
            return;
        }
        default:
            return;
    }
}

void CountEarlierNotices(HandOff& handOff, const std::vector<AlarmMsgSender>& notices) {
    for (const AlarmMsgSender& notice : notices) {
        if (handOff.DispatcherCount < std::numeric_limits<std::int16_t>::max() &&
            handOff.CountedNotices.emplace(notice.process, notice.busName).second) {
            ++handOff.DispatcherCount;
        }
    }
}

void NoticeReady(HandOff& handOff, FiringPlatform& platform, std::uint32_t start,
                 std::int64_t process) {
    if (handOff.Stage == HandOffStage::Starting && start == handOff.Start) {
        handOff.Process = process;
        handOff.CountedNotices.emplace(process, std::string());
        handOff.Stage = HandOffStage::Offered;
        handOff.TicksWaited = 0;
        platform.PostAlarmMsg(AM_NEW_ALARM, handOff.AlarmBlockHandle);
        return;
    }
    // The clock gave up on this start and showed its alarm itself; the late notice would
    // hold no alarm and take the next one offered to another.
    platform.EndNotice(process);
}

void NoticeFailed(HandOff& handOff, FiringPlatform& platform, std::uint32_t start) {
    if (handOff.Stage == HandOffStage::Starting && start == handOff.Start) {
        GiveUp(handOff, platform);
    }
}

void WatchHandOff(AlarmStore& store, HandOff& handOff, FiringPlatform& platform) {
    WatchOffer(handOff, platform);
    RetryRewrite(store, handOff, platform);
}

std::string AlarmItselfText(const AlarmRecord& alarm) {
    const std::string_view message = MessageBytes(alarm);
    return "Date: " + DateText(alarm) + "\nTime: " + TwelveHourText(alarm.hour, alarm.minute) +
           "\n\n" +
           (message.empty() ? std::string(resources::kNoMessageText) : MessageToUtf8(message));
}

}  // namespace alarms
