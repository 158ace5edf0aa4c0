/*
 * Checks the desktop notification a notice posts and withdraws as its alarm is taken, reminded,
 * snoozed, acknowledged, opened and closed, and checks the helpers that build the notification's
 * summary and body text. Each case resets the notice state with a fresh settings file and takes an
 * alarm through an AM_NEW_ALARM offer. It then replays a list of steps through HandleNoticeMessage
 * and compares the recording platform's notification calls. Steps mix window messages with minute
 * ticks, and the ticks arrive as AM_MINUTE_TICK alarm messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alarms/alarm_protocol.h"
#include "notice/notice_window_proc.h"
#include "notice/notification_text.h"
#include "tests/notice/notice_fakes.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace notice;
using Calls = std::vector<std::string>;
using K = NoticeMessageKind;

// Block handle under which Take files the alarm in the fake platform and which it passes in the
// offer's lParam.
constexpr std::uint16_t kHandle = 77;

// A notice with its settings file in a temporary folder; Step::Tick stands for a minute.
class NoticeNotificationTest : public ::testing::Test {
protected:
    // Rebuilds both state and platform so no call or setting from a previous table row carries
    // over; the settings file is written before the alarm is taken, because taking it is when the
    // notice reads its settings.
    void Reset(std::string_view ini) {
        state = NoticeState{};
        state.IniPath = folder / "tockwise.ini";
        testsupport::WriteFileBytes(state.IniPath, ini);
        platform = testsupport::RecordingNoticePlatform{};
    }
    void AlarmMsg(std::uint16_t code, std::uint32_t lParam = 0) {
        NoticeMessage message;
        message.kind = K::AlarmMsg;
        message.code = code;
        message.lParam = lParam;
        HandleNoticeMessage(state, platform, message);
    }
    // ASSERT_TRUE here ends only this helper on failure; callers wrap Take in
    // ASSERT_NO_FATAL_FAILURE so a row whose alarm was not taken stops there.
    void Take(std::string_view text) {
        platform.blocks[kHandle] = testsupport::MakeAlarm(7, 5, text);
        AlarmMsg(alarms::AM_NEW_ALARM, kHandle);
        ASSERT_TRUE(state.HasAlarm);
    }
    void Send(K kind) {
        NoticeMessage message;
        message.kind = kind;
        HandleNoticeMessage(state, platform, message);
    }
    void Tick() { AlarmMsg(alarms::AM_MINUTE_TICK); }

    testsupport::TempFolder folder;
    testsupport::RecordingNoticePlatform platform;
    NoticeState state;
};

// A step of the user's or of the clock's: a message, or a minute's tick.
struct Step {
    bool tick = false;
    K kind = K::AlarmMsg;
};
// Only tick is given, so kind keeps its default and goes unused for ticks.
constexpr Step kTick{true};
constexpr Step Do(K kind) {
    return {false, kind};
}

TEST_F(NoticeNotificationTest, TheNotificationFollowsTheNotice) {
    const std::string posted = "Post(07:05 am | Call home)";
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Calls notifications;
    };
    // RemindTime=1 makes every tick a reminder and SnoozeTime=1 ends a snooze at the next tick;
    // every row starts with the one post from taking the alarm, and Withdraw appears at most once
    // per row even when a Destroy follows acknowledgement or opening.
    const Case cases[] = {
        {"taking the alarm posts it", {}, {posted}},
        {"each reminder posts it again", {kTick, kTick}, {posted, posted, posted}},
        {"acknowledging withdraws it, and no reminder brings it back",
         {Do(K::MenuOpening), kTick, kTick, Do(K::Destroy)},
         {posted, "Withdraw"}},
        {"opening withdraws it once",
         {Do(K::QueryOpen), Do(K::Minimized), kTick, Do(K::QueryOpen), Do(K::Destroy)},
         {posted, "Withdraw"}},
        {"closing withdraws it", {Do(K::Destroy)}, {posted, "Withdraw"}},
        {"snoozing leaves it, and the reminder after the snooze posts it again",
         {Do(K::RightButton), kTick},
         {posted, posted}},
        {"a reminder after acknowledging and closing posts nothing",
         {kTick, Do(K::MenuOpening), Do(K::Destroy), kTick},
         {posted, posted, "Withdraw"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Reset("[Alarms]\nRemindTime=1\nSnoozeTime=1\n");
        ASSERT_NO_FATAL_FAILURE(Take("Call home"));
        for (const Step& step : row.steps) {
            // A tick goes in as an AM_MINUTE_TICK alarm message; any other step is sent as its own
            // message kind.
            step.tick ? Tick() : Send(step.kind);
        }
        EXPECT_EQ(platform.notifications, row.notifications);
    }
}

TEST_F(NoticeNotificationTest, NotifyZeroOrNoAlarmPostsNothingOnAnyPath) {
    // The same steps run for a notice with Notify=0 and for one that never took an alarm: ticks, a
    // snooze, acknowledgement, opening and closing all pass through and none may post.
    const std::vector<Step> steps{kTick,
                                  kTick,
                                  Do(K::RightButton),
                                  kTick,
                                  kTick,
                                  Do(K::MenuOpening),
                                  Do(K::QueryOpen),
                                  Do(K::Destroy)};
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken ? "Notify=0" : "no alarm taken");
        Reset("[Alarms]\nRemindTime=1\nSnoozeTime=1\nNotify=0\n");
        if (taken) {
            ASSERT_NO_FATAL_FAILURE(Take("Call home"));
        }
        for (const Step& step : steps) {
            step.tick ? Tick() : Send(step.kind);
        }
        EXPECT_TRUE(platform.notifications.empty());
        EXPECT_EQ(platform.Count("Quit(0)"), 1) << "the notice itself ran its course";
    }
}

TEST_F(NoticeNotificationTest, AnEmptyMessageIsPostedWithTheNoticesOwnText) {
    Reset("");
    ASSERT_NO_FATAL_FAILURE(Take(""));
    // With an empty message the body falls back to the notice's placeholder text, and the summary
    // still carries the alarm's time.
    EXPECT_EQ(platform.notifications, (Calls{"Post(07:05 am | No Message Recorded.)"}));
}

TEST(NotificationText, TheSummaryIsTheTitlesTimeWithoutItsMargins) {
    EXPECT_EQ(NotificationSummary(0, 0), "12:00 am");
    EXPECT_EQ(NotificationSummary(13, 7), "01:07 pm");
    // FormatAlarmTime pads the time with one space on each side in ten characters, so characters 1
    // to 8 are the bare time, e.g. "11:59 pm".
    EXPECT_EQ(NotificationSummary(23, 59), FormatAlarmTime(23, 59).substr(1, 8));
}

TEST(NotificationText, TheBodyIsTheMessagesFirstLines) {
    const std::string x400(400, 'x');
    struct Case {
        const char* name;
        std::string message;
        std::string body;
    };
    // The body keeps at most four lines and marks any cut with an ellipsis; a line longer than 400
    // bytes is cut, and 399 x's followed by the two-byte é make 401 bytes, so the cut falls before
    // the é rather than inside it. CR LF, a lone CR, a lone LF and CR CR LF each end exactly one
    // line.
    const Case cases[] = {
        {"one line", "Call home", "Call home"},
        {"CR LF lines become LF", "Call home\r\nabout the car", "Call home\nabout the car"},
        {"blank lines around are left out", "\r\n  \r\nCall home\r\n\r\n\t\r\n", "Call home"},
        {"blank lines between stay", "one\r\n\r\nthree", "one\n\nthree"},
        {"a lone CR breaks the line", "Call home\rabout the car", "Call home\nabout the car"},
        {"a lone LF breaks the line", "Call home\nabout the car", "Call home\nabout the car"},
        {"a line the dialog wrapped", "Call home\r\r\nabout the car", "Call home\nabout the car"},
        {"CR lines count toward four", "1\r2\r3\r4\r5", "1\n2\n3\n4\u2026"},
        {"four lines at most", "1\r\n2\r\n3\r\n4\r\n5\r\n6", "1\n2\n3\n4\u2026"},
        {"exactly four lines are not cut", "1\r\n2\r\n3\r\n4\r\n", "1\n2\n3\n4"},
        {"nothing", "", "No Message Recorded."},
        {"only blanks", "\r\n \r\n\t", "No Message Recorded."},
        {"old Windows-1252 text becomes UTF-8", "caf\xe9", "caf\xc3\xa9"},
        {"a long line is cut at its limit", x400 + "yz", x400 + "\u2026"},
        {"a cut never splits a character", std::string(399, 'x') + "\xc3\xa9",
         std::string(399, 'x') + "\u2026"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NotificationBody(row.message), row.body);
    }
}

}  // namespace
