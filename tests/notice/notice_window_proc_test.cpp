/*
 * Drives the notice's window procedure, HandleNoticeMessage, message by message against a
 * recording platform and checks the exact order of platform calls and the state they leave. An
 * alarm is offered by AM_NEW_ALARM with a handle into the fake's blocks. Taking it copies the
 * block, claims the alarm, answers with kTaken and titles the icon with the time, and it also
 * reads the snooze, remind and sound settings. Later tests walk minute ticks and user actions
 * through reminders, snooze, acknowledgement, viewing and closing, then the open window's layout,
 * scrolling and the time format. Recorded calls are cleared between steps so each expectation sees
 * one step's calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "alarms/alarm_protocol.h"
#include "notice/notice_window_proc.h"
#include "tests/notice/notice_fakes.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace notice;
using Calls = std::vector<std::string>;

// Handle under which Offer files the alarm and which it passes in lParam, so it appears as
// CopyBlock(4242).
constexpr std::uint16_t kHandle = 4242;
// Recorded call strings: kDone is the notice's done report and kTaken its answer to an offer, and
// kNameGivenUp must come immediately before kDone.
const std::string kDone = "Post(1)";
const std::string kNameGivenUp = "GiveUpNoticeName";
const std::string kTaken = "Post(2)";

// A notice whose settings file lies in a temporary folder, driven by messages.
class NoticeTest : public ::testing::Test {
protected:
    // Every test starts from a cleared state whose IniPath lies in the temporary folder; no
    // settings file exists there until WriteIni writes one.
    NoticeTest() { Reset(); }

    // A notice as a new run has it.
    void Reset() {
        state = NoticeState{};
        state.IniPath = folder / "tockwise.ini";
        // Only the recorded calls are cleared; blocks and metrics a test put into the fake
        // platform stay.
        platform.calls.clear();
    }

    NoticeReply Send(NoticeMessageKind kind) {
        NoticeMessage message;
        message.kind = kind;
        return HandleNoticeMessage(state, platform, message);
    }
    void AlarmMsg(std::uint16_t code, std::uint32_t lParam = 0) {
        NoticeMessage message;
        message.kind = NoticeMessageKind::AlarmMsg;
        message.code = code;
        message.lParam = lParam;
        HandleNoticeMessage(state, platform, message);
    }
    // The record is placed under the handle before the message is sent, because the notice copies
    // the block while it handles the offer.
    void Offer(const alarms::AlarmRecord& alarm, std::uint16_t handle = kHandle) {
        platform.blocks[handle] = alarm;
        AlarmMsg(alarms::AM_NEW_ALARM, handle);
    }
    // Takes an alarm and forgets what taking it asked for.
    void TakeQuietly(const alarms::AlarmRecord& alarm) {
        Offer(alarm);
        ASSERT_TRUE(state.HasAlarm);
        platform.calls.clear();
    }
    void Tick() { AlarmMsg(alarms::AM_MINUTE_TICK); }
    void Resize(int width, int height) {
        NoticeMessage message;
        message.kind = NoticeMessageKind::Resized;
        message.width = width;
        message.height = height;
        HandleNoticeMessage(state, platform, message);
    }
    void WriteIni(std::string_view text) { testsupport::WriteFileBytes(state.IniPath, text); }

    testsupport::TempFolder folder;
    testsupport::RecordingNoticePlatform platform;
    NoticeState state;
};

// Taking the alarm

TEST_F(NoticeTest, TakingTheAlarmCopiesTheBlockThenAnswersThenTitlesTheIconWithTheTime) {
    // Settings with CR LF line ends; Bpath and Bwave are joined into the reminder sound path.
    WriteIni("[Alarms]\r\nSnoozeTime=5\r\nRemindTime=3\r\nBwave=ring.wav\r\nBpath=/sounds/\r\n");
    Offer(testsupport::MakeAlarm(7, 5, "Call home", 0x00402010));

    // The block is copied and the alarm claimed before the answer goes out, and the icon's title
    // comes last.
    EXPECT_EQ(platform.calls,
              (Calls{"CopyBlock(4242)", "ClaimAlarm", kTaken, "SetTitle( 07:05 am )"}));
    EXPECT_TRUE(state.HasAlarm);
    // textLength counts the nine bytes of "Call home"; the notice text wraps them in a leading CR
    // LF and a trailing LF.
    EXPECT_EQ(state.NoticeAlarm.textLength, 9);
    EXPECT_EQ(state.NoticeAlarm.year, 1995);
    EXPECT_EQ(state.NoticeAlarm.dayOfYear, 59);
    EXPECT_EQ(state.NoticeAlarm.hour, 7);
    EXPECT_EQ(state.NoticeAlarm.minute, 5);
    EXPECT_EQ(state.NoticeAlarm.colour, 0x00402010u);
    EXPECT_EQ(state.NoticeText, "\r\nCall home\n");
    EXPECT_EQ(state.SnoozeTime, 5);
    EXPECT_EQ(state.RemindTime, 3);
    EXPECT_TRUE(state.ReminderSoundOn);
    EXPECT_EQ(state.ReminderSoundPath, "/sounds/ring.wav");
    EXPECT_EQ(state.CurrentIcon, NoticeIcon::Alarm);
}

TEST_F(NoticeTest, TakingTheAlarmReadsTheSettingsAsTheNoticeCountsThem) {
    const std::string longFolder = "/" + std::string(5000, 'd') + "/";
    const std::string longWave = std::string(5000, 'w') + ".wav";
    struct Case {
        const char* name;
        std::string ini;
        std::uint16_t snoozeTime;
        std::uint16_t remindTime;
        bool soundOn;
        std::string soundPath;
    };
    // The empty file gives snooze 15 and remind 2 with no sound. 70000 is clamped to 32767, the
    // largest signed 16-bit value, and 99999999999 to 65535, the largest unsigned 16-bit value. A
    // folder and a name of 5000 characters each are joined whole.
    const Case cases[] = {
        {"no file gives the defaults", "", 15, 2, false, ""},
        {"a snooze too long for the counter is cut to its largest value",
         "[Alarms]\nSnoozeTime=70000\nRemindTime=99999999999\n", 32767, 65535, false, ""},
        {"a sound name longer than any old buffer is read whole",
         "[Alarms]\nBwave=" + longWave + "\nBpath=" + longFolder + "\n", 15, 2, true,
         longFolder + longWave},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WriteIni runs for every row, so the first row's file exists but is empty.
        Reset();
        WriteIni(c.ini);
        Offer(testsupport::MakeAlarm(7, 5, "x"));
        ASSERT_TRUE(state.HasAlarm);
        EXPECT_EQ(state.SnoozeTime, c.snoozeTime);
        EXPECT_EQ(state.RemindTime, c.remindTime);
        EXPECT_EQ(state.ReminderSoundOn, c.soundOn);
        EXPECT_EQ(state.ReminderSoundPath, c.soundPath);
    }
}

TEST_F(NoticeTest, TheBlockIsNamedByTheLowWordOfLParam) {
    platform.blocks[7] = testsupport::MakeAlarm(9, 0, "x");
    // In 0x00050007 the high word 5 is ignored and the low word 7 names the block.
    AlarmMsg(alarms::AM_NEW_ALARM, 0x00050007);

    EXPECT_EQ(platform.calls.front(), "CopyBlock(7)");
    EXPECT_TRUE(state.HasAlarm);
}

TEST_F(NoticeTest, ASecondOfferIsIgnoredWithoutAnAnswer) {
    TakeQuietly(testsupport::MakeAlarm(7, 5, "first"));
    // A full copy of the state, so the checks below can show the second offer left the text and
    // the alarm alone.
    NoticeState before = state;

    Offer(testsupport::MakeAlarm(8, 0, "second"), kHandle + 1);

    // Not even CopyBlock is recorded, so the second offer is dropped before its block is touched.
    EXPECT_TRUE(platform.calls.empty());
    EXPECT_EQ(state.NoticeText, before.NoticeText);
    EXPECT_EQ(state.NoticeAlarm.hour, 7);
}

TEST_F(NoticeTest, AnOfferThatCannotBeCopiedIsIgnoredAndALaterGoodOneIsTaken) {
    // Handle 99 has no block in the fake, so the copy fails and no claim or answer follows.
    AlarmMsg(alarms::AM_NEW_ALARM, 99);

    EXPECT_EQ(platform.calls, (Calls{"CopyBlock(99)"}));
    EXPECT_FALSE(state.HasAlarm);

    platform.calls.clear();
    Offer(testsupport::MakeAlarm(23, 59, "late"));
    EXPECT_EQ(platform.calls,
              (Calls{"CopyBlock(4242)", "ClaimAlarm", kTaken, "SetTitle( 11:59 pm )"}));
    EXPECT_TRUE(state.HasAlarm);
}

// The clock gave up on this notice as it copied the block, and shows the alarm itself: the
// notice neither answers nor shows a second copy.
TEST_F(NoticeTest, AnAlarmTheClockTookBackIsNotShownAndTheNoticeEnds) {
    platform.clockGaveUp = true;
    Offer(testsupport::MakeAlarm(7, 5, "shown by the clock"));

    // ClaimAlarm fails here, so the notice quits with 0 and never sends kTaken.
    EXPECT_EQ(platform.calls, (Calls{"CopyBlock(4242)", "ClaimAlarm", "Quit(0)"}));
    EXPECT_FALSE(state.HasAlarm);
    EXPECT_EQ(platform.Count(kTaken), 0);
}

TEST_F(NoticeTest, CodesThatAreNotTheNoticesChangeNothing) {
    // Neither the notice's own reply codes nor the other values may copy a block, take an alarm or
    // count a minute.
    for (std::uint16_t code :
         {std::uint16_t{alarms::AM_DISPATCHER_DONE}, std::uint16_t{alarms::AM_BLOCK_TAKEN},
          std::uint16_t{4}, std::uint16_t{0xFFFF}}) {
        SCOPED_TRACE(code);
        AlarmMsg(code, kHandle);
    }
    EXPECT_TRUE(platform.calls.empty());
    EXPECT_FALSE(state.HasAlarm);
    EXPECT_EQ(state.MinutesSinceReminder, 0);
}

TEST_F(NoticeTest, AnEmptyMessageIsCrLfLfUntilTheWindowIsLaidOut) {
    TakeQuietly(testsupport::MakeAlarm(7, 5, ""));
    // Before layout the empty message leaves only the CR LF prefix and the LF suffix.
    EXPECT_EQ(state.NoticeText, "\r\n\n");

    Send(NoticeMessageKind::QueryOpen);
    Resize(300, 200);

    // After opening and a resize the placeholder is put in: textLength 23 is 2 + 20 + 1 bytes, and
    // its two LFs make three lines.
    EXPECT_EQ(state.NoticeText, "\r\nNo Message Recorded.\n");
    EXPECT_EQ(state.NoticeAlarm.textLength, 23);
    EXPECT_EQ(state.View.lineCount, 3);
}

TEST_F(NoticeTest, AMessageEndsAtItsFirstNulWhateverItsStatedLength) {
    struct Case {
        const char* name;
        std::string text;  // the text area's first bytes
        std::uint16_t textLength;
        const char* noticeText;
    };
    // Row one states 20 bytes but has a NUL after nine, so the text is "Call home"; row two starts
    // with a NUL, so the message is empty and the placeholder appears.
    const Case cases[] = {
        {"a NUL inside the stated length", std::string("Call home\0\0\0\0\0\0\0\0\0\0\0", 20), 20,
         "\r\nCall home\n"},
        {"a NUL first: an empty message", std::string(5, '\0'), 5, "\r\nNo Message Recorded.\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Reset();
        alarms::AlarmRecord alarm = testsupport::MakeAlarm(7, 5, "");
        alarm.textLength = row.textLength;
        std::copy(row.text.begin(), row.text.end(), alarm.text.begin());
        TakeQuietly(alarm);
        Send(NoticeMessageKind::QueryOpen);
        Resize(300, 200);
        EXPECT_EQ(state.NoticeText, row.noticeText);
        EXPECT_EQ(state.View.lineCount, 3);
    }
}

TEST_F(NoticeTest, AnInstanceWithoutAnAlarmShowsMidnightAndTheNoMessageText) {
    // With no alarm taken the time is 0:00, which shows as 12:00 am.
    Send(NoticeMessageKind::Minimized);
    EXPECT_EQ(platform.calls, (Calls{"SetTitle( 12:00 am )", "Repaint"}));

    Send(NoticeMessageKind::QueryOpen);
    Resize(300, 200);
    EXPECT_EQ(state.NoticeText, "\r\nNo Message Recorded.\n");
}

// The minute step, with the reminders it gives

enum class Step { Tick, RightButton, Menu, Open, Minimize };

// One row of the minute table: the settings text, the steps to replay, and the ticks that must
// remind.
struct MinuteCase {
    const char* name;
    std::string ini;
    std::vector<Step> steps;
    std::vector<int> reminderTicks;  // counted from 1 over the Tick steps
};

std::vector<Step> Ticks(int count) {
    return std::vector<Step>(static_cast<std::size_t>(count), Step::Tick);
}

// Concatenates the parts in order, so a row can read as ticks, then an action, then more ticks.
std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> joined;
    for (const auto& part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

TEST_F(NoticeTest, MinuteStepGivesRemindersAtTheRightTicks) {
    // The defaults, remind 2 and snooze 15, remind at ticks 2, 4, 6 and 8. A snooze after tick 2
    // covers ticks 3 to 17, so tick 18 reminds, then every second tick. Snooze 3 after tick 2 runs
    // out by tick 5, and the next reminder point is tick 6. Snooze 4 given again after tick 5
    // covers ticks 6 to 9, so tick 10 reminds. Remind 0 and remind 1 both remind on every tick.
    const MinuteCase cases[] = {
        {"defaults: the second tick, then every second one", "", Ticks(9), {2, 4, 6, 8}},
        {"snooze just after a reminder: the next one 16 ticks later",
         "",
         Join({Ticks(2), {Step::RightButton}, Ticks(20)}),
         {2, 18, 20, 22}},
        {"snooze of 3 ends at the first reminder point after 3 ticks",
         "[Alarms]\nSnoozeTime=3\n",
         Join({Ticks(2), {Step::RightButton}, Ticks(6)}),
         {2, 6, 8}},
        {"a snooze given again restarts at its full length",
         "[Alarms]\nSnoozeTime=4\n",
         Join({Ticks(2), {Step::RightButton}, Ticks(3), {Step::RightButton}, Ticks(6)}),
         {2, 10}},
        {"remind 0: every tick", "[Alarms]\nRemindTime=0\n", Ticks(4), {1, 2, 3, 4}},
        {"remind 1: every tick", "[Alarms]\nRemindTime=1\n", Ticks(4), {1, 2, 3, 4}},
        {"remind 3: every third tick", "[Alarms]\nRemindTime=3\n", Ticks(7), {3, 6}},
        {"acknowledged: none after", "", Join({Ticks(2), {Step::Menu}, Ticks(10)}), {2}},
        {"acknowledged while snoozed: none after",
         "",
         Join({{Step::RightButton}, {Step::Menu}, Ticks(30)}),
         {}},
        {"viewed: none after, open or minimized",
         "",
         Join({Ticks(1), {Step::Open}, Ticks(3), {Step::Minimize}, Ticks(5)}),
         {}},
        {"viewed, then snoozed: none after",
         "",
         Join({{Step::Open}, {Step::Minimize}, {Step::RightButton}, Ticks(40)}),
         {}},
    };
    for (const MinuteCase& row : cases) {
        SCOPED_TRACE(row.name);
        Reset();
        WriteIni(row.ini);
        TakeQuietly(testsupport::MakeAlarm(7, 5, "wake"));

        std::vector<int> reminders;
        int tick = 0;
        for (Step step : row.steps) {
            platform.calls.clear();
            switch (step) {
                case Step::Tick:
                    ++tick;
                    Tick();
                    // A tick counts as a reminder when it raised the window on top exactly once;
                    // the calls were cleared before the step.
                    if (platform.Count("SetTopMost(on)") == 1) {
                        reminders.push_back(tick);
                    }
                    break;
                case Step::RightButton:
                    Send(NoticeMessageKind::RightButton);
                    break;
                case Step::Menu:
                    Send(NoticeMessageKind::MenuOpening);
                    break;
                case Step::Open:
                    Send(NoticeMessageKind::QueryOpen);
                    break;
                case Step::Minimize:
                    Send(NoticeMessageKind::Minimized);
                    break;
            }
        }
        EXPECT_EQ(reminders, row.reminderTicks);
    }
}

TEST_F(NoticeTest, AReminderShowsTheIconOnTopRedWithTheSound) {
    // Remind 1 and snooze 1 make the very next tick end the snooze and remind.
    WriteIni("[Alarms]\nRemindTime=1\nSnoozeTime=1\nBwave=bell.wav\nBpath=/usr/share/sounds/\n");
    TakeQuietly(testsupport::MakeAlarm(7, 5, "wake"));
    Send(NoticeMessageKind::RightButton);
    ASSERT_EQ(state.CurrentIcon, NoticeIcon::Snooze);
    platform.calls.clear();

    Tick();

    // The reminder raises the window, plays the joined sound path, shows the icon and repaints, in
    // that order, and the icon goes from Snooze back to Alarm.
    EXPECT_EQ(platform.calls, (Calls{"SetTopMost(on)", "PlaySound(/usr/share/sounds/bell.wav, 17)",
                                     "ShowIcon", "Repaint"}));
    EXPECT_EQ(state.CurrentIcon, NoticeIcon::Alarm);
}

TEST_F(NoticeTest, WithoutAReminderSoundTheIconStillComesBackSilently) {
    for (const char* ini : {"", "[Alarms]\nBwave=<none>\nBpath=/usr/share/sounds/\n"}) {
        SCOPED_TRACE(ini);
        Reset();
        WriteIni(ini);
        TakeQuietly(testsupport::MakeAlarm(7, 5, "wake"));
        // Calls are not cleared between the two ticks, so the first tick of the default remind 2
        // must have recorded nothing.
        Tick();
        Tick();
        EXPECT_EQ(platform.calls, (Calls{"SetTopMost(on)", "ShowIcon", "Repaint"}));
    }
}

TEST_F(NoticeTest, AWaitingInstanceRemindsWithoutSound) {
    // With no alarm taken the ticks still remind at the default second tick, but no sound is
    // played.
    Tick();
    Tick();
    EXPECT_EQ(platform.calls, (Calls{"SetTopMost(on)", "ShowIcon", "Repaint"}));
}

// Snooze, acknowledgement, opening

TEST_F(NoticeTest, RightButtonSnoozesUntilAcknowledged) {
    WriteIni("[Alarms]\nSnoozeTime=9\n");
    TakeQuietly(testsupport::MakeAlarm(7, 5, "wake"));

    Send(NoticeMessageKind::RightButton);
    // Snoozing lowers the window and sets SnoozeLeft to the full SnoozeTime of 9.
    EXPECT_EQ(platform.calls, (Calls{"SetTopMost(off)", "Repaint"}));
    EXPECT_EQ(state.CurrentIcon, NoticeIcon::Snooze);
    EXPECT_EQ(state.SnoozeLeft, 9);

    Send(NoticeMessageKind::MenuOpening);
    platform.calls.clear();
    // Once acknowledged, the right button neither snoozes nor touches the platform, and the icon
    // stays Acked.
    Send(NoticeMessageKind::RightButton);
    EXPECT_TRUE(platform.calls.empty());
    EXPECT_EQ(state.CurrentIcon, NoticeIcon::Acked);
}

TEST_F(NoticeTest, TheMenuAcknowledgesOnlyBeforeTheNoticeIsViewed) {
    TakeQuietly(testsupport::MakeAlarm(7, 5, "wake"));

    Send(NoticeMessageKind::MenuOpening);
    // The first acknowledgement gives up the name and reports done before it lowers the window.
    EXPECT_EQ(platform.calls, (Calls{kNameGivenUp, kDone, "SetTopMost(off)", "Repaint"}));
    EXPECT_TRUE(state.Acked);
    EXPECT_EQ(state.CurrentIcon, NoticeIcon::Acked);

    platform.calls.clear();
    Send(NoticeMessageKind::MenuOpening);
    // A second menu only lowers and repaints; the report is not sent twice.
    EXPECT_EQ(platform.calls, (Calls{"SetTopMost(off)", "Repaint"}));

    Reset();
    TakeQuietly(testsupport::MakeAlarm(7, 5, "wake"));
    // After the notice has been viewed, the menu is ignored entirely and acknowledges nothing.
    Send(NoticeMessageKind::QueryOpen);
    platform.calls.clear();
    Send(NoticeMessageKind::MenuOpening);
    EXPECT_TRUE(platform.calls.empty());
    EXPECT_FALSE(state.Acked);
}

TEST_F(NoticeTest, OpeningShowsTheViewedIconMeasuresTheFontAndTitlesTheWindow) {
    TakeQuietly(testsupport::MakeAlarm(7, 5, "wake"));
    // cxChar 7 is kept as given, cyChar 16 matches 15 + 1, and cxCaps 10 matches 7 * 3 / 2 in
    // integer arithmetic.
    platform.metrics = {7, 15, 1, true};

    NoticeReply reply = Send(NoticeMessageKind::QueryOpen);

    EXPECT_NE(reply.result, 0);
    EXPECT_EQ(platform.calls,
              (Calls{"SetTopMost(off)", "MeasureFont", "SetTitle(Tockwise Alarm)", "Repaint"}));
    EXPECT_TRUE(state.Viewed);
    EXPECT_TRUE(state.Opened);
    EXPECT_EQ(state.CurrentIcon, NoticeIcon::Viewed);
    EXPECT_EQ(state.View.cxChar, 7);
    EXPECT_EQ(state.View.cxCaps, 10);
    EXPECT_EQ(state.View.cyChar, 16);
}

TEST_F(NoticeTest, MinimizingPutsTheTimeBackAsTitleAndTheIconStaysViewed) {
    TakeQuietly(testsupport::MakeAlarm(12, 30, "lunch"));
    Send(NoticeMessageKind::QueryOpen);
    platform.calls.clear();

    Send(NoticeMessageKind::Minimized);

    // The title goes back to the padded time and Opened is cleared, while Viewed and its icon
    // stay, so reminders do not come back.
    EXPECT_EQ(platform.calls, (Calls{"SetTitle( 12:30 pm )", "Repaint"}));
    EXPECT_FALSE(state.Opened);
    EXPECT_TRUE(state.Viewed);
    EXPECT_EQ(state.CurrentIcon, NoticeIcon::Viewed);
}

// The notice gives its name up as it reports done, and only then: a clock that hears the report
// no longer counts it, and one that starts before it still does.
TEST_F(NoticeTest, TheClockIsToldItIsDoneExactlyOnceOnEveryPathAfterTheNameIsGivenUp) {
    struct Case {
        const char* name;
        std::vector<NoticeMessageKind> steps;
        std::size_t doneAfterStep;  // index of the step after which AM_DISPATCHER_DONE went out
    };
    using K = NoticeMessageKind;
    // doneAfterStep is the first step after which one report is counted. Acknowledging reports at
    // once, so later menus and closes add none; a snooze or an opening defers the report to
    // Destroy. In the last row the menu after opening acknowledges nothing, so the report comes at
    // the first Destroy, step 3.
    const Case cases[] = {
        {"acknowledged, then closed", {K::MenuOpening, K::Destroy}, 0},
        {"acknowledged twice, closed twice",
         {K::MenuOpening, K::MenuOpening, K::Destroy, K::Destroy},
         0},
        {"closed without acknowledgement", {K::Destroy}, 0},
        {"snoozed, then closed", {K::RightButton, K::Destroy}, 1},
        {"opened, then closed", {K::QueryOpen, K::Destroy}, 1},
        {"opened, menu, minimized, closed twice",
         {K::QueryOpen, K::MenuOpening, K::Minimized, K::Destroy, K::Destroy},
         3},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Reset();
        TakeQuietly(testsupport::MakeAlarm(7, 5, "wake"));
        for (std::size_t step = 0; step < row.steps.size(); ++step) {
            Send(row.steps[step]);
            // Counts run over the whole row, so every step after the report must still see exactly
            // one.
            const int reported = step >= row.doneAfterStep ? 1 : 0;
            EXPECT_EQ(platform.Count(kDone), reported) << "step " << step;
            EXPECT_EQ(platform.Count(kNameGivenUp), reported) << "step " << step;
        }
        // The name must be given up immediately before the report.
        const auto givenUp = std::find(platform.calls.begin(), platform.calls.end(), kNameGivenUp);
        ASSERT_NE(givenUp, platform.calls.end());
        ASSERT_NE(std::next(givenUp), platform.calls.end());
        EXPECT_EQ(*std::next(givenUp), kDone);
        EXPECT_GE(platform.Count("Quit(0)"), 1);
    }
}

TEST_F(NoticeTest, ClosingAnInstanceThatNeverGotAnAlarmStillReports) {
    Send(NoticeMessageKind::Destroy);
    // Even with no alarm ever taken, closing gives up the name, reports done and quits.
    EXPECT_EQ(platform.calls, (Calls{kNameGivenUp, kDone, "Quit(0)"}));
}

// The open notice's layout and scrolling through the window procedure

TEST_F(NoticeTest, ASizeChangeSetsBothScrollRangesAndPositions) {
    std::string message;
    for (int line = 1; line <= 20; ++line) {
        message += "line " + std::to_string(line) + "\r\n";
    }
    TakeQuietly(testsupport::MakeAlarm(7, 5, message));
    Send(NoticeMessageKind::QueryOpen);
    platform.calls.clear();

    // The vertical range and position are set before the horizontal ones, each range before its
    // position.
    Resize(400, 180);

    // 22 LFs make 23 lines; 180 / 18 = 10 rows fit: 23 + 2 - 10. maxWidth 664: 2 + 264 / 8.
    EXPECT_EQ(platform.calls, (Calls{"SetScrollRange(vert, 15)", "SetScrollPos(vert, 0)",
                                     "SetScrollRange(horz, 35)", "SetScrollPos(horz, 0)"}));
}

TEST_F(NoticeTest, ScrollingMovesThePixelsAndTheThumbOnlyWhenThePositionChanges) {
    // Thirty LFs, with the notice's prefix and suffix, give far more lines than the window's rows,
    // so vertical scrolling has room.
    std::string message(30, '\n');
    TakeQuietly(testsupport::MakeAlarm(7, 5, message));
    Send(NoticeMessageKind::QueryOpen);
    Resize(400, 180);
    platform.calls.clear();

    // A line down moves the content up by one 18-pixel row, sets the thumb to 1 and repaints at
    // once.
    NoticeMessage down{NoticeMessageKind::VScroll, SB_LINEDOWN};
    HandleNoticeMessage(state, platform, down);
    EXPECT_EQ(platform.calls,
              (Calls{"ScrollContent(0, -18)", "SetScrollPos(vert, 1)", "UpdateNow"}));

    platform.calls.clear();
    NoticeMessage right{NoticeMessageKind::HScroll, SB_PAGEDOWN};
    HandleNoticeMessage(state, platform, right);
    // A page right moves 8 columns of 8 pixels, 64 in all; no immediate update follows a
    // horizontal scroll.
    EXPECT_EQ(platform.calls, (Calls{"ScrollContent(-64, 0)", "SetScrollPos(horz, 8)"}));

    platform.calls.clear();
    NoticeMessage top{NoticeMessageKind::VScroll, SB_TOP};
    HandleNoticeMessage(state, platform, top);
    // Sent twice: the first moves back from 1 to 0, the second finds the position unchanged and
    // records nothing.
    HandleNoticeMessage(state, platform, top);
    EXPECT_EQ(platform.calls,
              (Calls{"ScrollContent(0, 18)", "SetScrollPos(vert, 0)", "UpdateNow"}));
}

TEST_F(NoticeTest, KeysScrollThroughTheScrollRequests) {
    std::string message(30, '\n');
    TakeQuietly(testsupport::MakeAlarm(7, 5, message));
    Send(NoticeMessageKind::QueryOpen);
    Resize(400, 180);

    struct Case {
        const char* name;
        std::uint16_t key;
        int vscrollPos;
        int hscrollPos;
    };
    // 33 lines in 10 rows: vscrollMax 25. hscrollMax 35.
    const Case cases[] = {
        {"Page Down: 10 rows", VK_NEXT, 10, 0},
        {"Down", VK_DOWN, 11, 0},
        {"Right: 8 columns", VK_RIGHT, 11, 8},
        {"End", VK_END, 25, 8},
        {"Up", VK_UP, 24, 8},
        {"Page Up", VK_PRIOR, 14, 8},
        {"Left", VK_LEFT, 14, 0},
        {"Home", VK_HOME, 0, 0},
        {"A letter does nothing", 0x41, 0, 0},
    };
    // The rows share one state, each starting where the last ended: from 0, 0 Page Down adds 10
    // rows, Down 1 more, Right 8 columns, End jumps to 25, Up gives 24, Page Up 14, Left returns
    // to column 0 and Home to the top.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        NoticeMessage key{NoticeMessageKind::KeyDown, row.key};
        HandleNoticeMessage(state, platform, key);
        EXPECT_EQ(state.View.vscrollPos, row.vscrollPos);
        EXPECT_EQ(state.View.hscrollPos, row.hscrollPos);
    }
}

// The time text

TEST(FormatAlarmTime, TwelveHourDialWithItsSuffixInTenCharacters) {
    struct Case {
        std::uint16_t hour;
        std::uint16_t minute;
        const char* text;
    };
    // Hours 0 and 12 both show as 12, hours 13 to 23 drop by twelve, and every text has one space
    // on each side.
    const Case cases[] = {
        {0, 0, " 12:00 am "},   {7, 5, " 07:05 am "},  {11, 59, " 11:59 am "},
        {12, 30, " 12:30 pm "}, {13, 0, " 01:00 pm "}, {23, 59, " 11:59 pm "},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        std::string text = FormatAlarmTime(row.hour, row.minute);
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(text.size(), 10u);
    }
}

}  // namespace
