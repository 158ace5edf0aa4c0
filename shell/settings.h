#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>

#include "resources/settings_keys.h"
#include "shell/clock_state.h"

// The clock's settings in its settings file: what start-up reads, and the keys the clock writes
// itself.
namespace shell {

using resources::kAlarmsSection;
using resources::kClockSection;
using resources::kNoSound;

// Sound names and folders are read whole: a Linux file name and folder are longer than the 13 and
// 127 characters of the old 8.3 names, and a cut name would play the wrong file or none.
inline constexpr std::size_t kWaveNameBufferSize = std::numeric_limits<std::size_t>::max();
inline constexpr std::size_t kDirectoryBufferSize = std::numeric_limits<std::size_t>::max();

inline constexpr std::uint16_t kDefaultSnoozeTime = 15;
inline constexpr std::uint16_t kDefaultRemindTime = 2;

// The chime, alarm and reminder sounds as the file holds them; "<none>" and an empty directory
// where a key is missing.
std::array<SoundEntry, kSoundEntryCount> ReadSoundEntries(const std::filesystem::path& ini);

// Reads every setting from the settings file of state's store, with its default where the file
// or the key is missing: the sounds, the alarm count, the snooze and reminder minutes, OnTop and
// the icon's remembered position.
void LoadSettings(ClockState& state);

// Makes the chime and alarm slots from their entries: a slot plays its entry's directory and wave
// name joined as they are, and is off while the wave name is "<none>". An off slot keeps the path
// it had.
void BuildSoundSlots(ClockState& state);

// Writes OnTop as "1" or "0". False when the file cannot be written.
bool WriteOnTop(const std::filesystem::path& ini, bool onTop);

// The icon's position as last written, or none when either coordinate is missing or not a whole
// number.
std::optional<IconPosition> ReadIconPosition(const std::filesystem::path& ini);
bool WriteIconPosition(const std::filesystem::path& ini, IconPosition position);

}  // namespace shell
