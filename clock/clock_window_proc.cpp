#include "clock/clock_window_proc.h"

#include "clock/settings.h"
#include "clock/time_sample.h"

namespace clockapp {

namespace {

constexpr int kQuitStatus = 0;

// The whole hour, as the chime compares it.
std::int16_t WholeHour(float hours) {
    return static_cast<std::int16_t>(hours);
}

void Tick(ClockState& state, ClockPlatform& platform, const ClockSource& clock) {
    TakeTimeSample(state, platform, clock);
    platform.RepaintHands();

    const alarms::SoundSlot& chime = state.Sounds.SoundSlots[alarms::kChimeEvent];
    if (WholeHour(state.Sample.prevHours) != WholeHour(state.Sample.hours) && chime.enabled) {
        platform.PlaySound(chime.fullPath, platform::kSndAsync);
    }

    const alarms::AlarmTime now = SampleMoment(state.Sample);
    if (alarms::IsAlarmDue(state.Store, state.AlarmHandOff, now)) {
        const alarms::SoundSlot& alarm = state.Sounds.SoundSlots[alarms::kAlarmEvent];
        alarms::FireAlarm(
            state.Store, state.AlarmHandOff, platform,
            alarm.enabled ? std::optional<std::string_view>(alarm.fullPath) : std::nullopt, now);
    }
}

// What the bus and the notices' starts report about hand-offs.
void HandOffMessage(ClockState& state, ClockPlatform& platform, const ClockMessage& message) {
    switch (message.kind) {
        case ClockMessageKind::AlarmMsg:
            alarms::HandleAlarmMsg(state.AlarmHandOff, platform, message.code, message.lParam,
                                   message.sender);
            return;
        case ClockMessageKind::NoticeReady:
            alarms::NoticeReady(state.AlarmHandOff, platform, message.start, message.process);
            return;
        case ClockMessageKind::NoticeFailed:
            alarms::NoticeFailed(state.AlarmHandOff, platform, message.start);
            return;
        default:
            return;
    }
}

void SwitchTitle(ClockState& state, ClockPlatform& platform, const ClockSource& clock) {
    state.ShowTimeTitle = !state.ShowTimeTitle;
    state.TitleRefresh = true;
    Tick(state, platform, clock);
}

// A top-most clock would stand over its own dialogs, so it leaves the top-most band while one is
// open.
void RunDialogCommand(const ClockState& state, ClockPlatform& platform, int command) {
    if (state.OnTop) {
        platform.SetTopMost(false);
    }
    // The modal dialog runs its own event loop inside this message: ticks keep coming in and may
    // fire alarms from the same store, so a dialog clears AlarmPending before it rewrites the file.
    platform.RunDialog(command);
    if (state.OnTop) {
        platform.SetTopMost(true);
    }
}

void SwitchAlwaysOnTop(ClockState& state, ClockPlatform& platform) {
    state.OnTop = !state.OnTop;
    platform.SetTopMost(state.OnTop);
    WriteOnTop(alarms::LockStore(state.Store.Paths), state.OnTop);
}

MenuStates MenuStatesOf(const ClockState& state) {
    return {.alwaysOnTopChecked = state.OnTop, .modifyAlarmsGrayed = state.Store.NumAlarms == 0};
}

ClockReply SystemCommand(ClockState& state, ClockPlatform& platform, std::uint16_t command) {
    // A shortcut does what its menu item would do now: nothing while the item is grayed.
    if (command == kModifyAlarmsCommand && MenuStatesOf(state).modifyAlarmsGrayed) {
        return {};
    }
    switch (command) {
        case kAboutCommand:
        case kOptionsCommand:
        case kSetAlarmCommand:
        case kModifyAlarmsCommand:
            RunDialogCommand(state, platform, command);
            return {};
        case kAlwaysOnTopCommand:
            SwitchAlwaysOnTop(state, platform);
            return {};
        default:
            return {.passToDefault = true};
    }
}

void Shutdown(ClockPlatform& platform) {
    platform.StopTicks();
    platform.CloseHelp();
    platform.Quit(kQuitStatus);
}

}  // namespace

void TakeTimeSample(ClockState& state, ClockPlatform& platform, const ClockSource& clock) {
    const SampleResult result = SampleTime(state, clock.Now());
    if (result.title) {
        platform.SetTitle(*result.title);
    }
    if (result.minuteTick) {
        platform.PostMinuteTick();
    }
}

alarms::AlarmTime SampleMoment(const TimeSample& sample) {
    return {sample.year, sample.dayOfYear, static_cast<std::uint16_t>(WholeHour(sample.hours)),
            static_cast<std::uint16_t>(sample.minute)};
}

ClockReply HandleClockMessage(ClockState& state, ClockPlatform& platform, const ClockSource& clock,
                              const ClockMessage& message) {
    switch (message.kind) {
        case ClockMessageKind::AlarmMsg:
        case ClockMessageKind::NoticeReady:
        case ClockMessageKind::NoticeFailed:
            HandOffMessage(state, platform, message);
            return {};
        case ClockMessageKind::Tick:
            // Only the one-second timer counts the seconds a hand-off may take.
            alarms::WatchHandOff(state.Store, state.AlarmHandOff, platform);
            Tick(state, platform, clock);
            return {};
        case ClockMessageKind::TimeChange:
            Tick(state, platform, clock);
            return {};
        case ClockMessageKind::RightButton:
        case ClockMessageKind::RightDoubleClick:
            SwitchTitle(state, platform, clock);
            return {};
        case ClockMessageKind::SystemCommand:
            return SystemCommand(state, platform, message.command);
        case ClockMessageKind::MenuOpening:
            platform.SetMenuStates(MenuStatesOf(state));
            return {};
        case ClockMessageKind::Paint:
            // Every paint of the window paints the face whole; only a tick draws the hands alone.
            platform.RepaintFace();
            return {};
        case ClockMessageKind::QueryOpen:
            return {};
        case ClockMessageKind::Destroy:
            Shutdown(platform);
            return {};
    }
    return {.passToDefault = true};
}

}  // namespace clockapp
