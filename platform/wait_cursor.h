#pragma once

namespace platform {

// Whoever shows the busy cursor: the GUI in the programs, a recorder in tests. The program's
// platform interface is one, or the dialogs are handed one.
class BusyIndicator {
public:
    virtual ~BusyIndicator() = default;
    virtual void ShowWait() = 0;
    virtual void RestorePrevious() = 0;
};

// Shows the wait cursor for the lifetime of the object and restores the previous one after,
// also when the operation leaves early.
class WaitCursor {
public:
    explicit WaitCursor(BusyIndicator& indicator);
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    BusyIndicator& indicator_;
};

}  // namespace platform
