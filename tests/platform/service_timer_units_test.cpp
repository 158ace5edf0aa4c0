#include <gtest/gtest.h>

#include <set>

#include "platform/service_timer_units.h"

namespace {

using namespace platform;

TEST(ServiceTimerUnits, EachAlarmFolderHasItsOwnStableNames) {
    const TimerUnitNames plain = TimerUnitNamesFor(std::nullopt);
    EXPECT_EQ(plain.timer, "tockwise-alarm.timer");
    EXPECT_EQ(plain.service, "tockwise-alarm.service");
    EXPECT_EQ(TimerUnitNamesFor(std::string()).timer, "tockwise-alarm.timer");

    std::set<std::string> names;
    for (const char* home : {"/home/a/alarms", "/home/b/alarms", "/home/a/alarms2", "/x"}) {
        const TimerUnitNames named = TimerUnitNamesFor(std::string(home));
        EXPECT_TRUE(names.insert(named.timer).second) << home << " shares " << named.timer;
        EXPECT_EQ(named.timer.size(), std::string("tockwise-alarm-12345678.timer").size());
        EXPECT_EQ(named.service, named.timer.substr(0, named.timer.size() - 6) + ".service");
    }
    // One folder, however it is written, is one timer.
    EXPECT_EQ(TimerUnitNamesFor(std::string("/home/a/alarms")).timer,
              TimerUnitNamesFor(std::string("/home/a/./x/../alarms")).timer);
}

TEST(ServiceTimerUnits, TheUnitFolderFollowsTheConfigurationFolder) {
    EXPECT_EQ(UserUnitFolder(std::string("/c"), std::string("/h")), "/c/systemd/user");
    EXPECT_EQ(UserUnitFolder(std::nullopt, std::string("/h")), "/h/.config/systemd/user");
    EXPECT_EQ(UserUnitFolder(std::string("relative"), std::string("/h")),
              "/h/.config/systemd/user");
    EXPECT_EQ(UserUnitFolder(std::nullopt, std::nullopt), std::nullopt);
}

TEST(ServiceTimerUnits, WordsAreQuotedAsUnitFilesReadThem) {
    struct Case {
        const char* word;
        bool expandsVariables;
        const char* quoted;
    };
    const Case cases[] = {
        {"/usr/bin/tockwise", true, "\"/usr/bin/tockwise\""},
        {"/a b/100%/$HOME", true, "\"/a b/100%%/$$HOME\""},
        {"TOCKWISE_HOME=/a b/100%/$HOME", false, "\"TOCKWISE_HOME=/a b/100%%/$HOME\""},
        {"say \"hi\"\\", false, "\"say \\\"hi\\\"\\\\\""},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(QuotedUnitWord(row.word, row.expandsVariables), row.quoted);
    }
}

TEST(ServiceTimerUnits, TheTimerIsPersistentToTheSecondAndTheServiceCarriesTheFolder) {
    const TimerUnitNames names = TimerUnitNamesFor(std::string("/a b"));
    TimerUnitInputs inputs{"2027-03-01 07:05:00", false, "/opt/tock wise/tockwise",
                           std::string("/a b")};
    const std::string timer = TimerUnitText(names, inputs);
    for (const std::string& line : std::initializer_list<std::string>{
             "OnCalendar=2027-03-01 07:05:00\n", "AccuracySec=1s\n", "Persistent=true\n",
             "WakeSystem=false\n", "Unit=" + names.service + "\n", "WantedBy=timers.target\n"}) {
        EXPECT_NE(timer.find(line), std::string::npos) << line;
    }
    inputs.wakeSystem = true;
    EXPECT_NE(TimerUnitText(names, inputs).find("WakeSystem=true\n"), std::string::npos);

    const std::optional<std::string> service = ServiceUnitText(inputs);
    ASSERT_TRUE(service);
    EXPECT_NE(service->find("ExecStart=\"/opt/tock wise/tockwise\" --ring-due\n"),
              std::string::npos);
    EXPECT_NE(service->find("Environment=\"TOCKWISE_HOME=/a b\"\n"), std::string::npos);
    inputs.tockwiseHome.reset();
    EXPECT_EQ(ServiceUnitText(inputs)->find("Environment="), std::string::npos);
    // A line break cannot be said in a unit file: no service rather than a wrong one.
    inputs.tockwiseHome = "/a\nExecStartPre=/bin/false";
    EXPECT_FALSE(ServiceUnitText(inputs));
}

}  // namespace
