#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "clock/clock_platform.h"
#include "clock/clock_source.h"
#include "tests/alarms/firing_support.h"

namespace testsupport {

// A UTC moment from its calendar parts, so that tests do not depend on the machine's time zone.
inline std::time_t At(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    return timegm(&parts);
}

// A clock that stands where the test puts it, reporting that moment as local time.
class SteppableClock : public clockapp::ClockSource {
public:
    std::tm Now() const override {
        std::tm local{};
        gmtime_r(&now, &local);
        return local;
    }
    void Advance(std::time_t seconds) { now += seconds; }

    std::time_t now = 0;
};

// Records every request of the window procedure as one line of text, in order.
class RecordingClockPlatform : public RecordingFiring<clockapp::ClockPlatform> {
public:
    void SetTitle(std::string_view title) override {
        calls.push_back("SetTitle(" + std::string(title) + ")");
        titles.emplace_back(title);
    }
    void SetTopMost(bool topMost) override {
        calls.push_back(std::string("SetTopMost(") + (topMost ? "on" : "off") + ")");
    }
    void RunDialog(int command) override {
        calls.push_back("RunDialog(" + std::to_string(command) + ")");
    }
    void SetMenuStates(const clockapp::MenuStates& states) override {
        calls.push_back("SetMenuStates");
        menus.push_back(states);
    }
    void RepaintHands() override { calls.push_back("RepaintHands"); }
    void RepaintFace() override { calls.push_back("RepaintFace"); }
    void PostMinuteTick() override { calls.push_back("PostMinuteTick"); }
    void StopTicks() override { calls.push_back("StopTicks"); }
    void CloseHelp() override { calls.push_back("CloseHelp"); }
    void Quit(int status) override { calls.push_back("Quit(" + std::to_string(status) + ")"); }

    void Clear() {
        calls.clear();
        titles.clear();
        menus.clear();
        blocks.clear();
    }

    std::vector<std::string> titles;
    std::vector<clockapp::MenuStates> menus;
};

}  // namespace testsupport
