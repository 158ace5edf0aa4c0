/*
 * Drives the alarm dialog through its child widgets, which it finds by object name, using
 * simulated clicks and key presses. It then checks what the dialog shows and the exact bytes it
 * writes to the alarm file. Each test opens the dialog through the fixture, which builds it over
 * the store, clock, cursors and help objects of AlarmStoreFolder. A second Open in the same test
 * therefore sees the file as the first run left it. Failed checks are read back from boxes.shown,
 * and expected file contents are built with RecordBytes. On opening, a new alarm shows 9:58 AM on
 * 7 March 2026.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "alarms/alarm_store.h"
#include "dialogs/alarm_dialog.h"
#include "platform/qt_feedback.h"
#include "tests/dialogs/dialog_test_support.h"

namespace {

using dialogs::AlarmDialog;
using namespace dialogtest;

// Fixture giving each test a dialog over the folder's shared objects. The helpers look children up
// by object name, so a renamed widget fails the test that asks for it.
class AlarmDialogTest : public ::testing::Test, public AlarmStoreFolder {
protected:
    // Builds a fresh dialog with no parent and makes it the active window so key presses reach it.
    // Calling it again destroys the previous dialog when the pointer is reassigned.
    AlarmDialog& Open() {
        dialog = std::make_unique<AlarmDialog>(nullptr, store, clock, cursors, help);
        ShowActive(*dialog);
        return *dialog;
    }

    template <typename T>
    T* Child(const char* name) {
        // findChild searches every descendant, so each name must be unique within the dialog. A
        // missing child records a failure naming it and yields null.
        T* child = dialog->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QString FieldText(const char* name) { return Child<QLineEdit>(name)->text(); }
    void Click(const char* button) {
        QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton);
    }

    std::unique_ptr<AlarmDialog> dialog;
};

// Colour of a new alarm as stored, with red in the low byte, then green, then blue. 0x0080FFFF is
// therefore the QColor(255, 255, 128) the chooser opens with.
constexpr std::uint32_t kPaleYellow = 0x0080FFFF;

// Checks the fixed texts of the listed frames, radios and buttons, that each listed button has an
// icon, and the month names in combo order.
TEST_F(AlarmDialogTest, ShowsTheTemplatesTexts) {
    Open();
    EXPECT_EQ(dialog->windowTitle(), "Alarm");
    EXPECT_EQ(Child<QLabel>("modeLabel")->text(), "Set Alarm");
    EXPECT_EQ(Child<QLabel>("daysLabel")->text(), "Days");
    const std::pair<const char*, const char*> frames[] = {
        {"timeFrame", "Time"},
        {"dateFrame", "Date"},
        {"frequencyFrame", "Frequency"},
        {"reminderFrame", "Reminder"},
    };
    for (const auto& [name, title] : frames) {
        EXPECT_EQ(Child<QGroupBox>(name)->title(), title);
    }
    const std::pair<const char*, const char*> radios[] = {
        {"amRadio", "AM"},
        {"pmRadio", "PM"},
        {"onceRadio", "Once"},
        {"dailyRadio", "Daily"},
        {"weeklyRadio", "Weekly"},
        {"monthlyRadio", "Monthly"},
        {"annuallyRadio", "Annually"},
        {"customRadio", "Custom"},
    };
    for (const auto& [name, text] : radios) {
        EXPECT_EQ(Child<QRadioButton>(name)->text(), text);
    }
    const std::pair<const char*, const char*> buttons[] = {{"okButton", "OK"},
                                                           {"cancelButton", "Cancel"},
                                                           {"colorButton", "Color"},
                                                           {"helpButton", "Help"}};
    for (const auto& [name, text] : buttons) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Child<QPushButton>(name)->text(), text);
        EXPECT_FALSE(Child<QPushButton>(name)->icon().isNull());
    }
    QStringList months;
    for (int i = 0; i < Child<QComboBox>("monthCombo")->count(); ++i) {
        months << Child<QComboBox>("monthCombo")->itemText(i);
    }
    EXPECT_EQ(months.join(' '), "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec");
}

// With no alarm under edit, the fields show the current date and time, and Once is checked, which
// keeps the days field and its label disabled. The hour field holds the focus with its text
// selected, so typing replaces it.
TEST_F(AlarmDialogTest, OpensAtTheCurrentDateAndTimeWithTheHourSelected) {
    Open();
    EXPECT_EQ(Focus(), Child<QLineEdit>("hourEdit"));
    EXPECT_EQ(Child<QLineEdit>("hourEdit")->selectedText(), "09");
    EXPECT_EQ(FieldText("minuteEdit"), "58");
    EXPECT_TRUE(Child<QRadioButton>("amRadio")->isChecked());
    EXPECT_EQ(Child<QComboBox>("monthCombo")->currentText(), "Mar");
    EXPECT_EQ(FieldText("dayEdit"), "07");
    EXPECT_EQ(FieldText("yearEdit"), "2026");
    EXPECT_TRUE(Child<QRadioButton>("onceRadio")->isChecked());
    EXPECT_FALSE(Child<QLineEdit>("customDaysEdit")->isEnabled());
    EXPECT_FALSE(Child<QLabel>("daysLabel")->isEnabled());
    EXPECT_TRUE(Child<QPlainTextEdit>("messageEdit")->toPlainText().isEmpty());
}

// Custom is clicked first because Tab skips a disabled days field. With the field enabled, the
// chain visits each listed widget once and wraps from Help back to the hour.
TEST_F(AlarmDialogTest, TabReachesTheFieldsInTheTemplatesOrder) {
    Open();
    QTest::mouseClick(Child<QRadioButton>("customRadio"), Qt::LeftButton);
    Child<QLineEdit>("hourEdit")->setFocus();
    const char* const order[] = {
        "minuteEdit",    "amRadio",      "pmRadio",        "monthCombo",    "dayEdit",
        "yearEdit",      "onceRadio",    "dailyRadio",     "weeklyRadio",   "monthlyRadio",
        "annuallyRadio", "customRadio",  "customDaysEdit", "weekDaysRadio", "messageEdit",
        "okButton",      "cancelButton", "colorButton",    "helpButton",    "hourEdit",
    };
    for (const char* name : order) {
        Press(Qt::Key_Tab);
        ASSERT_NE(Focus(), nullptr);
        EXPECT_EQ(Focus()->objectName().toStdString(), name);
    }
}

// Enters 7:05 PM on 30 May 2027, weekly, with a two-line message, using only the keyboard. The Tab
// counts follow the order checked above, minus the days field, which Weekly disables.
TEST_F(AlarmDialogTest, AnAlarmTypedInWithTheKeyboardIsStoredByOk) {
    Open();
    // The hour is selected on opening, so 7 replaces 09. Tab into a line edit selects its text, so
    // 05 replaces 58.
    Type("7");
    Press(Qt::Key_Tab);
    Type("05");
    Press(Qt::Key_Tab);  // AM
    Press(Qt::Key_Tab);  // PM
    Press(Qt::Key_Space);
    Press(Qt::Key_Tab);  // the month
    // Two steps down from Mar is May.
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Tab);
    Type("30");
    Press(Qt::Key_Tab);
    Type("2027");
    for (int i = 0; i < 3; ++i) {
        Press(Qt::Key_Tab);  // to Weekly
    }
    Press(Qt::Key_Space);
    for (int i = 0; i < 5; ++i) {
        Press(Qt::Key_Tab);  // past Monthly, Annually, Custom, On days to the message
    }
    ASSERT_EQ(Focus(), Child<QPlainTextEdit>("messageEdit"));
    Type("Team call");
    Press(Qt::Key_Return);
    Type("Room 4");
    EXPECT_TRUE(dialog->isVisible()) << "Enter in the message starts a new line";
    Press(Qt::Key_Tab);
    ASSERT_EQ(Focus(), Child<QPushButton>("okButton"));
    // Return on the focused OK button accepts the dialog.
    Press(Qt::Key_Return);

    EXPECT_FALSE(dialog->isVisible());
    // Every check passed, so no message box was raised.
    EXPECT_TRUE(boxes.shown.empty());
    // 30 May 2027 is day 149; 7:05 PM is hour 19.
    EXPECT_EQ(FileBytes(),
              RecordBytes(2027, 149, 19, 5, alarms::Weekly, kPaleYellow, "Team call\r\nRoom 4"));
    // OK also raises the count by one and makes the new record the pending current alarm.
    EXPECT_EQ(store.NumAlarms, 1);
    EXPECT_TRUE(store.AlarmPending);
    EXPECT_EQ(RecordBytes(store.CurrentAlarm), FileBytes());
}

// Esc closes without writing anything. In the second run, Return in the minute field acts as OK.
// Today's date is day 65 (31 + 28 + 7 = 66 counting from 1, so 65 counting from 0), and 00
// replaces the minute.
TEST_F(AlarmDialogTest, EnterInAFieldIsOkAndEscIsCancel) {
    Open();
    Press(Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(FileExists());

    Open();
    Type("8");
    Press(Qt::Key_Tab);
    Type("00");
    Press(Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(FileBytes(), RecordBytes(2026, 65, 8, 0, alarms::Once, kPaleYellow, ""));
}

// Only the hour is typed, so the minute stays 58. The new record follows the earlier one rather
// than replacing it, and becomes the pending current alarm in its place. The ini file records a
// count of two.
TEST_F(AlarmDialogTest, ANewAlarmSelectsThePendingAlarmAgain) {
    alarms::AlarmRecord earlier = Alarm(2026, 70, 6, 0, alarms::Daily, "Wake up");
    ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store, earlier).written);
    Open();
    Type("8");
    Press(Qt::Key_Return);
    EXPECT_EQ(FileBytes(),
              RecordBytes(earlier) + RecordBytes(2026, 65, 8, 58, alarms::Once, kPaleYellow, ""));
    EXPECT_TRUE(store.AlarmPending);
    EXPECT_EQ(RecordBytes(store.CurrentAlarm),
              RecordBytes(2026, 65, 8, 58, alarms::Once, kPaleYellow, ""));
    EXPECT_EQ(IniBytes().find("NumAlarms=2") != std::string::npos, true) << IniBytes();
}

// Hour 13 and 31 April are both wrong, yet only the first failing check, the hour's, is reported.
// After each failure the dialog stays open, the entries are kept and nothing is written. With the
// hour fixed the day fails next, and 30 April, day 119, passes.
TEST_F(AlarmDialogTest, AFailedCheckShowsOnlyItsMessageAndKeepsTheEntriesAsTyped) {
    Open();
    Type("13");
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);  // the month
    // Typing into the focused combo selects the month whose text matches.
    Type("Apr");
    Press(Qt::Key_Tab);
    Type("31");
    Child<QLineEdit>("hourEdit")->setFocus();
    Press(Qt::Key_Return);

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Value entered for HOUR is incorrect !");
    EXPECT_EQ(boxes.shown[0].style, platform::kMbIconExclamation);
    EXPECT_EQ(boxes.shown[0].owner, dialog.get());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(FieldText("hourEdit"), "13");
    EXPECT_EQ(Child<QComboBox>("monthCombo")->currentText(), "Apr");
    EXPECT_EQ(FieldText("dayEdit"), "31");
    EXPECT_FALSE(FileExists());

    // The hour still reads 13; selecting it lets the typed 11 replace it.
    Child<QLineEdit>("hourEdit")->selectAll();
    Type("11");
    Press(Qt::Key_Return);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, "Value entered for DAY is incorrect !");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(FileExists());

    Child<QLineEdit>("dayEdit")->setFocus();
    Child<QLineEdit>("dayEdit")->selectAll();
    Type("30");
    Press(Qt::Key_Return);
    // Still two boxes, since the passing OK raised none.
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(FileBytes(), RecordBytes(2026, 119, 11, 58, alarms::Once, kPaleYellow, ""));
}

// With the desktop presenter in scope, a real QMessageBox opens modally; the watch checks its text
// and accepts it. The field that failed, the minute, must then hold the focus.
TEST_F(AlarmDialogTest, AfterTheDesktopsMessageBoxTheFocusIsBackInTheField) {
    platform::QtMessageBoxPresenter desktop;
    platform::ScopedMessageBoxPresenter scope(&desktop);
    Open();
    Press(Qt::Key_Tab);
    // Tab selects 58, so 60 replaces it, and 60 fails the minute check.
    Type("60");
    auto watch = WhenModalOpens<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.text(), "Value entered for MINUTE is incorrect !");
        box.accept();
    });
    Press(Qt::Key_Return);
    EXPECT_TRUE(watch->Ran());
    EXPECT_TRUE(dialog->isVisible());
    // The modal box took the activation, so the dialog is made active again before the
    // application-wide focus is compared.
    ShowActive(*dialog);
    EXPECT_EQ(dialog->focusWidget(), Child<QLineEdit>("minuteEdit"));
    EXPECT_EQ(Focus(), Child<QLineEdit>("minuteEdit"));
}

// The dialog opens showing 11:59 on the 7th, then the clock moves to 12:00 on the 8th before OK.
// The refusal shows the check reads the clock when OK is pressed, not when the dialog opened.
TEST_F(AlarmDialogTest, TheDateCheckUsesTheDateWhenOkIsPressed) {
    now = {2026, 2, 23.99f, "11", "59", "07"};
    Open();
    now = {2026, 2, 0.0f, "12", "00", "08"};
    Press(Qt::Key_Return);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Date entered has passed !");
    EXPECT_FALSE(FileExists());
}

// Custom enables the interval field and its label, whether chosen by mouse or by Space, and
// another frequency disables both. An interval of 1 is refused with the range message. 364, the
// top of the range, is stored as the record's frequency value itself.
TEST_F(AlarmDialogTest, TheDaysFieldIsEnabledExactlyWhileCustomIsChecked) {
    Open();
    auto* days = Child<QLineEdit>("customDaysEdit");
    auto* label = Child<QLabel>("daysLabel");
    QTest::mouseClick(Child<QRadioButton>("customRadio"), Qt::LeftButton);
    EXPECT_TRUE(days->isEnabled());
    EXPECT_TRUE(label->isEnabled());
    Child<QRadioButton>("weeklyRadio")->setFocus();
    Press(Qt::Key_Space);
    EXPECT_FALSE(days->isEnabled());
    EXPECT_FALSE(label->isEnabled());
    Child<QRadioButton>("customRadio")->setFocus();
    Press(Qt::Key_Space);
    EXPECT_TRUE(days->isEnabled());

    days->setFocus();
    Type("1");
    Press(Qt::Key_Return);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Interval must be between\n2 and 364 days !");
    days->selectAll();
    Type("364");
    Press(Qt::Key_Return);
    EXPECT_EQ(FileBytes(), RecordBytes(2026, 65, 9, 58, 364, kPaleYellow, ""));
}

// The chooser opens on the alarm's colour. An accepted choice is stored with red in the low byte,
// so 0x12, 0x34, 0x56 becomes 0x00563412, and a rejected one changes nothing. The next new alarm
// starts at pale yellow again.
TEST_F(AlarmDialogTest, AChosenColourGoesWithThisAlarmOnly) {
    Open();
    auto watch = WhenModalOpens<QColorDialog>([](QColorDialog& chooser) {
        EXPECT_EQ(chooser.currentColor(), QColor(255, 255, 128));
        chooser.setCurrentColor(QColor(0x12, 0x34, 0x56));
        chooser.accept();
    });
    Click("colorButton");
    EXPECT_TRUE(watch->Ran());
    // Cancel in the chooser keeps the colour chosen before.
    auto cancelWatch = WhenModalOpens<QColorDialog>([](QColorDialog& chooser) {
        EXPECT_EQ(chooser.currentColor(), QColor(0x12, 0x34, 0x56));
        chooser.setCurrentColor(Qt::black);
        chooser.reject();
    });
    Click("colorButton");
    EXPECT_TRUE(cancelWatch->Ran());
    Click("okButton");
    EXPECT_EQ(FileBytes(), RecordBytes(2026, 65, 9, 58, alarms::Once, 0x00563412, ""));

    Open();
    Click("okButton");
    // The first record has an empty message, so its 16-byte header is all of it. Skipping those
    // bytes leaves only the second record.
    EXPECT_EQ(FileBytes().substr(16), RecordBytes(2026, 65, 9, 58, alarms::Once, kPaleYellow, ""));
}

// The sixteen custom colours start afresh with each call, and the toolkit's own settings file
// keeps none of them.
TEST_F(AlarmDialogTest, TheChoosersCustomColoursBelongToOneCall) {
    // Settings file of the toolkit in the generic config folder. Its bytes, or a marker when it is
    // absent, are compared before and after.
    const QString toolkitSettings =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/QtProject.conf");
    const auto contents = [&toolkitSettings] {
        QFile file(toolkitSettings);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    const QByteArray before = contents();
    Open();
    // Sets a custom colour during the first chooser call; the second call must find every slot
    // back at white.
    auto first = WhenModalOpens<QColorDialog>([](QColorDialog& chooser) {
        QColorDialog::setCustomColor(0, QColor(0x12, 0x34, 0x56));
        chooser.accept();
    });
    Click("colorButton");
    ASSERT_TRUE(first->Ran());
    Click("cancelButton");

    Open();
    auto second = WhenModalOpens<QColorDialog>([](QColorDialog& chooser) {
        for (int i = 0; i < QColorDialog::customCount(); ++i) {
            EXPECT_EQ(QColorDialog::customColor(i), QColor(Qt::white)) << "custom colour " << i;
        }
        chooser.reject();
    });
    Click("colorButton");
    ASSERT_TRUE(second->Ran());
    Click("cancelButton");
    // Neither call wrote anything to the toolkit's settings.
    EXPECT_EQ(contents(), before);
}

// Help opens at the Alarms topic. A failed OK leaves it open, while Cancel or a successful OK
// closes it along with the dialog.
TEST_F(AlarmDialogTest, HelpOpensAtAlarmsAndClosesWithTheDialog) {
    Open();
    Click("helpButton");
    EXPECT_TRUE(help.IsOpen());
    EXPECT_EQ(help.CurrentTopic(), "Alarms");
    Child<QLineEdit>("minuteEdit")->setText("60");
    Click("okButton");
    EXPECT_TRUE(help.IsOpen()) << "a failed check leaves help open";
    Click("cancelButton");
    EXPECT_FALSE(help.IsOpen());

    Open();
    Click("helpButton");
    Click("okButton");
    EXPECT_FALSE(help.IsOpen());
}

// The stored message marks each place the field wrapped a line with \r\r\n and each typed break
// with \r\n. The test splits on typed breaks only, then checks three things: the wrapped pieces
// rejoin to the paragraph, each piece fits the viewport, and each was broken only where the next
// word would not have fitted.
TEST_F(AlarmDialogTest, TheMessageKeepsTheLinesAsTheFieldWrappedThem) {
    Open();
    auto* field = Child<QPlainTextEdit>("messageEdit");
    field->setFocus();
    const QString paragraph =
        "Bring the blue folder with the signed contracts and the spare keys for the van";
    Type(paragraph);
    Press(Qt::Key_Return);
    Type("Then call Ann");
    Click("okButton");

    ASSERT_TRUE(FileExists());
    // Skips the 16-byte header of the only record, leaving the message.
    const std::string text = FileBytes().substr(16);
    const QStringList typedLines =
        QString::fromStdString(text).split(QRegularExpression("(?<!\r)\r\n"));
    ASSERT_EQ(typedLines.size(), 2) << text;
    EXPECT_EQ(typedLines[1], "Then call Ann");
    const QStringList shownLines = typedLines[0].split("\r\r\n");
    ASSERT_GT(shownLines.size(), 1) << "the field is narrower than the paragraph";
    EXPECT_EQ(shownLines.join(""), paragraph);
    const QFontMetrics metrics(field->font());
    const int width = field->viewport()->width();
    for (qsizetype i = 0; i < shownLines.size(); ++i) {
        SCOPED_TRACE(shownLines[i].toStdString());
        // Trimmed, since a piece may end in the space before the wrap.
        EXPECT_LE(metrics.horizontalAdvance(shownLines[i].trimmed()), width);
        if (i + 1 < shownLines.size()) {
            const QString nextWord = shownLines[i + 1].section(' ', 0, 0);
            EXPECT_GT(metrics.horizontalAdvance(shownLines[i] + nextWord), width)
                << "the next word would have fitted on this line";
        }
    }
}

// Shift+Return also starts a new line instead of accepting, and is stored as \r\n.
TEST_F(AlarmDialogTest, ShiftEnterInTheMessageIsALineBreakToo) {
    Open();
    Child<QPlainTextEdit>("messageEdit")->setFocus();
    Type("Keys");
    Press(Qt::Key_Return, Qt::ShiftModifier);
    Type("Wallet");
    Click("okButton");
    EXPECT_EQ(FileBytes(),
              RecordBytes(2026, 65, 9, 58, alarms::Once, kPaleYellow, "Keys\r\nWallet"));
}

TEST_F(AlarmDialogTest, ALongMessageIsCutAt999BytesOnACharacter) {
    Open();
    auto* field = Child<QPlainTextEdit>("messageEdit");
    field->setFocus();
    // 1200 bytes of two-byte letters, wrapped by the field wherever a line is full.
    const QString typed(600, QChar(0x00E9));
    field->insertPlainText(typed);
    Click("okButton");
    const std::string text = FileBytes().substr(16);
    // Each é is C3 A9 in UTF-8. The stored message may fall short of 999 bytes by at most 3, the
    // size of one wrap mark. Ending on A9 shows no letter was split. With the wrap marks removed,
    // the result must be a prefix of what was typed.
    EXPECT_LE(text.size(), 999u);
    EXPECT_GE(text.size(), 999u - 3) << "cut short by more than a break";
    EXPECT_EQ(static_cast<unsigned char>(text.back()), 0xA9) << "the last letter is whole";
    const QString kept = QString::fromStdString(text).remove("\r\r\n");
    EXPECT_TRUE(typed.startsWith(kept));
}

// The alarm path runs through an ordinary file, so it cannot be opened and the write fails. The
// file error is shown, the dialog stays open, and the count stays 0.
TEST_F(AlarmDialogTest, ARecordThatCannotBeWrittenKeepsTheDialogOpen) {
    testsupport::WriteFileBytes(folder / "plain-file", "");
    store.Paths.alarms = folder / "plain-file" / "tockwise.dat";
    Open();
    Click("okButton");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "File Error ! - Unable to proceed !");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(store.NumAlarms, 0);
}

// The alarm under edit is in the file, as the Modify Alarms dialog leaves it.
// Today is Saturday 7 March 2026. The toggles take part only while On days is checked; OK with
// none toggled names the fault, and the alarm starts on the first chosen day.
TEST_F(AlarmDialogTest, OnDaysStoresTheChosenDaysFromTheFirstOfThem) {
    // All seven toggles stay disabled until On days is chosen. Friday is clicked twice and ends
    // cleared, so only Monday and Wednesday count.
    Open();
    const char* const toggles[] = {"mondayToggle",   "tuesdayToggle", "wednesdayToggle",
                                   "thursdayToggle", "fridayToggle",  "saturdayToggle",
                                   "sundayToggle"};
    for (const char* name : toggles) {
        EXPECT_FALSE(Child<QToolButton>(name)->isEnabled()) << name;
    }
    QTest::mouseClick(Child<QRadioButton>("weekDaysRadio"), Qt::LeftButton);
    for (const char* name : toggles) {
        EXPECT_TRUE(Child<QToolButton>(name)->isEnabled()) << name;
    }
    Click("okButton");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Choose at least one day of the week !");
    EXPECT_TRUE(dialog->isVisible());

    QTest::mouseClick(Child<QToolButton>("mondayToggle"), Qt::LeftButton);
    QTest::mouseClick(Child<QToolButton>("wednesdayToggle"), Qt::LeftButton);
    QTest::mouseClick(Child<QToolButton>("fridayToggle"), Qt::LeftButton);
    QTest::mouseClick(Child<QToolButton>("fridayToggle"), Qt::LeftButton);  // and off again
    Click("okButton");
    EXPECT_FALSE(dialog->isVisible());
    // Monday 9 March 2026 is day 67; Monday and Wednesday are bits 0 and 2.
    EXPECT_EQ(FileBytes(),
              RecordBytes(2026, 67, 9, 58, alarms::WeekDaysRule(0x05), kPaleYellow, ""));
}

// Mask 0x15 sets bits 0, 2 and 4, so the dialog opens with On days checked, Monday, Wednesday and
// Friday toggled on, and every toggle enabled. Clearing bit 4 and setting bit 6 gives 0x45,
// written in the alarm's place with its date, time, colour and message kept.
TEST_F(AlarmDialogTest, EditOpensAnAlarmOnChosenDaysWithItsDaysSet) {
    // Monday 4 January 2027, on Monday, Wednesday and Friday.
    const alarms::AlarmRecord edited =
        Alarm(2027, 3, 7, 30, alarms::WeekDaysRule(0x15), "Swim", 0x00204080);
    ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store, edited).written);
    store.EditingAlarm = true;
    store.CurrentAlarm = edited;
    Open();
    EXPECT_TRUE(Child<QRadioButton>("weekDaysRadio")->isChecked());
    EXPECT_FALSE(Child<QLineEdit>("customDaysEdit")->isEnabled());
    const std::pair<const char*, bool> toggles[] = {
        {"mondayToggle", true},    {"tuesdayToggle", false}, {"wednesdayToggle", true},
        {"thursdayToggle", false}, {"fridayToggle", true},   {"saturdayToggle", false},
        {"sundayToggle", false}};
    for (const auto& [name, checked] : toggles) {
        EXPECT_EQ(Child<QToolButton>(name)->isChecked(), checked) << name;
        EXPECT_TRUE(Child<QToolButton>(name)->isEnabled()) << name;
    }

    // Friday off and Sunday on: OK puts the changed days in the alarm's place.
    QTest::mouseClick(Child<QToolButton>("fridayToggle"), Qt::LeftButton);
    QTest::mouseClick(Child<QToolButton>("sundayToggle"), Qt::LeftButton);
    Click("okButton");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(FileBytes(),
              RecordBytes(2027, 3, 7, 30, alarms::WeekDaysRule(0x45), 0x00204080, "Swim"));
}

// Shows the record under edit: hour 0 as 12 with AM, day 100 as 11 April, frequency 7 as a custom
// interval of 7, and the stored \r\n as a plain line break. A typed change followed by Esc leaves
// the file byte for byte as before.
TEST_F(AlarmDialogTest, EditShowsTheAlarmAndCancelLeavesTheFileAsItWas) {
    const alarms::AlarmRecord edited = Alarm(2026, 100, 0, 5, 7, "Water\r\nthe plants", 0x00204080);
    ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store, edited).written);
    const std::string before = FileBytes();
    store.EditingAlarm = true;
    store.CurrentAlarm = edited;
    Open();
    EXPECT_EQ(Child<QLabel>("modeLabel")->text(), "Edit Alarm");
    EXPECT_EQ(FieldText("hourEdit"), "12");
    EXPECT_TRUE(Child<QRadioButton>("amRadio")->isChecked());
    EXPECT_EQ(FieldText("minuteEdit"), "05");
    EXPECT_EQ(Child<QComboBox>("monthCombo")->currentText(), "Apr");
    EXPECT_EQ(FieldText("dayEdit"), "11");
    EXPECT_TRUE(Child<QRadioButton>("customRadio")->isChecked());
    EXPECT_EQ(FieldText("customDaysEdit"), "7");
    EXPECT_TRUE(Child<QLineEdit>("customDaysEdit")->isEnabled());
    EXPECT_EQ(Child<QPlainTextEdit>("messageEdit")->toPlainText(), "Water\nthe plants");

    Type("3");
    Press(Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(store.NumAlarms, 1);
}

// An OK that cannot be written shows the file error and keeps the dialog open, where OK can try
// again; the file keeps the alarm as it was.
TEST_F(AlarmDialogTest, EditOkThatCannotBeWrittenKeepsTheDialogAndTheFile) {
    // The record is only made current, not written, while the path is unusable, and the failed OK
    // must leave CurrentAlarm unchanged. After the path is restored and the record written, OK
    // replaces it with hour 3: the typed 3 replaced the selected 12, still AM.
    const alarms::AlarmRecord edited = Alarm(2026, 100, 0, 5, 7, "Water\r\nthe plants", 0x00204080);
    testsupport::WriteFileBytes(folder / "plain-file", "");
    const std::filesystem::path alarmFile = store.Paths.alarms;
    store.Paths.alarms = folder / "plain-file" / "tockwise.dat";
    store.EditingAlarm = true;
    store.CurrentAlarm = edited;
    Open();
    Type("3");
    Press(Qt::Key_Return);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "File Error ! - Unable to proceed !");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(RecordBytes(store.CurrentAlarm), RecordBytes(edited));

    store.Paths.alarms = alarmFile;
    ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store, edited).written);
    Click("okButton");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(FileBytes(), RecordBytes(2026, 100, 3, 5, 7, 0x00204080, "Water\r\nthe plants"));
}

// OK puts the changed record where the original stood, between the alarms around it.
TEST_F(AlarmDialogTest, EditOkReplacesTheAlarmInPlaceAndMakesItCurrent) {
    // Hour 14 opens with PM checked, so 3 typed over the hour gives 15. A weekly alarm leaves the
    // interval field empty and disabled. The record changes in place between its neighbours, the
    // count stays 3, and CurrentAlarm takes the new bytes.
    const alarms::AlarmRecord before = Alarm(2026, 90, 8, 0);
    const alarms::AlarmRecord edited = Alarm(2026, 100, 14, 5, alarms::Weekly, "Gym", 0x00204080);
    const alarms::AlarmRecord after = Alarm(2026, 110, 9, 0);
    for (const alarms::AlarmRecord& record : {before, edited, after}) {
        ASSERT_TRUE(alarms::AppendAlarm(alarms::LockStore(store.Paths), store, record).written);
    }
    store.EditingAlarm = true;
    store.CurrentAlarm = edited;
    Open();
    EXPECT_TRUE(Child<QRadioButton>("pmRadio")->isChecked());
    EXPECT_EQ(FieldText("customDaysEdit"), "");
    EXPECT_FALSE(Child<QLineEdit>("customDaysEdit")->isEnabled());
    Type("3");
    Press(Qt::Key_Return);
    const std::string changed = RecordBytes(2026, 100, 15, 5, alarms::Weekly, 0x00204080, "Gym");
    EXPECT_EQ(FileBytes(), RecordBytes(before) + changed + RecordBytes(after));
    EXPECT_EQ(store.NumAlarms, 3);
    EXPECT_EQ(RecordBytes(store.CurrentAlarm), changed);
    EXPECT_FALSE(store.AlarmPending) << "the Modify dialog selects the pending alarm afterwards";
}

TEST_F(AlarmDialogTest, AnAlarmDatedBeyondItsYearsEndAsksForAMonth) {
    // Day 365 is one past 2026's last day, 364 counting from 0. No month matches, so the combo
    // shows none and OK fails the day check. Choosing December lets OK store day 334.
    store.EditingAlarm = true;
    store.CurrentAlarm = Alarm(2026, 365, 8, 0, alarms::Once);
    Open();
    auto* month = Child<QComboBox>("monthCombo");
    EXPECT_EQ(month->currentIndex(), -1);
    Press(Qt::Key_Return);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Value entered for DAY is incorrect !");
    EXPECT_FALSE(FileExists());

    month->setCurrentIndex(11);
    Press(Qt::Key_Return);
    EXPECT_EQ(FileBytes(), RecordBytes(2026, 334, 8, 0, alarms::Once, kPaleYellow, ""));
}

TEST_F(AlarmDialogTest, TheEntryFunctionRunsTheDialogModally) {
    // RunSetAlarmDialog blocks in its own modal loop, so the keys are sent from the watch once the
    // dialog is the active modal widget. Return in the hour field stores 6:58 on today's date.
    auto watch = WhenModalOpens<AlarmDialog>([](AlarmDialog& running) {
        QTest::keyClicks(running.findChild<QLineEdit*>("hourEdit"), "6");
        QTest::keyClick(running.findChild<QLineEdit*>("hourEdit"), Qt::Key_Return);
    });
    dialogs::RunSetAlarmDialog(nullptr, store, clock, cursors, help);
    EXPECT_TRUE(watch->Ran());
    EXPECT_EQ(FileBytes(), RecordBytes(2026, 65, 6, 58, alarms::Once, kPaleYellow, ""));
}

}  // namespace
