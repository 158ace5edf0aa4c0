/*
 * Tests of the Modify Alarms dialog, run against a real alarm store in a fresh folder. Each test
 * fills the alarm file through the store's append and select calls, then opens the dialog with the
 * fixture's clock, wait cursor recorder and help window. It then clicks buttons, selects lines or
 * fires the clock, and compares the alarm file byte for byte with records built by RecordBytes.
 * Edit tests act on the Edit Alarm dialog through WhenModalOpens, because the click that opens it
 * does not return until it closes. Fire repeats the clock's firing step, so Refresh and
 * RefreshAlarmLists can be checked against a file that changed under the open dialog.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "alarms/alarm_line.h"
#include "alarms/alarm_store.h"
#include "alarms/week_days.h"
#include "dialogs/alarm_dialog.h"
#include "dialogs/modify_dialog.h"
#include "tests/dialogs/dialog_test_support.h"

namespace {

using alarms::AlarmRecord;
using dialogs::AlarmDialog;
using dialogs::ModifyAlarmsDialog;
using namespace dialogtest;

// Deriving from AlarmStoreFolder gives each test its own folder, store, recorders and help window.
// Base members are built before the dialog member and destroyed after it, so the dialog never
// outlives the store or the help window it was given.
class ModifyDialogTest : public ::testing::Test, public AlarmStoreFolder {
protected:
    // Each record is appended under a lock of its own, and the next alarm is then selected so that
    // AlarmPending matches the file as the clock would leave it. An ASSERT here returns only from
    // this helper, not from the test.
    void Store(const std::vector<AlarmRecord>& records) {
        for (const AlarmRecord& record : records) {
            ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store, record).written);
        }
        store.AlarmPending =
            alarms::SelectNextAlarm(alarms::LockStore(store.Paths), store).selected;
    }

    // The file holds records in the order they were appended, so joining RecordBytes in that order
    // gives the bytes the file should hold.
    std::string Bytes(const std::vector<AlarmRecord>& records) {
        std::string bytes;
        for (const AlarmRecord& record : records) {
            bytes += RecordBytes(record);
        }
        return bytes;
    }

    // A new dialog replaces any earlier one, which lets loop tests reopen on fresh data.
    // ShowActive waits for activation so that focus checks and key presses reach the dialog.
    ModifyAlarmsDialog& Open() {
        dialog = std::make_unique<ModifyAlarmsDialog>(nullptr, store, clock, cursors, help);
        ShowActive(*dialog);
        return *dialog;
    }

    QListWidget* List() { return dialog->findChild<QListWidget*>("alarmList"); }
    // The texts are read in row order, which is the order the dialog sorted them into.
    QStringList Lines() {
        QStringList lines;
        for (int i = 0; i < List()->count(); ++i) {
            lines << List()->item(i)->text();
        }
        return lines;
    }
    // The line must be listed exactly once, so a duplicated or missing line fails here instead of
    // selecting the wrong alarm.
    void Select(const std::string& line) {
        auto found = List()->findItems(QString::fromStdString(line), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << line;
        List()->setCurrentItem(found.front());
    }
    // The click goes through the button's real mouse handling, the same path a user takes.
    void Click(const char* button) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
    }

    std::unique_ptr<ModifyAlarmsDialog> dialog;
};

// Every button must have both its caption and an icon, and Delete must draw its text in red.
TEST_F(ModifyDialogTest, ShowsTheTemplatesTexts) {
    Store({Alarm(2026, 100, 8, 0)});
    Open();
    EXPECT_EQ(dialog->windowTitle(), "Modify Alarms");
    EXPECT_EQ(dialog->findChild<QLabel*>("headerLabel")->text(),
              "Next Date       Time          Freq         Message");
    const std::pair<const char*, const char*> buttons[] = {{"editButton", "Edit"},
                                                           {"deleteButton", "Delete"},
                                                           {"cancelButton", "Cancel"},
                                                           {"helpButton", "Help"}};
    for (const auto& [name, text] : buttons) {
        SCOPED_TRACE(name);
        auto* button = dialog->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), text);
        EXPECT_FALSE(button->icon().isNull());
    }
    EXPECT_EQ(
        dialog->findChild<QPushButton*>("deleteButton")->palette().color(QPalette::ButtonText),
        QColor(Qt::red));
}

// Day of year counts from zero: day 364 of 1995 lists as 12/31/1995, and day 4 of 1996 as
// 01/05/1996. A CR LF in a message shows as a « followed by a space, and a tab separates the
// frequency from the message.
TEST_F(ModifyDialogTest, ListsTheAlarmsSortedAsTextWithTheFirstSelected) {
    Store({
        Alarm(1995, 364, 0, 5, alarms::Once, "Year's end"),  // 12/31/1995 12:05 am
        Alarm(1996, 4, 13, 0, alarms::Weekly),               // 01/05/1996 01:00 pm
        Alarm(1996, 4, 0, 5, 10, "Two\r\nlines"),            // 01/05/1996 12:05 am
        Alarm(1995, 364, 0, 5, alarms::Once, "apples"),
        Alarm(1995, 364, 0, 5, alarms::Once, "Apples"),
        Alarm(1996, 1, 7, 0, alarms::WeekDaysRule(alarms::kMondayToFriday), "Work"),
    });
    // Sorting compares text, not time. "01/05/1996    01:00 pm" comes before "12:05 am" on the
    // same date because '0' sorts before '1'.
    Open();
    // Without regard to case, as a sorted list box sorts; lines that differ only in case keep
    // the order of their bytes.
    EXPECT_EQ(Lines(), QStringList({
                           "01/02/1996    07:00 am    Mo-Fr\tWork",
                           "01/05/1996    01:00 pm    Weekly\t",
                           "01/05/1996    12:05 am    10 days\tTwo\u00AB lines",
                           "12/31/1995    12:05 am    Once\tApples",
                           "12/31/1995    12:05 am    Once\tapples",
                           "12/31/1995    12:05 am    Once\tYear's end",
                       }));
    // On opening, the first row is current and the list has the focus.
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_EQ(Focus(), List());
    // A depth of zero shows that every wait cursor shown was taken down again.
    EXPECT_EQ(cursors.depth, 0);
    EXPECT_GT(cursors.shows, 0) << "reading the alarm file shows the wait cursor";
}

// Each rule is used for 24 alarms, one per hour. The day, 364 minus the hour, and the minute, 59
// minus the hour, keep every line distinct, and odd hours carry a message with a CR CR LF in it.
TEST_F(ModifyDialogTest, DeleteRemovesTheListedAlarmForEveryHourAndRule) {
    const std::uint16_t rules[] = {alarms::Once,
                                   alarms::Daily,
                                   alarms::Weekly,
                                   alarms::Monthly,
                                   alarms::Annually,
                                   2,
                                   10,
                                   364,
                                   alarms::WeekDaysRule(0x15)};
    for (std::uint16_t rule : rules) {
        SCOPED_TRACE("rule " + std::to_string(rule));
        std::vector<AlarmRecord> remaining;
        for (std::uint16_t hour = 0; hour < 24; ++hour) {
            remaining.push_back(Alarm(2026, 364 - hour, hour, 59 - hour, rule,
                                      hour % 2 ? "Line\r\r\nwrapped" : ""));
        }
        // The file was removed when the last rule's alarms were deleted, so every rule starts from
        // an empty store.
        Store(remaining);
        Open();
        ASSERT_EQ(List()->count(), 24);
        while (!remaining.empty()) {
            const int row = static_cast<int>(remaining.size() * 7) % List()->count();
            List()->setCurrentRow(row);
            const std::string line = List()->currentItem()->text().toStdString();
            SCOPED_TRACE(line);
            // The record is found by its formatted line, so the list text has to match what
            // FormatAlarmLine makes of the record.
            auto listed = std::find_if(
                remaining.begin(), remaining.end(),
                [&](const AlarmRecord& r) { return alarms::FormatAlarmLine(r) == line; });
            ASSERT_NE(listed, remaining.end());
            remaining.erase(listed);
            Click("deleteButton");
            // After each delete the file must hold exactly the remaining records, in their
            // original order.
            ASSERT_EQ(FileBytes(), Bytes(remaining));
            EXPECT_EQ(store.NumAlarms, remaining.size());
            // The dialog stays open while any alarm is left and closes with the last delete.
            EXPECT_EQ(dialog->isVisible(), !remaining.empty());
        }
        EXPECT_FALSE(FileExists());
        EXPECT_FALSE(store.AlarmPending);
    }
}

// Deleting the only alarm must close the dialog and the help window opened from it, remove the
// file, and write NumAlarms=0 to the ini.
TEST_F(ModifyDialogTest, DeletingTheLastAlarmClosesTheDialogAndRemovesTheFile) {
    Store({Alarm(2026, 100, 8, 0, alarms::Daily, "Only one")});
    ASSERT_TRUE(store.AlarmPending);
    Open();
    Click("helpButton");
    EXPECT_EQ(help.CurrentTopic(), "Modify");
    Click("deleteButton");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(help.IsOpen());
    EXPECT_FALSE(FileExists());
    EXPECT_EQ(store.NumAlarms, 0);
    EXPECT_FALSE(store.AlarmPending);
    EXPECT_NE(IniBytes().find("NumAlarms=0"), std::string::npos) << IniBytes();
}

// The alarm under edit stays in the file while Edit Alarm is open, so that a clock ended or
// killed meanwhile loses nothing; Cancel leaves the file as it was, byte for byte.
TEST_F(ModifyDialogTest, EditKeepsTheAlarmInTheFileAndCancelLeavesTheFileAsItWas) {
    // Days 200, 100 and 300 of 2026 make the second record the earliest, and so the one pending
    // after Cancel.
    const AlarmRecord first = Alarm(2026, 200, 7, 30, alarms::Weekly, "Bins out", 0x00336699);
    const AlarmRecord second = Alarm(2026, 100, 9, 0, alarms::Once);
    const AlarmRecord third = Alarm(2026, 300, 18, 45, 14, "Pay\r\nrent");
    Store({first, second, third});
    const std::string before = FileBytes();
    Open();
    Select(alarms::FormatAlarmLine(first));
    const int row = List()->currentRow();
    // The watch has to exist before the Edit click, because that click blocks until the Edit Alarm
    // dialog closes. The lambda runs while the test frame is still alive, which is why it can
    // capture before by reference.
    auto watch = WhenModalOpens<AlarmDialog>([this, &before](AlarmDialog& edit) {
        EXPECT_TRUE(store.EditingAlarm);
        EXPECT_FALSE(store.AlarmPending);
        EXPECT_EQ(FileBytes(), before) << "the alarm under edit left the file";
        EXPECT_EQ(edit.findChild<QLabel*>("modeLabel")->text(), "Edit Alarm");
        EXPECT_EQ(edit.findChild<QLineEdit*>("hourEdit")->text(), "07");
        // Typing into the hour field and then pressing Escape checks that a change is discarded on
        // cancel.
        QTest::keyClicks(edit.findChild<QLineEdit*>("hourEdit"), "8");
        QTest::keyClick(edit.findChild<QLineEdit*>("hourEdit"), Qt::Key_Escape);
    });
    Click("editButton");
    EXPECT_TRUE(watch->Ran());
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(store.NumAlarms, 3);
    EXPECT_FALSE(store.EditingAlarm);
    EXPECT_TRUE(store.AlarmPending);
    // The pending alarm must be the earliest record again, day 100, and not the one that was under
    // edit.
    EXPECT_EQ(RecordBytes(store.CurrentAlarm), RecordBytes(second));
    EXPECT_EQ(List()->count(), 3);
    // The list is rebuilt with the same three lines, and the selection stays on the row that was
    // edited.
    EXPECT_EQ(List()->currentRow(), row);
}

// Select all and then typing 6 replaces the hour 07. Return accepts the dialog as OK.
TEST_F(ModifyDialogTest, EditThenOkPutsTheChangedAlarmInItsPlaceAndListsIt) {
    const AlarmRecord first = Alarm(2026, 200, 7, 30, alarms::Weekly, "Bins out", 0x00336699);
    const AlarmRecord second = Alarm(2026, 300, 9, 0, alarms::Once);
    Store({first, second});
    Open();
    Select(alarms::FormatAlarmLine(first));
    auto watch = WhenModalOpens<AlarmDialog>([](AlarmDialog& edit) {
        auto* hour = edit.findChild<QLineEdit*>("hourEdit");
        hour->selectAll();
        QTest::keyClicks(hour, "6");
        QTest::keyClick(hour, Qt::Key_Return);
    });
    Click("editButton");
    const AlarmRecord changed = Alarm(2026, 200, 6, 30, alarms::Weekly, "Bins out", 0x00336699);
    EXPECT_EQ(FileBytes(), Bytes({changed, second}));
    // The backup file holds the alarm file as it was before the change.
    EXPECT_EQ(testsupport::ReadFileBytes(store.Paths.backup), Bytes({first, second}));
    EXPECT_EQ(Lines(), QStringList({QString::fromStdString(alarms::FormatAlarmLine(changed)),
                                    QString::fromStdString(alarms::FormatAlarmLine(second))}));
    EXPECT_TRUE(store.AlarmPending);
    // The changed alarm, on day 200, is earlier than the second on day 300, so it becomes the
    // pending one.
    EXPECT_EQ(RecordBytes(store.CurrentAlarm), RecordBytes(changed));
    EXPECT_FALSE(store.EditingAlarm);
}

// The clock's firing step: the pending alarm is handed off and its record moved on or removed.
void Fire(alarms::AlarmStore& store) {
    // An alarm has to be selected before UpdateAlarmFile can act on it. Each call takes a fresh
    // LockStore temporary that lives only until the end of its statement.
    ASSERT_TRUE(alarms::SelectNextAlarm(alarms::LockStore(store.Paths), store).selected);
    // The pending alarm counts as handed off before the file is updated.
    store.AlarmPending = false;
    // A Daily record moves on by one day and a Once record leaves the file. The next alarm is
    // selected only if any remain; otherwise AlarmPending stays false.
    if (alarms::UpdateAlarmFile(alarms::LockStore(store.Paths), store).remaining) {
        store.AlarmPending =
            alarms::SelectNextAlarm(alarms::LockStore(store.Paths), store).selected;
    }
}

TEST_F(ModifyDialogTest, RefreshFollowsTheFileAfterAnAlarmFired) {
    const AlarmRecord daily = Alarm(2026, 70, 6, 0, alarms::Daily, "Wake up");
    const AlarmRecord later = Alarm(2026, 200, 9, 0, alarms::Once);
    Store({daily, later});
    Open();
    Select(alarms::FormatAlarmLine(daily));
    Fire(store);
    // Firing the Daily alarm on day 70 moves it to day 71, and the later record stays as it was.
    const AlarmRecord moved = Alarm(2026, 71, 6, 0, alarms::Daily, "Wake up");
    ASSERT_EQ(FileBytes(), Bytes({moved, later}));

    // Refresh reads the file again, so the list shows day 71 instead of day 70.
    dialog->Refresh();
    EXPECT_EQ(Lines(), QStringList({QString::fromStdString(alarms::FormatAlarmLine(moved)),
                                    QString::fromStdString(alarms::FormatAlarmLine(later))}));
    Select(alarms::FormatAlarmLine(moved));
    Click("deleteButton");
    EXPECT_EQ(FileBytes(), Bytes({later}));
}

// The selected line still shows day 70 after the file moved the alarm to day 71. Edit then
// refreshes the list instead of opening Edit Alarm, so the stale record is never written back next
// to the moved one.
TEST_F(ModifyDialogTest, AStaleLineIsRefreshedInsteadOfEditedOrDeleted) {
    const AlarmRecord daily = Alarm(2026, 70, 6, 0, alarms::Daily, "Wake up");
    const AlarmRecord later = Alarm(2026, 200, 9, 0, alarms::Once);
    Store({daily, later});
    Open();
    Fire(store);
    const AlarmRecord moved = Alarm(2026, 71, 6, 0, alarms::Daily, "Wake up");
    const std::string afterFiring = Bytes({moved, later});

    Select(alarms::FormatAlarmLine(daily));
    auto watch = WhenModalOpens<AlarmDialog>([](AlarmDialog& edit) { edit.reject(); });
    Click("editButton");
    EXPECT_FALSE(watch->Ran()) << "an edit of an alarm that has moved on would add a second one";
    EXPECT_EQ(FileBytes(), afterFiring);
    EXPECT_FALSE(store.EditingAlarm);
    EXPECT_TRUE(Lines().contains(QString::fromStdString(alarms::FormatAlarmLine(moved))));
    EXPECT_FALSE(Lines().contains(QString::fromStdString(alarms::FormatAlarmLine(daily))));

    // The refresh reached open dialogs through the clock's call too.
    Fire(store);
    dialogs::RefreshAlarmLists();
    // Firing again moves the alarm from day 71 to day 72, and RefreshAlarmLists has to reach this
    // open dialog.
    const AlarmRecord movedAgain = Alarm(2026, 72, 6, 0, alarms::Daily, "Wake up");
    EXPECT_TRUE(Lines().contains(QString::fromStdString(alarms::FormatAlarmLine(movedAgain))));
}

// A Once alarm that fires leaves the file empty, so Refresh must close both the dialog and its
// help window.
TEST_F(ModifyDialogTest, WhenTheLastAlarmFiresTheRefreshEndsTheDialog) {
    Store({Alarm(2026, 70, 6, 0, alarms::Once)});
    Open();
    Click("helpButton");
    Fire(store);
    dialog->Refresh();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(help.IsOpen());
}

TEST_F(ModifyDialogTest, AnUnreadableAlarmFileIsReportedAndDeleteThenCloses) {
    // A count of two with no alarm file makes the file unreadable. Opening shows one error box
    // owned by the dialog, lists nothing and resets the count to zero.
    store.NumAlarms = 2;
    Open();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "File Error ! - Unable to proceed !");
    EXPECT_EQ(boxes.shown[0].style, platform::kMbIconHand);
    EXPECT_EQ(boxes.shown[0].owner, dialog.get());
    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(store.NumAlarms, 0);
    // Edit with nothing listed leaves the dialog open. Delete is what closes it.
    Click("editButton");
    EXPECT_TRUE(dialog->isVisible());
    Click("deleteButton");
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ModifyDialogTest, EnterChoosesNothingAndEscCloses) {
    Store({Alarm(2026, 100, 8, 0)});
    Open();
    Click("helpButton");
    // The dialog is made active again after Help, so the key presses reach it and not the help
    // window.
    ShowActive(*dialog);
    List()->setFocus();
    // Return on the list neither edits nor deletes, and the file keeps its single record.
    Press(Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(FileBytes(), RecordBytes(Alarm(2026, 100, 8, 0)));
    // Escape closes the dialog and its help window without touching the file.
    Press(Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(help.IsOpen());
    EXPECT_EQ(FileBytes(), RecordBytes(Alarm(2026, 100, 8, 0)));
}

// RunModifyAlarmsDialog blocks until its dialog closes, so the Delete click has to come from the
// watch. Deleting the only alarm closes the dialog, lets the call return and leaves no file.
TEST_F(ModifyDialogTest, TheEntryFunctionRunsTheDialogModally) {
    Store({Alarm(2026, 100, 8, 0)});
    auto watch = WhenModalOpens<ModifyAlarmsDialog>([](ModifyAlarmsDialog& running) {
        QTest::mouseClick(running.findChild<QPushButton*>("deleteButton"), Qt::LeftButton);
    });
    dialogs::RunModifyAlarmsDialog(nullptr, store, clock, cursors, help);
    EXPECT_TRUE(watch->Ran());
    EXPECT_FALSE(FileExists());
}

}  // namespace
