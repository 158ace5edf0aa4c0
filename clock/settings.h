#pragma once

#include <filesystem>
#include <optional>

#include "alarms/store_lock.h"
#include "clock/clock_state.h"
#include "resources/settings_keys.h"

// The clock's settings in its settings file: what start-up reads, and the keys the clock writes
// itself.
namespace clockapp {

using resources::kAlarmsSection;
using resources::kClockSection;

// Reads every setting from the settings file of state's store, with its default where the file
// or the key is missing: the sounds, the alarm count, the snooze and reminder minutes, OnTop and
// the icon's remembered position.
void LoadSettings(ClockState& state);

// The writes change the settings file the lock covers; the alarm file's writers change it too.

// Writes OnTop as "1" or "0". False when the file cannot be written.
bool WriteOnTop(const alarms::StoreLock& lock, bool onTop);

// The icon's position as last written, or none when either coordinate is missing or not a whole
// number.
std::optional<IconPosition> ReadIconPosition(const std::filesystem::path& ini);
bool WriteIconPosition(const alarms::StoreLock& lock, IconPosition position);

// The icon was moved to position: the clock remembers it and writes it under the store's lock.
void RememberIconPosition(ClockState& state, IconPosition position);

}  // namespace clockapp
