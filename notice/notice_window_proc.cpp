#include "notice/notice_window_proc.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "alarms/alarm_protocol.h"
#include "alarms/calendar.h"
#include "alarms/sound_settings.h"
#include "notice/notification_text.h"
#include "platform/sound.h"
#include "resources/notice_strings.h"

namespace notice {

namespace {

constexpr std::int32_t kLetOpen = 1;
constexpr int kQuitStatus = 0;
constexpr std::uint32_t kHandleMask = 0xFFFF;
constexpr unsigned kReminderSoundFlags = platform::kSndAsync | platform::kSndNoStop;
// The snooze counts down in a signed 16-bit counter; a larger setting would turn negative and
// snooze for ever.
constexpr std::uint16_t kMaxSnoozeTime = std::numeric_limits<std::int16_t>::max();

std::string TimeTitle(const NoticeState& state) {
    return FormatAlarmTime(state.NoticeAlarm.hour, state.NoticeAlarm.minute);
}

void ReportDone(NoticeState& state, NoticePlatform& platform) {
    if (!state.DoneReported) {
        state.DoneReported = true;
        // The name goes first, so that no clock that hears the report still counts this notice.
        platform.GiveUpNoticeName();
        platform.PostAlarmMsg(alarms::AM_DISPATCHER_DONE);
    }
}

std::string FramedText(std::string_view message) {
    std::string text(resources::kNoticeTextLead);
    text.append(message);
    text.append(resources::kNoticeTextEnd);
    return text;
}

// The message inside the notice's framed text, or the notice's own text for none.
std::string_view Unframed(std::string_view text) {
    if (text.starts_with(resources::kNoticeTextLead)) {
        text.remove_prefix(resources::kNoticeTextLead.size());
    }
    if (text.ends_with(resources::kNoticeTextEnd)) {
        text.remove_suffix(resources::kNoticeTextEnd.size());
    }
    return text;
}

// The notification follows the ringing alarm: posted with it and again with each reminder.
void PostNotification(NoticeState& state, NoticePlatform& platform) {
    if (!state.Notify) {
        return;
    }
    platform.PostNotification(NotificationSummary(state.NoticeAlarm.hour, state.NoticeAlarm.minute),
                              NotificationBody(Unframed(state.NoticeText)));
    state.NotificationPosted = true;
}

void WithdrawNotification(NoticeState& state, NoticePlatform& platform) {
    if (state.NotificationPosted) {
        state.NotificationPosted = false;
        platform.WithdrawNotification();
    }
}

void TakeAlarm(NoticeState& state, NoticePlatform& platform, std::uint32_t lParam) {
    std::optional<alarms::AlarmRecord> offered =
        platform.CopyBlock(static_cast<std::uint16_t>(lParam & kHandleMask));
    if (!offered) {
        return;
    }
    if (!platform.ClaimAlarm()) {
        platform.Quit(kQuitStatus);
        return;
    }
    platform.PostAlarmMsg(alarms::AM_BLOCK_TAKEN);

    // The message ends at its first NUL even where the stated length runs on past it, so no
    // NUL is ever shown and an empty message still gets the notice's own text.
    std::string_view message = alarms::MessageBytes(*offered);
    message = message.substr(0, message.find('\0'));

    TakenAlarm& alarm = state.NoticeAlarm;
    alarm.textLength = static_cast<std::uint16_t>(message.size());
    alarm.year = offered->year;
    alarm.dayOfYear = offered->dayOfYear;
    alarm.hour = offered->hour;
    alarm.minute = offered->minute;
    alarm.colour = offered->colour;
    state.NoticeText = FramedText(message);

    const alarms::SoundSettings settings = alarms::ReadSoundSettings(state.IniPath);
    state.SnoozeTime = std::min(settings.SnoozeTime, kMaxSnoozeTime);
    state.RemindTime = settings.RemindTime;
    const std::optional<std::string> reminder =
        alarms::SoundPath(settings.SoundEntries[alarms::kReminderEvent]);
    state.ReminderSoundOn = reminder.has_value();
    state.ReminderSoundPath = reminder.value_or("");
    state.Notify = settings.Notify;
    state.HasAlarm = true;
    platform.SetTitle(TimeTitle(state));
    PostNotification(state, platform);
}

// The icon comes back top-most in the window it has: hidden and shown again after a change of
// stacking, the toolkit would give it a new one, and a click in between would be lost.
void Remind(NoticeState& state, NoticePlatform& platform) {
    platform.SetTopMost(true);
    if (state.ReminderSoundOn) {
        platform.PlaySound(state.ReminderSoundPath, kReminderSoundFlags);
    }
    platform.ShowIcon();
    state.CurrentIcon = NoticeIcon::Alarm;
    platform.Repaint();
    PostNotification(state, platform);
}

void MinuteStep(NoticeState& state, NoticePlatform& platform) {
    ++state.MinutesSinceReminder;
    if (state.SnoozeLeft > 0) {
        --state.SnoozeLeft;
    }
    if (state.MinutesSinceReminder < state.RemindTime) {
        return;
    }
    if (state.Viewed || state.Acked) {
        return;
    }
    state.MinutesSinceReminder = 0;
    if (state.SnoozeLeft != 0) {
        return;
    }
    Remind(state, platform);
}

void AlarmMsg(NoticeState& state, NoticePlatform& platform, std::uint16_t code,
              std::uint32_t lParam) {
    switch (code) {
        case alarms::AM_NEW_ALARM:
            if (!state.HasAlarm) {
                TakeAlarm(state, platform, lParam);
            }
            return;
        case alarms::AM_MINUTE_TICK:
            MinuteStep(state, platform);
            return;
        default:
            return;
    }
}

void Snooze(NoticeState& state, NoticePlatform& platform) {
    if (state.Acked) {
        return;
    }
    state.CurrentIcon = NoticeIcon::Snooze;
    state.SnoozeLeft = static_cast<std::int16_t>(state.SnoozeTime);
    platform.SetTopMost(false);
    platform.Repaint();
}

void Acknowledge(NoticeState& state, NoticePlatform& platform) {
    if (state.Viewed) {
        return;
    }
    state.CurrentIcon = NoticeIcon::Acked;
    ReportDone(state, platform);
    state.Acked = true;
    WithdrawNotification(state, platform);
    platform.SetTopMost(false);
    platform.Repaint();
}

NoticeReply OpenRequest(NoticeState& state, NoticePlatform& platform) {
    state.CurrentIcon = NoticeIcon::Viewed;
    state.Viewed = true;
    state.Opened = true;
    WithdrawNotification(state, platform);
    platform.SetTopMost(false);
    MeasureView(state.View, platform.MeasureFont());
    platform.SetTitle(kOpenTitle);
    platform.Repaint();
    return {.result = kLetOpen};
}

void Minimized(NoticeState& state, NoticePlatform& platform) {
    state.Opened = false;
    platform.SetTitle(TimeTitle(state));
    platform.Repaint();
}

void Layout(NoticeState& state, NoticePlatform& platform, int width, int height) {
    LayoutNotice(state, width, height);
    platform.SetScrollRange(ScrollBar::Vertical, state.View.vscrollMax);
    platform.SetScrollPos(ScrollBar::Vertical, state.View.vscrollPos);
    platform.SetScrollRange(ScrollBar::Horizontal, state.View.hscrollMax);
    platform.SetScrollPos(ScrollBar::Horizontal, state.View.hscrollPos);
}

void VScroll(NoticeState& state, NoticePlatform& platform, std::uint16_t code, int thumb) {
    int increment = VScrollIncrement(state.View, code, thumb);
    if (increment == 0) {
        return;
    }
    state.View.vscrollPos += increment;
    platform.ScrollContent(0, -state.View.cyChar * increment);
    platform.SetScrollPos(ScrollBar::Vertical, state.View.vscrollPos);
    platform.UpdateNow();
}

void HScroll(NoticeState& state, NoticePlatform& platform, std::uint16_t code, int thumb) {
    int increment = HScrollIncrement(state.View, code, thumb);
    if (increment == 0) {
        return;
    }
    state.View.hscrollPos += increment;
    platform.ScrollContent(-state.View.cxChar * increment, 0);
    platform.SetScrollPos(ScrollBar::Horizontal, state.View.hscrollPos);
}

void KeyDown(NoticeState& state, NoticePlatform& platform, std::uint16_t key) {
    std::optional<ScrollRequest> request = KeyScroll(key);
    if (!request) {
        return;
    }
    NoticeMessage scroll;
    scroll.kind = request->bar == ScrollBar::Vertical ? NoticeMessageKind::VScroll
                                                      : NoticeMessageKind::HScroll;
    scroll.code = request->code;
    HandleNoticeMessage(state, platform, scroll);
}

void Destroy(NoticeState& state, NoticePlatform& platform) {
    if (!state.Acked) {
        ReportDone(state, platform);
    }
    WithdrawNotification(state, platform);
    platform.Quit(kQuitStatus);
}

}  // namespace

NoticeReply HandleNoticeMessage(NoticeState& state, NoticePlatform& platform,
                                const NoticeMessage& message) {
    switch (message.kind) {
        case NoticeMessageKind::AlarmMsg:
            AlarmMsg(state, platform, message.code, message.lParam);
            return {};
        case NoticeMessageKind::Minimized:
            Minimized(state, platform);
            return {};
        case NoticeMessageKind::Resized:
            Layout(state, platform, message.width, message.height);
            return {};
        case NoticeMessageKind::QueryOpen:
            return OpenRequest(state, platform);
        case NoticeMessageKind::RightButton:
            Snooze(state, platform);
            return {};
        case NoticeMessageKind::MenuOpening:
            Acknowledge(state, platform);
            return {};
        case NoticeMessageKind::Destroy:
            Destroy(state, platform);
            return {};
        case NoticeMessageKind::VScroll:
            VScroll(state, platform, message.code, message.thumb);
            return {};
        case NoticeMessageKind::HScroll:
            HScroll(state, platform, message.code, message.thumb);
            return {};
        case NoticeMessageKind::KeyDown:
            KeyDown(state, platform, message.code);
            return {};
    }
    return {};
}

std::string FormatAlarmTime(std::uint16_t hour, std::uint16_t minute) {
    return " " + alarms::TwelveHourText(hour, minute) + " ";
}

}  // namespace notice
