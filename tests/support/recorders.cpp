#include "tests/support/recorders.h"

namespace testsupport {

MessageBoxRecorder::MessageBoxRecorder() : scope_(this) {}

int MessageBoxRecorder::Present(const platform::MessageBoxRequest& request) {
    shown.push_back(request);
    return answer;
}

void WaitCursorRecorder::ShowWait() {
    ++shows;
    ++depth;
}

void WaitCursorRecorder::RestorePrevious() {
    ++restores;
    --depth;
}

}  // namespace testsupport
