#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <string_view>

#include "clock/clock_startup.h"
#include "clock/clock_window_proc.h"
#include "tests/clock/clock_fakes.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_folder.h"

namespace testsupport {

// A clock started in a temporary folder, driven by messages at moments the test chooses.
class ClockTest : public ::testing::Test {
protected:
    ClockTest() { ResetState(); }

    // A clock state as a new run has it, on the test's files.
    void ResetState() {
        state = clockapp::ClockState{};
        state.Store.Paths = {folder / "tockwise.dat", folder / "tockwise.old",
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
    clockapp::ClockReply Send(clockapp::ClockMessageKind kind, std::uint16_t command = 0) {
        return HandleClockMessage(state, platform, clock, {kind, command});
    }
    clockapp::ClockReply Send(const clockapp::ClockMessage& message) {
        return HandleClockMessage(state, platform, clock, message);
    }
    clockapp::ClockReply TickAt(
        std::time_t at, clockapp::ClockMessageKind kind = clockapp::ClockMessageKind::Tick) {
        clock.now = at;
        return Send(kind);
    }
    void WriteIni(std::string_view text) {
        testsupport::WriteFileBytes(state.Store.Paths.ini, text);
    }

    testsupport::TempFolder folder;
    testsupport::MessageBoxRecorder messageBoxes;
    testsupport::SteppableClock clock;
    testsupport::RecordingClockPlatform platform;
    clockapp::ClockState state;
};

}  // namespace testsupport
