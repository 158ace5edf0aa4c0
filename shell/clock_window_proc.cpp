#include "shell/clock_window_proc.h"

#include "shell/settings.h"
#include "shell/time_sample.h"

namespace shell {

namespace {

constexpr std::int32_t kStayClosed = 0;
constexpr int kQuitStatus = 0;

// The whole hour, as the chime compares it.
std::int16_t WholeHour(float hours) {
    return static_cast<std::int16_t>(hours);
}

void Tick(ClockState& state, ClockPlatform& platform, const ClockSource& clock) {
    TakeTimeSample(state, platform, clock);
    platform.RepaintHands();

    const SoundSlot& chime = state.soundSlots[kChimeSlot];
    if (WholeHour(state.sample.prevHours) != WholeHour(state.sample.hours) && chime.enabled) {
        platform.PlaySound(chime.fullPath, platform::kSndAsync);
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
    platform.RunDialog(command);
    if (state.OnTop) {
        platform.SetTopMost(true);
    }
}

void SwitchAlwaysOnTop(ClockState& state, ClockPlatform& platform) {
    state.OnTop = !state.OnTop;
    platform.SetTopMost(state.OnTop);
    WriteOnTop(state.store.paths.ini, state.OnTop);
}

ClockReply SystemCommand(ClockState& state, ClockPlatform& platform, std::uint16_t command) {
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

ClockReply WNDPROC(ClockState& state, ClockPlatform& platform, const ClockSource& clock,
                   const ClockMessage& message) {
    switch (message.kind) {
        case ClockMessageKind::Tick:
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
            platform.SetMenuStates({.alwaysOnTopChecked = state.OnTop,
                                    .modifyAlarmsGrayed = state.store.NumAlarms == 0});
            return {};
        case ClockMessageKind::QueryOpen:
            return {.result = kStayClosed};
        case ClockMessageKind::Destroy:
            Shutdown(platform);
            return {};
    }
    return {.passToDefault = true};
}

}  // namespace shell
