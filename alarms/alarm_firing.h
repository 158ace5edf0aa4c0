#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alarms/alarm_protocol.h"
#include "alarms/alarm_record.h"
#include "alarms/alarm_store.h"
#include "platform/wait_cursor.h"

// The clock's side of an alarm that falls due: the due test, the firing step that starts a new
// notice (tw_alarm) and hands it the alarm in a shared block, and the clock's handling of
// what the notices say back on the AlarmMsg bus.
namespace alarms {

// What firing asks of the desktop. The clock implements it with its sound, program start,
// shared block, bus and message boxes; tests record the calls.
// Shows the wait cursor (platform::BusyIndicator) while the alarm file is read or rewritten.
class FiringPlatform : public platform::BusyIndicator {
public:
    // flags: platform::SoundFlags.
    virtual void PlaySound(std::string_view path, unsigned flags) = 0;
    // Starts a new notice from the clock's own folder. Returns a number for this start,
    // never 0, or 0 when the program could not be started at all. Whether it became ready to
    // receive messages or failed first is reported later under that number.
    virtual std::uint32_t StartNotice() = 0;
    // Ends a notice at once, without its showing or reporting anything more.
    virtual void EndNotice(std::int64_t process) = 0;
    // Takes the offer back from the notice that has not said it took the block: true when
    // it can no longer take it, false when it took it in that same moment.
    virtual bool WithdrawOffer(std::int64_t process) = 0;
    // A counted notice reported that it is done: the clock lets go of what it held for it.
    virtual void ForgetNotice(std::int64_t process) = 0;
    // Puts the bytes in a new shared block; its handle, or 0 when none could be made.
    virtual std::uint16_t ShareAlarmBlock(const AlarmBlockBytes& bytes) = 0;
    virtual void FreeAlarmBlock() = 0;
    virtual void PostAlarmMsg(std::uint16_t code, std::uint32_t lParam) = 0;
    // Shows the alarm in a message box of the clock's own, without holding up the clock.
    virtual void ShowAlarmItself(const AlarmRecord& alarm) = 0;
    // The file error, "File Error ! - Unable to proceed !", owned by the clock's window.
    virtual void ShowFileError() = 0;
};

enum class HandOffStage : std::uint8_t {
    Idle,
    Starting,  // the block is made; the new notice is not ready for the offer yet
    Offered,   // AM_NEW_ALARM is out; the notice has not taken the block yet
};

// Ticks of the clock's one-second timer that a hand-off may take before the clock gives up on
// the notice and shows the alarm itself: a notice's start on a busy desktop can take
// seconds, its copying of the block no time at all.
constexpr int kReadyTicks = 15;
constexpr int kTakeTicks = 5;
// Ticks between attempts to move a fired alarm on in a file that could not be written.
constexpr int kRewriteRetryTicks = 60;

// The clock's hand-off state; all of it zero at start.
struct HandOff {
    // A block is offered or about to be: the due test waits until it is taken or given up on.
    bool HandOffBusy = false;
    // Notices started by this clock that have not reported AM_DISPATCHER_DONE.
    std::int16_t DispatcherCount = 0;
    // The counted notices that are ready, by process id, with the bus name each speaks from
    // once it is known: those this clock started and those of an earlier run that it found at
    // start. Only their reports move the hand-off.
    std::map<std::int64_t, std::string> CountedNotices;
    std::uint16_t AlarmBlockHandle = 0;

    HandOffStage Stage = HandOffStage::Idle;
    std::uint32_t Start = 0;   // the notice's start
    std::int64_t Process = 0;  // its process, once it is ready
    int TicksWaited = 0;
    // The alarm handed off, which the clock shows itself when no notice takes it.
    AlarmRecord Alarm{};

    // A fired alarm that the alarm file could not yet be told about, and when it fired. Until
    // the file is written it does not fire again.
    std::optional<AlarmRecord> Unwritten;
    AlarmTime FiredAt{};
    int TicksSinceRewrite = 0;
};

// True when the pending alarm is due at now (the time sample's year, day of the year, whole hour
// and minute; seconds play no part): its moment is at or before now. Never while no alarm is
// pending, a hand-off is under way, or the alarm is one whose firing the file does not hold yet.
bool IsAlarmDue(const AlarmStore& store, const HandOff& handOff, const AlarmTime& now);

// Fires CurrentAlarm at now: its sound (when alarmSound is given), a new notice with a block
// to offer it once ready, and the alarm file moved on, with the next alarm selected. When no
// notice can be started the clock shows the alarm itself.
void FireAlarm(AlarmStore& store, HandOff& handOff, FiringPlatform& platform,
               std::optional<std::string_view> alarmSound, const AlarmTime& now);

// Who broadcast an AlarmMsg: its unique bus name, and its process when the bus could tell (0 when
// it could not, as for a program that has ended since).
struct AlarmMsgSender {
    std::string busName;
    std::int64_t process = 0;
};

// The clock's AlarmMsg handler: acts on AM_DISPATCHER_DONE from a counted notice and on
// AM_BLOCK_TAKEN from the notice offered the block; every other message is ignored.
void HandleAlarmMsg(HandOff& handOff, FiringPlatform& platform, std::uint16_t code,
                    std::uint32_t lParam, const AlarmMsgSender& sender);

// Counts the notices of an earlier run that are still up, as the clock starts.
void CountEarlierNotices(HandOff& handOff, const std::vector<AlarmMsgSender>& notices);

// A started notice is ready to receive messages: the block is offered to it. A notice
// that comes too late for its hand-off is ended.
void NoticeReady(HandOff& handOff, FiringPlatform& platform, std::uint32_t start,
                 std::int64_t process);
// A started notice ended or failed before it was ready: the clock shows the alarm itself.
void NoticeFailed(HandOff& handOff, FiringPlatform& platform, std::uint32_t start);

// Once per tick of the one-second timer: gives up on a notice that is not ready or has not
// taken the block in time, and tries again, now and then, to write a fired alarm's change.
void WatchHandOff(AlarmStore& store, HandOff& handOff, FiringPlatform& platform);

// The text of the message box that shows an alarm: its date, its time and its message.
std::string AlarmItselfText(const AlarmRecord& alarm);

}  // namespace alarms
