#pragma once

#include <QPointer>
#include <filesystem>
#include <string_view>

#include "platform/wait_cursor.h"

class QTextBrowser;
class QWidget;

namespace platform {

// The help file in a window of its own, opened at a keyword's topic. A key starting with "0"
// closes it.
class HelpWindow {
public:
    // busy shows the wait cursor while the help file is read.
    HelpWindow(std::filesystem::path helpFile, BusyIndicator& busy);
    ~HelpWindow();
    HelpWindow(const HelpWindow&) = delete;
    HelpWindow& operator=(const HelpWindow&) = delete;

    // window is the one that asks, usually a modal dialog; help stays usable while it is open.
    void ShowHelp(QWidget* window, std::string_view key);
    bool IsOpen() const;
    // The topic shown, for tests: the anchor the window was opened at.
    QString CurrentTopic() const;

private:
    void StandBy(QWidget* window);

    std::filesystem::path helpFile_;
    BusyIndicator& busy_;
    QPointer<QTextBrowser> browser_;
};

}  // namespace platform
