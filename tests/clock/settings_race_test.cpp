// The clock's own writes of the settings file (the icon's position, Always on Top) race real
// `tockwise --add` processes, which write the alarm count to the same file. Each writer reads the
// whole file, changes one key and puts the file back; without the store's lock one of them puts
// back a file read before the other's change, and that change is lost.
#include <gtest/gtest.h>
#include <QProcess>

#include <cstdint>
#include <string>
#include <vector>

#include "alarms/alarm_rewrite.h"
#include "clock/settings.h"
#include "platform/private_profile.h"
#include "tests/clock/clock_test_fixture.h"

namespace {

using clockapp::ClockMessageKind;
using clockapp::IconPosition;
using testsupport::ClockTest;

// Enough rounds that an unlocked writer loses a write in some of them.
constexpr int kRounds = 300;
// A generous limit for one `tockwise --add` on a busy machine.
constexpr int kPatienceMs = 30000;

class SettingsRaceTest : public ClockTest {
protected:
    SettingsRaceTest() {
        // The settings file lies in another folder than the alarm file, as under the desktop's
        // config and data folders; the one lock lies beside the alarm file.
        state.Store.Paths = {folder / "data" / "tockwise" / "tockwise.dat",
                             folder / "data" / "tockwise" / "tockwise.old",
                             folder / "config" / "tockwise" / "tockwise.ini"};
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("TOCKWISE_HOME");
        env.insert("XDG_DATA_HOME", QString::fromStdString((folder / "data").string()));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString((folder / "config").string()));
        adder.setProcessEnvironment(env);
        std::filesystem::create_directories(state.Store.Paths.ini.parent_path());
        WriteIni("[Tockwise]\nOnTop=0\n");
    }

    void StartAdd() {
        adder.start(QString::fromUtf8(TOCKWISE_PROGRAM), {"--add", "23:59"});
        ASSERT_TRUE(adder.waitForStarted());
    }

    std::string Read(const char* section, const char* key) const {
        return platform::GetPrivateProfileString(section, key, "(missing)", 32,
                                                 state.Store.Paths.ini);
    }

    QProcess adder;
};

TEST_F(SettingsRaceTest, TheClocksWritesAndTheCommandLinesCountAreAllKept) {
    std::vector<std::string> losses;
    int position = 0;
    for (int round = 1; round <= kRounds; ++round) {
        StartAdd();
        // The clock writes until the alarm file holds the new alarm, so that its last writes fall
        // where the other process writes the count.
        do {
            ++position;
            clockapp::RememberIconPosition(state, IconPosition{position, -position});
            Send(ClockMessageKind::SystemCommand, clockapp::kAlwaysOnTopCommand);
        } while (alarms::CountWholeRecords(state.Store.Paths.alarms) < std::uint32_t(round) &&
                 !adder.waitForFinished(0) && adder.state() != QProcess::NotRunning);
        if (adder.state() != QProcess::NotRunning) {
            ASSERT_TRUE(adder.waitForFinished(kPatienceMs));
        }
        ASSERT_EQ(adder.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(adder.exitCode(), 0) << adder.readAllStandardError().toStdString();
        ASSERT_EQ(alarms::CountWholeRecords(state.Store.Paths.alarms), std::uint32_t(round));

        const std::string expected = std::to_string(position) + "," + std::to_string(-position) +
                                     " on top " + (state.OnTop ? "1" : "0") + " count " +
                                     std::to_string(round);
        const std::string found = Read("Tockwise", "IconX") + "," + Read("Tockwise", "IconY") +
                                  " on top " + Read("Tockwise", "OnTop") + " count " +
                                  Read("Alarms", "NumAlarms");
        if (found != expected) {
            losses.push_back("round " + std::to_string(round) + ": wrote " + expected + ", found " +
                             found);
        }
    }
    EXPECT_TRUE(losses.empty()) << losses.size() << " of " << kRounds
                                << " rounds lost a write; the first: " << losses.front();
}

}  // namespace
