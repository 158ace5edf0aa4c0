#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// What the notice reads from the clock's settings file, section "Alarms", when it takes its
// alarm: the snooze and reminder minutes and the reminder sound.
namespace dispatcher {

struct NoticeSettings {
    std::uint16_t SnoozeTime{15};
    std::uint16_t RemindTime{2};
    bool ReminderSoundOn = false;
    // The sound's folder as the Options dialog stores it, ready to have the file name appended.
    std::string ReminderSoundPath;
};

// Missing keys or a missing file give the defaults.
NoticeSettings ReadNoticeSettings(const std::filesystem::path& iniFile);

}  // namespace dispatcher
