#include <gtest/gtest.h>
#include <QWidget>

#include <string>
#include <vector>

#include "alarms/alarm_line.h"
#include "dialogs/store_changes.h"
#include "tests/dialogs/dialog_test_support.h"

namespace {

using dialogtest::Alarm;
using dialogtest::RecordBytes;

// A box as it was shown, with how many wait cursors were still up at that moment.
struct ShownBox {
    platform::MessageBoxRequest request;
    int cursorsUp = 0;
};

class BoxAndCursorRecorder : public platform::MessageBoxPresenter {
public:
    explicit BoxAndCursorRecorder(const testsupport::WaitCursorRecorder& cursors)
        : cursors_(cursors), scope_(this) {}
    int Present(const platform::MessageBoxRequest& request) override {
        shown.push_back({request, cursors_.depth});
        return platform::kIdOk;
    }
    std::vector<ShownBox> shown;

private:
    const testsupport::WaitCursorRecorder& cursors_;
    platform::ScopedMessageBoxPresenter scope_;
};

// An alarm file whose last record is cut short, as a crash in the middle of a write leaves it.
class StoreChangesTest : public ::testing::Test {
protected:
    StoreChangesTest() {
        testsupport::WriteFileBytes(
            at.store.Paths.alarms,
            RecordBytes(first) + RecordBytes(second) + std::string("\x01\x00\xCB", 3));
        at.store.NumAlarms = 2;
    }
    void ExpectOneFileError(QWidget* owner) {
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].request.text, "File Error ! - Unable to proceed !");
        EXPECT_EQ(boxes.shown[0].request.style, platform::kMbIconHand);
        EXPECT_EQ(boxes.shown[0].request.owner, owner);
        EXPECT_EQ(boxes.shown[0].cursorsUp, 0) << "the box comes after the file work";
        EXPECT_GE(at.cursors.shows, 1) << "the file work shows the wait cursor";
        EXPECT_EQ(at.cursors.depth, 0);
    }

    dialogtest::AlarmStoreFolder at;
    BoxAndCursorRecorder boxes{at.cursors};
    alarms::AlarmRecord first = Alarm(2026, 70, 8, 0, alarms::Once, "first");
    alarms::AlarmRecord second = Alarm(2026, 71, 9, 0, alarms::Daily, "second");
};

TEST_F(StoreChangesTest, AppendingToADamagedFileShowsTheFileErrorWithoutOwner) {
    EXPECT_TRUE(dialogs::AppendAlarmShowingError(at.cursors, at.store, Alarm(2026, 72, 7, 0)));
    ExpectOneFileError(nullptr);
    EXPECT_EQ(at.store.NumAlarms, 3);
}

TEST_F(StoreChangesTest, SelectingInADamagedFileShowsTheFileErrorWithoutOwner) {
    EXPECT_TRUE(dialogs::SelectNextAlarmShowingError(at.cursors, at.store));
    ExpectOneFileError(nullptr);
    EXPECT_EQ(alarms::MessageBytes(at.store.CurrentAlarm), "first");
}

TEST_F(StoreChangesTest, RemovingFromADamagedFileShowsTheFileErrorOwnedByTheDialog) {
    QWidget dialog;
    dialogs::RemoveListedAlarmShowingError(at.cursors, &dialog, at.store,
                                           alarms::FormatAlarmLine(second));
    ExpectOneFileError(&dialog);
    EXPECT_EQ(at.FileBytes(), RecordBytes(first));
}

TEST_F(StoreChangesTest, AWholeFileShowsNoBox) {
    testsupport::WriteFileBytes(at.store.Paths.alarms, RecordBytes(first) + RecordBytes(second));
    QWidget dialog;
    EXPECT_TRUE(dialogs::AppendAlarmShowingError(at.cursors, at.store, Alarm(2026, 72, 7, 0)));
    EXPECT_TRUE(dialogs::SelectNextAlarmShowingError(at.cursors, at.store));
    dialogs::RemoveListedAlarmShowingError(at.cursors, &dialog, at.store,
                                           alarms::FormatAlarmLine(second));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(at.cursors.shows, 3);
    EXPECT_EQ(at.cursors.depth, 0);
}

}  // namespace
