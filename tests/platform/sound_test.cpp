#include <gtest/gtest.h>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/sound.h"
#include "tests/support/private_sound_server.h"
#include "tests/support/temp_folder.h"

namespace {

using platform::SoundPlayer;
using testsupport::PrivateSoundServer;

// A mono 16-bit PCM wave file holding a tone of the given length.
void WriteToneWave(const std::filesystem::path& file, double seconds) {
    constexpr std::uint32_t kRate = 8000;
    constexpr double kPi = 3.14159265358979323846;
    const auto samples = static_cast<std::uint32_t>(seconds * kRate);
    std::string bytes;
    auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    bytes += "RIFF";
    put(36 + samples * 2, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i) {
        auto sample = static_cast<std::int16_t>(8000 * std::sin(2 * kPi * 440 * i / kRate));
        put(static_cast<std::uint16_t>(sample), 2);
    }
    testsupport::WriteFileBytes(file, bytes);
}

// Pumps events until the condition holds or a generous while has passed.
bool Eventually(const std::function<bool()>& condition) {
    for (int attempt = 0; attempt < 250; ++attempt) {
        if (condition()) {
            return true;
        }
        QTest::qWait(20);
    }
    return condition();
}

class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.Ready()) {
            GTEST_SKIP() << "no PulseAudio server could be started for the test";
        }
        WriteToneWave(longTone, 30.0);
        WriteToneWave(otherTone, 30.0);
        WriteToneWave(shortTone, 0.3);
        player = std::make_unique<SoundPlayer>();
    }

    testsupport::TempFolder folder;
    PrivateSoundServer server{folder.Path()};
    testsupport::ScopedEnv pulseServer{"PULSE_SERVER", server.Address()};
    testsupport::ScopedEnv canberraDriver{"CANBERRA_DRIVER", "pulse"};
    std::filesystem::path longTone = folder / "long.wav";
    std::filesystem::path otherTone = folder / "other.wav";
    std::filesystem::path shortTone = folder / "short.wav";
    std::unique_ptr<SoundPlayer> player;
};

TEST_F(SoundPlayerTest, PlaysAWaveFileUntilStopped) {
    ASSERT_TRUE(player->Play(longTone.string(), platform::kSndAsync));
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(Eventually([&] { return server.StreamsPlaying() == 1; }));

    player->Stop();
    EXPECT_TRUE(Eventually([&] { return !player->IsPlaying(); }));
    EXPECT_TRUE(Eventually([&] { return server.StreamsPlaying() == 0; }));
}

TEST_F(SoundPlayerTest, AnEmptyNameStopsTheSound) {
    ASSERT_TRUE(player->Play(longTone.string(), platform::kSndAsync));

    EXPECT_FALSE(player->Play("", platform::kSndSync));
    EXPECT_TRUE(Eventually([&] { return !player->IsPlaying(); }));
    EXPECT_TRUE(Eventually([&] { return server.StreamsPlaying() == 0; }));
}

TEST_F(SoundPlayerTest, NoStopLeavesTheSoundThatPlays) {
    ASSERT_TRUE(player->Play(longTone.string(), platform::kSndAsync));

    EXPECT_FALSE(player->Play(otherTone.string(), platform::kSndAsync | platform::kSndNoStop));
    EXPECT_TRUE(player->IsPlaying());

    EXPECT_TRUE(player->Play(otherTone.string(), platform::kSndAsync))
        << "without NoStop a new sound replaces the old one";
    EXPECT_TRUE(Eventually([&] { return server.StreamsPlaying() == 1; }));
    player->Stop();
}

TEST_F(SoundPlayerTest, AMissingFilePlaysTheDesktopAlarmUnlessRefused) {
    const std::string missing = (folder / "gone.wav").string();

    EXPECT_FALSE(player->Play(missing, platform::kSndAsync | platform::kSndNoDefault));
    EXPECT_FALSE(player->IsPlaying());

    EXPECT_TRUE(player->Play(missing, platform::kSndAsync));
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(Eventually([&] { return server.StreamsPlaying() == 1; }));
    player->Stop();
}

TEST_F(SoundPlayerTest, WithoutAsyncItReturnsWhenTheSoundHasEnded) {
    EXPECT_TRUE(player->Play(shortTone.string(), platform::kSndSync));
    EXPECT_FALSE(player->IsPlaying());
}

}  // namespace
