#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "alarms/alarm_firing.h"
#include "alarms/alarm_store.h"
#include "alarms/sound_settings.h"
#include "clock/time_sample.h"

// The clock's state for the whole run: its settings, its time sample and title, the hand-off
// flags and the alarm store. One instance per run.
namespace clockapp {

// Where the icon stood when it was last moved, in desktop coordinates.
struct IconPosition {
    int x = 0;
    int y = 0;
    bool operator==(const IconPosition&) const = default;
};

struct ClockState {
    // The sounds with the clock's chime and alarm slots, and the snooze and reminder minutes.
    alarms::SoundSettings Sounds;
    bool OnTop = false;
    // No remembered position lets the desktop place the icon.
    std::optional<IconPosition> RememberedPosition;

    bool ShowTimeTitle = false;  // the icon title shows the time, else the date
    bool TitleRefresh = false;   // the next sample rewrites the title
    TimeSample Sample;
    std::string Title{kCreationTitle};

    alarms::HandOff AlarmHandOff;
    alarms::AlarmStore Store;
    // Where the shipped sounds lie, which a first start chooses; none chooses nothing.
    std::filesystem::path ShippedSounds;
};

}  // namespace clockapp
