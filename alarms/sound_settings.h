#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "alarms/store_lock.h"
#include "resources/settings_keys.h"

// The sounds and minutes of the settings file, as the clock, its Options dialog and the notice
// all read them: one set of types, defaults and keys, so the three cannot drift apart.
namespace alarms {

using resources::kNoSound;

// The three events that have a sound, in the order of their keys and of the Options list.
enum SoundEvent : std::size_t { kChimeEvent = 0, kAlarmEvent = 1, kReminderEvent = 2 };
inline constexpr std::size_t kSoundEventCount = 3;
// The chime and the alarm, which the clock plays itself, have a slot each at their event's index;
// the reminder is the notice's.
inline constexpr std::size_t kSoundSlotCount = 2;

inline constexpr std::uint16_t kDefaultSnoozeTime = 15;
inline constexpr std::uint16_t kDefaultRemindTime = 2;

// A configured sound: a wave name ("<none>" for no sound) and the directory it lies in. Both are
// kept whole, however long: a Linux file name and folder are longer than the old 8.3 names, and a
// cut name would play the wrong file or none.
struct SoundChoice {
    std::string waveName{kNoSound};
    std::string directory;
    bool operator==(const SoundChoice&) const = default;
};

// A sound the clock plays itself, with the path it plays.
struct SoundSlot {
    bool enabled = false;
    std::string fullPath;
    bool operator==(const SoundSlot&) const = default;
};

struct SoundSettings {
    std::array<SoundChoice, kSoundEventCount> SoundEntries;  // chime, alarm, reminder
    std::array<SoundSlot, kSoundSlotCount> SoundSlots;       // chime, alarm
    std::uint16_t SnoozeTime{kDefaultSnoozeTime};
    std::uint16_t RemindTime{kDefaultRemindTime};
    // Each alarm is also posted as a desktop notification.
    bool Notify = true;
    // The user manager's timer starts the clock for an alarm that falls due while it is closed.
    bool RingWhenClosed = true;
};

// The file a sound plays: its directory and wave name joined as they are, no separator added;
// none for "<none>", even where a file happens to carry that name.
std::optional<std::string> SoundPath(const SoundChoice& sound);

// The six sound keys, whole, with "<none>" and "" where a key is missing.
std::array<SoundChoice, kSoundEventCount> ReadSoundChoices(const std::filesystem::path& ini);

// The sounds and the snooze and reminder minutes, each with its default where the file or the
// key is missing; minutes beyond 16 bits are held at the largest; Notify is on unless the key
// reads 0. The slots are left off.
SoundSettings ReadSoundSettings(const std::filesystem::path& ini);

// The writes below change the settings file the lock covers.

// Writes the six sound keys and the two minute texts, as given, in the order in which they have
// always been written. False when a write failed; the writes after it are still made.
bool WriteSoundSettings(const StoreLock& lock,
                        const std::array<SoundChoice, kSoundEventCount>& sounds,
                        std::string_view snoozeText, std::string_view remindText);

// Writes the Notify key: "1" or "0". False when the write failed.
bool WriteNotify(const StoreLock& lock, bool notify);

// The RingWhenClosed key: on unless it is there and 0.
bool ReadRingWhenClosed(const std::filesystem::path& ini);
// Writes the RingWhenClosed key: "1" or "0", and has the timer follow it as the lock is let go.
// False when the write failed.
bool WriteRingWhenClosed(const StoreLock& lock, bool ringWhenClosed);

// The shipped sounds that a first start chooses, as they lie in the shipped sounds' folder.
inline constexpr char kShippedAlarmWave[] = "alarm.wav";
inline constexpr char kShippedReminderWave[] = "reminder.wav";

// A first start, when nothing stands yet where the settings file goes, writes the shipped alarm
// and reminder sounds that lie in shippedFolder as the alarm's and the reminder's; the chime
// stays off. A settings file that exists is never touched, whatever keys it lacks. True when
// sounds were written.
bool ChooseShippedSounds(const StoreLock& lock, const std::filesystem::path& shippedFolder);

// Makes the chime and alarm slots from their sounds: a slot plays its SoundPath, and is off while
// the wave name is "<none>", keeping the path it had.
void BuildSoundSlots(SoundSettings& settings);

}  // namespace alarms
