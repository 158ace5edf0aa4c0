#include "platform/wait_cursor.h"

namespace platform {

WaitCursor::WaitCursor(BusyIndicator& indicator) : indicator_(indicator) {
    indicator_.ShowWait();
}

WaitCursor::~WaitCursor() {
    indicator_.RestorePrevious();
}

}  // namespace platform
