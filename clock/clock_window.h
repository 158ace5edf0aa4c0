#pragma once

#include <QImage>
#include <QObject>
#include <map>
#include <memory>

#include "clock/alarm_file_watch.h"
#include "clock/clock_platform.h"
#include "clock/clock_source.h"
#include "clock/clock_state.h"
#include "clock/clock_window_proc.h"
#include "platform/alarm_bus.h"
#include "platform/help_window.h"
#include "platform/icon_window.h"
#include "platform/process_handle.h"
#include "platform/qt_feedback.h"
#include "platform/second_ticker.h"
#include "platform/shared_block.h"
#include "platform/sound.h"

class QAction;
class QMenu;

namespace clockapp {

// The clock on the desktop: turns the icon window's events, the menu, the shortcuts and the
// ticks into messages for the window procedure, and carries out what it asks.
class ClockWindow final : public QObject, public ClockPlatform {
    Q_OBJECT

public:
    ClockWindow(ClockState& state, const ClockSource& clock);
    ~ClockWindow() override;

    // Start-up: settings, samples, pending alarm, face; then the icon appears, the bus is heard
    // and the clock ticks.
    void Start();

    // Ends the clock as the menu's Close does: open dialogs end without storing anything.
    void Close();

    platform::IconWindow& Icon() { return icon_; }

    void SetTitle(std::string_view title) override;
    void SetTopMost(bool topMost) override;
    void PlaySound(std::string_view path, unsigned flags) override;
    void RunDialog(int command) override;
    void SetMenuStates(const MenuStates& states) override;
    void RepaintHands() override;
    void RepaintFace() override;
    void PostMinuteTick() override;
    void StopTicks() override;
    void CloseHelp() override;
    void Quit(int status) override;

    std::uint32_t StartNotice() override;
    void EndNotice(std::int64_t process) override;
    bool WithdrawOffer(std::int64_t process) override;
    void ForgetNotice(std::int64_t process) override;
    std::uint16_t ShareAlarmBlock(const alarms::AlarmBlockBytes& bytes) override;
    void FreeAlarmBlock() override;
    void PostAlarmMsg(std::uint16_t code, std::uint32_t lParam) override;
    void ShowAlarmItself(const alarms::AlarmRecord& alarm) override;
    void ShowFileError() override;
    void ShowWait() override;
    void RestorePrevious() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunOptions();
    void Send(ClockMessageKind kind, std::uint16_t command = 0);
    void Send(const ClockMessage& message);
    void DefaultHandling(const ClockMessage& message);
    void BuildMenu();
    void BuildShortcuts();
    void ShowMenu(QPoint at);
    void PlaceIcon();
    void FollowAlarmFile(bool reselect);

    ClockState& state_;
    const ClockSource& clock_;
    platform::IconWindow icon_;
    platform::SecondTicker ticker_;
    platform::SoundPlayer sound_;
    platform::QtBusyIndicator busy_;
    platform::HelpWindow help_;
    platform::AlarmBus bus_;
    platform::SharedBlock block_;
    std::uint32_t lastStart_ = 0;
    // A handle on each notice this clock started that has not reported done, by process id.
    std::map<std::int64_t, platform::ProcessHandle> noticeHandles_;
    std::unique_ptr<QMenu> menu_;
    QAction* alwaysOnTop_ = nullptr;
    QAction* modifyAlarms_ = nullptr;
    QImage face_;
    AlarmFileWatch alarmFile_;
};

}  // namespace clockapp
