#pragma once

#include <QDialog>
#include <filesystem>
#include <memory>

#include "dialogs/options_logic.h"
#include "platform/wait_cursor.h"

namespace platform {
class HelpWindow;
class SoundPlayer;
}  // namespace platform

namespace Ui {
class OptionsDialog;
}

namespace dialogs {

// Opens the Options dialog over the clock's settings and returns when it is closed. While it is
// open the sounds in settings change with every file chosen; OK writes everything to the settings
// file of paths, under the store's lock, and rebuilds the slots, Cancel reads the sounds back.
// sound plays Test and is stopped by OK and Cancel; help shows the "Options" topic and is closed by
// OK and Cancel. The list starts in the folder of the shipped sounds when a directory is not set.
void RunOptionsDialog(QWidget* parent, alarms::SoundSettings& settings,
                      const alarms::AlarmStorePaths& paths, platform::SoundPlayer& sound,
                      platform::BusyIndicator& busy, platform::HelpWindow& help);

class OptionsDialog final : public QDialog {
    Q_OBJECT

public:
    OptionsDialog(QWidget* parent, alarms::SoundSettings& settings, alarms::AlarmStorePaths paths,
                  const std::filesystem::path& startFolder, platform::SoundPlayer& sound,
                  platform::BusyIndicator& busy, platform::HelpWindow& help);
    ~OptionsDialog() override;

    const OptionsState& State() const { return state_; }

    // OK, and Cancel with Esc and the window's Close.
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowList();
    void ShowPath();
    void SelectWaveName();
    void EventSelected(int row);
    void FileSelected();
    void FileOpened(int row);
    void Test();

    std::unique_ptr<Ui::OptionsDialog> ui_;
    alarms::SoundSettings& settings_;
    alarms::AlarmStorePaths paths_;
    platform::SoundPlayer& sound_;
    platform::BusyIndicator& busy_;
    platform::HelpWindow& help_;
    OptionsState state_;
};

}  // namespace dialogs
