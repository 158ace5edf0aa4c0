#include "platform/wait_cursor.h"

namespace platform {

namespace {
BusyIndicator* gIndicator = nullptr;
}

void SetBusyIndicator(BusyIndicator* indicator) {
    gIndicator = indicator;
}

BusyIndicator* CurrentBusyIndicator() {
    return gIndicator;
}

WaitCursor::WaitCursor() : indicator_(gIndicator) {
    if (indicator_) {
        indicator_->ShowWait();
    }
}

WaitCursor::~WaitCursor() {
    if (indicator_) {
        indicator_->RestorePrevious();
    }
}

ScopedBusyIndicator::ScopedBusyIndicator(BusyIndicator* indicator) : previous_(gIndicator) {
    gIndicator = indicator;
}

ScopedBusyIndicator::~ScopedBusyIndicator() {
    gIndicator = previous_;
}

}  // namespace platform
