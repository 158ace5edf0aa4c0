#include <gtest/gtest.h>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>

#include "dialogs/options_dialog.h"
#include "platform/help_window.h"
#include "platform/sound.h"
#include "tests/alarms/store_support.h"
#include "tests/dialogs/options_test_support.h"
#include "tests/support/private_sound_server.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace optionstest;

// The Options dialog on the shipped sounds, with a sound server of the test's own that says
// what really plays.
class OptionsSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.Ready()) {
            GTEST_SKIP() << "no PulseAudio server could be started for the test";
        }
        ASSERT_TRUE(std::filesystem::exists(shipped / "chime.wav")) << shipped;
        sound = std::make_unique<platform::SoundPlayer>();
        dialog = std::make_unique<dialogs::OptionsDialog>(
            nullptr, settings, testsupport::PathsBesideIni(folder / "tockwise.ini"), shipped,
            *sound, cursor, help);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        files = dialog->findChild<QListWidget*>("fileList");
        test = dialog->findChild<QPushButton*>("testButton");
        ASSERT_TRUE(files && test);
    }

    void TearDown() override {
        if (sound) {
            sound->Stop();
        }
    }

    void Press(const char* button) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
    }

    testsupport::TempFolder folder;
    testsupport::PrivateSoundServer server{folder.Path()};
    testsupport::ScopedEnv pulseServer{"PULSE_SERVER", server.Address()};
    testsupport::ScopedEnv canberraDriver{"CANBERRA_DRIVER", "pulse"};
    std::filesystem::path shipped = dialogs::ShippedSoundsFolder(HelpFile());
    testsupport::WaitCursorRecorder cursor;
    platform::HelpWindow help{HelpFile(), cursor};
    testsupport::MessageBoxRecorder boxes;
    alarms::SoundSettings settings;
    std::unique_ptr<platform::SoundPlayer> sound;
    std::unique_ptr<dialogs::OptionsDialog> dialog;
    QListWidget* files = nullptr;
    QPushButton* test = nullptr;
};

TEST_F(OptionsSoundTest, TestPlaysEachShippedSoundAndOkStopsIt) {
    for (const char* name : {"chime.wav", "alarm.wav", "reminder.wav"}) {
        SCOPED_TRACE(name);
        sound->Stop();
        ASSERT_TRUE(Eventually([&] { return server.StreamsPlaying() == 0; }));
        ClickRow(files, name);
        QTest::mouseClick(test, Qt::LeftButton);
        EXPECT_TRUE(sound->IsPlaying());
        EXPECT_TRUE(Eventually([&] { return server.StreamsPlaying() == 1; }))
            << "a sink input appears";
        EXPECT_NE(server.StreamDetails().find((shipped / name).string()), std::string::npos)
            << server.StreamDetails();
    }
    ClickRow(files, "chime.wav");
    QTest::mouseClick(test, Qt::LeftButton);
    ASSERT_TRUE(Eventually([&] { return server.StreamsPlaying() == 1; }));
    Press("okButton");
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_TRUE(Eventually([&] { return server.StreamsPlaying() == 0; }));
}

TEST_F(OptionsSoundTest, TestWithNonePlaysNothingAndShowsNoError) {
    ASSERT_EQ(SelectedText(files), "<none>");
    QTest::mouseClick(test, Qt::LeftButton);
    EXPECT_EQ(cursor.shows, 1) << "Test shows the wait cursor";
    EXPECT_EQ(cursor.depth, 0) << "and restores the one before";
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(server.StreamsPlaying(), 0);

    // The same server hears a real sound, and "<none>" silences it.
    ClickRow(files, "alarm.wav");
    QTest::mouseClick(test, Qt::LeftButton);
    ASSERT_TRUE(Eventually([&] { return server.StreamsPlaying() == 1; }));
    ClickRow(files, "<none>");
    QTest::mouseClick(test, Qt::LeftButton);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_TRUE(Eventually([&] { return server.StreamsPlaying() == 0; }));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(OptionsSoundTest, CancelStopsTheSoundThatPlays) {
    ClickRow(files, "chime.wav");
    QTest::mouseClick(test, Qt::LeftButton);
    ASSERT_TRUE(Eventually([&] { return server.StreamsPlaying() == 1; }));

    Press("cancelButton");

    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_TRUE(Eventually([&] { return server.StreamsPlaying() == 0; }));
}

}  // namespace
