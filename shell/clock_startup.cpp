#include "shell/clock_startup.h"

#include "alarms/alarm_store.h"
#include "shell/clock_window_proc.h"
#include "shell/settings.h"

namespace shell {

void StartClock(ClockState& state, ClockPlatform& platform, const ClockSource& clock) {
    LoadSettings(state);
    alarms::BuildSoundSlots(state.sounds);
    state.ShowTimeTitle = false;

    TakeTimeSample(state, platform, clock);
    TakeTimeSample(state, platform, clock);

    state.store.AlarmPending = alarms::SelectNextAlarm(state.store);

    platform.RepaintFace();
    if (state.OnTop) {
        platform.SetTopMost(true);
    }
}

}  // namespace shell
