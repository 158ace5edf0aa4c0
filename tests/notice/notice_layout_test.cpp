/*
 * Checks the notice window's layout arithmetic on plain values, with no window involved.
 * MeasureView derives character sizes and maxWidth from font metrics. LayoutNotice turns the text
 * and client size into a line count, scroll ranges and clamped positions, and the increment
 * functions turn scroll-bar codes into bounded moves. PaintRows, RowTop, TextLeft and PlaceHeader
 * place what a repaint draws. Most tests start from MeasuredView and vary one input per table row.
 */
#include <gtest/gtest.h>

#include <string>

#include "notice/notice_layout.h"

namespace {

using namespace notice;

// A view measured with a fixed-pitch font 8 pixels wide and 18 high (maxWidth 664).
NoticeViewState MeasuredView() {
    NoticeViewState view;
    // Metrics {8, 16, 2, false} give cxChar 8 and cyChar 16 + 2 = 18, as the next test shows.
    MeasureView(view, {8, 16, 2, false});
    return view;
}

TEST(NoticeLayout, MetricsFollowThePitchOfTheFont) {
    NoticeViewState fixed;
    MeasureView(fixed, {8, 16, 2, false});
    EXPECT_EQ(fixed.cxChar, 8);
    EXPECT_EQ(fixed.cxCaps, 8);
    EXPECT_EQ(fixed.cyChar, 18);
    // The expected value is 65 * 8 + 18 * 8 = 664: 65 character widths plus 18 widths of cxCaps.
    EXPECT_EQ(fixed.maxWidth, 65 * 8 + 18 * 8);

    NoticeViewState variable;
    MeasureView(variable, {7, 15, 0, true});
    // With the last metric true, cxCaps becomes 10 for a 7-pixel character, wider than cxChar, and
    // cyChar is 15 + 0.
    EXPECT_EQ(variable.cxCaps, 10);
    EXPECT_EQ(variable.cyChar, 15);
    EXPECT_EQ(variable.maxWidth, 65 * 7 + 18 * 10);
}

TEST(NoticeLayout, LayoutSetsRangesFromTheLineCountAndTheClientSize) {
    struct Case {
        const char* name;
        std::string text;
        int width;
        int height;
        int vscrollPos;  // before
        int hscrollPos;  // before
        int lineCount;
        int vscrollMax;
        int vscrollPosAfter;
        int hscrollMax;
        int hscrollPosAfter;
    };
    // The table's numbers fit vscrollMax = lineCount + 2 - cyClient / 18 and hscrollMax = 2 + (664
    // - cxClient) / 8, each floored at 0. For example, 33 lines in 180 pixels give 33 + 2 - 10 =
    // 25, and 400 pixels give 2 + 264 / 8 = 35. Old positions above the new maximum are pulled
    // down to it.
    const Case cases[] = {
        {"a message that fits: ranges 0 to 0", "\r\nhello\n", 700, 200, 0, 0, 3, 0, 0, 0, 0},
        {"one line more than fits", "\r\n" + std::string(8, '\n'), 700, 180, 0, 0, 10, 2, 0, 0, 0},
        {"narrower than maxWidth", "\r\nhello\n", 400, 200, 0, 0, 3, 0, 0, 35, 0},
        {"two characters wider than maxWidth: range 0 to 0", "\r\nhello\n", 664 + 16, 200, 0, 0, 3,
         0, 0, 0, 0},
        {"one character wider than maxWidth", "\r\nhello\n", 664 + 8, 200, 0, 0, 3, 0, 0, 1, 0},
        {"positions clamped to smaller ranges", "\r\n" + std::string(31, '\n'), 400, 180, 20, 30,
         33, 25, 20, 35, 30},
        {"a taller window clamps the position", "\r\n" + std::string(31, '\n'), 660, 540, 20, 30,
         33, 5, 5, 2, 2},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        NoticeState state;
        state.NoticeAlarm.textLength = 1;
        state.NoticeText = row.text;
        state.View = MeasuredView();
        state.View.vscrollPos = row.vscrollPos;
        state.View.hscrollPos = row.hscrollPos;

        LayoutNotice(state, row.width, row.height);

        EXPECT_EQ(state.View.lineCount, row.lineCount);
        EXPECT_EQ(state.View.vscrollMax, row.vscrollMax);
        EXPECT_EQ(state.View.vscrollPos, row.vscrollPosAfter);
        EXPECT_EQ(state.View.hscrollMax, row.hscrollMax);
        EXPECT_EQ(state.View.hscrollPos, row.hscrollPosAfter);
        EXPECT_EQ(state.View.cxClient, row.width);
        EXPECT_EQ(state.View.cyClient, row.height);
    }
}

TEST(NoticeLayout, LayoutBeforeTheFontIsMeasuredDoesNotDivideByZero) {
    NoticeState state;
    state.NoticeAlarm.textLength = 1;
    state.NoticeText = "\r\nhello\n";

    // The view is never measured, so every division by a character size must be guarded.
    // vscrollMax 5 is the 3 lines plus 2 with no rows counted as visible.
    LayoutNotice(state, 300, 200);

    EXPECT_EQ(state.View.vscrollMax, 5);
    EXPECT_EQ(state.View.hscrollMax, 2);
    // Paging still moves at least one row, and with no row height nothing is painted.
    EXPECT_EQ(VScrollIncrement(state.View, SB_PAGEDOWN, 0), 1);
    EXPECT_EQ(PaintRows(state.View, 0, 200), (RowSpan{0, 0}));
}

TEST(NoticeLayout, VerticalIncrementsFollowTheTableAndStayInRange) {
    NoticeViewState view = MeasuredView();
    // 180 / 18 = 10 rows make one page, and positions run from 0 to 25.
    view.cyClient = 180;  // 10 rows
    view.vscrollMax = 25;
    struct Case {
        const char* name;
        int position;
        std::uint16_t code;
        int thumb;
        int increment;
    };
    // Each increment is clamped to keep the position within 0..25: paging down from 20 moves 5,
    // SB_BOTTOM from 7 moves 18, and a thumb dragged to 40 lands on 25, a move of 20.
    // SB_THUMBTRACK moves the view; SB_THUMBPOSITION adds nothing.
    const Case cases[] = {
        {"line up", 5, SB_LINEUP, 0, -1},
        {"line up at the top", 0, SB_LINEUP, 0, 0},
        {"line down", 5, SB_LINEDOWN, 0, 1},
        {"line down at the bottom", 25, SB_LINEDOWN, 0, 0},
        {"page up: a window's rows", 15, SB_PAGEUP, 0, -10},
        {"page up near the top", 3, SB_PAGEUP, 0, -3},
        {"page down", 5, SB_PAGEDOWN, 0, 10},
        {"page down near the bottom", 20, SB_PAGEDOWN, 0, 5},
        {"the final thumb position adds nothing", 5, SB_THUMBPOSITION, 12, 0},
        {"the view follows the dragged thumb", 5, SB_THUMBTRACK, 12, 7},
        {"a thumb beyond the range", 5, SB_THUMBTRACK, 40, 20},
        {"top", 7, SB_TOP, 0, -7},
        {"bottom", 7, SB_BOTTOM, 0, 18},
        {"end scroll and unknown codes", 7, 8, 3, 0},
        {"a code far outside the table", 7, 0xFFFF, 3, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        view.vscrollPos = row.position;
        EXPECT_EQ(VScrollIncrement(view, row.code, row.thumb), row.increment);
    }

    // 10 pixels is less than one 18-pixel row, yet a page still moves one row rather than zero.
    view.cyClient = 10;
    view.vscrollPos = 5;
    EXPECT_EQ(VScrollIncrement(view, SB_PAGEDOWN, 0), 1) << "a window lower than a row";
    EXPECT_EQ(VScrollIncrement(view, SB_PAGEUP, 0), -1) << "a window lower than a row";
}

TEST(NoticeLayout, HorizontalIncrementsFollowTheTableAndStayInRange) {
    NoticeViewState view = MeasuredView();
    view.hscrollMax = 20;
    struct Case {
        const char* name;
        int position;
        std::uint16_t code;
        int thumb;
        int increment;
    };
    // On the horizontal bar the final SB_THUMBPOSITION is applied and clamped, so 90 lands on 20
    // for a move of 15. SB_THUMBTRACK, SB_TOP and SB_BOTTOM move nothing here.
    const Case cases[] = {
        {"left", 5, SB_LINEUP, 0, -1},
        {"right", 5, SB_LINEDOWN, 0, 1},
        {"page left: 8 characters", 10, SB_PAGEUP, 0, -8},
        {"page left near the start", 3, SB_PAGEUP, 0, -3},
        {"page right", 5, SB_PAGEDOWN, 0, 8},
        {"page right near the end", 15, SB_PAGEDOWN, 0, 5},
        {"the final thumb position", 5, SB_THUMBPOSITION, 12, 7},
        {"the final thumb beyond the range", 5, SB_THUMBPOSITION, 90, 15},
        {"a dragged thumb moves nothing", 5, SB_THUMBTRACK, 12, 0},
        {"top is not a horizontal request", 5, SB_TOP, 0, 0},
        {"bottom is not a horizontal request", 5, SB_BOTTOM, 0, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        view.hscrollPos = row.position;
        EXPECT_EQ(HScrollIncrement(view, row.code, row.thumb), row.increment);
    }
}

TEST(NoticeLayout, KeysAreScrollRequests) {
    struct Case {
        const char* name;
        std::uint16_t key;
        std::optional<ScrollRequest> request;
    };
    // Left and Right page the horizontal bar rather than moving a column. Keys outside the table
    // give no request.
    const Case cases[] = {
        {"Page Up", VK_PRIOR, ScrollRequest{ScrollBar::Vertical, SB_PAGEUP}},
        {"Page Down", VK_NEXT, ScrollRequest{ScrollBar::Vertical, SB_PAGEDOWN}},
        {"End", VK_END, ScrollRequest{ScrollBar::Vertical, SB_BOTTOM}},
        {"Home", VK_HOME, ScrollRequest{ScrollBar::Vertical, SB_TOP}},
        {"Left", VK_LEFT, ScrollRequest{ScrollBar::Horizontal, SB_PAGEUP}},
        {"Up", VK_UP, ScrollRequest{ScrollBar::Vertical, SB_LINEUP}},
        {"Right", VK_RIGHT, ScrollRequest{ScrollBar::Horizontal, SB_PAGEDOWN}},
        {"Down", VK_DOWN, ScrollRequest{ScrollBar::Vertical, SB_LINEDOWN}},
        {"Space", 0x20, std::nullopt},
        {"Insert", 0x2D, std::nullopt},
        {"Return", 0x0D, std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(KeyScroll(row.key), row.request);
    }
}

TEST(NoticeLayout, ARepaintDrawsOnlyTheRowsThatMeetItsStrip) {
    NoticeViewState view = MeasuredView();  // rows 18 high
    view.lineCount = 30;
    struct Case {
        const char* name;
        int vscrollPos;
        int top;
        int bottom;
        RowSpan rows;
        bool header;
    };
    // The spans fit start = max(0, pos + top / 18 - 1) and end = min(30, pos + bottom / 18). For
    // example, position 1 with strip 162..180 gives 9 to 11, and position 25 ends at the line
    // count 30. The header is drawn while the span starts at row 0 or 1.
    const Case cases[] = {
        {"the whole window at the top", 0, 0, 180, {0, 10}, true},
        {"the bottom strip after a line down", 1, 162, 180, {9, 11}, false},
        {"the top strip after a line up", 4, 0, 18, {3, 5}, false},
        {"the header stays in view at position 1", 1, 0, 180, {0, 11}, true},
        {"at position 2 the header rows are still drawn", 2, 0, 180, {1, 12}, true},
        {"from position 3 no header row is drawn", 3, 0, 180, {2, 13}, false},
        {"the last rows end at the line count", 25, 0, 180, {24, 30}, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        view.vscrollPos = row.vscrollPos;
        EXPECT_EQ(PaintRows(view, row.top, row.bottom), row.rows);
        EXPECT_EQ(PaintsHeader(PaintRows(view, row.top, row.bottom)), row.header);
    }
}

TEST(NoticeLayout, RowsAndTheHeaderMoveWithTheScrollPositions) {
    NoticeViewState view = MeasuredView();
    // At position 0 the first message line starts at 54 = (2 + 1) * 18. After scrolling two rows
    // it starts at 18, and three columns move the text left by 3 * 8 to -16.
    EXPECT_EQ(RowTop(view, 2), 54) << "the first message line";
    EXPECT_EQ(TextLeft(view), 8);
    EXPECT_EQ(PlaceHeader(view), (HeaderPlacement{8, 56, 104, 112, 8, 26}));

    view.vscrollPos = 2;
    view.hscrollPos = 3;
    EXPECT_EQ(RowTop(view, 2), 18);
    EXPECT_EQ(TextLeft(view), -16);
    // Scrolling shifts the first four values by the 24 pixels of three columns and the last two by
    // the 36 pixels of two rows.
    EXPECT_EQ(PlaceHeader(view), (HeaderPlacement{-16, 32, 80, 88, -28, -10}));
}

// CR CR LF (a line the dialog wrapped), CR LF, a lone LF and a lone CR each end one row.
TEST(NoticeLayout, EachRowShowsOneLineBetweenTwoBreaks) {
    const std::string text =
        "\r\nfirst\r\nwrapped at\r\r\nthe edge\r\n\r\nafter a blank\nLF only\nlast LF\rCR only"
        "\r\rafter a blank CR\n";
    struct Case {
        int row;
        const char* shown;
    };
    const Case cases[] = {
        {0, ""},
        {1, ""},
        {2, "first"},
        {3, "wrapped at"},
        {4, "the edge"},
        {5, ""},
        {6, "after a blank"},
        {7, "LF only"},
        {8, "last LF"},
        {9, "CR only"},
        {10, ""},
        {11, "after a blank CR"},
        {12, ""},
        {13, ""},
        {-1, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.row);
        EXPECT_EQ(RowText(text, row.row), row.shown);
    }
    // There are 12 rows, numbered 0 to 11. Rows past the end and a negative row show as empty.
    EXPECT_EQ(CountLines(text), 12);
    EXPECT_EQ(RowText("\r\nNo Message Recorded.\n", 2), "No Message Recorded.");
    // A last line with no break after it is still shown.
    EXPECT_EQ(RowText("\r\nno end", 2), "no end");
}

TEST(NoticeLayout, CountLinesCountsEachBreakOnce) {
    struct Case {
        const char* name;
        const char* text;
        int lines;
    };
    // The count is always one more than the breaks: empty text is one line, and CR CR LF counts as
    // a single break.
    const Case cases[] = {
        {"no text", "", 1},
        {"CR LF and LF", "\r\n\n", 3},
        {"a wrapped line is one break", "\r\na\r\r\nb\r\n\n", 5},
        {"lone CRs, as old Mac files end lines", "\r\none\rtwo\rthree\n", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CountLines(c.text), c.lines);
    }
}

TEST(FormatAlarmDate, MonthNameDayWithTwoDigitsAndYear) {
    struct Case {
        std::uint16_t day;
        std::uint16_t year;
        const char* text;
    };
    // day is counted from 0, so day 59 is 29 February in a leap year and 1 March otherwise; 1900
    // is not a leap year and 2000 is. A day past the year's end runs on into later years, as 365
    // in 1995 and 65535 do.
    const Case cases[] = {
        {0, 1995, "January 01, 1995"},    {59, 1996, "February 29, 1996"},
        {59, 1995, "March 01, 1995"},     {60, 1996, "March 01, 1996"},
        {364, 1995, "December 31, 1995"}, {365, 1996, "December 31, 1996"},
        {59, 1900, "March 01, 1900"},     {59, 2000, "February 29, 2000"},
        {180, 2026, "June 30, 2026"},     {365, 1995, "January 01, 1996"},
        {65535, 1995, "June 06, 2174"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(FormatAlarmDate(row.day, row.year), row.text);
    }
}

}  // namespace
