#pragma once

#include <vector>

#include "platform/message_box.h"
#include "platform/wait_cursor.h"

namespace testsupport {

// Records every message box instead of showing it, and answers with a chosen button.
// Installed for its own lifetime.
class MessageBoxRecorder : public platform::MessageBoxPresenter {
public:
    MessageBoxRecorder();
    int Present(const platform::MessageBoxRequest& request) override;

    std::vector<platform::MessageBoxRequest> shown;
    int answer = platform::kIdOk;

private:
    platform::ScopedMessageBoxPresenter scope_;
};

// Counts the wait cursor's shows and restores; depth says how many are still shown. Handed to
// what shows the wait cursor in place of the desktop's.
class WaitCursorRecorder : public platform::BusyIndicator {
public:
    void ShowWait() override;
    void RestorePrevious() override;

    int shows = 0;
    int restores = 0;
    int depth = 0;
};

}  // namespace testsupport
