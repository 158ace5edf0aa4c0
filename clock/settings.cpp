#include "clock/settings.h"

#include <charconv>
#include <string>
#include <string_view>

#include "platform/private_profile.h"
#include "resources/settings_keys.h"

namespace clockapp {

namespace {

using resources::kIconXKey;
using resources::kIconYKey;
using resources::kOnTopKey;

// Room for any int with its sign and the terminator.
constexpr std::size_t kCoordinateBufferSize = 12;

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

void LoadSettings(ClockState& state) {
    const std::filesystem::path& ini = state.Store.Paths.ini;
    state.Sounds = alarms::ReadSoundSettings(ini);
    alarms::LoadAlarmCount(state.Store);
    state.OnTop = platform::GetPrivateProfileInt(kClockSection, kOnTopKey, 0, ini) != 0;
    state.RememberedPosition = ReadIconPosition(ini);
}

bool WriteOnTop(const alarms::StoreLock& lock, bool onTop) {
    return platform::WritePrivateProfileString(kClockSection, kOnTopKey, onTop ? "1" : "0",
                                               lock.Paths().ini);
}

std::optional<IconPosition> ReadIconPosition(const std::filesystem::path& ini) {
    const std::optional<int> x = ReadCoordinate(kIconXKey, ini);
    const std::optional<int> y = ReadCoordinate(kIconYKey, ini);
    if (!x || !y) {
        return std::nullopt;
    }
    return IconPosition{*x, *y};
}

bool WriteIconPosition(const alarms::StoreLock& lock, IconPosition position) {
    const std::filesystem::path& ini = lock.Paths().ini;
    const std::string x = std::to_string(position.x);
    const std::string y = std::to_string(position.y);
    const bool wroteX = platform::WritePrivateProfileString(kClockSection, kIconXKey, x, ini);
    const bool wroteY = platform::WritePrivateProfileString(kClockSection, kIconYKey, y, ini);
    return wroteX && wroteY;
}

void RememberIconPosition(ClockState& state, IconPosition position) {
    state.RememberedPosition = position;
    WriteIconPosition(alarms::LockStore(state.Store.Paths), position);
}

}  // namespace clockapp
