#pragma once

#include <vector>

#include "platform/message_box.h"
#include "platform/wait_cursor.h"

namespace platform {

// The message box of the desktop: the style's beep and icon, no caption, the style's buttons.
class QtMessageBoxPresenter : public MessageBoxPresenter {
public:
    int Present(const MessageBoxRequest& request) override;
};

// The wait cursor over the program's windows on the screen.
class QtBusyIndicator : public BusyIndicator {
public:
    void ShowWait() override;
    void RestorePrevious() override;

private:
    // For each wait not yet over, whether it set the cursor.
    std::vector<bool> waits_;
};

}  // namespace platform
