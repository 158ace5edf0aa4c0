/*
 * Reads and writes the sound and minute settings in the settings file: a fixed table maps each
 * sound event to its section and its wave-name and directory keys, and reads and writes walk that
 * table in a fixed key order. Writers take a StoreLock to name the file and, for RingWhenClosed,
 * to mark the alarms changed so the change handler runs at release. ChooseShippedSounds seeds a
 * first start, and BuildSoundSlots derives the chime and alarm slots from the choices read.
 */
#include "alarms/sound_settings.h"

#include <algorithm>
#include <limits>
#include <system_error>

#include "platform/private_profile.h"

namespace alarms {

namespace {

using resources::kAlarmsSection;
using resources::kClockSection;

// Names are read whole: any room of the old fixed buffers would cut a long file name.
constexpr std::size_t kWholeValue = std::numeric_limits<std::size_t>::max();

struct SoundKeys {
    const char* section;
    const char* waveKey;
    const char* pathKey;
};

// Indexed by SoundEvent; the chime and alarm keys lie in the clock section, the reminder's in the
// alarms section.
constexpr std::array<SoundKeys, kSoundEventCount> kSoundKeys{{
    {kClockSection, resources::kChimeWaveKey, resources::kChimePathKey},
    {kClockSection, resources::kAlarmWaveKey, resources::kAlarmPathKey},
    {kAlarmsSection, resources::kReminderWaveKey, resources::kReminderPathKey},
}};

std::string ReadWaveName(std::size_t event, const std::filesystem::path& ini) {
    const SoundKeys& keys = kSoundKeys[event];
    // A missing key reads as kNoSound, which SoundPath treats as no sound.
    return platform::GetPrivateProfileString(keys.section, keys.waveKey, kNoSound, kWholeValue,
                                             ini);
}

std::string ReadDirectory(std::size_t event, const std::filesystem::path& ini) {
    const SoundKeys& keys = kSoundKeys[event];
    return platform::GetPrivateProfileString(keys.section, keys.pathKey, "", kWholeValue, ini);
}

std::uint16_t ReadMinutes(std::string_view key, std::uint16_t defaultValue,
                          const std::filesystem::path& ini) {
    const unsigned value = platform::GetPrivateProfileInt(kAlarmsSection, key, defaultValue, ini);
    // Capped rather than cut to 16 bits: 70000 reads as 65535, not as 4464.
    return static_cast<std::uint16_t>(
        std::min<unsigned>(value, std::numeric_limits<std::uint16_t>::max()));
}

}  // namespace

std::optional<std::string> SoundPath(const SoundChoice& sound) {
    if (sound.waveName == kNoSound) {
        return std::nullopt;
    }
    // Plain string joining, so the directory has to end in a separator; ChooseShippedSounds
    // appends one for that reason.
    return sound.directory + sound.waveName;
}

std::array<SoundChoice, kSoundEventCount> ReadSoundChoices(const std::filesystem::path& ini) {
    std::array<SoundChoice, kSoundEventCount> sounds;
    // Read in the order the settings have always been read.
    sounds[kChimeEvent].waveName = ReadWaveName(kChimeEvent, ini);
    sounds[kAlarmEvent].waveName = ReadWaveName(kAlarmEvent, ini);
    sounds[kChimeEvent].directory = ReadDirectory(kChimeEvent, ini);
    sounds[kAlarmEvent].directory = ReadDirectory(kAlarmEvent, ini);
    sounds[kReminderEvent].waveName = ReadWaveName(kReminderEvent, ini);
    sounds[kReminderEvent].directory = ReadDirectory(kReminderEvent, ini);
    return sounds;
}

SoundSettings ReadSoundSettings(const std::filesystem::path& ini) {
    // The slots stay at their defaults, off with an empty path, until BuildSoundSlots fills them.
    SoundSettings settings;
    settings.SoundEntries = ReadSoundChoices(ini);
    settings.SnoozeTime = ReadMinutes(resources::kSnoozeTimeKey, kDefaultSnoozeTime, ini);
    settings.RemindTime = ReadMinutes(resources::kRemindTimeKey, kDefaultRemindTime, ini);
    settings.Notify =
        platform::GetPrivateProfileInt(kAlarmsSection, resources::kNotifyKey, 1, ini) != 0;
    settings.RingWhenClosed = ReadRingWhenClosed(ini);
    return settings;
}

bool WriteSoundSettings(const StoreLock& lock,
                        const std::array<SoundChoice, kSoundEventCount>& sounds,
                        std::string_view snoozeText, std::string_view remindText) {
    const std::filesystem::path& ini = lock.Paths().ini;
    const SoundKeys& chime = kSoundKeys[kChimeEvent];
    const SoundKeys& alarm = kSoundKeys[kAlarmEvent];
    const SoundKeys& reminder = kSoundKeys[kReminderEvent];
    struct Write {
        const char* section;
        const char* key;
        std::string_view value;
    };
    // The order in which the settings have always been written.
    const Write writes[] = {
        {chime.section, chime.waveKey, sounds[kChimeEvent].waveName},
        {alarm.section, alarm.waveKey, sounds[kAlarmEvent].waveName},
        {chime.section, chime.pathKey, sounds[kChimeEvent].directory},
        {alarm.section, alarm.pathKey, sounds[kAlarmEvent].directory},
        {reminder.section, reminder.waveKey, sounds[kReminderEvent].waveName},
        {reminder.section, reminder.pathKey, sounds[kReminderEvent].directory},
        {kAlarmsSection, resources::kSnoozeTimeKey, snoozeText},
        {kAlarmsSection, resources::kRemindTimeKey, remindText},
    };
    bool allWritten = true;
    for (const Write& write : writes) {
        // The compound assignment always evaluates the write, so a failure clears the result
        // without skipping the keys after it.
        allWritten &=
            platform::WritePrivateProfileString(write.section, write.key, write.value, ini);
    }
    return allWritten;
}

bool WriteNotify(const StoreLock& lock, bool notify) {
    return platform::WritePrivateProfileString(kAlarmsSection, resources::kNotifyKey,
                                               notify ? "1" : "0", lock.Paths().ini);
}

bool ReadRingWhenClosed(const std::filesystem::path& ini) {
    return platform::GetPrivateProfileInt(kAlarmsSection, resources::kRingWhenClosedKey, 1, ini) !=
           0;
}

bool WriteRingWhenClosed(const StoreLock& lock, bool ringWhenClosed) {
    // Marked before the write, so the handler runs at release even when the write fails.
    lock.MarkAlarmsChanged();
    return platform::WritePrivateProfileString(kAlarmsSection, resources::kRingWhenClosedKey,
                                               ringWhenClosed ? "1" : "0", lock.Paths().ini);
}

bool ChooseShippedSounds(const StoreLock& lock, const std::filesystem::path& shippedFolder) {
    const std::filesystem::path& ini = lock.Paths().ini;
    std::error_code error;
    // Only a settings file that is not there at all makes a first start; one that cannot be
    // looked at is left alone as well.
    if (std::filesystem::symlink_status(ini, error).type() !=
        std::filesystem::file_type::not_found) {
        return false;
    }
    std::string directory = shippedFolder.string();
    // SoundPath joins without a separator, so one is appended: a folder "sounds" is written as
    // "sounds/".
    if (directory.empty() || directory.back() != '/') {
        directory.push_back('/');
    }
    struct Choice {
        std::size_t event;
        const char* waveName;
    };
    bool written = false;
    for (const Choice choice :
         {Choice{kAlarmEvent, kShippedAlarmWave}, Choice{kReminderEvent, kShippedReminderWave}}) {
        // A shipped file that is missing or not a regular file leaves that event's keys unwritten.
        if (!std::filesystem::is_regular_file(shippedFolder / choice.waveName, error)) {
            continue;
        }
        const SoundKeys& keys = kSoundKeys[choice.event];
        // The directory key is written only when the wave key was; written turns true once either
        // pair is fully written.
        written |=
            platform::WritePrivateProfileString(keys.section, keys.waveKey, choice.waveName, ini) &&
            platform::WritePrivateProfileString(keys.section, keys.pathKey, directory, ini);
    }
    return written;
}

void BuildSoundSlots(SoundSettings& settings) {
    // The reminder event has no slot and is left untouched here.
    for (const std::size_t slot : {kChimeEvent, kAlarmEvent}) {
        // Each slot plays the sound of the same index.
        if (const std::optional<std::string> path = SoundPath(settings.SoundEntries[slot])) {
            settings.SoundSlots[slot] = {true, *path};
        } else {
            // Only the flag is cleared, so fullPath keeps whatever it held before.
            settings.SoundSlots[slot].enabled = false;
        }
    }
}

}  // namespace alarms
