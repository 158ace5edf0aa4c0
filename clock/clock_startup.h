#pragma once

#include "clock/clock_platform.h"
#include "clock/clock_source.h"
#include "clock/clock_state.h"

namespace clockapp {

// Brings the clock's state up for the run, once its store knows its file paths: the settings and
// the sound slots, the date title, the time sampled twice so that the first tick finds a previous
// sample (and no hour change to chime), the pending alarm, the face painted, and top-most when
// OnTop says so.
void StartClock(ClockState& state, ClockPlatform& platform, const ClockSource& clock);

}  // namespace clockapp
