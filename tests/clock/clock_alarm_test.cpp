/*
 * Tests the clock window procedure firing alarms from its own store. A recording platform logs
 * each desktop call as a string. A tick at or after an alarm's minute plays the sound, starts a
 * notice and shares an alarm block. The notice's ready report brings an offer of the block, and
 * AM_BLOCK_TAKEN from that same process frees it. If the notice fails or overruns its time, the
 * clock shows the alarm itself. While a notice runs, minute ticks are posted until that same
 * process reports it is done.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "alarms/alarm_firing.h"
#include "alarms/alarm_protocol.h"
#include "alarms/alarm_store.h"
#include "clock/clock_window_proc.h"
#include "tests/alarms/store_support.h"
#include "tests/clock/clock_test_fixture.h"

namespace {

using namespace clockapp;
using testsupport::Alarm;
using testsupport::At;
using Calls = std::vector<std::string>;

// The recorded call that offers the shared block, built from the recorder's block handle.
const std::string kOffer =
    "PostAlarmMsg(3, " + std::to_string(testsupport::RecordingClockPlatform::kBlockHandle) + ")";

// The clock's window procedure firing alarms from its own store, with a recording desktop.
class ClockAlarmTest : public testsupport::ClockTest {
protected:
    void Store(const std::vector<alarms::AlarmRecord>& records) {
        for (const alarms::AlarmRecord& record : records) {
            ASSERT_TRUE(
                alarms::AppendAlarm(alarms::LockStore(state.Store.Paths), state.Store, record)
                    .written);
        }
    }
    // A broadcast from the process sender.
    void AlarmMsg(std::uint16_t code, std::int64_t sender) {
        ClockMessage message;
        message.kind = ClockMessageKind::AlarmMsg;
        message.code = code;
        // The sender carries both a name and a number. The number is what gets matched against the
        // process a notice reported as ready.
        message.sender = {":1." + std::to_string(sender), sender};
        Send(message);
    }
    // start names the notice, 1 for the first started in each test and 2 for the next.
    void Ready(std::uint32_t start, std::int64_t process) {
        ClockMessage message;
        message.kind = ClockMessageKind::NoticeReady;
        message.start = start;
        message.process = process;
        Send(message);
    }
    void Failed(std::uint32_t start) {
        ClockMessage message;
        message.kind = ClockMessageKind::NoticeFailed;
        message.start = start;
        Send(message);
    }
    int Fired() const { return platform.Count("StartNotice"); }
};

TEST_F(ClockAlarmTest, AnAlarmFiresAtTheFirstTickAtOrAfterItsMinuteWhateverTheSeconds) {
    struct Case {
        const char* name;
        std::time_t start;
        std::vector<std::pair<std::time_t, bool>> ticks;  // the moment, and whether it fires
    };
    // Day 30 of 1995 is 31 January, so the alarm is due at 10:30 that day. A tick at any second of
    // that minute or later fires it, even one hours late after the clock jumps forward.
    const Case cases[] = {
        {"ticks on every second",
         At(1995, 1, 31, 10, 29, 58),
         {{At(1995, 1, 31, 10, 29, 59), false}, {At(1995, 1, 31, 10, 30, 0), true}}},
        {"the ticks miss 10:30:00",
         At(1995, 1, 31, 10, 29, 30),
         {{At(1995, 1, 31, 10, 29, 59), false}, {At(1995, 1, 31, 10, 30, 59), true}}},
        {"the clock was set forward past it",
         At(1995, 1, 31, 10, 0, 0),
         {{At(1995, 1, 31, 10, 0, 1), false}, {At(1995, 1, 31, 14, 0, 0), true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        // Resetting and deleting the file makes each case start with only its own alarm.
        std::filesystem::remove(state.Store.Paths.alarms);
        Store({Alarm(1995, 30, 10, 30, alarms::Once, "meeting")});
        StartQuietly(c.start);
        for (const auto& [at, fires] : c.ticks) {
            const int before = Fired();
            TickAt(at);
            // The message gives the tick's offset from the start in seconds.
            EXPECT_EQ(Fired() - before, fires ? 1 : 0) << "at " << at - c.start << " s";
        }
    }
}

TEST_F(ClockAlarmTest, AnAlarmDueBeforeStartFiresAtTheFirstTickWithTheAlarmSound) {
    // The sound path is Apath joined with Awave, as the PlaySound call below shows.
    WriteIni("[Tockwise]\nAwave=ring.wav\nApath=/sounds/\n");
    Store({Alarm(1995, 30, 9, 0, alarms::Once, "overdue")});
    StartQuietly(At(1995, 1, 31, 10, 0, 0));
    // Starting selects the overdue alarm but does not fire it; firing waits for the first tick.
    EXPECT_TRUE(state.Store.AlarmPending);

    TickAt(At(1995, 1, 31, 10, 0, 1));
    EXPECT_EQ(platform.calls, (Calls{"RepaintHands", "PlaySound(/sounds/ring.wav, 17)",
                                     "StartNotice", "ShareAlarmBlock"}));
    // The ready report from notice 1, running as process 77, brings the offer of the block.
    Ready(1, 77);
    EXPECT_EQ(platform.calls.back(), kOffer);

    // Once fired, the one-off alarm leaves the file, and the backup keeps a single entry.
    EXPECT_FALSE(std::filesystem::exists(state.Store.Paths.alarms));
    ASSERT_EQ(testsupport::ReadAll(state.Store.Paths.backup).size(), 1u);
    EXPECT_EQ(state.Store.NumAlarms, 0);
    EXPECT_FALSE(state.Store.AlarmPending);
}

TEST_F(ClockAlarmTest, TwoAlarmsOfOneMinuteGoToTwoNoticesOneAfterTheOther) {
    Store({Alarm(1995, 30, 10, 30, alarms::Once, "first"),
           Alarm(1995, 30, 10, 30, alarms::Once, "second")});
    StartQuietly(At(1995, 1, 31, 10, 29, 59));

    TickAt(At(1995, 1, 31, 10, 30, 0));
    // A second tick in the same minute starts nothing while the first block is still on offer.
    TickAt(At(1995, 1, 31, 10, 30, 1));
    EXPECT_EQ(Fired(), 1) << "the second waits while the first block is offered";
    Ready(1, 101);
    // AM_BLOCK_TAKEN from 101, the process named in the ready report, frees the block.
    AlarmMsg(alarms::AM_BLOCK_TAKEN, 101);
    EXPECT_EQ(platform.calls.back(), "FreeAlarmBlock");

    TickAt(At(1995, 1, 31, 10, 30, 2));
    EXPECT_EQ(Fired(), 2);
    Ready(2, 102);
    AlarmMsg(alarms::AM_BLOCK_TAKEN, 102);
    EXPECT_EQ(platform.Count("PostAlarmMsg(3"), 2);
    EXPECT_EQ(state.AlarmHandOff.DispatcherCount, 2);
    EXPECT_EQ(state.Store.NumAlarms, 0);
}

TEST_F(ClockAlarmTest, ANoticeThatFailsLeavesTheAlarmToTheClock) {
    Store({Alarm(1995, 30, 10, 30, alarms::Once, "lost?")});
    StartQuietly(At(1995, 1, 31, 10, 30, 0));
    TickAt(At(1995, 1, 31, 10, 30, 1));
    // The failure report for notice 1 makes the clock free the block and show the alarm itself.
    Failed(1);

    EXPECT_EQ(platform.calls.back(), "ShowAlarmItself(lost?)");
    EXPECT_EQ(platform.Count("FreeAlarmBlock"), 1);
    EXPECT_FALSE(state.AlarmHandOff.HandOffBusy);
    EXPECT_EQ(state.AlarmHandOff.DispatcherCount, 0);
}

TEST_F(ClockAlarmTest, OnlyTheSecondTimerCountsTheTimeANoticeMayTake) {
    Store({Alarm(1995, 30, 10, 30, alarms::Once, "slow")});
    StartQuietly(At(1995, 1, 31, 10, 30, 0));
    TickAt(At(1995, 1, 31, 10, 30, 1));
    Ready(1, 4242);

    // Ticks that are not the timer's: clock changes and the title switch's own tick.
    for (int i = 0; i < 3 * alarms::kTakeTicks; ++i) {
        // Time changes and right-button messages are sent three times kTakeTicks over, and none of
        // them may count toward the notice's time limit.
        TickAt(At(1995, 1, 31, 10, 30, 1), ClockMessageKind::TimeChange);
        Send(ClockMessageKind::RightButton);
    }
    EXPECT_EQ(platform.Count("ShowAlarmItself"), 0);

    // kTakeTicks timer ticks after the ready report use up its time, so the notice is ended and
    // the clock shows the alarm.
    for (int second = 2; second < 2 + alarms::kTakeTicks; ++second) {
        TickAt(At(1995, 1, 31, 10, 30, second));
    }
    EXPECT_EQ(platform.Count("EndNotice(4242)"), 1);
    EXPECT_EQ(platform.Count("ShowAlarmItself(slow)"), 1);
    EXPECT_EQ(state.AlarmHandOff.DispatcherCount, 0);
}

TEST_F(ClockAlarmTest, MinuteTicksRunWhileANoticeRunsAndStopWhenItIsDone) {
    Store({Alarm(1995, 30, 10, 30, alarms::Once, "tick")});
    StartQuietly(At(1995, 1, 31, 10, 29, 59));
    TickAt(At(1995, 1, 31, 10, 30, 0));
    Ready(1, 5);
    AlarmMsg(alarms::AM_BLOCK_TAKEN, 5);

    // Ticks every 20 seconds from 10:30:20 to 10:33:00 cross three minute boundaries, giving three
    // minute ticks.
    for (std::time_t at = At(1995, 1, 31, 10, 30, 20); at <= At(1995, 1, 31, 10, 33, 0); at += 20) {
        TickAt(at);
    }
    EXPECT_EQ(platform.Count("PostMinuteTick"), 3);

    // Reports from other programs on the bus leave the ticks running.
    for (int i = 0; i < 3; ++i) {
        // Done reports from process 6 are ignored, because the running notice is process 5.
        AlarmMsg(alarms::AM_DISPATCHER_DONE, 6);
    }
    TickAt(At(1995, 1, 31, 10, 33, 20));
    TickAt(At(1995, 1, 31, 10, 34, 0));
    EXPECT_EQ(platform.Count("PostMinuteTick"), 4);

    // The done report from process 5 stops the minute ticks, so nothing more is posted through
    // 10:40.
    AlarmMsg(alarms::AM_DISPATCHER_DONE, 5);
    for (std::time_t at = At(1995, 1, 31, 10, 34, 20); at <= At(1995, 1, 31, 10, 40, 0); at += 20) {
        TickAt(at);
    }
    EXPECT_EQ(platform.Count("PostMinuteTick"), 4);
}

}  // namespace
