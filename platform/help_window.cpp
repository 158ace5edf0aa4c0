#include "platform/help_window.h"

#include <QTextBrowser>
#include <QUrl>
#include <QWindow>

#include "platform/wait_cursor.h"

namespace platform {

namespace {
constexpr int kHelpWidth = 520;
constexpr int kHelpHeight = 560;
}  // namespace

HelpWindow::HelpWindow(std::filesystem::path helpFile, BusyIndicator& busy)
    : helpFile_(std::move(helpFile)), busy_(busy) {}

HelpWindow::~HelpWindow() {
    delete browser_;
}

void HelpWindow::ShowHelp(QWidget* window, std::string_view key) {
    WaitCursor wait(busy_);
    if (!key.empty() && key.front() == '0') {
        // Forget the window before it goes, so help asked for again at once opens a new one.
        if (QTextBrowser* closing = browser_.data()) {
            browser_.clear();
            closing->close();
        }
        return;
    }
    if (!browser_) {
        browser_ = new QTextBrowser;
        browser_->setAttribute(Qt::WA_DeleteOnClose);
        browser_->setWindowTitle(QStringLiteral("Tockwise Help"));
        browser_->setOpenExternalLinks(true);
        browser_->resize(kHelpWidth, kHelpHeight);
    }
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(helpFile_.string()));
    url.setFragment(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
    browser_->setSource(url);
    StandBy(window);
    browser_->show();
    browser_->raise();
    browser_->activateWindow();
}

// A modal dialog blocks every window but its own: help opened from one stands by that dialog's
// window, as a transient of it, so that it can be focused and scrolled while the dialog is open.
// Help reused by a later dialog moves to that one.
void HelpWindow::StandBy(QWidget* window) {
    QWindow* owner = window ? window->window()->windowHandle() : nullptr;
    browser_->winId();
    browser_->windowHandle()->setTransientParent(owner);
}

bool HelpWindow::IsOpen() const {
    return browser_ && browser_->isVisible();
}

QString HelpWindow::CurrentTopic() const {
    return browser_ ? browser_->source().fragment() : QString();
}

}  // namespace platform
