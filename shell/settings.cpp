#include "shell/settings.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>

#include "platform/private_profile.h"
#include "resources/settings_keys.h"

namespace shell {

namespace {

using resources::kAlarmPathKey;
using resources::kAlarmWaveKey;
using resources::kChimePathKey;
using resources::kChimeWaveKey;
using resources::kIconXKey;
using resources::kIconYKey;
using resources::kOnTopKey;
using resources::kReminderPathKey;
using resources::kReminderWaveKey;
using resources::kRemindTimeKey;
using resources::kSnoozeTimeKey;

// Room for any int with its sign and the terminator.
constexpr std::size_t kCoordinateBufferSize = 12;

std::string ReadWaveName(std::string_view section, std::string_view key,
                         const std::filesystem::path& ini) {
    return platform::GetPrivateProfileString(section, key, kNoSound, kWaveNameBufferSize, ini);
}

std::string ReadDirectory(std::string_view section, std::string_view key,
                          const std::filesystem::path& ini) {
    return platform::GetPrivateProfileString(section, key, "", kDirectoryBufferSize, ini);
}

std::uint16_t ReadMinutes(std::string_view key, std::uint16_t defaultValue,
                          const std::filesystem::path& ini) {
    const unsigned value = platform::GetPrivateProfileInt(kAlarmsSection, key, defaultValue, ini);
    return static_cast<std::uint16_t>(
        std::min<unsigned>(value, std::numeric_limits<std::uint16_t>::max()));
}

std::optional<int> ReadCoordinate(std::string_view key, const std::filesystem::path& ini) {
    const std::string text =
        platform::GetPrivateProfileString(kClockSection, key, "", kCoordinateBufferSize, ini);
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::array<SoundEntry, kSoundEntryCount> ReadSoundEntries(const std::filesystem::path& ini) {
    std::array<SoundEntry, kSoundEntryCount> entries;
    // Read in the order the settings have always been read.
    entries[kChimeEntry].waveName = ReadWaveName(kClockSection, kChimeWaveKey, ini);
    entries[kAlarmEntry].waveName = ReadWaveName(kClockSection, kAlarmWaveKey, ini);
    entries[kChimeEntry].directory = ReadDirectory(kClockSection, kChimePathKey, ini);
    entries[kAlarmEntry].directory = ReadDirectory(kClockSection, kAlarmPathKey, ini);
    entries[kReminderEntry].waveName = ReadWaveName(kAlarmsSection, kReminderWaveKey, ini);
    entries[kReminderEntry].directory = ReadDirectory(kAlarmsSection, kReminderPathKey, ini);
    return entries;
}

void LoadSettings(ClockState& state) {
    const std::filesystem::path& ini = state.store.paths.ini;
    state.soundEntries = ReadSoundEntries(ini);
    alarms::LoadAlarmCount(state.store);
    state.SnoozeTime = ReadMinutes(kSnoozeTimeKey, kDefaultSnoozeTime, ini);
    state.RemindTime = ReadMinutes(kRemindTimeKey, kDefaultRemindTime, ini);
    state.OnTop = platform::GetPrivateProfileInt(kClockSection, kOnTopKey, 0, ini) != 0;
    state.iconPosition = ReadIconPosition(ini);
}

void BuildSoundSlots(ClockState& state) {
    for (const std::size_t slot : {kChimeSlot, kAlarmSlot}) {
        // Each slot plays the entry of the same index.
        const SoundEntry& entry = state.soundEntries[slot];
        if (entry.waveName == kNoSound) {
            state.soundSlots[slot].enabled = false;
            continue;
        }
        state.soundSlots[slot].enabled = true;
        state.soundSlots[slot].fullPath = entry.directory + entry.waveName;
    }
}

bool WriteOnTop(const std::filesystem::path& ini, bool onTop) {
    return platform::WritePrivateProfileString(kClockSection, kOnTopKey, onTop ? "1" : "0", ini);
}

std::optional<IconPosition> ReadIconPosition(const std::filesystem::path& ini) {
    const std::optional<int> x = ReadCoordinate(kIconXKey, ini);
    const std::optional<int> y = ReadCoordinate(kIconYKey, ini);
    if (!x || !y) {
        return std::nullopt;
    }
    return IconPosition{*x, *y};
}

bool WriteIconPosition(const std::filesystem::path& ini, IconPosition position) {
    const std::string x = std::to_string(position.x);
    const std::string y = std::to_string(position.y);
    const bool wroteX = platform::WritePrivateProfileString(kClockSection, kIconXKey, x, ini);
    const bool wroteY = platform::WritePrivateProfileString(kClockSection, kIconYKey, y, ini);
    return wroteX && wroteY;
}

}  // namespace shell
