/*
 * Tests how the clock fires a due alarm and hands it to a separately started notice program, using
 * a real alarm store in a temporary folder and a platform that records each call as a string. A
 * firing plays the sound if one is set, starts a notice, shares a block holding the alarm and
 * moves the alarm file on. When the notice reports ready, the block is offered over the message
 * bus, and AM_BLOCK_TAKEN from that notice's process frees it. Each tick runs WatchHandOff before
 * the due test, which is how the ready, take and rewrite timeouts advance. When no notice takes an
 * alarm, the clock shows it in its own box.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "alarms/alarm_firing.h"
#include "alarms/alarm_protocol.h"
#include "alarms/alarm_store.h"
#include "tests/alarms/firing_support.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace alarms;
using testsupport::Alarm;
using testsupport::ReadAll;
using testsupport::RecordingFiringPlatform;
using Calls = std::vector<std::string>;

// The process number of the first notice started. HandOver gives start n the number kProcess + n -
// 1, and "WithdrawOffer(4242)" below names this process.
constexpr std::int64_t kProcess = 4242;

// A broadcast's sender as the bus names it, from a process that is still running.
AlarmMsgSender From(std::int64_t process) {
    // The bus name is ":1." followed by the process number, so each process gets a distinct name;
    // From(4242) gives ":1.4242".
    return {":1." + std::to_string(process), process};
}
// The recorded call expected once a block is offered to a ready notice.
const std::string kOffer =
    "PostAlarmMsg(3, " + std::to_string(RecordingFiringPlatform::kBlockHandle) + ")";

// The firing logic on a real alarm store in a temporary folder, with a platform that records.
// Public, so that the cases of a table can drive it.
class FiringTest : public ::testing::Test {
public:
    // The store's paths must be set before any case appends, since Pending and the store lock both
    // use them.
    FiringTest() {
        store.Paths = {folder / "tockwise.dat", folder / "tockwise.old", folder / "tockwise.ini"};
        platform.store = &store;
    }

    // Appends each record under the store lock and fails the test if one is not written. It then
    // selects the next alarm, and AlarmPending records whether one was selected.
    void Pending(const std::vector<AlarmRecord>& records) {
        for (const AlarmRecord& record : records) {
            ASSERT_TRUE(AppendAlarm(alarms::LockStore(store.Paths), store, record).written);
        }
        store.AlarmPending = SelectNextAlarm(alarms::LockStore(store.Paths), store).selected;
    }
    // One tick of the clock's timer, as the clock runs it: the watch, then the due test.
    void Tick(const AlarmTime& now) {
        // The watch runs before the due test, in the same order as the clock's timer, so a
        // timed-out hand-off is wound up before the due test sees HandOffBusy.
        WatchHandOff(store, handOff, platform);
        if (IsAlarmDue(store, handOff, now)) {
            // No sound path is passed, so ticks never record PlaySound.
            FireAlarm(store, handOff, platform, std::nullopt, now);
        }
    }
    void Ticks(const AlarmTime& now, int count) {
        for (int i = 0; i < count; ++i) {
            Tick(now);
        }
    }
    // The new notice becomes ready and takes the block.
    // Each start's notice is a process of its own.
    void HandOver(std::uint32_t start = 1) {
        // Start 1 is kProcess and start 2 is kProcess + 1, matching the senders the tests use for
        // their done reports.
        const std::int64_t process = kProcess + start - 1;
        NoticeReady(handOff, platform, start, process);
        HandleAlarmMsg(handOff, platform, AM_BLOCK_TAKEN, 0, From(process));
    }
    std::string OfferedMessage(std::size_t block) const {
        // Reads the alarm back out of a recorded block. A block that does not parse gives "(not a
        // block)", so the comparison fails visibly.
        const auto alarm = ReadAlarmBlock(platform.blocks.at(block).data(), kAlarmBlockSize);
        return alarm ? std::string(MessageBytes(*alarm)) : "(not a block)";
    }

    testsupport::TempFolder folder;
    testsupport::MessageBoxRecorder messages;
    RecordingFiringPlatform platform;
    AlarmStore store;
    HandOff handOff;
};

// The due test

TEST_F(FiringTest, DueAtOrAfterItsMinuteComparedByYearDayHourMinute) {
    // Checks an alarm at 10:30 on day 30 of 1995 against times on either side. The comparison runs
    // by year, then day, hour and minute, so a later hour is due even with a smaller minute, and a
    // later year even with an earlier day.
    Pending({Alarm(1995, 30, 10, 30)});
    struct Case {
        const char* name;
        AlarmTime now;
        bool due;
    };
    const Case cases[] = {
        {"a minute before", {1995, 30, 10, 29}, false},
        {"its minute", {1995, 30, 10, 30}, true},
        {"a minute after", {1995, 30, 10, 31}, true},
        {"a later hour with a smaller minute", {1995, 30, 11, 0}, true},
        {"an earlier hour with a larger minute", {1995, 30, 9, 59}, false},
        {"the next day at midnight", {1995, 31, 0, 0}, true},
        {"the day before, late", {1995, 29, 23, 59}, false},
        {"a later year, earlier day", {1996, 0, 0, 0}, true},
        {"an earlier year, later day", {1994, 364, 23, 59}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsAlarmDue(store, handOff, c.now), c.due);
    }
}

// Any one of these holds the due test back: AlarmPending being false, a busy hand-off, or an
// Unwritten record equal to the current alarm. A different Unwritten alarm, differing here only in
// its message, does not hold it back.
TEST_F(FiringTest, NothingIsDueWithoutAPendingAlarmOrDuringAHandOff) {
    Pending({Alarm(1995, 30, 10, 30, Daily, "pills")});
    const AlarmTime late{1999, 0, 0, 0};
    ASSERT_TRUE(IsAlarmDue(store, handOff, late));

    store.AlarmPending = false;
    EXPECT_FALSE(IsAlarmDue(store, handOff, late)) << "not pending";
    store.AlarmPending = true;

    handOff.HandOffBusy = true;
    EXPECT_FALSE(IsAlarmDue(store, handOff, late)) << "a block is offered";
    handOff.HandOffBusy = false;

    handOff.Unwritten = store.CurrentAlarm;
    EXPECT_FALSE(IsAlarmDue(store, handOff, late)) << "its firing is not in the file yet";
    handOff.Unwritten = Alarm(1995, 30, 10, 30, Daily, "other");
    EXPECT_TRUE(IsAlarmDue(store, handOff, late)) << "another alarm is not held back";
}

// Firing and the hand-off

TEST_F(FiringTest, FireAlarmSoundsStartsOffersWhenReadyAndMovesTheFileOn) {
    // Each pass resets the alarm file, the alarm count, the platform and the hand-off, so the
    // second pass starts without the first pass's calls or records.
    for (const bool withSound : {true, false}) {
        SCOPED_TRACE(withSound ? "alarm sound set" : "alarm sound off");
        std::filesystem::remove(store.Paths.alarms);
        store.NumAlarms = 0;
        platform = {};
        platform.store = &store;
        handOff = {};
        Pending({Alarm(1995, 30, 10, 30, Daily, "stand-up"), Alarm(1995, 40, 8, 0, Once, "later")});

        FireAlarm(store, handOff, platform,
                  withSound ? std::optional<std::string_view>("/sounds/ring.wav") : std::nullopt,
                  {1995, 30, 10, 30});

        Calls expected{"StartNotice", "ShareAlarmBlock"};
        if (withSound) {
            // When a sound is set, it is played before the notice is started.
            expected.insert(expected.begin(), "PlaySound(/sounds/ring.wav, 17)");
        }
        EXPECT_EQ(platform.calls, expected) << "nothing is offered before the notice is ready";
        EXPECT_TRUE(handOff.HandOffBusy);
        EXPECT_EQ(handOff.DispatcherCount, 1);

        // The block carries the fired alarm, without its rule, though CurrentAlarm has moved on.
        ASSERT_EQ(platform.blocks.size(), 1u);
        AlarmRecord carried = Alarm(1995, 30, 10, 30, Daily, "stand-up");
        EXPECT_EQ(platform.blocks[0], FillAlarmBlock(carried));
        EXPECT_EQ(platform.blocks[0][10], 0);
        EXPECT_EQ(platform.blocks[0][11], 0);
        EXPECT_TRUE(store.AlarmPending);
        // The Daily alarm moves from day 30 to day 31 at the same time and stays pending. The file
        // keeps both records, with the moved one first.
        EXPECT_EQ(TimeOf(store.CurrentAlarm), (AlarmTime{1995, 31, 10, 30}));
        ASSERT_EQ(ReadAll(store.Paths.alarms).size(), 2u);
        EXPECT_EQ(ReadAll(store.Paths.alarms)[0].dayOfYear, 31);
        EXPECT_EQ(platform.waitShows, 2)
            << "the rewrite and the next selection show the wait cursor";
        EXPECT_EQ(platform.waitDepth, 0);

        // Only now is the block offered, and only the answer from the notice's own process frees
        // it.
        NoticeReady(handOff, platform, 1, kProcess);
        EXPECT_EQ(platform.calls.back(), kOffer);
        HandleAlarmMsg(handOff, platform, AM_BLOCK_TAKEN, 0, From(kProcess));
        EXPECT_EQ(platform.calls.back(), "FreeAlarmBlock");
        EXPECT_FALSE(handOff.HandOffBusy);
        EXPECT_EQ(handOff.DispatcherCount, 1) << "the notice runs until it reports done";
        EXPECT_EQ(platform.Count("ShowAlarmItself"), 0);
    }
}

TEST_F(FiringTest, HandOffHoldsTheNextAlarmUntilTheBlockIsTaken) {
    // The 10:30 alarm fires. The 10:31 alarm is then held for one tick fewer than kTakeTicks, so
    // the watch does not yet give up on the offered block.
    Pending({Alarm(1995, 30, 10, 30, Once, "first"), Alarm(1995, 30, 10, 31, Once, "second")});
    Tick({1995, 30, 10, 30});
    NoticeReady(handOff, platform, 1, kProcess);

    Ticks({1995, 30, 10, 31}, kTakeTicks - 1);
    EXPECT_EQ(platform.Count("StartNotice"), 1) << "the second waits for the first's block";

    // Once the block is taken, the next tick fires the second alarm. Both Once alarms are then
    // gone from the file, so nothing is pending.
    HandleAlarmMsg(handOff, platform, AM_BLOCK_TAKEN, 0, From(kProcess));
    Tick({1995, 30, 10, 31});
    EXPECT_EQ(platform.Count("StartNotice"), 2);
    ASSERT_EQ(platform.blocks.size(), 2u);
    EXPECT_EQ(OfferedMessage(0), "first");
    EXPECT_EQ(OfferedMessage(1), "second");
    EXPECT_EQ(handOff.DispatcherCount, 2);
    EXPECT_FALSE(store.AlarmPending);
    EXPECT_EQ(platform.Count("ShowAlarmItself"), 0);
}

TEST_F(FiringTest, DispatcherCountFollowsStartsAndDoneReportsAndNeverGoesBelowZero) {
    // Two alarms at the same minute fire on consecutive ticks, each handed over to its own
    // process.
    Pending({Alarm(1995, 30, 10, 30, Once, "a"), Alarm(1995, 30, 10, 30, Once, "b")});
    Tick({1995, 30, 10, 30});
    HandOver(1);
    Tick({1995, 30, 10, 30});
    HandOver(2);
    ASSERT_EQ(handOff.DispatcherCount, 2);

    HandleAlarmMsg(handOff, platform, AM_DISPATCHER_DONE, 0, From(kProcess));
    EXPECT_EQ(handOff.DispatcherCount, 1);
    HandleAlarmMsg(handOff, platform, AM_DISPATCHER_DONE, 0, From(kProcess + 1));
    EXPECT_EQ(handOff.DispatcherCount, 0);
    // Reports from notices this clock did not start, in a flood.
    for (int i = 0; i < 1000; ++i) {
        HandleAlarmMsg(handOff, platform, AM_DISPATCHER_DONE, 0xFFFFFFFFu, From(kProcess + 2 + i));
    }
    // Done reports from processes this clock never started keep the count at zero instead of
    // taking it below zero, and a later start still counts from zero to one.
    EXPECT_EQ(handOff.DispatcherCount, 0);

    Pending({Alarm(1995, 31, 9, 0, Once, "c")});
    Tick({1995, 31, 9, 0});
    EXPECT_EQ(handOff.DispatcherCount, 1);
}

TEST_F(FiringTest, MessagesThatDoNotConcernTheClockChangeNothing) {
    Pending({Alarm(1995, 30, 10, 30, Once, "a")});
    Tick({1995, 30, 10, 30});
    const std::size_t callsBefore = platform.calls.size();

    // Before the offer: an answer to an offer not yet made is someone else's.
    HandleAlarmMsg(handOff, platform, AM_BLOCK_TAKEN, 0, From(kProcess));
    EXPECT_EQ(platform.calls.size(), callsBefore);
    EXPECT_TRUE(handOff.HandOffBusy);

    // NoticeReady makes the offer; the stage is saved so the loop below can show it stays
    // unchanged.
    NoticeReady(handOff, platform, 1, kProcess);
    const HandOffStage stage = handOff.Stage;
    // Codes other than the two the hand-off handles, with any lParam and even from the notice's
    // own process, record no call and change no state.
    for (const std::uint16_t code : {std::uint16_t{AM_MINUTE_TICK}, std::uint16_t{AM_NEW_ALARM},
                                     std::uint16_t{4}, std::uint16_t{0xFFFF}}) {
        for (const std::uint32_t lParam : {0u, 1u, 0xFFFFFFFFu}) {
            HandleAlarmMsg(handOff, platform, code, lParam, From(kProcess));
        }
    }
    EXPECT_EQ(platform.calls.back(), kOffer);
    EXPECT_TRUE(handOff.HandOffBusy);
    EXPECT_EQ(handOff.Stage, stage);
    EXPECT_EQ(handOff.DispatcherCount, 1);

    // The answer frees the block once; a flood of answers after it frees nothing.
    for (int i = 0; i < 1000; ++i) {
        HandleAlarmMsg(handOff, platform, AM_BLOCK_TAKEN, static_cast<std::uint32_t>(i),
                       From(kProcess));
    }
    EXPECT_EQ(platform.Count("FreeAlarmBlock"), 1);
    EXPECT_FALSE(handOff.HandOffBusy);
    EXPECT_EQ(handOff.DispatcherCount, 1);
}

// Only the clock's own notices move the hand-off

TEST_F(FiringTest, ReportsFromProgramsTheClockDoesNotCountChangeNothing) {
    constexpr std::int64_t kEarlier = 77;   // a notice of an earlier run of the clock
    constexpr std::int64_t kForeign = 999;  // any other program on the bus
    // Notices found running from an earlier run are counted by process, so a sender given twice
    // counts once.
    CountEarlierNotices(handOff, {From(kEarlier), From(kEarlier)});
    ASSERT_EQ(handOff.DispatcherCount, 1) << "a process is counted once";
    Pending({Alarm(1995, 30, 10, 30, Once, "a"), Alarm(1995, 30, 10, 30, Once, "b")});
    Tick({1995, 30, 10, 30});
    // The first notice takes its block. The second is ready and offered but has not answered, so
    // three notices are counted and the stage is Offered.
    HandOver(1);
    Tick({1995, 30, 10, 30});
    NoticeReady(handOff, platform, 2, kProcess + 1);
    ASSERT_EQ(handOff.DispatcherCount, 3);

    struct Case {
        const char* name;
        std::uint16_t code;
        std::int64_t sender;
    };
    // Each stray is sent three times, and none changes the count, the stage or the number of
    // frees. kProcess has already taken its own block, so it is not the notice this offer waits
    // for.
    const Case strays[] = {
        {"done from another program", AM_DISPATCHER_DONE, kForeign},
        {"done from a sender the bus could not name", AM_DISPATCHER_DONE, 0},
        {"taken from another program", AM_BLOCK_TAKEN, kForeign},
        {"taken from a counted notice that was not offered the block", AM_BLOCK_TAKEN, kProcess},
        {"taken from a sender the bus could not name", AM_BLOCK_TAKEN, 0},
    };
    for (const Case& stray : strays) {
        SCOPED_TRACE(stray.name);
        for (int i = 0; i < 3; ++i) {
            HandleAlarmMsg(handOff, platform, stray.code, 0, From(stray.sender));
        }
        EXPECT_EQ(handOff.DispatcherCount, 3);
        EXPECT_EQ(handOff.Stage, HandOffStage::Offered) << "the block waits for its notice";
        EXPECT_EQ(platform.Count("FreeAlarmBlock"), 1);
    }

    // The answer from the offered notice's own process frees the second block.
    HandleAlarmMsg(handOff, platform, AM_BLOCK_TAKEN, 0, From(kProcess + 1));
    EXPECT_EQ(platform.Count("FreeAlarmBlock"), 2);
    // Each counted notice's report counts once, also from one that has ended by the time its
    // report is read, so that the bus can no longer name its process.
    AlarmMsgSender ended = From(kProcess + 1);
    ended.process = 0;
    // Repeated done reports from kEarlier and kProcess are ignored. That leaves three reports
    // counted, one per counted notice, each with one ForgetNotice call.
    for (const AlarmMsgSender& sender :
         {From(kEarlier), From(kProcess), ended, From(kEarlier), From(kProcess)}) {
        HandleAlarmMsg(handOff, platform, AM_DISPATCHER_DONE, 0, sender);
    }
    EXPECT_EQ(handOff.DispatcherCount, 0);
    EXPECT_EQ(platform.Count("ForgetNotice"), 3);
}

TEST_F(FiringTest, ANoticeThatTakesItsBlockAsTheClockGivesUpKeepsItsAlarm) {
    Pending({Alarm(1995, 30, 10, 30, Once, "first"), Alarm(1995, 30, 10, 31, Once, "second")});
    Tick({1995, 30, 10, 30});
    NoticeReady(handOff, platform, 1, kProcess);
    // The recorder's flag makes the withdrawal find the offer already taken. The clock then frees
    // the block without ending the notice or showing the alarm itself.
    platform.offerTakenMeanwhile = true;
    Ticks({1995, 30, 10, 30}, kTakeTicks);

    EXPECT_EQ(platform.calls, (Calls{"StartNotice", "ShareAlarmBlock", kOffer,
                                     "WithdrawOffer(4242)", "FreeAlarmBlock"}));
    EXPECT_FALSE(handOff.HandOffBusy);
    EXPECT_EQ(handOff.DispatcherCount, 1) << "it rings, and will report when it is done";

    // Its answer, late, changes nothing; the next alarm fires.
    HandleAlarmMsg(handOff, platform, AM_BLOCK_TAKEN, 0, From(kProcess));
    // The second firing raises the count to 2, and the first notice's done report brings it back
    // to 1.
    Tick({1995, 30, 10, 31});
    EXPECT_EQ(platform.Count("StartNotice"), 2);
    EXPECT_EQ(platform.Count("FreeAlarmBlock"), 1);
    HandleAlarmMsg(handOff, platform, AM_DISPATCHER_DONE, 0, From(kProcess));
    EXPECT_EQ(handOff.DispatcherCount, 1);
}

// A notice that shows nothing

TEST_F(FiringTest, AnAlarmNoNoticeTakesIsShownByTheClockAndLaterAlarmsStillFire) {
    // Each case makes the notice path fail at a different stage, and ending lists the expected
    // calls. Every case ends with the clock showing the first alarm itself.
    struct Case {
        const char* name;
        bool startFails = false;
        bool blockFails = false;
        std::function<void(FiringTest&)> fail;
        Calls ending;  // the calls from the firing on
    };
    const Case cases[] = {
        {"the program cannot be started",
         true,
         false,
         [](FiringTest&) {},
         {"StartNotice", "ShowAlarmItself(first)"}},
        {"no block can be made",
         false,
         true,
         [](FiringTest&) {},
         {"StartNotice", "ShareAlarmBlock", "ShowAlarmItself(first)"}},
        {"it fails before it is ready",
         false,
         false,
         [](FiringTest& t) { NoticeFailed(t.handOff, t.platform, 1); },
         {"StartNotice", "ShareAlarmBlock", "FreeAlarmBlock", "ShowAlarmItself(first)"}},
        {"it is not ready in time",
         false,
         false,
         [](FiringTest& t) {
             t.Ticks({1995, 30, 10, 30}, kReadyTicks);
         },
         {"StartNotice", "ShareAlarmBlock", "FreeAlarmBlock", "ShowAlarmItself(first)"}},
        {"it does not take the block in time",
         false,
         false,
         [](FiringTest& t) {
             // Ready but never answering: after kTakeTicks, the offer is withdrawn and the notice
             // is ended before the block is freed.
             NoticeReady(t.handOff, t.platform, 1, kProcess);
             t.Ticks({1995, 30, 10, 30}, kTakeTicks);
         },
         {"StartNotice", "ShareAlarmBlock", kOffer, "WithdrawOffer(4242)", "EndNotice(4242)",
          "FreeAlarmBlock", "ShowAlarmItself(first)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // State is reset for each case, including the recorder's failure flags.
        std::filesystem::remove(store.Paths.alarms);
        store.NumAlarms = 0;
        handOff = {};
        platform = {};
        platform.store = &store;
        platform.startFails = c.startFails;
        platform.blockFails = c.blockFails;
        Pending({Alarm(1995, 30, 10, 30, Once, "first"), Alarm(1995, 30, 10, 31, Once, "second")});

        Tick({1995, 30, 10, 30});
        c.fail(*this);

        EXPECT_EQ(platform.calls, c.ending);
        EXPECT_FALSE(handOff.HandOffBusy);
        EXPECT_EQ(handOff.DispatcherCount, 0);
        // The first alarm, a Once, was removed from the file when it fired, leaving only the
        // second.
        EXPECT_EQ(store.NumAlarms, 1) << "the alarm file moved on as for any firing";

        // Nothing comes of the lost notice's late answer.
        HandleAlarmMsg(handOff, platform, AM_BLOCK_TAKEN, 0, From(kProcess));
        EXPECT_EQ(platform.calls, c.ending);

        // With the failures cleared, the second alarm fires normally, so a failed hand-off does
        // not stop later ones.
        platform.startFails = false;
        platform.blockFails = false;
        Tick({1995, 30, 10, 31});
        EXPECT_EQ(platform.Count("StartNotice"), 2) << "the next alarm fires";
        EXPECT_TRUE(handOff.HandOffBusy);
        EXPECT_EQ(handOff.DispatcherCount, 1);
    }
}

TEST_F(FiringTest, ANoticeReadyAfterTheClockGaveUpIsEndedAndOfferedNothing) {
    Pending({Alarm(1995, 30, 10, 30, Once, "first"), Alarm(1995, 30, 10, 31, Once, "second")});
    Tick({1995, 30, 10, 30});
    // After kReadyTicks with no ready report, the clock shows the first alarm itself.
    Ticks({1995, 30, 10, 30}, kReadyTicks);
    ASSERT_EQ(platform.Count("ShowAlarmItself"), 1);

    // The next alarm's notice starts; the first one wakes up late, then the right one.
    Tick({1995, 30, 10, 31});
    // Start numbers tell the notices apart. A ready report for start 1 while start 2 is current
    // ends that process and is offered nothing.
    ASSERT_EQ(handOff.Start, 2u);
    NoticeReady(handOff, platform, 1, 111);
    EXPECT_EQ(platform.calls.back(), "EndNotice(111)");
    NoticeFailed(handOff, platform, 1);
    EXPECT_TRUE(handOff.HandOffBusy) << "a late failure of the first changes nothing";

    NoticeReady(handOff, platform, 2, 222);
    EXPECT_EQ(platform.calls.back(), kOffer);
    HandleAlarmMsg(handOff, platform, AM_BLOCK_TAKEN, 0, From(222));
    EXPECT_EQ(handOff.DispatcherCount, 1);
    EXPECT_EQ(platform.Count("EndNotice"), 1);
    EXPECT_EQ(platform.Count("ShowAlarmItself"), 1);
}

// Missed alarms

TEST_F(FiringTest, AnAlarmMissedWhileTheClockWasOffFiresOnceAndIsMovedPastNow) {
    // An empty stored means the alarm must be gone from the file.
    struct Case {
        const char* name;
        AlarmRecord alarm;
        AlarmTime now;
        std::optional<AlarmTime> stored;  // none: removed
    };
    // A Daily alarm on day 10 at 07:00, with now on day 13 at 09:30, moves to day 14, the first
    // 07:00 after now. A Monthly alarm on 31 January moves to day 61, which in 1995 is 3 March,
    // since day 59 is 1 March.
    const Case cases[] = {
        {"Daily, missed three mornings",
         Alarm(1995, 10, 7, 0, Daily, "wake"),
         {1995, 13, 9, 30},
         AlarmTime{1995, 14, 7, 0}},
        {"Monthly on 31 January 1995 -> 3 March",
         Alarm(1995, 30, 9, 0, Monthly, "rent"),
         {1995, 30, 10, 0},
         AlarmTime{1995, 61, 9, 0}},
        {"Once, a week late", Alarm(1995, 3, 7, 0, Once, "once"), {1995, 10, 7, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(store.Paths.alarms);
        store.NumAlarms = 0;
        handOff = {};
        platform = {};
        Pending({c.alarm});

        // One tick fires the missed alarm. The following 29 minutes, at two ticks each, must not
        // fire it again.
        Tick(c.now);
        HandOver();
        AlarmTime later = c.now;
        for (int minutes = 1; minutes < 30; ++minutes) {
            later.minute = static_cast<std::uint16_t>(c.now.minute + minutes);
            Ticks(later, 2);
        }

        EXPECT_EQ(platform.Count("StartNotice"), 1);
        const std::vector<AlarmRecord> back = ReadAll(store.Paths.alarms);
        if (c.stored) {
            ASSERT_EQ(back.size(), 1u);
            EXPECT_EQ(TimeOf(back[0]), *c.stored);
            EXPECT_TRUE(store.AlarmPending);
        } else {
            EXPECT_TRUE(back.empty());
            EXPECT_FALSE(store.AlarmPending);
            EXPECT_EQ(store.NumAlarms, 0);
        }
    }
}

// A file that cannot be written

TEST_F(FiringTest, AFiredAlarmTheFileCannotTakeDoesNotFireAgainAndIsWrittenLater) {
    // "pills" is Daily at 10:30, and "later" is Once at 10:31.
    Pending({Alarm(1995, 30, 10, 30, Daily, "pills"), Alarm(1995, 30, 10, 31, Once, "later")});
    {
        // Within this scope the file cannot grow past the limit, so rewriting the fired alarm
        // fails. The error is shown once, the alarm is kept in handOff.Unwritten, and nothing is
        // pending.
        testsupport::FileSizeLimit fullDisk(4);
        Tick({1995, 30, 10, 30});
        HandOver();
        EXPECT_EQ(platform.calls.back(), "FreeAlarmBlock");
        EXPECT_EQ(platform.Count("ShowFileError"), 1);
        EXPECT_FALSE(store.AlarmPending);

        // A dialog selecting again finds the same alarm first; it still does not fire.
        store.AlarmPending = SelectNextAlarm(alarms::LockStore(store.Paths), store).selected;
        ASSERT_EQ(MessageBytes(store.CurrentAlarm), "pills");
        // Unwritten matches the reselected alarm, so that alarm is not due again. The rewrite is
        // retried every kRewriteRetryTicks ticks without another error box.
        Ticks({1995, 30, 10, 31}, kRewriteRetryTicks + 1);
        EXPECT_EQ(platform.Count("StartNotice"), 1);
        EXPECT_EQ(platform.Count("ShowFileError"), 1) << "retries fail quietly";
    }
    // With the limit lifted, the next retry writes the alarm moved to day 31 and clears Unwritten,
    // which lets "later" fire. "later" is a Once alarm and is removed, leaving one record.
    Ticks({1995, 30, 10, 32}, kRewriteRetryTicks);

    EXPECT_EQ(platform.Count("StartNotice"), 2) << "the later alarm fires once written";
    EXPECT_EQ(OfferedMessage(1), "later");
    const std::vector<AlarmRecord> back = ReadAll(store.Paths.alarms);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(MessageBytes(back[0]), "pills");
    EXPECT_EQ(TimeOf(back[0]), (AlarmTime{1995, 31, 10, 30}));
    EXPECT_FALSE(handOff.Unwritten);
    EXPECT_EQ(platform.Count("ShowFileError"), 1);
}

// The clock's own message box

TEST_F(FiringTest, AlarmItselfTextHoldsDateTimeAndMessage) {
    // The date is shown as month, day and year derived from the day of the year. The time follows
    // on a 12-hour clock with am or pm, then a blank line and the message.
    struct Case {
        const char* name;
        AlarmRecord alarm;
        const char* text;
    };
    // Day 365 of 1996 is 31 December because 1996 is a leap year. In 1995 it lies past the year's
    // end and is shown as day 366, counted from 1. An empty message is replaced by a fixed text,
    // and the last case expects the message bytes re-encoded.
    const Case cases[] = {
        {"morning", Alarm(1995, 30, 9, 5, Once, "Dentist"),
         "Date: Jan 31, 1995\nTime: 09:05 am\n\nDentist"},
        {"midnight", Alarm(1995, 0, 0, 0, Once, "a"), "Date: Jan 1, 1995\nTime: 12:00 am\n\na"},
        {"noon", Alarm(1996, 59, 12, 30, Once, "b"), "Date: Feb 29, 1996\nTime: 12:30 pm\n\nb"},
        {"last minute of a leap year", Alarm(1996, 365, 23, 59, Once, "c"),
         "Date: Dec 31, 1996\nTime: 11:59 pm\n\nc"},
        {"a day past a common year's end", Alarm(1995, 365, 13, 0, Once, "d"),
         "Date: day 366 of 1995\nTime: 01:00 pm\n\nd"},
        {"no message", Alarm(1995, 30, 9, 5),
         "Date: Jan 31, 1995\nTime: 09:05 am\n\nNo Message "
         "Recorded."},
        {"an old Windows-1252 message", Alarm(1995, 30, 9, 5, Once, "caf\xe9"),
         "Date: Jan 31, 1995\nTime: 09:05 am\n\ncaf\xc3\xa9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AlarmItselfText(c.alarm), c.text);
    }
}

}  // namespace
