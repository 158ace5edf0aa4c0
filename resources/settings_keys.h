#pragma once

// The sections and keys of the settings file, in one place for the clock, its dialogs and the
// notice, which all read and write the one file.
namespace resources {

inline constexpr char kClockSection[] = "Tockwise";
inline constexpr char kAlarmsSection[] = "Alarms";

// [Tockwise]: the chime and alarm sounds, the icon's place and the top-most band.
inline constexpr char kChimeWaveKey[] = "Cwave";
inline constexpr char kChimePathKey[] = "Cpath";
inline constexpr char kAlarmWaveKey[] = "Awave";
inline constexpr char kAlarmPathKey[] = "Apath";
inline constexpr char kIconXKey[] = "IconX";
inline constexpr char kIconYKey[] = "IconY";
inline constexpr char kOnTopKey[] = "OnTop";

// [Alarms]: the count of the alarm file's records, the reminder sound and the minutes. The clock
// and each notice read the sound and the minutes separately, and must read them alike (defaults,
// limits), or a notice would snooze or remind by other values than the clock's Options show.
inline constexpr char kNumAlarmsKey[] = "NumAlarms";
inline constexpr char kReminderWaveKey[] = "Bwave";
inline constexpr char kReminderPathKey[] = "Bpath";
inline constexpr char kSnoozeTimeKey[] = "SnoozeTime";
inline constexpr char kRemindTimeKey[] = "RemindTime";
// [Alarms]: 0 keeps alarms off the desktop's notification list; absent or any other number
// shows them there too.
inline constexpr char kNotifyKey[] = "Notify";
// [Alarms]: 0 holds no timer of the user's service manager, so alarms ring only while the clock
// runs; absent or any other number keeps one at the next alarm.
inline constexpr char kRingWhenClosedKey[] = "RingWhenClosed";

// The sound name that stands for no sound.
inline constexpr char kNoSound[] = "<none>";

}  // namespace resources
