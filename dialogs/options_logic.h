#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "alarms/sound_settings.h"
#include "dialogs/wave_list.h"

// What the Options dialog does, free of widgets: the sounds of the three events, the snooze and
// reminder minutes, and what OK and Cancel make of them in the settings file.
namespace dialogs {

// The dialog lists the events of the sound settings, in their order.
using alarms::kAlarmEvent;
using alarms::kChimeEvent;
using alarms::kReminderEvent;
using alarms::kSoundEventCount;
using alarms::SoundChoice;
using alarms::SoundSettings;

// The dialog's own state while it is open: the event chosen and the folder listed.
struct OptionsState {
    std::size_t SelectedEvent = kChimeEvent;
    WaveList List;
};

// Opening: an empty chime or alarm directory becomes startFolder (the reminder's stays empty),
// the chime's directory is listed and the chime event selected. A directory that cannot be read
// lists startFolder instead, and failing that the current directory.
OptionsState OpenOptions(SoundSettings& settings, const std::filesystem::path& startFolder);

// Lists folder; false, with the list as it was, when the folder cannot be read.
bool ListFolder(OptionsState& state, const std::filesystem::path& folder);

// Selects the event and lists its directory, or the folder listed now when that is empty.
void SelectEvent(OptionsState& state, const SoundSettings& settings, std::size_t event);

// The row that shows the selected event's wave name, when the list holds it.
std::optional<std::size_t> RowOfWaveName(const OptionsState& state, const SoundSettings& settings);

// One click on a row: a file or "<none>" becomes the selected event's sound, with the listed
// folder as its directory; a folder changes nothing. True when a sound was chosen.
bool ChooseRow(const OptionsState& state, SoundSettings& settings, std::size_t row);

// A double click on a row: a folder or "[..]" is listed. True when the list moved.
bool OpenRow(OptionsState& state, std::size_t row);

// The file Test plays for the selected event: its directory and wave name joined; none for
// "<none>".
std::optional<std::string> TestSoundPath(const OptionsState& state, const SoundSettings& settings);

// A minute field as it is stored: its first two characters, as typed.
std::string MinuteText(std::string_view typed);
// The minutes that text stands for, read as the settings file is read: leading blanks skipped,
// then digits; 0 when it starts with anything else.
std::uint16_t MinuteValue(std::string_view text);

// OK: writes the three sounds, the two minute texts (cut by MinuteText), Notify and RingWhenClosed
// to the settings file the lock covers, sets the two intervals and rebuilds the slots. False when a
// write failed; the settings in memory are changed all the same.
bool SaveOptions(SoundSettings& settings, std::string_view snoozeTyped,
                 std::string_view remindTyped, const alarms::StoreLock& lock);

// Cancel: reads the six sound keys back from ini, whole, with "<none>" and "" where a key is
// missing. Nothing is written.
void RevertSounds(SoundSettings& settings, const std::filesystem::path& ini);

}  // namespace dialogs
