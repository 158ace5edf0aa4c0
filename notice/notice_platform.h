#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "alarms/alarm_record.h"
#include "notice/notice_layout.h"

// What the notice's window procedure asks of the desktop. The program implements it with its
// icon window, its open notice window, the bus and the shared block; tests record the calls.
namespace notice {

class NoticePlatform {
public:
    virtual ~NoticePlatform() = default;

    // A copy of the offered block, or none when there is no such block or it is not a
    // well-formed alarm. The block is closed again before this returns.
    virtual std::optional<alarms::AlarmRecord> CopyBlock(std::uint16_t handle) = 0;
    // Holds the copied alarm as this notice's own: false when the clock gave up on this notice in
    // that moment and shows the alarm itself.
    virtual bool ClaimAlarm() = 0;
    // Gives up the notice's bus name, held since ClaimAlarm: from then on no clock counts this
    // notice among those that still wait for its minute ticks.
    virtual void GiveUpNoticeName() = 0;
    // Broadcasts an AlarmMsg with lParam 0.
    virtual void PostAlarmMsg(std::uint16_t code) = 0;
    // The window's title, which is also the icon's title.
    virtual void SetTitle(std::string_view title) = 0;
    virtual void SetTopMost(bool topMost) = 0;
    // Shows the icon without taking the focus.
    virtual void ShowIcon() = 0;
    // flags: platform::SoundFlags.
    virtual void PlaySound(std::string_view path, unsigned flags) = 0;
    // Paints the window again, the icon with the state's picture or the open notice.
    virtual void Repaint() = 0;
    virtual TextMetrics MeasureFont() = 0;
    // The bar's range from 0 to maximum, and its position.
    virtual void SetScrollRange(ScrollBar bar, int maximum) = 0;
    virtual void SetScrollPos(ScrollBar bar, int position) = 0;
    // Moves the drawn notice by that many pixels; the uncovered strip is painted later.
    virtual void ScrollContent(int dx, int dy) = 0;
    // Paints what is waiting to be painted at once.
    virtual void UpdateNow() = 0;
    // Posts the alarm's desktop notification (UTF-8 texts), in place of the one posted before.
    virtual void PostNotification(std::string_view summary, std::string_view body) = 0;
    // Takes the desktop notification back.
    virtual void WithdrawNotification() = 0;
    // Ends the program's event loop with that status.
    virtual void Quit(int status) = 0;
};

}  // namespace notice
