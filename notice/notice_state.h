#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "alarms/sound_settings.h"

// The notice's state for the whole run: the alarm it took, where the alarm stands
// (ringing, snoozed, acknowledged, viewed), its settings, and the open notice's view. One
// instance per run.
namespace notice {

// The state pictures of the notice.
enum class NoticeIcon {
    Acked,
    Alarm,
    Snooze,
    Viewed,
};

// The alarm as the notice keeps it: the fixed part of the block, without the repeat rule.
struct TakenAlarm {
    std::uint16_t textLength = 0;
    std::uint16_t year = 0;
    std::uint16_t dayOfYear = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint32_t colour = 0;  // a Windows colour value: red in the lowest byte
};

// The open notice's text metrics, size and scroll positions, in pixels, lines and average
// character widths.
struct NoticeViewState {
    int cxChar = 0;
    int cxCaps = 0;
    int cyChar = 0;
    int maxWidth = 0;
    int cxClient = 0;
    int cyClient = 0;
    int lineCount = 0;
    int vscrollPos = 0;
    int vscrollMax = 0;
    int hscrollPos = 0;
    int hscrollMax = 0;
};

struct NoticeState {
    // The settings file, read when the alarm is taken.
    std::filesystem::path IniPath;

    TakenAlarm NoticeAlarm;
    // CR LF, the message bytes, LF: the text the open notice shows by lines.
    std::string NoticeText;

    bool HasAlarm = false;
    bool Acked = false;
    bool Viewed = false;
    bool Opened = false;
    // Set once AM_DISPATCHER_DONE has gone out, so that it goes out once in the whole run.
    bool DoneReported = false;

    std::int16_t SnoozeLeft = 0;
    std::int16_t MinutesSinceReminder = 0;
    std::uint16_t SnoozeTime{alarms::kDefaultSnoozeTime};
    std::uint16_t RemindTime{alarms::kDefaultRemindTime};
    bool ReminderSoundOn = false;
    std::string ReminderSoundPath;
    // The alarm is also shown as a desktop notification, and one is posted now.
    bool Notify = false;
    bool NotificationPosted = false;

    NoticeIcon CurrentIcon = NoticeIcon::Alarm;

    NoticeViewState View;
};

}  // namespace notice
