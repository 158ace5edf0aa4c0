/*
 * Checks that ShowMessageBox shows the message text for a given number with the caller's style and
 * returns the answer the box gave, and that a WaitCursor counts as shown only while it is in
 * scope.
 */
#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "platform/wait_cursor.h"
#include "tests/support/recorders.h"

namespace {

TEST(ShowMessageBox, ShowsStringNPlus13WithItsStyleAndReturnsTheAnswer) {
    struct Case {
        const char* name;
        int number;
        unsigned style;
        const char* text;
    };
    const Case cases[] = {
        {"file error", platform::kMsgFileError, platform::kMbIconHand,
         "File Error ! - Unable to proceed !"},
        {"already running", platform::kMsgAlreadyRunning, platform::kMbIconInformation,
         "Tockwise is already running !"},
        {"hour", platform::kMsgHourIncorrect, platform::kMbIconExclamation,
         "Value entered for HOUR is incorrect !"},
        {"interval keeps its line break", platform::kMsgIntervalRange, platform::kMbIconExclamation,
         "Interval must be between\n2 and 364 days !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh recorder, so shown holds only the one box this case opened.
        testsupport::MessageBoxRecorder recorder;
        // Cancel is the answer fed back, so the returned value can only match if it was passed
        // through from the box.
        recorder.answer = platform::kIdCancel;
        // A null parent is enough here; only the text, the style and the answer are checked.
        EXPECT_EQ(platform::ShowMessageBox(nullptr, c.number, c.style), platform::kIdCancel);
        ASSERT_EQ(recorder.shown.size(), 1u);
        EXPECT_EQ(recorder.shown[0].text, c.text);
        EXPECT_EQ(recorder.shown[0].style, c.style);
    }
}

TEST(WaitCursor, IsRestoredWhenTheScopeEnds) {
    testsupport::WaitCursorRecorder recorder;
    {
        platform::WaitCursor wait(recorder);
        EXPECT_EQ(recorder.depth, 1);
    }
    // After the scope ends, the cursor was shown exactly once and the depth is back to zero, so
    // the destructor undid what the constructor did.
    EXPECT_EQ(recorder.shows, 1);
    EXPECT_EQ(recorder.depth, 0);
}

}  // namespace
