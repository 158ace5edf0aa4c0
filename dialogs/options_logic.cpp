/*
 * Keeps the Options dialog's rules as plain functions over an OptionsState and the SoundSettings
 * it edits. Opening fills empty directories and lists a folder, choosing a row writes a sound into
 * the selected event, and opening a row moves the listing. State.List changes here only in
 * ListFolder, which leaves it as it was on failure, so callers can fall back to another folder.
 * The minute helpers cut typed text to two characters and parse it as the settings file is read,
 * and SaveOptions writes everything under the caller's lock.
 */
#include "dialogs/options_logic.h"

#include <limits>
#include <system_error>

#include "dialogs/list_box_text.h"
#include "platform/utf8_text.h"

namespace dialogs {

namespace {

constexpr std::size_t kMinuteCharacters = 2;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

OptionsState OpenOptions(SoundSettings& settings, const std::filesystem::path& startFolder) {
    // The reminder is left out, so its directory can stay empty; SelectEvent then keeps the folder
    // listed at the time.
    for (const std::size_t event : {kChimeEvent, kAlarmEvent}) {
        if (settings.SoundEntries[event].directory.empty()) {
            settings.SoundEntries[event].directory = DirectoryText(startFolder);
        }
    }
    OptionsState state;
    // This overload of current_path throws nothing; on failure it returns an empty path.
    std::error_code error;
    // When all three folders fail, state.List stays as it was default-built.
    if (!ListFolder(state, settings.SoundEntries[kChimeEvent].directory) &&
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
    state.List = std::move(*list);
    return true;
}

void SelectEvent(OptionsState& state, const SoundSettings& settings, std::size_t event) {
    if (event >= alarms::kSoundEventCount) {
        return;
    }
    // The event is selected even when its folder cannot be read; the list then stays on the
    // previous folder.
    state.SelectedEvent = event;
    const std::string& directory = settings.SoundEntries[event].directory;
    // The list is read again even when it stays in the same folder, so it shows new files.
    ListFolder(state, directory.empty() ? state.List.folder : std::filesystem::path(directory));
}

std::optional<std::size_t> RowOfWaveName(const OptionsState& state, const SoundSettings& settings) {
    // The first line that begins with the saved name, whatever its case, as a list box selects
    // a string: a name saved in capitals still finds its file.
    const std::string& waveName = settings.SoundEntries[state.SelectedEvent].waveName;
    // An empty name would match the first row, whatever it is, so it selects none instead.
    if (waveName.empty()) {
        return std::nullopt;
    }
    for (std::size_t row = 0; row < state.List.entries.size(); ++row) {
        if (BeginsWithIgnoringCase(state.List.entries[row].Text(), waveName)) {
            return row;
        }
    }
    return std::nullopt;
}

bool ChooseRow(const OptionsState& state, SoundSettings& settings, std::size_t row) {
    if (row >= state.List.entries.size()) {
        return false;
    }
    const WaveListEntry& entry = state.List.entries[row];
    if (entry.kind != WaveListKind::File && entry.kind != WaveListKind::NoSound) {
        return false;
    }
    SoundChoice& sound = settings.SoundEntries[state.SelectedEvent];
    // The row's shown text is stored, so a name saved in capitals takes the listed spelling once
    // chosen again.
    sound.waveName = entry.Text();
    // The listed folder, which may differ from the event's saved directory after moving through
    // folders.
    sound.directory = DirectoryText(state.List.folder);
    return true;
}

bool OpenRow(OptionsState& state, std::size_t row) {
    if (row >= state.List.entries.size()) {
        return false;
    }
    const WaveListEntry& entry = state.List.entries[row];
    switch (entry.kind) {
        case WaveListKind::Directory:
            return ListFolder(state, state.List.folder / entry.name);
        case WaveListKind::Parent:
            return ListFolder(state, state.List.folder.parent_path());
        case WaveListKind::File:
        case WaveListKind::NoSound:
            // File and NoSound rows fall through to false: opening them leaves the list where it
            // is.
            break;
    }
    return false;
}

std::optional<std::string> TestSoundPath(const OptionsState& state, const SoundSettings& settings) {
    return alarms::SoundPath(settings.SoundEntries[state.SelectedEvent]);
}

std::string MinuteText(std::string_view typed) {
    std::size_t end = 0;
    // Counts characters, not bytes: each step takes a lead byte and its UTF-8 continuation bytes.
    // For "é5x", bytes C3 A9 35 78, end stops at 3 and keeps "é5".
    for (std::size_t characters = 0; characters < kMinuteCharacters && end < typed.size();
         ++characters) {
        ++end;
        while (end < typed.size() && platform::IsUtf8ContinuationByte(typed[end])) {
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
    // Reading stops at the first non-digit: " 12a" gives 12 and "-3" gives 0.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        // Capped before value can outgrow 16 bits: "99999" gives 65535.
        if (value > std::numeric_limits<std::uint16_t>::max()) {
            return std::numeric_limits<std::uint16_t>::max();
        }
    }
    return static_cast<std::uint16_t>(value);
}

bool SaveOptions(SoundSettings& settings, std::string_view snoozeTyped,
                 std::string_view remindTyped, const alarms::StoreLock& lock) {
    const std::string snoozeText = MinuteText(snoozeTyped);
    const std::string remindText = MinuteText(remindTyped);
    // With &= every write still runs after one fails, so one bad key does not stop the others.
    bool allWritten =
        alarms::WriteSoundSettings(lock, settings.SoundEntries, snoozeText, remindText);
    allWritten &= alarms::WriteNotify(lock, settings.Notify);
    allWritten &= alarms::WriteRingWhenClosed(lock, settings.RingWhenClosed);
    // Parsed from the cut text, so memory holds what a later read of the file would give.
    settings.SnoozeTime = MinuteValue(snoozeText);
    settings.RemindTime = MinuteValue(remindText);
    // Rebuilt last, from the sounds and intervals as they now stand.
    alarms::BuildSoundSlots(settings);
    return allWritten;
}

void RevertSounds(SoundSettings& settings, const std::filesystem::path& ini) {
    // Replaces every entry, undoing all files chosen since opening, directories OpenOptions filled
    // in among them.
    settings.SoundEntries = alarms::ReadSoundChoices(ini);
}

}  // namespace dialogs
