#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "alarms/alarm_firing.h"
#include "alarms/alarm_store.h"
#include "shell/time_sample.h"

// The clock's state for the whole run: its settings, its time sample and title, the hand-off
// flags and the alarm store. One instance per run.
namespace shell {

// A configured sound: a wave file name ("<none>" for no sound) and the directory it lies in.
struct SoundEntry {
    std::string waveName;
    std::string directory;
};

// A sound the clock plays itself, with the path it plays.
struct SoundSlot {
    bool enabled = false;
    std::string fullPath;
};

enum SoundEntryIndex : std::size_t { kChimeEntry = 0, kAlarmEntry = 1, kReminderEntry = 2 };
enum SoundSlotIndex : std::size_t { kChimeSlot = 0, kAlarmSlot = 1 };
constexpr std::size_t kSoundEntryCount = 3;
constexpr std::size_t kSoundSlotCount = 2;

// Where the icon stood when it was last moved, in desktop coordinates.
struct IconPosition {
    int x = 0;
    int y = 0;
    bool operator==(const IconPosition&) const = default;
};

struct ClockState {
    std::array<SoundEntry, kSoundEntryCount> soundEntries{};  // chime, alarm, reminder
    std::array<SoundSlot, kSoundSlotCount> soundSlots{};      // chime, alarm
    bool OnTop = false;
    std::uint16_t SnoozeTime{15};
    std::uint16_t RemindTime{2};
    // No remembered position lets the desktop place the icon.
    std::optional<IconPosition> iconPosition;

    bool ShowTimeTitle = false;  // the icon title shows the time, else the date
    bool TitleRefresh = false;   // the next sample rewrites the title
    TimeSample sample;
    std::string title{kCreationTitle};

    alarms::HandOff handOff;
    alarms::AlarmStore store;
};

}  // namespace shell
