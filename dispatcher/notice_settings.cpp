#include "dispatcher/notice_settings.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/private_profile.h"
#include "resources/settings_keys.h"

namespace dispatcher {

namespace {

using resources::kNoSound;
constexpr const char* kSection = resources::kAlarmsSection;
constexpr int kDefaultSnoozeTime = 15;
constexpr int kDefaultRemindTime = 2;
// Long enough for any path, so that a long folder or file name is kept whole.
constexpr std::size_t kTextBufferSize = 4096;
// The snooze counts down in a signed 16-bit counter; a larger setting would turn negative and
// snooze for ever.
constexpr unsigned kMaxSnoozeTime = std::numeric_limits<std::int16_t>::max();
constexpr unsigned kMaxRemindTime = std::numeric_limits<std::uint16_t>::max();

}  // namespace

NoticeSettings ReadNoticeSettings(const std::filesystem::path& iniFile) {
    NoticeSettings settings;
    settings.SnoozeTime = static_cast<std::uint16_t>(
        std::min(platform::GetPrivateProfileInt(kSection, resources::kSnoozeTimeKey,
                                                kDefaultSnoozeTime, iniFile),
                 kMaxSnoozeTime));
    settings.RemindTime = static_cast<std::uint16_t>(
        std::min(platform::GetPrivateProfileInt(kSection, resources::kRemindTimeKey,
                                                kDefaultRemindTime, iniFile),
                 kMaxRemindTime));
    std::string wave = platform::GetPrivateProfileString(kSection, resources::kReminderWaveKey,
                                                         kNoSound, kTextBufferSize, iniFile);
    std::string path = platform::GetPrivateProfileString(kSection, resources::kReminderPathKey, "",
                                                         kTextBufferSize, iniFile);
    settings.ReminderSoundOn = wave != kNoSound;
    if (settings.ReminderSoundOn) {
        settings.ReminderSoundPath = path + wave;
    }
    return settings;
}

}  // namespace dispatcher
