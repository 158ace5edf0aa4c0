/*
 * Drives HandleClockMessage through the ClockTest fixture. That fixture starts the clock on
 * temporary files, sets a steppable clock that reports UTC moments as local time, and records each
 * platform request as a line of text. Groups of tests cover start-up, the title (date or time),
 * the hourly chime, what a tick asks for, and the system menu with its commands. Many cases
 * compare platform.calls or platform.titles exactly, so both the order and the number of requests
 * matter. Loops over cases call ResetState and platform.Clear, so that each case starts from a
 * fresh state and an empty record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alarms/alarm_store.h"
#include "clock/clock_startup.h"
#include "clock/clock_window_proc.h"
#include "clock/settings.h"
#include "platform/private_profile.h"
#include "tests/clock/clock_fakes.h"
#include "tests/clock/clock_test_fixture.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace clockapp;
using testsupport::At;
using testsupport::ClockTest;
using Calls = std::vector<std::string>;

constexpr std::time_t kMinute = 60;
constexpr std::time_t kHour = 60 * kMinute;
constexpr std::time_t kDay = 24 * kHour;

// Start-up

TEST_F(ClockTest, StartUpShowsTheDateAndSamplesTwiceSoPreviousAndCurrentAgree) {
    // 13:30:15 gives hours 13 + 30/60 = 13.5. The month is zero-based, so March is 2. The day of
    // year is also zero-based: 31 + 28 + 7 − 1 = 65 in 2026, which is not a leap year. The hour
    // text uses the twelve-hour clock, so 13 becomes "01".
    Start(At(2026, 3, 7, 13, 30, 15));

    // Start-up asks for exactly two things, in this order: set the date title, then repaint the
    // whole face.
    EXPECT_EQ(platform.calls, (Calls{"SetTitle(Sat Mar 07)", "RepaintFace"}));
    EXPECT_EQ(state.Title, "Sat Mar 07");
    EXPECT_FALSE(state.ShowTimeTitle);
    EXPECT_EQ(state.Sample.prevHours, state.Sample.hours);
    EXPECT_EQ(state.Sample.prevMinute, state.Sample.minute);
    EXPECT_EQ(state.Sample.prevSecond, state.Sample.second);
    EXPECT_FLOAT_EQ(state.Sample.hours, 13.5f);
    EXPECT_EQ(state.Sample.year, 2026);
    EXPECT_EQ(state.Sample.month, 2);
    EXPECT_EQ(state.Sample.dayOfYear, 65);
    EXPECT_STREQ(state.Sample.dayText.data(), "07");
    EXPECT_STREQ(state.Sample.hourText.data(), "01");
    EXPECT_STREQ(state.Sample.minuteText.data(), "30");
}

TEST_F(ClockTest, StartUpWithOnTopSetPutsTheClockOnTop) {
    // The settings file must exist before Start, because start-up reads OnTop from it. SetTopMost
    // comes after the face is painted.
    WriteIni("[Tockwise]\nOnTop=1\n");
    Start(At(2026, 3, 7, 9, 0));

    EXPECT_TRUE(state.OnTop);
    EXPECT_EQ(platform.calls, (Calls{"SetTitle(Sat Mar 07)", "RepaintFace", "SetTopMost(on)"}));
}

TEST_F(ClockTest, StartUpTakesThePendingAlarmFromTheStore) {
    Start(At(2026, 3, 7, 9, 0));
    EXPECT_FALSE(state.Store.AlarmPending);

    // The later alarm (day 70) is written first and the earlier one (day 66) second. The restarted
    // clock must still take the day-66 alarm as current, so the order of writing does not decide
    // which alarm is pending.
    alarms::AlarmRecord later;
    later.year = 2026;
    later.dayOfYear = 70;
    later.hour = 8;
    later.minute = 15;
    later.frequency = alarms::Once;
    alarms::AlarmRecord earlier = later;
    earlier.dayOfYear = 66;
    ASSERT_TRUE(
        alarms::AppendAlarm(alarms::LockStore(state.Store.Paths), state.Store, later).written);
    ASSERT_TRUE(
        alarms::AppendAlarm(alarms::LockStore(state.Store.Paths), state.Store, earlier).written);

    // A fresh state on the same files stands for a new run that has to find the alarms in the
    // store.
    ClockState restarted;
    restarted.Store.Paths = state.Store.Paths;
    StartClock(restarted, platform, clock);

    EXPECT_TRUE(restarted.Store.AlarmPending);
    EXPECT_EQ(restarted.Store.NumAlarms, 2);
    EXPECT_EQ(restarted.Store.CurrentAlarm.dayOfYear, 66);
    EXPECT_EQ(restarted.Store.CurrentAlarm.hour, 8);
    EXPECT_EQ(restarted.Store.CurrentAlarm.minute, 15);
}

// The title

TEST_F(ClockTest, StartUpOnADamagedAlarmFileShowsTheFileErrorOnceTheFileWorkIsDone) {
    alarms::AlarmRecord alarm;
    alarm.year = 2026;
    alarm.dayOfYear = 70;
    alarm.frequency = alarms::Once;
    ASSERT_TRUE(
        alarms::AppendAlarm(alarms::LockStore(state.Store.Paths), state.Store, alarm).written);
    // Extra bytes appended after a valid record make the alarm file one that start-up cannot read
    // cleanly.
    testsupport::WriteFileBytes(
        state.Store.Paths.alarms,
        testsupport::ReadFileBytes(state.Store.Paths.alarms) + std::string("\x01\x00\xCB", 3));
    // The wait cursor must be shown exactly once more during start-up and be fully taken down
    // again, with the depth back at 0.
    const int cursorsBefore = platform.waitShows;

    Start(At(2026, 3, 7, 9, 0));

    EXPECT_TRUE(state.Store.AlarmPending);
    ASSERT_EQ(messageBoxes.shown.size(), 1u);
    EXPECT_EQ(messageBoxes.shown[0].text, "File Error ! - Unable to proceed !");
    EXPECT_EQ(messageBoxes.shown[0].style, platform::kMbIconHand);
    EXPECT_EQ(messageBoxes.shown[0].owner, nullptr) << "the clock's window is not up yet";
    EXPECT_EQ(platform.waitShows, cursorsBefore + 1);
    EXPECT_EQ(platform.waitDepth, 0);
}

TEST_F(ClockTest, FirstSampleOnFirstJanuaryTakesTheDate) {
    struct Case {
        int year;
        const char* title;
    };
    // Midnight plus five seconds on 1 January gives month 0 and day of year 0 in each year, leap
    // years included. The title shows that year's weekday.
    for (const Case& c : {Case{2026, "Thu Jan 01"}, Case{2024, "Mon Jan 01"},
                          Case{2023, "Sun Jan 01"}, Case{2000, "Sat Jan 01"}}) {
        SCOPED_TRACE(c.title);
        ResetState();
        platform.Clear();
        Start(At(c.year, 1, 1, 0, 0, 5));

        EXPECT_EQ(platform.titles, (Calls{c.title}));
        EXPECT_EQ(state.Sample.year, c.year);
        EXPECT_EQ(state.Sample.month, 0);
        EXPECT_EQ(state.Sample.dayOfYear, 0);
        EXPECT_STREQ(state.Sample.dayText.data(), "01");
    }
}

TEST_F(ClockTest, TimeTitleThroughADay) {
    StartQuietly(At(2026, 3, 7, 0, 0, 0));
    Send(ClockMessageKind::RightButton);
    ASSERT_EQ(platform.titles, (Calls{" 12:00 am "}));
    platform.Clear();

    // Three samples a minute for a whole day and into the next: one title per new minute.
    std::vector<std::string> titleAt(kDay / kMinute + 1);
    for (std::time_t second = 20; second <= kDay; second += 20) {
        const std::size_t before = platform.titles.size();
        TickAt(At(2026, 3, 7, 0, 0, 0) + second);
        // Only ticks on a whole minute may set a title, and each sets exactly one. The two ticks
        // in between set none.
        if (second % kMinute == 0) {
            ASSERT_EQ(platform.titles.size(), before + 1) << "minute " << second / kMinute;
            titleAt[second / kMinute] = platform.titles.back();
        } else {
            ASSERT_EQ(platform.titles.size(), before) << "second " << second;
        }
    }

    struct Case {
        int hour;
        int minute;
        const char* title;
    };
    // The time title uses the twelve-hour clock with a leading zero and a space on each side. Noon
    // reads "12:00 pm", and midnight reads "12:00 am" at both ends of the day.
    for (const Case& c :
         {Case{0, 30, " 12:30 am "}, Case{9, 5, " 09:05 am "}, Case{11, 59, " 11:59 am "},
          Case{12, 0, " 12:00 pm "}, Case{13, 5, " 01:05 pm "}, Case{23, 59, " 11:59 pm "},
          Case{24, 0, " 12:00 am "}}) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(titleAt[c.hour * 60 + c.minute], c.title);
    }
    EXPECT_EQ(state.Title, " 12:00 am ");
}

TEST_F(ClockTest, DateTitleStaysAllDayAndChangesAtMidnight) {
    StartQuietly(At(2026, 3, 7, 0, 0, 1));
    // Ticks every seven minutes through the day, plus the last second before midnight, must leave
    // the date title alone.
    for (std::time_t at = At(2026, 3, 7, 0, 1); at < At(2026, 3, 8, 0, 0); at += 7 * kMinute) {
        TickAt(at);
    }
    TickAt(At(2026, 3, 7, 23, 59, 59));
    EXPECT_TRUE(platform.titles.empty());

    TickAt(At(2026, 3, 8, 0, 0, 0));
    TickAt(At(2026, 3, 8, 0, 0, 1));
    // Across the midnight tick and the one a second later, exactly one new title is set. Day of
    // year 66 is 8 March.
    EXPECT_EQ(platform.titles, (Calls{"Sun Mar 08"}));
    EXPECT_EQ(state.Sample.dayOfYear, 66);
}

TEST_F(ClockTest, SameDayNumberInAnotherYearIsTakenAtOnce) {
    StartQuietly(At(2026, 3, 7, 10, 0));
    // Day of year 65 is 7 March in both 2026 and 2027. The date title must still change when only
    // the year differs, and not wait for a later day.
    TickAt(At(2027, 3, 7, 10, 0), ClockMessageKind::TimeChange);
    EXPECT_EQ(platform.titles, (Calls{"Sun Mar 07"}));
    EXPECT_EQ(state.Sample.year, 2027);

    TickAt(At(2027, 3, 7, 10, 1));
    // The next minute in 2027 must not set the same title again.
    EXPECT_EQ(platform.titles, (Calls{"Sun Mar 07"}));
}

TEST_F(ClockTest, RightButtonSwitchesAtOnceAndTheDateComesBack) {
    StartQuietly(At(2026, 3, 7, 9, 5, 10));

    // The time title appears at once, without waiting for the next whole minute. The hands are
    // repainted once.
    Send(ClockMessageKind::RightButton);
    EXPECT_TRUE(state.ShowTimeTitle);
    EXPECT_EQ(platform.titles, (Calls{" 09:05 am "}));
    EXPECT_EQ(platform.Count("RepaintHands"), 1);

    Send(ClockMessageKind::RightButton);
    EXPECT_FALSE(state.ShowTimeTitle);
    EXPECT_EQ(platform.titles, (Calls{" 09:05 am ", "Sat Mar 07"}));
    // Going back to the date leaves no title refresh pending.
    EXPECT_FALSE(state.TitleRefresh);
}

TEST_F(ClockTest, RightPressThenDoubleClickSwitchesTwice) {
    StartQuietly(At(2026, 3, 7, 13, 5, 0));

    Send(ClockMessageKind::RightButton);
    // A right double-click toggles the title just as a right press does, so a press followed by a
    // double-click ends on the date again, with two hand repaints.
    Send(ClockMessageKind::RightDoubleClick);

    EXPECT_FALSE(state.ShowTimeTitle);
    EXPECT_EQ(platform.titles, (Calls{" 01:05 pm ", "Sat Mar 07"}));
    EXPECT_EQ(state.Title, "Sat Mar 07");
    EXPECT_EQ(platform.Count("RepaintHands"), 2);
}

// The hourly chime

class ChimeTest : public ClockTest {
protected:
    // Runs before each test body starts the clock. The sound played is Cpath followed by Cwave.
    void SetUp() override { WriteIni("[Tockwise]\nCwave=chime.wav\nCpath=/sounds/\n"); }
};

TEST_F(ChimeTest, ChimesOnEveryChangeOfTheWholeHour) {
    struct Case {
        const char* name;
        std::time_t from;
        std::time_t to;
        ClockMessageKind kind;
        bool chimes;
    };
    const Case cases[] = {
        {"09:59:59 -> 10:00:00", At(2026, 3, 7, 9, 59, 59), At(2026, 3, 7, 10, 0, 0),
         ClockMessageKind::Tick, true},
        {"midnight", At(2026, 3, 7, 23, 59, 59), At(2026, 3, 8, 0, 0, 0), ClockMessageKind::Tick,
         true},
        {"new year", At(2026, 12, 31, 23, 59, 59), At(2027, 1, 1, 0, 0, 0), ClockMessageKind::Tick,
         true},
        {"within the hour", At(2026, 3, 7, 10, 0, 0), At(2026, 3, 7, 10, 59, 59),
         ClockMessageKind::Tick, false},
        {"set back across an hour", At(2026, 3, 7, 10, 5), At(2026, 3, 7, 9, 55),
         ClockMessageKind::TimeChange, true},
        {"set forward by hours", At(2026, 3, 7, 10, 30), At(2026, 3, 7, 14, 30),
         ClockMessageKind::TimeChange, true},
        {"set back within the hour", At(2026, 3, 7, 10, 40), At(2026, 3, 7, 10, 10),
         ClockMessageKind::TimeChange, false},
        {"set back a whole day, same hour", At(2026, 3, 8, 10, 40), At(2026, 3, 7, 10, 10),
         ClockMessageKind::TimeChange, false},
    };
    // Each case starts one second before "from" and ticks at "from", so the clock's previous
    // sample is "from" when the tick to "to" arrives. The last case returns to the same hour a day
    // earlier and must not chime.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        StartQuietly(c.from - 1);
        TickAt(c.from);
        platform.Clear();

        TickAt(c.to, c.kind);
        EXPECT_EQ(platform.Count("PlaySound"), c.chimes ? 1 : 0);
        if (c.chimes) {
            // The chime is the last request of the tick, played with the joined path and the
            // second argument 1.
            EXPECT_EQ(platform.calls.back(), "PlaySound(/sounds/chime.wav, 1)");
        }
    }
}

TEST_F(ChimeTest, NeverAtTheFirstTickAfterStart) {
    for (const std::time_t start :
         {At(2026, 3, 7, 0, 0, 5), At(2026, 3, 7, 13, 30, 0), At(2026, 3, 7, 23, 30, 10)}) {
        ResetState();
        StartQuietly(start);
        // Start-up samples twice, so the previous and current hours agree and the first tick has
        // no change of hour to chime for, even just after midnight.
        TickAt(start + 1);
        EXPECT_EQ(platform.Count("PlaySound"), 0) << "started at " << start;
    }
}

TEST_F(ClockTest, SilentChimeSlotPlaysNothingOnTheHour) {
    WriteIni("[Tockwise]\nCwave=<none>\nCpath=/sounds/\n");
    StartQuietly(At(2026, 3, 7, 9, 59, 59));
    TickAt(At(2026, 3, 7, 10, 0, 0));
    EXPECT_EQ(platform.Count("PlaySound"), 0);
}

// The tick

TEST_F(ClockTest, TickRepaintsTheHandsOnceAndTimeChangeTicksAlike) {
    StartQuietly(At(2026, 3, 7, 9, 0, 0));
    TickAt(At(2026, 3, 7, 9, 0, 1));
    // A tick that crosses no minute asks only for a repaint of the hands.
    EXPECT_EQ(platform.calls, (Calls{"RepaintHands"}));
    EXPECT_FLOAT_EQ(state.Sample.prevSecond, 0.0f);
    EXPECT_FLOAT_EQ(state.Sample.second, 1.0f);

    platform.Clear();
    TickAt(At(2026, 3, 7, 9, 0, 40), ClockMessageKind::TimeChange);
    EXPECT_EQ(platform.calls, (Calls{"RepaintHands"}));
    EXPECT_FLOAT_EQ(state.Sample.prevSecond, 1.0f);
    EXPECT_FLOAT_EQ(state.Sample.second, 40.0f);
}

TEST_F(ClockTest, HoursCarryTheMinuteAsAFraction) {
    StartQuietly(At(2026, 3, 7, 17, 45, 0));
    EXPECT_FLOAT_EQ(state.Sample.hours, 17.75f);
    TickAt(At(2026, 3, 7, 17, 46, 0));
    EXPECT_FLOAT_EQ(state.Sample.prevHours, 17.75f);
    // Computed in double and then narrowed to float, to match the clock's own value for 17:46.
    EXPECT_FLOAT_EQ(state.Sample.hours, static_cast<float>(17 + 46 / 60.0));
    EXPECT_STREQ(state.Sample.hourText.data(), "05");
    EXPECT_STREQ(state.Sample.minuteText.data(), "46");
}

TEST_F(ClockTest, MinuteTickOnlyWhileNoticesRunAndOncePerNewMinute) {
    const std::time_t start = At(2026, 3, 7, 9, 0, 0);
    struct Case {
        // Stands in for the number of alarm notices running, which the fixture sets directly after
        // start-up.
        std::int16_t notices;
        int ticks;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 5}, Case{3, 5}}) {
        SCOPED_TRACE(c.notices);
        ResetState();
        StartQuietly(start);
        state.AlarmHandOff.DispatcherCount = c.notices;

        // Twenty ticks 15 seconds apart over five minutes. Five of them land on whole minutes
        // (9:01 to 9:05). The start's own minute was already sampled at start-up and gets no tick.
        for (std::time_t at = start + 15; at <= start + 5 * kMinute; at += 15) {
            const int before = platform.Count("PostMinuteTick");
            TickAt(at);
            // Checking the remainder of the time_t works because start is a whole UTC minute.
            const int expected = (c.notices != 0 && at % kMinute == 0) ? 1 : 0;
            ASSERT_EQ(platform.Count("PostMinuteTick") - before, expected) << "at " << at - start;
        }
        EXPECT_EQ(platform.Count("PostMinuteTick"), c.ticks);
    }
}

TEST_F(ClockTest, MinuteTickWhenTheClockIsSetBackAcrossAMinute) {
    StartQuietly(At(2026, 3, 7, 9, 30, 10));
    state.AlarmHandOff.DispatcherCount = 1;
    // Setting the clock back from 9:30:10 to 9:29:50 still changes the minute, so the minute tick
    // is posted.
    TickAt(At(2026, 3, 7, 9, 29, 50), ClockMessageKind::TimeChange);
    EXPECT_EQ(platform.Count("PostMinuteTick"), 1);
    TickAt(At(2026, 3, 7, 9, 29, 51));
    EXPECT_EQ(platform.Count("PostMinuteTick"), 1);
}

TEST_F(ClockTest, ForcedTickInTheSameSecondKeepsPreviousAndCurrentEqual) {
    StartQuietly(At(2026, 3, 7, 9, 12, 34));
    state.AlarmHandOff.DispatcherCount = 1;
    // The clock is not advanced, so both forced ticks read the same second. Previous and current
    // values must stay equal, and no minute tick is posted.
    Send(ClockMessageKind::RightButton);
    Send(ClockMessageKind::RightButton);
    EXPECT_EQ(state.Sample.prevSecond, state.Sample.second);
    EXPECT_EQ(state.Sample.prevMinute, state.Sample.minute);
    EXPECT_EQ(state.Sample.prevHours, state.Sample.hours);
    EXPECT_EQ(platform.Count("PostMinuteTick"), 0);
}

// The system menu and its commands

TEST_F(ClockTest, MenuStatesAreTakenWhenTheMenuOpens) {
    StartQuietly(At(2026, 3, 7, 9, 0));
    struct Case {
        bool onTop;
        std::uint16_t numAlarms;
        MenuStates states;
    };
    // The checkmark follows OnTop. Modify Alarms is grayed only when there are no alarms; 65535 is
    // the largest count a std::uint16_t holds.
    const Case cases[] = {
        {false, 0, {.alwaysOnTopChecked = false, .modifyAlarmsGrayed = true}},
        {true, 0, {.alwaysOnTopChecked = true, .modifyAlarmsGrayed = true}},
        {false, 1, {.alwaysOnTopChecked = false, .modifyAlarmsGrayed = false}},
        {true, 65535, {.alwaysOnTopChecked = true, .modifyAlarmsGrayed = false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "OnTop " << c.onTop << ", NumAlarms " << c.numAlarms);
        state.OnTop = c.onTop;
        state.Store.NumAlarms = c.numAlarms;
        platform.Clear();
        const ClockReply reply = Send(ClockMessageKind::MenuOpening);
        EXPECT_FALSE(reply.passToDefault);
        ASSERT_EQ(platform.menus.size(), 1u);
        EXPECT_EQ(platform.menus[0], c.states);
    }
}

TEST_F(ClockTest, AlwaysOnTopSwitchesAndIsWrittenToTheSettingsFile) {
    StartQuietly(At(2026, 3, 7, 9, 0));
    // Reads OnTop back from the settings file, with "absent" as the default so that a missing
    // entry cannot pass for "0".
    const auto onTopInFile = [&] {
        return platform::GetPrivateProfileString("Tockwise", "OnTop", "absent", 8,
                                                 state.Store.Paths.ini);
    };

    Send(ClockMessageKind::SystemCommand, kAlwaysOnTopCommand);
    EXPECT_TRUE(state.OnTop);
    EXPECT_EQ(onTopInFile(), "1");
    Send(ClockMessageKind::MenuOpening);

    Send(ClockMessageKind::SystemCommand, kAlwaysOnTopCommand);
    EXPECT_FALSE(state.OnTop);
    EXPECT_EQ(onTopInFile(), "0");
    Send(ClockMessageKind::MenuOpening);

    // The file writes do not appear in the recorded requests. Each switch asks for one SetTopMost
    // call, and each menu opening asks for one SetMenuStates call.
    EXPECT_EQ(platform.calls,
              (Calls{"SetTopMost(on)", "SetMenuStates", "SetTopMost(off)", "SetMenuStates"}));
    EXPECT_TRUE(platform.menus[0].alwaysOnTopChecked);
    EXPECT_FALSE(platform.menus[1].alwaysOnTopChecked);
}

TEST_F(ClockTest, DialogCommandsLeaveTheTopMostBandWhileTheDialogRuns) {
    StartQuietly(At(2026, 3, 7, 9, 0));
    state.Store.NumAlarms = 1;  // so that Modify Alarms is not grayed
    for (const std::uint16_t command :
         {kAboutCommand, kOptionsCommand, kSetAlarmCommand, kModifyAlarmsCommand}) {
        const std::string dialog = "RunDialog(" + std::to_string(command) + ")";
        for (const bool onTop : {false, true}) {
            SCOPED_TRACE(dialog + (onTop ? " on top" : " not on top"));
            state.OnTop = onTop;
            platform.Clear();
            const ClockReply reply = Send(ClockMessageKind::SystemCommand, command);
            EXPECT_FALSE(reply.passToDefault);
            // When the clock is on top, it drops out of the topmost band for the dialog and
            // returns afterwards. The OnTop setting itself stays as it was.
            const Calls expected =
                onTop ? Calls{"SetTopMost(off)", dialog, "SetTopMost(on)"} : Calls{dialog};
            EXPECT_EQ(platform.calls, expected);
            EXPECT_EQ(state.OnTop, onTop);
        }
    }
}

// A shortcut (Alt+F5 to Alt+F8) does what its menu item would do at that moment, decided as when
// the menu opens: Modify Alarms does nothing while it is grayed.
TEST_F(ClockTest, ShortcutsFollowTheMenusStateAtThatMoment) {
    StartQuietly(At(2026, 3, 7, 9, 0));
    struct Case {
        std::uint16_t numAlarms;
        std::uint16_t command;
        bool runs;
    };
    // Only Modify Alarms depends on the alarm count. The other dialog commands run even with no
    // alarms.
    const Case cases[] = {
        {0, kModifyAlarmsCommand, false}, {1, kModifyAlarmsCommand, true},
        {0, kSetAlarmCommand, true},      {0, kOptionsCommand, true},
        {0, kAboutCommand, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "command " << c.command << ", " << c.numAlarms << " alarms");
        state.Store.NumAlarms = c.numAlarms;
        platform.Clear();
        const ClockReply reply = Send(ClockMessageKind::SystemCommand, c.command);
        EXPECT_FALSE(reply.passToDefault);
        EXPECT_EQ(platform.calls,
                  c.runs ? Calls{"RunDialog(" + std::to_string(c.command) + ")"} : Calls{});
    }
}

TEST_F(ClockTest, OtherSystemCommandsGoToTheDefaultHandling) {
    StartQuietly(At(2026, 3, 7, 9, 0));
    // The desktop's own commands (Move, Close, Task List), numbers beside the clock's, and one
    // whose low bits are a clock command: only 1 to 5 exactly are the clock's.
    for (const std::uint16_t command : {0xF010, 0xF060, 0xF130, 0, 6, 0xF003}) {
        SCOPED_TRACE(command);
        const ClockReply reply = Send(ClockMessageKind::SystemCommand, command);
        // Commands the clock does not own go to default handling without asking the platform for
        // anything, and Always On Top stays off.
        EXPECT_TRUE(reply.passToDefault);
    }
    EXPECT_TRUE(platform.calls.empty());
    EXPECT_FALSE(state.OnTop);
}

TEST_F(ClockTest, TheIconNeverOpens) {
    StartQuietly(At(2026, 3, 7, 9, 0));
    // The default handling would open the icon into a window.
    const ClockReply reply = Send(ClockMessageKind::QueryOpen);
    // The clock handles the message itself, so nothing goes to default handling.
    EXPECT_FALSE(reply.passToDefault);
    EXPECT_TRUE(platform.calls.empty());
}

TEST_F(ClockTest, DestroyStopsTicksClosesHelpAndQuits) {
    StartQuietly(At(2026, 3, 7, 9, 0));
    Send(ClockMessageKind::Destroy);
    // Shutdown asks for these three things in this order: stop the ticks, close help, then quit
    // with status 0.
    EXPECT_EQ(platform.calls, (Calls{"StopTicks", "CloseHelp", "Quit(0)"}));
}

}  // namespace
