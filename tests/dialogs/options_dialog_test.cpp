/*
 * Tests of the Options dialog, which picks a sound file for each of three events, sets the snooze
 * and remind minutes and two check boxes, and writes them to the ini on OK. The fixture builds a
 * sounds folder with a subfolder and points the sound player at a server socket that does not
 * exist. It then opens the dialog on a SoundSettings that each test fills beforehand and inspects
 * afterwards. Tests drive the dialog with clicks, double-clicks, typing and keys, and check the
 * settings, the sound slots and the ini file. OK writes both ini sections, while Cancel, Escape or
 * closing the window must leave the ini and the settings as they were.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>

#include "dialogs/options_dialog.h"
#include "platform/help_window.h"
#include "platform/private_profile.h"
#include "platform/sound.h"
#include "tests/alarms/store_support.h"
#include "tests/dialogs/options_test_support.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace dialogs;
using namespace optionstest;
using testsupport::ReadFileBytes;
using testsupport::ScopedEnv;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

// A folder of sounds to choose from: two files, and a subfolder with one more.
class OptionsDialogTest : public ::testing::Test {
protected:
    // create_directories also makes the sounds folder itself. The files hold only "RIFF", because
    // the listing goes by their names.
    OptionsDialogTest() {
        std::filesystem::create_directories(sounds / "sub");
        for (const char* name : {"a.wav", "b.wav", "sub/deep.wav"}) {
            WriteFileBytes(sounds / name, "RIFF");
        }
    }

    // A new dialog is built for each call, so loop tests start from the settings as they were just
    // reset. The dialog is left holding settings, which tests read after it closes.
    void Open() {
        dialog = std::make_unique<OptionsDialog>(
            nullptr, settings, testsupport::PathsBesideIni(ini), sounds, sound, cursor, help);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        events = dialog->findChild<QListWidget*>("eventList");
        files = dialog->findChild<QListWidget*>("fileList");
        path = dialog->findChild<QLabel*>("pathText");
        snooze = dialog->findChild<QLineEdit*>("snoozeEdit");
        remind = dialog->findChild<QLineEdit*>("remindEdit");
        notify = dialog->findChild<QCheckBox*>("notifyBox");
        // Callers wrap Open in ASSERT_NO_FATAL_FAILURE, so a child renamed or missing stops the
        // test here instead of crashing later on a null pointer.
        ASSERT_TRUE(events && files && path && snooze && remind && notify);
    }

    QPushButton* Button(const char* name) { return dialog->findChild<QPushButton*>(name); }

    // Select all and then Backspace empties the field first, so typing "" leaves it empty and
    // other text replaces the old value.
    void Type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    std::string Ini(const char* section, const char* key) {
        // "(missing)" tells an absent key apart from an empty value such as the "Bpath=" line.
        return platform::GetPrivateProfileString(section, key, "(missing)", 4096, ini);
    }

    // Directories are kept with a trailing slash, both in the settings and in the ini, and this
    // builds them the same way.
    std::string Dir(const std::filesystem::path& folder) { return folder.string() + "/"; }

    // The folder is declared first, so it is built first and removed only after everything stored
    // inside it has been destroyed.
    TempFolder folder;
    std::filesystem::path ini = folder / "tockwise.ini";
    std::filesystem::path sounds = folder / "sounds";
    // No sound server: these tests do not listen, and no player may start one of its own.
    ScopedEnv pulseServer{"PULSE_SERVER", "unix:" + (folder / "no-server").string()};
    // Members are built in declaration order, so both variables are in place before the player on
    // the next line is built, and are put back only after it is gone.
    ScopedEnv canberraDriver{"CANBERRA_DRIVER", "pulse"};
    platform::SoundPlayer sound;
    testsupport::WaitCursorRecorder cursor;
    platform::HelpWindow help{HelpFile(), cursor};
    testsupport::MessageBoxRecorder boxes;
    SoundSettings settings;
    std::unique_ptr<OptionsDialog> dialog;
    // These are the dialog's children, cached by Open. They are valid only while the current
    // dialog exists.
    QListWidget* events = nullptr;
    QListWidget* files = nullptr;
    QLabel* path = nullptr;
    QLineEdit* snooze = nullptr;
    QLineEdit* remind = nullptr;
    QCheckBox* notify = nullptr;
};

TEST_F(OptionsDialogTest, OpensWithTheEventsTheChimesFolderAndTheMinutes) {
    settings.SoundEntries[kChimeEvent] = {"b.wav", Dir(sounds)};
    settings.SnoozeTime = 25;
    settings.RemindTime = 4;
    ASSERT_NO_FATAL_FAILURE(Open());

    EXPECT_EQ(dialog->windowTitle(), "Options");
    ASSERT_EQ(events->count(), 3);
    EXPECT_EQ(events->item(0)->text(), "Hourly Chime");
    EXPECT_EQ(events->item(1)->text(), "Alarm Sound");
    EXPECT_EQ(events->item(2)->text(), "Alarm Reminder");
    EXPECT_EQ(events->currentRow(), 0);
    QStringList shown;
    for (int row = 0; row < files->count(); ++row) {
        shown << files->item(row)->text();
    }
    EXPECT_EQ(shown, (QStringList{"<none>", "[..]", "[sub]", "a.wav", "b.wav"}));
    EXPECT_EQ(SelectedText(files), "b.wav");
    // The path label's tooltip names the listed folder without the trailing slash that the
    // settings keep.
    EXPECT_EQ(path->toolTip().toStdString(), sounds.string());
    EXPECT_EQ(snooze->text(), "25");
    EXPECT_EQ(remind->text(), "4");
    EXPECT_FALSE(Button("testButton")->icon().isNull()) << "Test shows its notes";
    EXPECT_EQ(Button("testButton")->text(), "Test");
}

TEST_F(OptionsDialogTest, ChoosingAFileInASubfolderSetsThatEventsDirectoryAndName) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ClickRow(events, "Alarm Sound");
    const SoundChoice before = settings.SoundEntries[kAlarmEvent];

    // A single click on a folder neither chooses a sound nor enters the folder. A double click
    // enters it.
    ClickRow(files, "[sub]");
    EXPECT_EQ(settings.SoundEntries[kAlarmEvent], before)
        << "one click on a folder changes nothing";
    EXPECT_EQ(path->toolTip().toStdString(), sounds.string()) << "and does not move into it";

    DoubleClickRow(files, "[sub]");
    EXPECT_EQ(path->toolTip().toStdString(), (sounds / "sub").string());
    ClickRow(files, "deep.wav");
    EXPECT_EQ(settings.SoundEntries[kAlarmEvent], (SoundChoice{"deep.wav", Dir(sounds / "sub")}));

    QTest::mouseClick(Button("okButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Ini("Tockwise", "Awave"), "deep.wav");
    EXPECT_EQ(Ini("Tockwise", "Apath"), Dir(sounds / "sub"));
    EXPECT_TRUE(settings.SoundSlots[kAlarmEvent].enabled);
    // An enabled slot's full path is the chosen directory joined with the file name.
    EXPECT_EQ(settings.SoundSlots[kAlarmEvent].fullPath, (sounds / "sub" / "deep.wav").string());
    EXPECT_EQ(settings.SoundEntries[kChimeEvent].waveName, "<none>");
}

TEST_F(OptionsDialogTest, NoneDisablesTheChimeSlotAndStillWritesCpath) {
    settings.SoundEntries[kChimeEvent] = {"a.wav", Dir(sounds)};
    settings.SoundSlots[kChimeEvent] = {true, Dir(sounds) + "a.wav"};
    ASSERT_NO_FATAL_FAILURE(Open());
    DoubleClickRow(files, "[sub]");

    ClickRow(files, "<none>");
    QTest::mouseClick(Button("okButton"), Qt::LeftButton);

    EXPECT_EQ(Ini("Tockwise", "Cwave"), "<none>");
    EXPECT_EQ(Ini("Tockwise", "Cpath"), Dir(sounds / "sub"));
    EXPECT_FALSE(settings.SoundSlots[kChimeEvent].enabled);
    EXPECT_EQ(settings.SoundSlots[kChimeEvent].fullPath, Dir(sounds) + "a.wav")
        << "an off slot keeps the path it had";
}

// On a fresh ini OK writes four keys under Tockwise and six under Alarms. SnoozeTime, RemindTime,
// Notify and RingWhenClosed come out as 15, 2, 1 and 1. Cpath and Apath become the listed folder,
// while Bpath keeps the empty directory it was given.
TEST_F(OptionsDialogTest, OkOnAFreshFileWritesTheTenKeysInTheirOrder) {
    settings.SoundEntries[kReminderEvent] = {"soft.wav", ""};
    ASSERT_NO_FATAL_FAILURE(Open());

    QTest::mouseClick(Button("okButton"), Qt::LeftButton);

    EXPECT_EQ(ReadFileBytes(ini), "[Tockwise]\nCwave=<none>\nAwave=<none>\nCpath=" + Dir(sounds) +
                                      "\nApath=" + Dir(sounds) +
                                      "\n\n[Alarms]\nBwave=soft.wav\nBpath=\nSnoozeTime=15\n"
                                      "RemindTime=2\nNotify=1\nRingWhenClosed=1\n");
    EXPECT_TRUE(boxes.shown.empty());
}

// Only the first two characters reach the ini, so "120" is written as "12" and read as 12. Text
// that is not a number is written as typed and counts as 0 minutes.
TEST_F(OptionsDialogTest, MinuteFieldsStoreTheirFirstTwoCharactersAsTyped) {
    struct Case {
        const char* name;
        QString typed;
        std::string stored;
        std::uint16_t minutes;
    };
    const Case cases[] = {
        {"three digits keep two", "120", "12", 12},
        {"an empty field", "", "", 0},
        {"one digit", "7", "7", 7},
        {"not a number is written as typed", "ab", "ab", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // OK changed the minutes on the previous pass, so they are reset before each dialog opens.
        settings.SnoozeTime = 15;
        settings.RemindTime = 2;
        ASSERT_NO_FATAL_FAILURE(Open());
        Type(snooze, c.typed);
        Type(remind, c.typed);
        QTest::mouseClick(Button("okButton"), Qt::LeftButton);

        EXPECT_EQ(Ini("Alarms", "SnoozeTime"), c.stored);
        EXPECT_EQ(Ini("Alarms", "RemindTime"), c.stored);
        EXPECT_EQ(settings.SnoozeTime, c.minutes);
        EXPECT_EQ(settings.RemindTime, c.minutes);
    }
}

// Each event lists its own directory and selects its sound. The reminder has no directory, so the
// folder listed last stays, and b.wav, which is not in that folder, leaves nothing selected.
TEST_F(OptionsDialogTest, SwitchingEventsListsEachEventsDirectoryAndSelectsItsSound) {
    settings.SoundEntries[kChimeEvent] = {"a.wav", Dir(sounds)};
    settings.SoundEntries[kAlarmEvent] = {"deep.wav", Dir(sounds / "sub")};
    settings.SoundEntries[kReminderEvent] = {"b.wav", ""};
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(SelectedText(files), "a.wav");

    ClickRow(events, "Alarm Sound");
    EXPECT_EQ(path->toolTip().toStdString(), (sounds / "sub").string());
    EXPECT_EQ(SelectedText(files), "deep.wav");

    ClickRow(events, "Alarm Reminder");
    EXPECT_EQ(path->toolTip().toStdString(), (sounds / "sub").string())
        << "without a directory the folder listed last stays";
    EXPECT_EQ(SelectedText(files), "") << "b.wav is not listed here";

    ClickRow(events, "Hourly Chime");
    EXPECT_EQ(path->toolTip().toStdString(), sounds.string());
    EXPECT_EQ(SelectedText(files), "a.wav");
    const std::array<SoundChoice, kSoundEventCount> unchanged{
        {{"a.wav", Dir(sounds)}, {"deep.wav", Dir(sounds / "sub")}, {"b.wav", ""}}};
    EXPECT_EQ(settings.SoundEntries, unchanged) << "switching events chooses nothing";
}

TEST_F(OptionsDialogTest, CancelLeavesTheFileByteForByteAndTheSoundsAsTheFileHasThem) {
    // The ini uses CR LF line ends and holds a comment line, keys the dialog does not own, and a
    // 140-character folder name. Cancel must leave every byte of it as it was.
    const std::string longFolder = Dir(folder / std::string(140, 'f'));
    const std::string bytes = "; my settings\r\n[Tockwise]\r\nCwave=a.wav\r\nCpath=" + Dir(sounds) +
                              "\r\nOnTop=1\r\n\r\n[Alarms]\r\nNumAlarms=3\r\nBwave=a long "
                              "reminder name.wav\r\nBpath=" +
                              longFolder + "\r\nSnoozeTime=9\r\n";
    const std::array<SoundChoice, kSoundEventCount> stored{
        {{"a.wav", Dir(sounds)}, {"<none>", ""}, {"a long reminder name.wav", longFolder}}};
    enum class Way { CancelButton, Escape, CloseWindow };
    for (const Way way : {Way::CancelButton, Way::Escape, Way::CloseWindow}) {
        SCOPED_TRACE(static_cast<int>(way));
        // The ini and the settings are rewritten on each pass, because the dialog changes the
        // settings as choices are made.
        WriteFileBytes(ini, bytes);
        settings.SoundEntries = stored;
        settings.SoundSlots[kChimeEvent] = {true, Dir(sounds) + "a.wav"};
        settings.SnoozeTime = 9;
        const auto slotsBefore = settings.SoundSlots;
        ASSERT_NO_FATAL_FAILURE(Open());
        ClickRow(files, "b.wav");
        ClickRow(events, "Alarm Reminder");
        DoubleClickRow(files, "[sub]");
        ClickRow(files, "deep.wav");
        Type(snooze, "42");
        QTest::mouseClick(notify, Qt::LeftButton);
        ASSERT_FALSE(notify->isChecked());
        // These checks show the choices have already reached the settings, so closing without OK
        // has to restore them.
        ASSERT_EQ(settings.SoundEntries[kChimeEvent].waveName, "b.wav");
        ASSERT_EQ(settings.SoundEntries[kReminderEvent].waveName, "deep.wav");

        switch (way) {
            case Way::CancelButton:
                QTest::mouseClick(Button("cancelButton"), Qt::LeftButton);
                break;
            case Way::Escape:
                QTest::keyClick(dialog.get(), Qt::Key_Escape);
                break;
            case Way::CloseWindow:
                dialog->close();
                break;
        }

        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(ReadFileBytes(ini), bytes);
        EXPECT_EQ(settings.SoundEntries, stored);
        EXPECT_EQ(settings.SoundSlots, slotsBefore);
        EXPECT_EQ(settings.SnoozeTime, 9);
        EXPECT_TRUE(settings.Notify);
    }
}

// The member pointer picks which flag a case covers, and each box is tried stored on and stored
// off. A click flips the box, and OK must write the flipped value as "0" or "1" so that
// ReadSoundSettings reads it back the same way.
TEST_F(OptionsDialogTest, TheTwoCheckBoxesShowTheirSettingsAndOkWritesThem) {
    struct Case {
        const char* box;
        const char* text;
        bool alarms::SoundSettings::*setting;
        const char* key;
    };
    const Case cases[] = {
        {"notifyBox", "Also show alarms as desktop notifications", &alarms::SoundSettings::Notify,
         "Notify"},
        {"ringClosedBox", "Ring alarms even when the clock is closed",
         &alarms::SoundSettings::RingWhenClosed, "RingWhenClosed"},
    };
    for (const Case& row : cases) {
        for (const bool stored : {true, false}) {
            SCOPED_TRACE(std::string(row.box) + (stored ? " on" : " off"));
            settings.Notify = true;
            settings.RingWhenClosed = true;
            settings.*row.setting = stored;
            ASSERT_NO_FATAL_FAILURE(Open());
            QCheckBox* box = dialog->findChild<QCheckBox*>(row.box);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->text(), row.text);
            EXPECT_EQ(box->isChecked(), stored);

            QTest::mouseClick(box, Qt::LeftButton);
            QTest::mouseClick(Button("okButton"), Qt::LeftButton);

            EXPECT_EQ(settings.*row.setting, !stored);
            EXPECT_EQ(Ini("Alarms", row.key), stored ? "0" : "1");
            EXPECT_EQ(alarms::ReadSoundSettings(ini).*row.setting, !stored);
        }
    }
}

// The ring box has to sit under the notification box, with no other direct child of the dialog
// placed below its top.
TEST_F(OptionsDialogTest, TheRingWhenClosedBoxComesLastBelowTheNotificationBox) {
    ASSERT_NO_FATAL_FAILURE(Open());
    QCheckBox* ring = dialog->findChild<QCheckBox*>("ringClosedBox");
    ASSERT_TRUE(ring);
    const QRect ringPlace(ring->mapTo(dialog.get(), QPoint(0, 0)), ring->size());
    const QRect notifyPlace(notify->mapTo(dialog.get(), QPoint(0, 0)), notify->size());
    EXPECT_GE(ringPlace.top(), notifyPlace.bottom());
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        if (child->isVisible() && child != ring && child->parentWidget() == dialog.get()) {
            EXPECT_LE(child->mapTo(dialog.get(), QPoint(0, 0)).y(), ringPlace.top())
                << child->objectName().toStdString() << " lies below the box";
        }
    }
}

TEST_F(OptionsDialogTest, ASettingsFileThatCannotBeWrittenIsToldAndTheChoicesStillHold) {
    // "plain" is a regular file, so no ini can be created under it and the write on OK fails.
    WriteFileBytes(folder / "plain", "not a folder");
    ini = folder / "plain" / "tockwise.ini";
    ASSERT_NO_FATAL_FAILURE(Open());
    ClickRow(files, "a.wav");
    Type(snooze, "20");

    QTest::mouseClick(Button("okButton"), Qt::LeftButton);

    // The failure shows a single error box. The dialog still closes, and the new minutes and chime
    // slot are kept in the settings.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "File Error ! - Unable to proceed !");
    EXPECT_EQ(boxes.shown[0].style, platform::kMbIconHand);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(settings.SnoozeTime, 20);
    EXPECT_TRUE(settings.SoundSlots[kChimeEvent].enabled);
    EXPECT_EQ(settings.SoundSlots[kChimeEvent].fullPath, Dir(sounds) + "a.wav");
}

// Help opens at the "Options" topic, and whichever button closes the dialog also closes the help
// window.
TEST_F(OptionsDialogTest, HelpOpensAtOptionsAndOkOrCancelClosesIt) {
    ASSERT_TRUE(std::filesystem::exists(HelpFile()));
    for (const char* closer : {"okButton", "cancelButton"}) {
        SCOPED_TRACE(closer);
        ASSERT_NO_FATAL_FAILURE(Open());
        QTest::mouseClick(Button("helpButton"), Qt::LeftButton);
        EXPECT_TRUE(help.IsOpen());
        EXPECT_EQ(help.CurrentTopic(), "Options");
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";

        QTest::mouseClick(Button(closer), Qt::LeftButton);
        EXPECT_FALSE(help.IsOpen());
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(OptionsDialogTest, KeysFollowTheTabOrderAndEnterActsAsOk) {
    // gone.wav is not among the listed files, so landing on the file list has nothing to select.
    settings.SoundEntries[kChimeEvent] = {"gone.wav", Dir(sounds)};
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(QApplication::focusWidget(), events);

    // From the event list, each Tab moves to the next name in this order and wraps back to the
    // event list.
    const char* order[] = {"fileList",      "remindEdit",   "snoozeEdit", "okButton",
                           "testButton",    "cancelButton", "helpButton", "notifyBox",
                           "ringClosedBox", "eventList"};
    for (const char* name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), name);
    }
    EXPECT_EQ(settings.SoundEntries[kChimeEvent].waveName, "gone.wav")
        << "passing through the file list chooses nothing";

    // Tab moves from the event list to the file list, and End selects its last row, b.wav, which
    // chooses it as a click would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    EXPECT_EQ(settings.SoundEntries[kChimeEvent].waveName, "b.wav")
        << "moving the selection with the keys chooses, as a click does";
    Type(snooze, "30");
    // Return in a minute field acts as OK: the dialog closes and the typed value is written.
    QTest::keyClick(snooze, Qt::Key_Return);

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Ini("Alarms", "SnoozeTime"), "30");
}

TEST_F(OptionsDialogTest, RunOptionsDialogStartsInTheShippedSounds) {
    const std::filesystem::path shipped = ShippedSoundsFolder(HelpFile());
    ASSERT_TRUE(std::filesystem::exists(shipped / "chime.wav")) << shipped;
    QStringList shown;
    std::filesystem::path listed;
    // RunOptionsDialog does not return until its dialog closes, so a zero timer runs inside its
    // event loop. There it records the listed folder and rows, then rejects the dialog.
    QTimer::singleShot(0, [&] {
        auto* open = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(open);
        listed = open->State().List.folder;
        auto* list = open->findChild<QListWidget*>("fileList");
        for (int row = 0; row < list->count(); ++row) {
            shown << list->item(row)->text();
        }
        open->reject();
    });

    RunOptionsDialog(nullptr, settings, testsupport::PathsBesideIni(ini), sound, cursor, help);

    // With no directory set, the dialog starts in the sounds folder shipped beside the help file.
    EXPECT_EQ(listed, shipped);
    EXPECT_TRUE(shown.contains("chime.wav") && shown.contains("alarm.wav") &&
                shown.contains("reminder.wav"))
        << shown.join(',').toStdString();
    // The ini never existed, and rejecting the dialog must not create it.
    EXPECT_FALSE(std::filesystem::exists(ini)) << "Cancel writes nothing";
}

}  // namespace
