#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "alarms/alarm_firing.h"
#include "alarms/alarm_store.h"
#include "tests/alarms/store_support.h"

// A firing platform that records what it is asked.
namespace testsupport {

// Records every request as one line of text, in order. Starts are numbered 1, 2, ... unless
// startFails; the store, when given, is looked at as each notice starts. Base is the
// interface recorded: the firing platform, or one that extends it.
template <class Base = alarms::FiringPlatform>
class RecordingFiring : public Base {
public:
    static constexpr std::uint16_t kBlockHandle = 0x0BEE;

    void PlaySound(std::string_view path, unsigned flags) override {
        calls.push_back("PlaySound(" + std::string(path) + ", " + std::to_string(flags) + ")");
    }
    std::uint32_t StartNotice() override {
        calls.push_back(store && store->AlarmPending ? "StartNotice while pending" : "StartNotice");
        return startFails ? 0 : ++lastStart;
    }
    void EndNotice(std::int64_t process) override {
        calls.push_back("EndNotice(" + std::to_string(process) + ")");
    }
    bool WithdrawOffer(std::int64_t process) override {
        calls.push_back("WithdrawOffer(" + std::to_string(process) + ")");
        return !offerTakenMeanwhile;
    }
    void ForgetNotice(std::int64_t process) override {
        calls.push_back("ForgetNotice(" + std::to_string(process) + ")");
    }
    std::uint16_t ShareAlarmBlock(const alarms::AlarmBlockBytes& bytes) override {
        calls.push_back("ShareAlarmBlock");
        blocks.push_back(bytes);
        return blockFails ? 0 : kBlockHandle;
    }
    void FreeAlarmBlock() override { calls.push_back("FreeAlarmBlock"); }
    void PostAlarmMsg(std::uint16_t code, std::uint32_t lParam) override {
        calls.push_back("PostAlarmMsg(" + std::to_string(code) + ", " + std::to_string(lParam) +
                        ")");
    }
    void ShowAlarmItself(const alarms::AlarmRecord& alarm) override {
        calls.push_back("ShowAlarmItself(" + std::string(alarms::MessageBytes(alarm)) + ")");
    }
    void ShowFileError() override { calls.push_back("ShowFileError"); }
    // The wait cursor: how often it was shown, and how many shows are not yet restored.
    void ShowWait() override {
        ++waitShows;
        ++waitDepth;
    }
    void RestorePrevious() override { --waitDepth; }

    int Count(std::string_view prefix) const {
        int count = 0;
        for (const std::string& call : calls) {
            count += call.starts_with(prefix) ? 1 : 0;
        }
        return count;
    }

    const alarms::AlarmStore* store = nullptr;
    std::vector<std::string> calls;
    std::vector<alarms::AlarmBlockBytes> blocks;
    bool startFails = false;
    bool blockFails = false;
    // The notice takes its block in the moment the clock gives up on it.
    bool offerTakenMeanwhile = false;
    std::uint32_t lastStart = 0;
    int waitShows = 0;
    int waitDepth = 0;
};

using RecordingFiringPlatform = RecordingFiring<>;

}  // namespace testsupport
