#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <optional>

#include "platform/file_locations.h"
#include "platform/help_window.h"
#include "tests/support/recorders.h"

namespace {

using platform::HelpWindow;

const char* const kKeywords[] = {"Contents", "Options", "Alarms", "Modify"};

// The help windows on screen; a closed one may linger until deferred deletions run.
std::vector<QTextBrowser*> VisibleHelpWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    std::vector<QTextBrowser*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* browser = qobject_cast<QTextBrowser*>(widget); browser && browser->isVisible()) {
            shown.push_back(browser);
        }
    }
    return shown;
}

// The document position of the anchor of that name, if the document has one.
std::optional<int> AnchorPosition(const QTextDocument& document, const QString& name) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().contains(name)) {
                return it.fragment().position();
            }
        }
    }
    return std::nullopt;
}

// The real help file, found the way the programs find it: beside them in a build tree.
class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::is_regular_file(helpFile)) << helpFile;
        ASSERT_TRUE(VisibleHelpWindows().empty());
    }
    void TearDown() override { help.ShowHelp(nullptr, "0"); }

    std::filesystem::path helpFile = platform::SiblingFileName("HLP");
    testsupport::WaitCursorRecorder cursor;
    HelpWindow help{helpFile, cursor};
};

TEST_F(HelpWindowTest, OpensAtEachKeywordsTopic) {
    for (const char* key : kKeywords) {
        SCOPED_TRACE(key);
        help.ShowHelp(nullptr, key);
        std::vector<QTextBrowser*> shown = VisibleHelpWindows();
        ASSERT_EQ(shown.size(), 1u);
        QTextBrowser* browser = shown[0];

        EXPECT_TRUE(help.IsOpen());
        EXPECT_EQ(help.CurrentTopic(), QString::fromUtf8(key));
        EXPECT_EQ(browser->windowTitle(), QStringLiteral("Tockwise Help"));
        std::optional<int> anchor = AnchorPosition(*browser->document(), QString::fromUtf8(key));
        ASSERT_TRUE(anchor) << "the help file has no topic " << key;

        // The topic's heading stands at the top of the window.
        QTextCursor atAnchor(browser->document());
        atAnchor.setPosition(*anchor);
        EXPECT_NEAR(browser->cursorRect(atAnchor).top(), 0, 4);
    }
}

TEST_F(HelpWindowTest, ASecondRequestReusesTheOpenWindow) {
    help.ShowHelp(nullptr, "Options");
    std::vector<QTextBrowser*> first = VisibleHelpWindows();
    ASSERT_EQ(first.size(), 1u);

    help.ShowHelp(nullptr, "Modify");
    std::vector<QTextBrowser*> second = VisibleHelpWindows();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], first[0]);
    EXPECT_EQ(help.CurrentTopic(), QStringLiteral("Modify"));
}

TEST_F(HelpWindowTest, AKeyStartingWithZeroClosesIt) {
    help.ShowHelp(nullptr, "0");
    EXPECT_FALSE(help.IsOpen()) << "closing with nothing open";

    for (const char* closeKey : {"0", "0 and anything after"}) {
        SCOPED_TRACE(closeKey);
        help.ShowHelp(nullptr, "Alarms");
        ASSERT_TRUE(help.IsOpen());
        help.ShowHelp(nullptr, closeKey);
        EXPECT_TRUE(VisibleHelpWindows().empty());
        EXPECT_FALSE(help.IsOpen());
    }
}

// A dialog's OK closes help and another command may open it again before the event loop runs.
// Disabled while ShowHelp reuses the window that closing has only scheduled for deletion: the
// reopened help vanishes at the next turn of the event loop.
TEST_F(HelpWindowTest, OpensAgainRightAfterBeingClosed) {
    help.ShowHelp(nullptr, "Alarms");
    help.ShowHelp(nullptr, "0");
    help.ShowHelp(nullptr, "Options");

    EXPECT_EQ(VisibleHelpWindows().size(), 1u);
    EXPECT_TRUE(help.IsOpen());
}

// Help asked for from a modal dialog, and again from a second one opened over it (as Edit Alarm
// over Modify Alarms), takes the keyboard and scrolls while both dialogs stay open. Keys go
// through the window system's path, where a window blocked by a modal dialog gets none.
TEST_F(HelpWindowTest, HelpFromAModalDialogCanBeReadWhileTheDialogStaysOpen) {
    QDialog outer;
    QDialog inner(&outer);
    struct Reading {
        const char* name;
        QDialog* asking;
        bool read = false;
        int scrolledBy = 0;
        bool focused = false;
    };
    Reading readings[] = {{"help from the first dialog", &outer},
                          {"help from a dialog over it", &inner}};
    const auto read = [this](Reading& reading) {
        help.ShowHelp(reading.asking, "Contents");
        std::vector<QTextBrowser*> shown = VisibleHelpWindows();
        if (shown.size() != 1u || QApplication::activeModalWidget() != reading.asking) {
            return;
        }
        QTextBrowser* browser = shown[0];
        browser->verticalScrollBar()->setValue(0);
        QWindow* window = browser->windowHandle();
        QTest::keyClick(window, Qt::Key_PageDown);
        reading.read = true;
        reading.scrolledBy = browser->verticalScrollBar()->value();
        reading.focused = QGuiApplication::focusWindow() == window;
    };
    QTimer::singleShot(0, &outer, [&] {
        read(readings[0]);
        QTimer::singleShot(0, &inner, [&] {
            read(readings[1]);
            inner.reject();
        });
        inner.exec();
        outer.reject();
    });
    outer.exec();

    for (const Reading& reading : readings) {
        SCOPED_TRACE(reading.name);
        EXPECT_TRUE(reading.read);
        EXPECT_GT(reading.scrolledBy, 0) << "Page Down did not reach the help window";
        EXPECT_TRUE(reading.focused) << "the help window did not take the keyboard";
    }
}

TEST_F(HelpWindowTest, EndingTheProgramClosesIt) {
    {
        HelpWindow ending(helpFile, cursor);
        ending.ShowHelp(nullptr, "Contents");
        ASSERT_EQ(VisibleHelpWindows().size(), 1u);
        EXPECT_EQ(cursor.shows, 1) << "reading the help file shows the wait cursor";
        EXPECT_EQ(cursor.depth, 0);
    }
    EXPECT_TRUE(VisibleHelpWindows().empty());
}

}  // namespace
