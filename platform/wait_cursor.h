#pragma once

namespace platform {

// Whoever shows the busy cursor: the GUI in the programs, a recorder in tests.
class BusyIndicator {
public:
    virtual ~BusyIndicator() = default;
    virtual void ShowWait() = 0;
    virtual void RestorePrevious() = 0;
};

// Installs the indicator for the whole program; null shows nothing.
void SetBusyIndicator(BusyIndicator* indicator);
BusyIndicator* CurrentBusyIndicator();

// Shows the wait cursor for the lifetime of the object and restores the previous one after,
// also when the operation leaves early.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    BusyIndicator* indicator_;
};

class ScopedBusyIndicator {
public:
    explicit ScopedBusyIndicator(BusyIndicator* indicator);
    ~ScopedBusyIndicator();
    ScopedBusyIndicator(const ScopedBusyIndicator&) = delete;
    ScopedBusyIndicator& operator=(const ScopedBusyIndicator&) = delete;

private:
    BusyIndicator* previous_;
};

}  // namespace platform
