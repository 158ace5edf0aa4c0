#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <string_view>

#include "shell/clock_startup.h"
#include "shell/clock_window_proc.h"
#include "tests/shell/clock_fakes.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_folder.h"

namespace testsupport {

// A clock started in a temporary folder, driven by messages at moments the test chooses.
class ClockTest : public ::testing::Test {
protected:
    ClockTest() { ResetState(); }

    // A clock state as a new run has it, on the test's files.
    void ResetState() {
        state = shell::ClockState{};
        state.store.paths = {folder / "tockwise.dat", folder / "tockwise.old",
                             folder / "tockwise.ini"};
    }

    void Start(std::time_t at) {
        clock.now = at;
        StartClock(state, platform, clock);
    }
    // Starts the clock and forgets what start-up asked for.
    void StartQuietly(std::time_t at) {
        Start(at);
        platform.Clear();
    }
    shell::ClockReply Send(shell::ClockMessageKind kind, std::uint16_t command = 0) {
        return HandleClockMessage(state, platform, clock, {kind, command});
    }
    shell::ClockReply Send(const shell::ClockMessage& message) {
        return HandleClockMessage(state, platform, clock, message);
    }
    shell::ClockReply TickAt(std::time_t at,
                             shell::ClockMessageKind kind = shell::ClockMessageKind::Tick) {
        clock.now = at;
        return Send(kind);
    }
    void WriteIni(std::string_view text) {
        testsupport::WriteFileBytes(state.store.paths.ini, text);
    }

    testsupport::TempFolder folder;
    testsupport::WaitCursorRecorder waitCursor;
    testsupport::MessageBoxRecorder messageBoxes;
    testsupport::SteppableClock clock;
    testsupport::RecordingClockPlatform platform;
    shell::ClockState state;
};

}  // namespace testsupport
