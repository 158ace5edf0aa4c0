#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "alarms/alarm_entry.h"
#include "alarms/alarm_record.h"
#include "alarms/alarm_store.h"
#include "platform/file_locations.h"
#include "platform/help_window.h"
#include "tests/alarms/store_support.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_folder.h"

// What the tests of the alarm dialogs share: a store in a fresh folder, the real help window,
// recorders for message boxes and the wait cursor, a movable clock, and keys typed where the
// focus is, as a user types them.
namespace dialogtest {

// Saturday 7 March 2026, 09:58.
alarms::NewAlarmDefaults SaturdayMorning();

struct AlarmStoreFolder {
    testsupport::TempFolder folder;
    alarms::AlarmStore store{
        {folder / "tockwise.dat", folder / "tockwise.old", folder / "tockwise.ini"}};
    testsupport::MessageBoxRecorder boxes;
    testsupport::WaitCursorRecorder cursors;
    platform::HelpWindow help{platform::SiblingFileName("HLP"), cursors};
    alarms::NewAlarmDefaults now = SaturdayMorning();
    alarms::NewAlarmDefaultsSource clock = [this] { return now; };

    ~AlarmStoreFolder() { help.ShowHelp(nullptr, "0"); }
    std::string FileBytes() const;
    bool FileExists() const { return std::filesystem::exists(store.Paths.alarms); }
    std::string IniBytes() const;
};

using testsupport::Alarm;

// A record as the alarm file keeps it, written out byte by byte: six little-endian 16-bit
// numbers, the 32-bit colour, the message.
std::string RecordBytes(std::uint16_t year, std::uint16_t dayOfYear, std::uint16_t hour,
                        std::uint16_t minute, std::uint16_t frequency, std::uint32_t colour,
                        std::string_view message);
std::string RecordBytes(const alarms::AlarmRecord& record);

// Shows the window, makes it the active one and waits until it is.
void ShowActive(QWidget& window);

// Keys and text typed into whatever has the focus.
QWidget* Focus();
void Type(const QString& text);
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Watches for a modal window to open while the test waits in a nested event loop, and runs an
// action on it. It gives up after a few seconds, and stops watching when it goes.
class ModalWatch {
public:
    explicit ModalWatch(std::function<bool(QWidget*)> tryAction);
    ~ModalWatch();
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

    // Whether the action ran.
    bool Ran() const { return *ran_; }

private:
    QPointer<QTimer> timer_;
    std::shared_ptr<bool> ran_ = std::make_shared<bool>(false);
};

// Runs action on the next visible modal window of type T.
template <typename T>
std::unique_ptr<ModalWatch> WhenModalOpens(std::function<void(T&)> action) {
    return std::make_unique<ModalWatch>([action](QWidget* modal) {
        auto* window = qobject_cast<T*>(modal);
        if (!window || !window->isVisible()) {
            return false;
        }
        action(*window);
        return true;
    });
}

}  // namespace dialogtest
