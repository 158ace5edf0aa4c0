#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cstdint>
#include <string>

#include "platform/program_start.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr std::uint64_t kSigchldBit = 1ull << (17 - 1);

// The starter of the clock ignores SIGCHLD so that its notices never linger as zombies; the
// programs it starts must not inherit that.
TEST(ProgramStarter, AStartedProgramIsReadyAndHandlesSigchldAsUsual) {
    platform::ReapChildrenAutomatically();
    testsupport::TempFolder folder;
    testsupport::ScopedEnv out("TW_PROBE_OUT", (folder / "sigign").string());
    platform::ProgramStarter starter;
    QSignalSpy ready(&starter, &platform::ProgramStarter::Ready);
    QSignalSpy failed(&starter, &platform::ProgramStarter::Failed);

    ASSERT_TRUE(starter.Start(TW_READY_PROBE));

    ASSERT_TRUE(ready.wait(10000));
    EXPECT_TRUE(failed.isEmpty());
    std::uint64_t ignored = std::stoull(testsupport::ReadFileBytes(folder / "sigign"), nullptr, 16);
    EXPECT_EQ(ignored & kSigchldBit, 0u);
}

TEST(ProgramStarter, AProgramThatEndsWithoutSayingReadyFails) {
    platform::ProgramStarter starter;
    QSignalSpy failed(&starter, &platform::ProgramStarter::Failed);
    ASSERT_TRUE(starter.Start("/bin/true"));
    ASSERT_TRUE(failed.wait(10000));
}

}  // namespace
