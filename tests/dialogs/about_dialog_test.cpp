/*
 * Shows the About box and checks its title, focus, emblem picture and each way of closing it, with
 * the help window opened from it. Open makes a new dialog on every call, shows and activates it,
 * and finds the OK and Help buttons by object name, so a looping test can call it once a round.
 * The last test drives RunAboutDialog from a zero-delay timer, since that call does not return
 * until the box is closed.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <memory>

#include "dialogs/about_dialog.h"
#include "platform/help_window.h"
#include "tests/dialogs/options_test_support.h"
#include "tests/support/recorders.h"

namespace {

using dialogs::AboutDialog;

class AboutDialogTest : public ::testing::Test {
protected:
    // Assigning the unique_ptr destroys any dialog from an earlier round before this one is used.
    void Open() {
        dialog = std::make_unique<AboutDialog>(nullptr, help);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        ok = dialog->findChild<QPushButton*>("okButton");
        helpButton = dialog->findChild<QPushButton*>("helpButton");
        ASSERT_TRUE(ok && helpButton);
    }

    testsupport::WaitCursorRecorder cursor;
    platform::HelpWindow help{optionstest::HelpFile(), cursor};
    std::unique_ptr<AboutDialog> dialog;
    QPushButton* ok = nullptr;
    QPushButton* helpButton = nullptr;
};

TEST_F(AboutDialogTest, ShowsTheEmblemAboveItsNameWithOkFocused) {
    ASSERT_NO_FATAL_FAILURE(Open());

    EXPECT_EQ(dialog->windowTitle(), "About");
    EXPECT_EQ(QApplication::focusWidget(), ok);
    EXPECT_TRUE(ok->isDefault());
    const auto* picture = dialog->findChild<QLabel*>("picture");
    ASSERT_TRUE(picture);
    const QImage image = picture->pixmap().toImage();
    // The device-independent size is compared, so the screen's pixel ratio does not change the
    // result.
    EXPECT_EQ(image.deviceIndependentSize().toSize(), QSize(159, 163));
    // The emblem is drawn: its red second hand and the dark blue name are on the picture.
    QSet<QRgb> colours;
    // Gathers every pixel's colour so the checks below need not know where the hand and name are
    // drawn.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            colours.insert(image.pixel(x, y));
        }
    }
    EXPECT_TRUE(colours.contains(qRgb(255, 0, 0)));
    EXPECT_TRUE(colours.contains(qRgb(0x20, 0x20, 0x80)));
}

TEST_F(AboutDialogTest, HelpShowsTheContentsAndEachWayOutClosesHelpAndTheBox) {
    enum class Way { OkButton, EnterKey, EscapeKey, CloseWindow };
    // Each way out must close both the help window and the box, with help opened first in every
    // round.
    for (const Way way : {Way::OkButton, Way::EnterKey, Way::EscapeKey, Way::CloseWindow}) {
        SCOPED_TRACE(static_cast<int>(way));
        ASSERT_NO_FATAL_FAILURE(Open());
        QTest::mouseClick(helpButton, Qt::LeftButton);
        EXPECT_TRUE(help.IsOpen());
        EXPECT_EQ(help.CurrentTopic(), "Contents");
        EXPECT_TRUE(dialog->isVisible()) << "the box stays open";

        switch (way) {
            case Way::OkButton:
                QTest::mouseClick(ok, Qt::LeftButton);
                break;
            case Way::EnterKey:
                ok->setFocus();
                QTest::keyClick(ok, Qt::Key_Return);
                break;
            case Way::EscapeKey:
                QTest::keyClick(dialog.get(), Qt::Key_Escape);
                break;
            case Way::CloseWindow:
                dialog->close();
                break;
        }
        EXPECT_FALSE(help.IsOpen());
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(AboutDialogTest, RunAboutDialogShowsTheBoxBesideItsOwnerUntilClosed) {
    QWidget owner;
    owner.setGeometry(40, 500, 64, 64);
    owner.show();
    QString title;
    QRect shownAt;
    bool helpWasOpen = false;
    // The timer fires inside the dialog's own event loop, reads the modal box, opens help and
    // presses Escape so that RunAboutDialog returns.
    QTimer::singleShot(0, [&] {
        QWidget* open = QApplication::activeModalWidget();
        ASSERT_TRUE(open);
        title = open->windowTitle();
        shownAt = open->frameGeometry();
        open->findChild<QPushButton*>("helpButton")->click();
        helpWasOpen = help.IsOpen();
        QTest::keyClick(open, Qt::Key_Escape);
    });

    dialogs::RunAboutDialog(&owner, help);

    EXPECT_EQ(title, "About");
    EXPECT_TRUE(helpWasOpen);
    EXPECT_FALSE(help.IsOpen());
    // The box's frame must start above the owner's top and to the right of its left edge.
    EXPECT_LT(shownAt.top(), owner.y()) << "the box stands above its owner";
    EXPECT_GT(shownAt.left(), owner.x()) << "and a little to its right";
}

}  // namespace
