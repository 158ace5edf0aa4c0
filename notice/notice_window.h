#pragma once

#include <QObject>
#include <memory>

#include "notice/notice_platform.h"
#include "notice/notice_state.h"
#include "notice/notice_text_widget.h"
#include "notice/notice_window_proc.h"
#include "platform/alarm_bus.h"
#include "platform/desktop_notification.h"
#include "platform/icon_window.h"
#include "platform/sound.h"

class QMenu;

namespace notice {

// The notice on the desktop: an icon window while minimized and the open notice window
// otherwise. Turns the bus's broadcasts, the icon's clicks, the menu and the open window's
// events into messages for the window procedure, and carries out what it asks.
class NoticeWindow final : public QObject, public NoticePlatform {
    Q_OBJECT

public:
    NoticeWindow(NoticeState& state, platform::AlarmBus& bus);
    ~NoticeWindow() override;

    // Shows the notice as a top-most icon titled with the time text, without the focus.
    void Start();
    NoticeReply Send(const NoticeMessage& message);
    NoticeReply Send(NoticeMessageKind kind);

    platform::IconWindow& Icon() { return icon_; }
    NoticeTextWidget& TextWidget() { return textWidget_; }

    std::optional<alarms::AlarmRecord> CopyBlock(std::uint16_t handle) override;
    bool ClaimAlarm() override;
    void GiveUpNoticeName() override;
    void PostAlarmMsg(std::uint16_t code) override;
    void SetTitle(std::string_view title) override;
    void SetTopMost(bool topMost) override;
    void ShowIcon() override;
    void PlaySound(std::string_view path, unsigned flags) override;
    void Repaint() override;
    TextMetrics MeasureFont() override;
    void SetScrollRange(ScrollBar bar, int maximum) override;
    void SetScrollPos(ScrollBar bar, int position) override;
    void ScrollContent(int dx, int dy) override;
    void UpdateNow() override;
    void PostNotification(std::string_view summary, std::string_view body) override;
    void WithdrawNotification() override;
    void Quit(int status) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    void ShowMenu(QPoint at);
    void Open();
    void Minimize();
    void PlaceIcon();

    NoticeState& state_;
    platform::AlarmBus& bus_;
    platform::IconWindow icon_;
    NoticeTextWidget textWidget_;
    platform::SoundPlayer sound_;
    platform::DesktopNotification notification_;
    std::unique_ptr<QMenu> menu_;
    bool sized_ = false;
};

}  // namespace notice
