#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "alarms/alarm_record.h"
#include "notice/notice_platform.h"

namespace testsupport {

// An alarm as the clock would offer it.
inline alarms::AlarmRecord MakeAlarm(std::uint16_t hour, std::uint16_t minute,
                                     std::string_view message, std::uint32_t colour = 0x0080FFFF) {
    alarms::AlarmRecord alarm;
    alarm.year = 1995;
    alarm.dayOfYear = 59;
    alarm.hour = hour;
    alarm.minute = minute;
    alarm.frequency = alarms::Once;
    alarm.colour = colour;
    alarms::SetMessage(alarm, message);
    return alarm;
}

// Records every request of the notice's window procedure as one line of text, in order. The
// blocks it can copy are the ones the test offers; any other handle names no block.
class RecordingNoticePlatform : public notice::NoticePlatform {
public:
    std::optional<alarms::AlarmRecord> CopyBlock(std::uint16_t handle) override {
        calls.push_back("CopyBlock(" + std::to_string(handle) + ")");
        auto block = blocks.find(handle);
        if (block == blocks.end()) {
            return std::nullopt;
        }
        return block->second;
    }
    bool ClaimAlarm() override {
        calls.push_back("ClaimAlarm");
        return !clockGaveUp;
    }
    void GiveUpNoticeName() override { calls.push_back("GiveUpNoticeName"); }
    void PostAlarmMsg(std::uint16_t code) override {
        calls.push_back("Post(" + std::to_string(code) + ")");
    }
    void SetTitle(std::string_view title) override {
        calls.push_back("SetTitle(" + std::string(title) + ")");
    }
    void SetTopMost(bool topMost) override {
        calls.push_back(std::string("SetTopMost(") + (topMost ? "on" : "off") + ")");
    }
    void ShowIcon() override { calls.push_back("ShowIcon"); }
    void PlaySound(std::string_view path, unsigned flags) override {
        calls.push_back("PlaySound(" + std::string(path) + ", " + std::to_string(flags) + ")");
    }
    void Repaint() override { calls.push_back("Repaint"); }
    notice::TextMetrics MeasureFont() override {
        calls.push_back("MeasureFont");
        return metrics;
    }
    void SetScrollRange(notice::ScrollBar bar, int maximum) override {
        calls.push_back("SetScrollRange(" + Name(bar) + ", " + std::to_string(maximum) + ")");
    }
    void SetScrollPos(notice::ScrollBar bar, int position) override {
        calls.push_back("SetScrollPos(" + Name(bar) + ", " + std::to_string(position) + ")");
    }
    void ScrollContent(int dx, int dy) override {
        calls.push_back("ScrollContent(" + std::to_string(dx) + ", " + std::to_string(dy) + ")");
    }
    void UpdateNow() override { calls.push_back("UpdateNow"); }
    // The notification's posts and withdrawals go to their own list, so that the calls above
    // read the same whether the alarm is also a desktop notification or not.
    void PostNotification(std::string_view summary, std::string_view body) override {
        notifications.push_back("Post(" + std::string(summary) + " | " + std::string(body) + ")");
    }
    void WithdrawNotification() override { notifications.push_back("Withdraw"); }
    void Quit(int status) override { calls.push_back("Quit(" + std::to_string(status) + ")"); }

    int Count(std::string_view call) const {
        int count = 0;
        for (const std::string& made : calls) {
            count += made == call ? 1 : 0;
        }
        return count;
    }

    std::map<std::uint16_t, alarms::AlarmRecord> blocks;
    notice::TextMetrics metrics{8, 16, 2, false};
    std::vector<std::string> calls;
    // The clock gave up on the notice in the moment it copied its block.
    bool clockGaveUp = false;
    std::vector<std::string> notifications;

private:
    static std::string Name(notice::ScrollBar bar) {
        return bar == notice::ScrollBar::Vertical ? "vert" : "horz";
    }
};

}  // namespace testsupport
