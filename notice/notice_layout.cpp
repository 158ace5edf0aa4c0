/*
 * Computes the notice window's geometry in character cells. MeasureView sets cell sizes from the
 * font metrics. LayoutNotice counts the lines and sets the scroll ranges for a client size. The
 * scroll functions turn scroll bar codes and keys into increments that keep the position in range.
 * The paint helpers map a band of pixels to rows, and rows to pixel positions and text. All of
 * this shares NoticeViewState; until MeasureView has run, its sizes are 0 and the divisions give
 * 0.
 */
#include "notice/notice_layout.h"

#include <algorithm>

#include "alarms/calendar.h"
#include "alarms/message_text.h"
#include "resources/notice_strings.h"

namespace notice {

namespace {

// The widest line allowed for is 65 average characters plus 18 capitals; this sets the horizontal
// scroll range.
constexpr int kMaxWidthChars = 65;
constexpr int kMaxWidthCaps = 18;
// The vertical range lets the view scroll two lines beyond the text, and the horizontal range two
// columns beyond maxWidth.
constexpr int kExtraLines = 2;
constexpr int kExtraColumns = 2;
// A horizontal page step moves 8 columns.
constexpr int kHorizontalPage = 8;
// Text rows are numbered from 1; RowText gives nothing for rows before it.
constexpr int kFirstTextRow = 1;
constexpr int kLastHeaderRow = 1;
// Header parts start at these columns, counted in average character widths.
constexpr int kLabelColumn = 7;
constexpr int kTimeColumn = 13;
constexpr int kDateColumn = 14;
constexpr int kMonthsInYear = 12;

// The view's sizes are 0 until the font has been measured; nothing is divided by them then.
int Quotient(int dividend, int divisor) {
    return divisor == 0 ? 0 : dividend / divisor;
}

// Limits the increment so that position plus increment stays within 0 to maximum: with position 3
// and maximum 5, an increment of 8 becomes 2 and one of -10 becomes -3.
int Clamp(int increment, int position, int maximum) {
    return std::max(-position, std::min(increment, maximum - position));
}

}  // namespace

void MeasureView(NoticeViewState& view, const TextMetrics& metrics) {
    view.cxChar = metrics.aveCharWidth;
    // In a variable-pitch font, capitals are taken as 1.5 average widths.
    view.cxCaps = metrics.variablePitch ? 3 * view.cxChar / 2 : view.cxChar;
    view.cyChar = metrics.height + metrics.externalLeading;
    view.maxWidth = kMaxWidthChars * view.cxChar + kMaxWidthCaps * view.cxCaps;
}

int CountLines(std::string_view noticeText) {
    int lines = 1;
    // Each line break adds a line, so text without breaks, empty text included, counts as one
    // line.
    for (std::size_t at = 0;
         (at = alarms::NextLineBreak(noticeText, at).end) != std::string_view::npos;) {
        ++lines;
    }
    return lines;
}

void LayoutNotice(NoticeState& state, int clientWidth, int clientHeight) {
    // An empty message is replaced by the no-message string, and its length is stored so that the
    // record no longer reads as empty.
    if (state.NoticeAlarm.textLength == 0) {
        state.NoticeText = resources::NoticeString(resources::kNoMessageString);
        state.NoticeAlarm.textLength = static_cast<std::uint16_t>(state.NoticeText.size());
    }
    NoticeViewState& view = state.View;
    view.lineCount = CountLines(state.NoticeText);
    view.cxClient = clientWidth;
    view.cyClient = clientHeight;

    // With 30 lines and room for 20 rows, the maximum is 30 + 2 - 20 = 12.
    view.vscrollMax =
        std::max(0, view.lineCount + kExtraLines - Quotient(view.cyClient, view.cyChar));
    // After a resize, the current positions are pulled back into the new ranges.
    view.vscrollPos = std::min(view.vscrollPos, view.vscrollMax);
    view.hscrollMax =
        std::max(0, kExtraColumns + Quotient(view.maxWidth - view.cxClient, view.cxChar));
    view.hscrollPos = std::min(view.hscrollPos, view.hscrollMax);
}

int VScrollIncrement(const NoticeViewState& view, std::uint16_t code, int thumb) {
    int page = Quotient(view.cyClient, view.cyChar);
    int increment = 0;
    switch (code) {
        case SB_LINEUP:
            increment = -1;
            break;
        case SB_LINEDOWN:
            increment = 1;
            break;
        case SB_PAGEUP:
            // A page moves at least one line, even when the client is shorter than a row.
            increment = std::min(-1, -page);
            break;
        case SB_PAGEDOWN:
            increment = std::max(1, page);
            break;
        // The vertical bar follows the thumb while it is dragged; the horizontal bar moves only
        // when the thumb is released, on SB_THUMBPOSITION.
        case SB_THUMBTRACK:
            increment = thumb - view.vscrollPos;
            break;
        case SB_TOP:
            increment = -view.vscrollPos;
            break;
        case SB_BOTTOM:
            increment = view.vscrollMax - view.vscrollPos;
            break;
        default:
            break;
    }
    return Clamp(increment, view.vscrollPos, view.vscrollMax);
}

int HScrollIncrement(const NoticeViewState& view, std::uint16_t code, int thumb) {
    int increment = 0;
    switch (code) {
        case SB_LINEUP:
            increment = -1;
            break;
        case SB_LINEDOWN:
            increment = 1;
            break;
        case SB_PAGEUP:
            increment = -kHorizontalPage;
            break;
        case SB_PAGEDOWN:
            increment = kHorizontalPage;
            break;
        case SB_THUMBPOSITION:
            increment = thumb - view.hscrollPos;
            break;
        default:
            break;
    }
    return Clamp(increment, view.hscrollPos, view.hscrollMax);
}

std::optional<ScrollRequest> KeyScroll(std::uint16_t key) {
    switch (key) {
        case VK_PRIOR:
            return ScrollRequest{ScrollBar::Vertical, SB_PAGEUP};
        case VK_NEXT:
            return ScrollRequest{ScrollBar::Vertical, SB_PAGEDOWN};
        case VK_END:
            return ScrollRequest{ScrollBar::Vertical, SB_BOTTOM};
        case VK_HOME:
            return ScrollRequest{ScrollBar::Vertical, SB_TOP};
        case VK_LEFT:
            // The left and right arrows page horizontally by kHorizontalPage columns, not by one.
            return ScrollRequest{ScrollBar::Horizontal, SB_PAGEUP};
        case VK_UP:
            return ScrollRequest{ScrollBar::Vertical, SB_LINEUP};
        case VK_RIGHT:
            return ScrollRequest{ScrollBar::Horizontal, SB_PAGEDOWN};
        case VK_DOWN:
            return ScrollRequest{ScrollBar::Vertical, SB_LINEDOWN};
        default:
            return std::nullopt;
    }
}

RowSpan PaintRows(const NoticeViewState& view, int paintTop, int paintBottom) {
    // The first row starts one above the row at paintTop, so a partly covered row is drawn; the
    // last row is capped at lineCount. With vscrollPos 0, cyChar 16 and paintTop 40, the first row
    // is 0 + 2 - 1 = 1.
    return {std::max(0, view.vscrollPos + Quotient(paintTop, view.cyChar) - 1),
            std::min(view.lineCount, view.vscrollPos + Quotient(paintBottom, view.cyChar))};
}

bool PaintsHeader(const RowSpan& rows) {
    // The header is drawn when the repaint reaches row 1 or above.
    return rows.first <= kLastHeaderRow;
}

int RowTop(const NoticeViewState& view, int row) {
    // The row at the scroll position is drawn one line down from the top, and every other row is
    // offset by one line per row.
    return view.cyChar * (1 + row - view.vscrollPos);
}

int TextLeft(const NoticeViewState& view) {
    // Text starts one character in from the left edge and moves left one character for each column
    // scrolled.
    return view.cxChar * (1 - view.hscrollPos);
}

HeaderPlacement PlaceHeader(const NoticeViewState& view) {
    HeaderPlacement header;
    header.iconX = TextLeft(view);
    header.labelX = view.cxChar * (kLabelColumn - view.hscrollPos);
    header.timeX = view.cxChar * (kTimeColumn - view.hscrollPos);
    header.dateX = view.cxChar * (kDateColumn - view.hscrollPos);
    // The header's top line lies one average character width below the top of row -1.
    header.y0 = view.cxChar - view.cyChar * view.vscrollPos;
    header.y1 = header.y0 + view.cyChar;
    return header;
}

// A row shows exactly the bytes between two line breaks, so a partial repaint draws the same
// text as a full one.
std::string_view RowText(std::string_view noticeText, int row) {
    if (row < kFirstTextRow) {
        return {};
    }
    std::size_t start = 0;
    // Skips row - 1 line breaks; a row past the last line gives empty text.
    for (int line = 0; line < row - kFirstTextRow; ++line) {
        start = alarms::NextLineBreak(noticeText, start).end;
        if (start == std::string_view::npos) {
            return {};
        }
    }
    const std::size_t end = alarms::NextLineBreak(noticeText, start).begin;
    return noticeText.substr(start, end == std::string_view::npos ? end : end - start);
}

// A day beyond its year's end is counted on into the years after it, so no month past December
// is ever looked up.
std::string FormatAlarmDate(std::uint16_t dayOfYear, std::uint16_t year) {
    int day = dayOfYear;
    unsigned fullYear = year;
    // dayOfYear is zero-based, so in a year of 365 days the value 365 becomes day 0 of the next
    // year.
    while (day >= alarms::YearLength(fullYear)) {
        day -= alarms::YearLength(fullYear);
        ++fullYear;
    }
    int month = 0;
    // Months are counted from 0, and the bound stops the count at twelve.
    while (month < kMonthsInYear && day >= alarms::MonthLength(month, fullYear)) {
        day -= alarms::MonthLength(month, fullYear);
        ++month;
    }
    // The month name is the string at kFirstNoticeMonthString plus the month index, and the day is
    // shown one-based through TwoDigitText.
    return std::string(resources::NoticeString(resources::kFirstNoticeMonthString + month)) + " " +
           alarms::TwoDigitText(day + 1) + ", " + std::to_string(fullYear);
}

}  // namespace notice
