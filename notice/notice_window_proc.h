#pragma once

#include <cstdint>
#include <string>

#include "notice/notice_platform.h"
#include "notice/notice_state.h"

// The notice's window procedure: what each message that reaches the notice does to its
// state and asks of the desktop. The icon window and the open notice window only turn their
// events into these messages.
namespace notice {

enum class NoticeMessageKind {
    AlarmMsg,     // a broadcast from the clock or another notice: code and lParam
    Minimized,    // the window became the icon
    Resized,      // the open window's client area has a new size: width and height
    QueryOpen,    // the user asked to open the icon into the notice
    RightButton,  // right-button press or double click on the icon
    MenuOpening,  // the icon's menu is about to show
    Destroy,      // the window is going away, and the program with it
    VScroll,      // a vertical scroll request: code and thumb
    HScroll,      // a horizontal scroll request: code and thumb
    KeyDown,      // a key on the open window: a VirtualKey
};

struct NoticeMessage {
    NoticeMessageKind kind = NoticeMessageKind::AlarmMsg;
    std::uint16_t code = 0;    // AlarmMsg and scroll requests; the key of KeyDown
    std::uint32_t lParam = 0;  // AlarmMsg
    int thumb = 0;             // scroll requests
    int width = 0;             // Resized
    int height = 0;            // Resized
};

struct NoticeReply {
    // QueryOpen's answer: non-zero lets the window open.
    std::int32_t result = 0;
};

constexpr const char* kOpenTitle = "Tockwise Alarm";

// What the message does to the notice's state and asks of the platform.
NoticeReply HandleNoticeMessage(NoticeState& state, NoticePlatform& platform,
                                const NoticeMessage& message);

// " 07:05 am " for 7:05: ten characters, the hour on a 12-hour dial.
std::string FormatAlarmTime(std::uint16_t hour, std::uint16_t minute);

}  // namespace notice
