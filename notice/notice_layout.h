#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "notice/notice_state.h"

// The open notice's arithmetic: text metrics, scroll ranges, scroll steps, the keys that
// scroll, which rows a repaint draws and where, the text of each row, and the date text.
namespace notice {

enum ScrollCode : std::uint16_t {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
};

enum class ScrollBar {
    Horizontal,
    Vertical,
};

// Virtual-key codes of the keys that scroll the notice.
enum VirtualKey : std::uint16_t {
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
};

// What the desktop says of the default interface font, in pixels.
struct TextMetrics {
    int aveCharWidth = 0;
    int height = 0;
    int externalLeading = 0;
    bool variablePitch = false;
};

struct ScrollRequest {
    ScrollBar bar = ScrollBar::Vertical;
    std::uint16_t code = SB_LINEUP;
    bool operator==(const ScrollRequest&) const = default;
};

// The rows a repaint draws: from first up to, not including, end.
struct RowSpan {
    int first = 0;
    int end = 0;
    bool operator==(const RowSpan&) const = default;
};

// Where the header's picture and texts stand: the picture and the date line at y0, the time
// line at y1.
struct HeaderPlacement {
    int iconX = 0;
    int labelX = 0;
    int timeX = 0;
    int dateX = 0;
    int y0 = 0;
    int y1 = 0;
    bool operator==(const HeaderPlacement&) const = default;
};

// Sets cxChar, cxCaps, cyChar and maxWidth from the font's metrics.
void MeasureView(NoticeViewState& view, const TextMetrics& metrics);

// 1 + the number of line breaks: CR CR LF, CR LF, a lone CR and a lone LF are one each.
int CountLines(std::string_view noticeText);

// The layout of a size change: an empty message gets the notice's own text, then the line
// count and both scroll ranges follow the new client size, the positions clamped to them.
void LayoutNotice(NoticeState& state, int clientWidth, int clientHeight);

// The change of position a scroll request makes, already kept within the range.
int VScrollIncrement(const NoticeViewState& view, std::uint16_t code, int thumb);
int HScrollIncrement(const NoticeViewState& view, std::uint16_t code, int thumb);

// The scroll request of a key, or none for a key that does not scroll.
std::optional<ScrollRequest> KeyScroll(std::uint16_t key);

// The rows that meet the part of the client area from paintTop down to paintBottom (exclusive).
RowSpan PaintRows(const NoticeViewState& view, int paintTop, int paintBottom);
// The header is drawn when the rows to paint reach it.
bool PaintsHeader(const RowSpan& rows);
// The top of a row in the client area.
int RowTop(const NoticeViewState& view, int row);
// The left of the message text and of the header's picture.
int TextLeft(const NoticeViewState& view);
HeaderPlacement PlaceHeader(const NoticeViewState& view);

// The bytes that row shows (rows from 1 on show the notice text's lines from 0 on): the text
// between two line breaks, as CountLines counts them.
std::string_view RowText(std::string_view noticeText, int row);

// "March 01, 1995" for day 59 of 1995.
std::string FormatAlarmDate(std::uint16_t dayOfYear, std::uint16_t year);

}  // namespace notice
