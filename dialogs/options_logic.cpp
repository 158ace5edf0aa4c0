#include "dialogs/options_logic.h"

#include <limits>
#include <system_error>

#include "dialogs/list_box_text.h"
#include "platform/private_profile.h"
#include "resources/settings_keys.h"

namespace dialogs {

namespace {

using resources::kAlarmsSection;
using resources::kClockSection;
using resources::kRemindTimeKey;
using resources::kSnoozeTimeKey;
constexpr std::size_t kMinuteCharacters = 2;

// Names are read back whole: the room of the old fixed buffers would cut a long file name.
constexpr std::size_t kWholeValue = std::numeric_limits<std::size_t>::max();

struct SoundKeys {
    const char* section;
    const char* waveKey;
    const char* pathKey;
};

constexpr std::array<SoundKeys, kOptionsEventCount> kSoundKeys{{
    {kClockSection, resources::kChimeWaveKey, resources::kChimePathKey},
    {kClockSection, resources::kAlarmWaveKey, resources::kAlarmPathKey},
    {kAlarmsSection, resources::kReminderWaveKey, resources::kReminderPathKey},
}};

bool IsUtf8ContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

OptionsState OpenOptions(OptionsSettings& settings, const std::filesystem::path& startFolder) {
    for (const std::size_t event : {kChimeEvent, kAlarmEvent}) {
        if (settings.soundEntries[event].directory.empty()) {
            settings.soundEntries[event].directory = DirectoryText(startFolder);
        }
    }
    OptionsState state;
    std::error_code error;
    if (!ListFolder(state, settings.soundEntries[kChimeEvent].directory) &&
        !ListFolder(state, startFolder)) {
        ListFolder(state, std::filesystem::current_path(error));
    }
    return state;
}

bool ListFolder(OptionsState& state, const std::filesystem::path& folder) {
    std::optional<WaveList> list = ListWaveFolder(folder);
    if (!list) {
        return false;
    }
    state.list = std::move(*list);
    return true;
}

void SelectEvent(OptionsState& state, const OptionsSettings& settings, std::size_t event) {
    if (event >= kOptionsEventCount) {
        return;
    }
    state.SelectedEvent = event;
    const std::string& directory = settings.soundEntries[event].directory;
    // The list is read again even when it stays in the same folder, so it shows new files.
    ListFolder(state, directory.empty() ? state.list.folder : std::filesystem::path(directory));
}

std::optional<std::size_t> RowOfWaveName(const OptionsState& state,
                                         const OptionsSettings& settings) {
    // The first line that begins with the saved name, whatever its case, as a list box selects
    // a string: a name saved in capitals still finds its file.
    const std::string& waveName = settings.soundEntries[state.SelectedEvent].waveName;
    if (waveName.empty()) {
        return std::nullopt;
    }
    for (std::size_t row = 0; row < state.list.entries.size(); ++row) {
        if (BeginsWithIgnoringCase(state.list.entries[row].Text(), waveName)) {
            return row;
        }
    }
    return std::nullopt;
}

bool ChooseRow(const OptionsState& state, OptionsSettings& settings, std::size_t row) {
    if (row >= state.list.entries.size()) {
        return false;
    }
    const WaveListEntry& entry = state.list.entries[row];
    if (entry.kind != WaveListKind::File && entry.kind != WaveListKind::NoSound) {
        return false;
    }
    SoundChoice& sound = settings.soundEntries[state.SelectedEvent];
    sound.waveName = entry.Text();
    sound.directory = DirectoryText(state.list.folder);
    return true;
}

bool OpenRow(OptionsState& state, std::size_t row) {
    if (row >= state.list.entries.size()) {
        return false;
    }
    const WaveListEntry& entry = state.list.entries[row];
    switch (entry.kind) {
        case WaveListKind::Directory:
            return ListFolder(state, state.list.folder / entry.name);
        case WaveListKind::Parent:
            return ListFolder(state, state.list.folder.parent_path());
        case WaveListKind::File:
        case WaveListKind::NoSound:
            break;
    }
    return false;
}

std::optional<std::string> TestSoundPath(const OptionsState& state,
                                         const OptionsSettings& settings) {
    const SoundChoice& sound = settings.soundEntries[state.SelectedEvent];
    // "<none>" plays nothing even where a file happens to carry that name.
    if (sound.waveName == kNoSound) {
        return std::nullopt;
    }
    return sound.directory + sound.waveName;
}

std::string MinuteText(std::string_view typed) {
    std::size_t end = 0;
    for (std::size_t characters = 0; characters < kMinuteCharacters && end < typed.size();
         ++characters) {
        ++end;
        while (end < typed.size() && IsUtf8ContinuationByte(typed[end])) {
            ++end;
        }
    }
    return std::string(typed.substr(0, end));
}

std::uint16_t MinuteValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    unsigned value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        if (value > std::numeric_limits<std::uint16_t>::max()) {
            return std::numeric_limits<std::uint16_t>::max();
        }
    }
    return static_cast<std::uint16_t>(value);
}

bool SaveOptions(OptionsSettings& settings, std::string_view snoozeTyped,
                 std::string_view remindTyped, const std::filesystem::path& ini) {
    const std::string snoozeText = MinuteText(snoozeTyped);
    const std::string remindText = MinuteText(remindTyped);
    const auto& chime = settings.soundEntries[kChimeEvent];
    const auto& alarm = settings.soundEntries[kAlarmEvent];
    const auto& reminder = settings.soundEntries[kReminderEvent];
    struct Write {
        const char* section;
        const char* key;
        std::string_view value;
    };
    // The order in which the settings have always been written.
    const Write writes[] = {
        {kClockSection, kSoundKeys[kChimeEvent].waveKey, chime.waveName},
        {kClockSection, kSoundKeys[kAlarmEvent].waveKey, alarm.waveName},
        {kClockSection, kSoundKeys[kChimeEvent].pathKey, chime.directory},
        {kClockSection, kSoundKeys[kAlarmEvent].pathKey, alarm.directory},
        {kAlarmsSection, kSoundKeys[kReminderEvent].waveKey, reminder.waveName},
        {kAlarmsSection, kSoundKeys[kReminderEvent].pathKey, reminder.directory},
        {kAlarmsSection, kSnoozeTimeKey, snoozeText},
        {kAlarmsSection, kRemindTimeKey, remindText},
    };
    bool allWritten = true;
    for (const Write& write : writes) {
        allWritten &=
            platform::WritePrivateProfileString(write.section, write.key, write.value, ini);
    }
    settings.SnoozeTime = MinuteValue(snoozeText);
    settings.RemindTime = MinuteValue(remindText);
    BuildSoundSlots(settings);
    return allWritten;
}

void RevertSounds(OptionsSettings& settings, const std::filesystem::path& ini) {
    auto read = [&ini](std::size_t event, bool wave) {
        const SoundKeys& keys = kSoundKeys[event];
        return platform::GetPrivateProfileString(keys.section, wave ? keys.waveKey : keys.pathKey,
                                                 wave ? kNoSound : "", kWholeValue, ini);
    };
    // Read in the order the settings have always been read.
    settings.soundEntries[kChimeEvent].waveName = read(kChimeEvent, true);
    settings.soundEntries[kAlarmEvent].waveName = read(kAlarmEvent, true);
    settings.soundEntries[kChimeEvent].directory = read(kChimeEvent, false);
    settings.soundEntries[kAlarmEvent].directory = read(kAlarmEvent, false);
    settings.soundEntries[kReminderEvent].waveName = read(kReminderEvent, true);
    settings.soundEntries[kReminderEvent].directory = read(kReminderEvent, false);
}

void BuildSoundSlots(OptionsSettings& settings) {
    for (std::size_t slot = 0; slot < kOptionsSlotCount; ++slot) {
        const SoundChoice& sound = settings.soundEntries[slot];
        if (sound.waveName == kNoSound) {
            settings.soundSlots[slot].enabled = false;
            continue;
        }
        settings.soundSlots[slot].enabled = true;
        settings.soundSlots[slot].fullPath = sound.directory + sound.waveName;
    }
}

}  // namespace dialogs
