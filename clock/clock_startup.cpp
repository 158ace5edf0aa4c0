#include "clock/clock_startup.h"

#include "alarms/alarm_store.h"
#include "clock/clock_window_proc.h"
#include "clock/settings.h"
#include "platform/message_box.h"
#include "platform/wait_cursor.h"

namespace clockapp {

void StartClock(ClockState& state, ClockPlatform& platform, const ClockSource& clock) {
    // A new user's alarms ring with a sound rather than in silence.
    if (!state.ShippedSounds.empty()) {
        alarms::ChooseShippedSounds(alarms::LockStore(state.Store.Paths), state.ShippedSounds);
    }
    LoadSettings(state);
    alarms::BuildSoundSlots(state.Sounds);
    state.ShowTimeTitle = false;

    TakeTimeSample(state, platform, clock);
    TakeTimeSample(state, platform, clock);

    alarms::AlarmSelection selection;
    {
        platform::WaitCursor wait(platform);
        selection = alarms::SelectNextAlarm(alarms::LockStore(state.Store.Paths), state.Store);
    }
    state.Store.AlarmPending = selection.selected;
    // The clock's window is not up yet, so the box has no owner.
    if (selection.damaged) {
        platform::ShowMessageBox(nullptr, platform::kMsgFileError, platform::kMbIconHand);
    }

    platform.RepaintFace();
    if (state.OnTop) {
        platform.SetTopMost(true);
    }
}

}  // namespace clockapp
