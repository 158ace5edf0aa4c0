/*
 * Tests the conversion between the alarm dialog's text entries and a stored alarm record.
 * CheckAlarmEntries is driven by a table in which each case changes a valid base set of entries
 * and expects either the first failure in the order of its checks or the exact stored fields.
 * ReadEntryNumber is tested for the number syntax the fields share. EntriesForNewAlarm and
 * EntriesForRecord fill the dialog, and the last test feeds EntriesForRecord's output back into
 * CheckAlarmEntries to prove that opening and accepting an alarm unchanged stores the same
 * content. Months count from 0 and days of the year count from 0 throughout.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "alarms/alarm_entry.h"
#include "alarms/calendar.h"

namespace {

using alarms::AlarmEntries;
using alarms::AlarmRecord;
using alarms::FrequencyChoice;
using alarms::NewAlarmDefaults;
using platform::MessageNumber;

// Saturday 7 March 2026, 09:58.
NewAlarmDefaults Today() {
    // The fields are the year, the month from 0 (2 is March), and the time in hours with its
    // fraction (9.97 is close to 9 + 58/60). They are followed by the hour, minute and day texts
    // the dialog shows, as EntriesForNewAlarm's test below reads them back.
    return {2026, 2, 9.97f, "09", "58", "07"};
}

// The same moment in 1995, so that dates in 1996 and 2000 lie in the future and the leap-day check
// is reached instead of the year being reported as passed.
NewAlarmDefaults Today1995() {
    return {1995, 2, 9.97f, "09", "58", "07"};
}

// 07:30 AM on 25 December 2026, once, no message.
AlarmEntries ChristmasMorning() {
    // The base every case starts from: valid and in the future against Today(), so that each
    // case's change alone decides the result. Month 11 is December because months count from 0.
    AlarmEntries entries;
    entries.hourText = "07";
    entries.minuteText = "30";
    entries.pm = false;
    entries.month = 11;
    entries.dayText = "25";
    entries.yearText = "2026";
    entries.frequency = FrequencyChoice::Once;
    return entries;
}

// The record fields a case expects when its entries are accepted; dayOfYear counts from 0, so 1
// January is 0.
struct Stored {
    std::uint16_t year;
    std::uint16_t dayOfYear;
    std::uint16_t hour;
    std::uint16_t minute;
    std::uint16_t frequency;
};

// One row of the table: failure is empty for an accepted set of entries, and only then is stored
// compared. today defaults to 7 March 2026 and is overridden only by the two leap-year rows.
struct Case {
    const char* name;
    std::function<void(AlarmEntries&)> change;
    std::optional<MessageNumber> failure;
    Stored stored{};  // when accepted
    NewAlarmDefaults today = Today();
};

// In a common year, 334 days come before December (31+28+31+30+31+30+31+31+30+31+30), and 25
// December adds 24 more when counting from 0.
constexpr std::uint16_t kChristmas2026 = 358;

// The rows rely on this order of checks: hour, minute, year, day, the date against today, then the
// frequency's interval or chosen days. The several-faults rows pin this order down.
TEST(CheckAlarmEntries, ReportsTheFirstFailedCheckOrStoresTheRecord) {
    using enum MessageNumber;
    const Case cases[] = {
        // Hour.
        {"hour 0 -> HOUR", [](auto& e) { e.hourText = "0"; }, kMsgHourIncorrect},
        {"hour 13 -> HOUR", [](auto& e) { e.hourText = "13"; }, kMsgHourIncorrect},
        {"empty hour -> HOUR", [](auto& e) { e.hourText = ""; }, kMsgHourIncorrect},
        {"hour with a sign -> HOUR", [](auto& e) { e.hourText = "+7"; }, kMsgHourIncorrect},
        {"12 AM stores hour 0",
         [](auto& e) { e.hourText = "12"; },
         {},
         {2026, kChristmas2026, 0, 30, alarms::Once}},
        {"12 PM stores hour 12",
         [](auto& e) {
             // The stored hour is the entered hour taken modulo 12, plus 12 for PM. So 12 AM gives
             // 0, 12 PM gives 12, 1 PM gives 13 and 11 PM gives 23.
             e.hourText = "12";
             e.pm = true;
         },
         {},
         {2026, kChristmas2026, 12, 30, alarms::Once}},
        {"1 PM stores 13",
         [](auto& e) {
             e.hourText = "1";
             e.pm = true;
         },
         {},
         {2026, kChristmas2026, 13, 30, alarms::Once}},
        {"11 PM stores 23",
         [](auto& e) {
             e.hourText = "11";
             e.pm = true;
         },
         {},
         {2026, kChristmas2026, 23, 30, alarms::Once}},
        {"blanks around the hour are read",
         [](auto& e) { e.hourText = " 7 "; },
         {},
         {2026, kChristmas2026, 7, 30, alarms::Once}},
        // Minute.
        {"minute 60 -> MINUTE", [](auto& e) { e.minuteText = "60"; }, kMsgMinuteIncorrect},
        {"empty minute -> MINUTE", [](auto& e) { e.minuteText = ""; }, kMsgMinuteIncorrect},
        {"minute 0 is accepted",
         [](auto& e) { e.minuteText = "0"; },
         {},
         {2026, kChristmas2026, 7, 0, alarms::Once}},
        // Year.
        {"two-digit year 95 -> YEAR passed", [](auto& e) { e.yearText = "95"; }, kMsgYearPassed},
        {"empty year -> YEAR passed", [](auto& e) { e.yearText = ""; }, kMsgYearPassed},
        {"non-numeric year -> YEAR passed", [](auto& e) { e.yearText = "20x6"; }, kMsgYearPassed},
        {"last year -> YEAR passed", [](auto& e) { e.yearText = "2025"; }, kMsgYearPassed},
        // Day.
        {"29 February 1996 in 1995 is accepted",
         [](auto& e) {
             // 1996 is divisible by 4 and 2000 by 400, so both have a 29 February. It is stored as
             // day 59, after January's 31 days and February's first 28.
             e.month = 1;
             e.dayText = "29";
             e.yearText = "1996";
         },
         {},
         {1996, 59, 7, 30, alarms::Once},
         Today1995()},
        {"29 February 2000 in 1995 is accepted",
         [](auto& e) {
             e.month = 1;
             e.dayText = "29";
             e.yearText = "2000";
         },
         {},
         {2000, 59, 7, 30, alarms::Once},
         Today1995()},
        {"29 February 2100 -> DAY",
         [](auto& e) {
             // 2100 is divisible by 100 but not by 400, so like the common year 2027 it has no 29
             // February.
             e.month = 1;
             e.dayText = "29";
             e.yearText = "2100";
         },
         kMsgDayIncorrect},
        {"29 February 2027 -> DAY",
         [](auto& e) {
             e.month = 1;
             e.dayText = "29";
             e.yearText = "2027";
         },
         kMsgDayIncorrect},
        {"31 April -> DAY",
         [](auto& e) {
             // Month 3 is April, which has 30 days. Its day 30 is stored as day 119, after
             // 31+28+31 days plus 29.
             e.month = 3;
             e.dayText = "31";
         },
         kMsgDayIncorrect},
        {"30 April is accepted",
         [](auto& e) {
             e.month = 3;
             e.dayText = "30";
         },
         {},
         {2026, 119, 7, 30, alarms::Once}},
        {"day 0 -> DAY", [](auto& e) { e.dayText = "0"; }, kMsgDayIncorrect},
        {"empty day -> DAY", [](auto& e) { e.dayText = ""; }, kMsgDayIncorrect},
        {"no month chosen -> DAY", [](auto& e) { e.month = -1; }, kMsgDayIncorrect},
        // The date against today.
        {"yesterday -> DATE passed",
         [](auto& e) {
             // Against 7 March 2026, both 6 March and 20 February have passed. Only the date is
             // compared, so 7 March at 08:30, before 09:58, is accepted and stored as day 65.
             e.month = 2;
             e.dayText = "06";
         },
         kMsgDatePassed},
        {"a later day of an earlier month -> DATE passed",
         [](auto& e) {
             e.month = 1;
             e.dayText = "20";
         },
         kMsgDatePassed},
        {"today at a time already gone is accepted",
         [](auto& e) {
             e.month = 2;
             e.dayText = "07";
             e.hourText = "08";
         },
         {},
         {2026, 65, 8, 30, alarms::Once}},
        {"January of next year is accepted",
         [](auto& e) {
             // January 2027 has a month number below today's but lies in a later year, so the year
             // decides first; 1 January is day 0.
             e.month = 0;
             e.dayText = "01";
             e.yearText = "2027";
         },
         {},
         {2027, 0, 7, 30, alarms::Once}},
        // Frequency.
        {"daily",
         [](auto& e) { e.frequency = FrequencyChoice::Daily; },
         {},
         {2026, kChristmas2026, 7, 30, alarms::Daily}},
        {"weekly ignores whatever the days field holds",
         [](auto& e) {
             // Only the Custom choice reads customDaysText, so junk in it is ignored under Weekly.
             e.frequency = FrequencyChoice::Weekly;
             e.customDaysText = "junk";
         },
         {},
         {2026, kChristmas2026, 7, 30, alarms::Weekly}},
        {"monthly",
         [](auto& e) { e.frequency = FrequencyChoice::Monthly; },
         {},
         {2026, kChristmas2026, 7, 30, alarms::Monthly}},
        {"annually",
         [](auto& e) { e.frequency = FrequencyChoice::Annually; },
         {},
         {2026, kChristmas2026, 7, 30, alarms::Annually}},
        {"custom 1 -> INTERVAL",
         [](auto& e) {
             // Custom intervals are accepted from 2 to 364 days and stored as that number in the
             // frequency field. The values 1 and 365 and an empty text are refused.
             e.frequency = FrequencyChoice::Custom;
             e.customDaysText = "1";
         },
         kMsgIntervalRange},
        {"custom 2 is accepted",
         [](auto& e) {
             e.frequency = FrequencyChoice::Custom;
             e.customDaysText = "2";
         },
         {},
         {2026, kChristmas2026, 7, 30, 2}},
        {"custom 364 is accepted",
         [](auto& e) {
             e.frequency = FrequencyChoice::Custom;
             e.customDaysText = "364";
         },
         {},
         {2026, kChristmas2026, 7, 30, 364}},
        {"custom 365 -> INTERVAL",
         [](auto& e) {
             e.frequency = FrequencyChoice::Custom;
             e.customDaysText = "365";
         },
         kMsgIntervalRange},
        {"custom empty -> INTERVAL",
         [](auto& e) {
             e.frequency = FrequencyChoice::Custom;
             e.customDaysText = "";
         },
         kMsgIntervalRange},
        // Several faults at once: only the first in the order of the checks.
        {"wrong hour and wrong day -> HOUR only",
         [](auto& e) {
             // The hour is checked before the day, so 31 April goes unreported while the hour is
             // also wrong.
             e.hourText = "13";
             e.month = 3;
             e.dayText = "31";
         },
         kMsgHourIncorrect},
        {"wrong minute and passed year -> MINUTE only",
         [](auto& e) {
             e.minuteText = "60";
             e.yearText = "95";
         },
         kMsgMinuteIncorrect},
        {"passed year and custom 1 -> YEAR only",
         [](auto& e) {
             // The year check comes before the interval check, so the bad interval is not
             // reported.
             e.yearText = "95";
             e.frequency = FrequencyChoice::Custom;
             e.customDaysText = "1";
         },
         kMsgYearPassed},
        {"day 0 of yesterday's month -> DAY only",
         [](auto& e) {
             // February lies before today's month, but the day check comes before the date check,
             // so day 0 is what is reported.
             e.month = 1;
             e.dayText = "0";
         },
         kMsgDayIncorrect},
        // Chosen days of the week: the first ring is on the first chosen day at or after the
        // date entered. 25 December 2026 is a Friday.
        {"weekdays from a Friday start that Friday",
         [](auto& e) {
             // With chosen days, the stored day is moved forward to the first chosen weekday at or
             // after the entered date. Friday 25 December is itself a weekday, so the date stays.
             e.frequency = FrequencyChoice::Days;
             e.days = alarms::kMondayToFriday;
         },
         {},
         {2026, kChristmas2026, 7, 30, alarms::WeekDaysRule(alarms::kMondayToFriday)}},
        {"weekends from a Friday start on Saturday",
         [](auto& e) {
             // The first weekend day after Friday 25 December is Saturday 26 December, day 359.
             e.frequency = FrequencyChoice::Days;
             e.days = alarms::kSaturdayAndSunday;
         },
         {},
         {2026, kChristmas2026 + 1, 7, 30, alarms::WeekDaysRule(alarms::kSaturdayAndSunday)}},
        {"Mondays from Thursday 31 December start in the new year",
         [](auto& e) {
             // Going from Thursday 31 December 2026 to the following Monday crosses the year's
             // end, so the first ring is 4 January 2027, which is day 3. The mask 0x01 is the one
             // this case names Mondays.
             e.dayText = "31";
             e.frequency = FrequencyChoice::Days;
             e.days = 0x01;
         },
         {},
         {2027, 3, 7, 30, alarms::WeekDaysRule(0x01)}},
        {"no day chosen -> the days message", [](auto& e) { e.frequency = FrequencyChoice::Days; },
         kMsgNoDaysChosen},
        {"days left toggled under another choice are not kept",
         [](auto& e) {
             // The days mask is kept only under the Days choice; under Weekly the record holds the
             // Weekly rule alone.
             e.frequency = FrequencyChoice::Weekly;
             e.days = alarms::kSaturdayAndSunday;
         },
         {},
         {2026, kChristmas2026, 7, 30, alarms::Weekly}},
        {"no day chosen on a passed date -> DATE first",
         [](auto& e) {
             // January 2026 has passed, so the date failure is reported before the empty set of
             // days.
             e.month = 0;
             e.frequency = FrequencyChoice::Days;
         },
         kMsgDatePassed},
    };
    // Each case starts from a fresh copy of the base entries. ASSERT_EQ stops the test at the
    // first case whose outcome is wrong, and SCOPED_TRACE names that case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmEntries entries = ChristmasMorning();
        c.change(entries);
        alarms::EntryCheck check = alarms::CheckAlarmEntries(entries, c.today);
        ASSERT_EQ(check.failure, c.failure);
        if (!c.failure) {
            EXPECT_EQ(check.record.year, c.stored.year);
            EXPECT_EQ(check.record.dayOfYear, c.stored.dayOfYear);
            EXPECT_EQ(check.record.hour, c.stored.hour);
            EXPECT_EQ(check.record.minute, c.stored.minute);
            EXPECT_EQ(check.record.frequency, c.stored.frequency);
            // Accepted rows set no colour and no message, so the record must carry the default
            // colour and an empty text.
            EXPECT_EQ(check.record.colour, alarms::kDefaultAlarmColour);
            EXPECT_EQ(check.record.textLength, 0);
        }
    }
}

// The message is stored byte for byte, carriage returns included. "Gifts" (5 bytes) plus "\r\n"
// (2) plus "under the tree" (14) makes 21 bytes, followed by a terminating zero. A 1200-byte
// message is cut to 999 bytes.
TEST(CheckAlarmEntries, StoresTheMessageAndTheColour) {
    AlarmEntries entries = ChristmasMorning();
    entries.message = "Gifts\r\nunder the tree";
    entries.colour = 0x00123456;
    AlarmRecord record = alarms::CheckAlarmEntries(entries, Today()).record;
    EXPECT_EQ(alarms::MessageBytes(record), "Gifts\r\nunder the tree");
    EXPECT_EQ(record.textLength, 21);
    EXPECT_EQ(record.text[21], '\0');
    EXPECT_EQ(record.colour, 0x00123456u);

    entries.message = std::string(1200, 'x');
    record = alarms::CheckAlarmEntries(entries, Today()).record;
    EXPECT_EQ(record.textLength, 999);
}

// Leading zeros and spaces at either end are allowed, and values above 65535 are refused. Signs
// (even "-0"), inner blanks, letters, a decimal point, a tab, an empty or blank text and non-ASCII
// digits all give no value.
TEST(ReadEntryNumber, AcceptsOnlyPlainUnsignedDecimalNumbers) {
    struct NumberCase {
        const char* text;
        std::optional<std::uint16_t> value;
    };
    const NumberCase cases[] = {
        {"0", 0},     {"7", 7},         {"007", 7},           {" 12", 12},
        {"12  ", 12}, {"65535", 65535}, {"65536", {}},        {"99999999999", {}},
        {"", {}},     {"   ", {}},      {"+1", {}},           {"-0", {}},
        {"-1", {}},   {"1 2", {}},      {"12a", {}},          {"a12", {}},
        {"1.5", {}},  {"\t5", {}},      {"\xEF\xBC\x95", {}},  // a full-width 5
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(alarms::ReadEntryNumber(c.text), c.value);
    }
}

// The half of the day comes from the hours value: below 12 is AM, and 12 or more is PM. hourText
// is taken from the defaults as given, so 00:30 shows "12" with AM.
TEST(EntriesForNewAlarm, StartAtTheCurrentDateAndTimeWithTheHalfOfTheDay) {
    struct NewCase {
        const char* name;
        float hours;
        const char* hourText;
        bool pm;
    };
    const NewCase cases[] = {
        {"11:59 is AM", 11.98f, "11", false},
        {"12:00 is PM", 12.0f, "12", true},
        {"00:30 is 12 AM", 0.5f, "12", false},
        {"23:59 is PM", 23.98f, "11", true},
    };
    for (const NewCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewAlarmDefaults now{2026, 2, c.hours, c.hourText, "59", "07"};
        AlarmEntries entries = alarms::EntriesForNewAlarm(now);
        EXPECT_EQ(entries.pm, c.pm);
        EXPECT_EQ(entries.hourText, c.hourText);
        EXPECT_EQ(entries.minuteText, "59");
        EXPECT_EQ(entries.month, 2);
        EXPECT_EQ(entries.dayText, "07");
        EXPECT_EQ(entries.yearText, "2026");
        EXPECT_EQ(entries.frequency, FrequencyChoice::Once);
        EXPECT_EQ(entries.customDaysText, "");
        EXPECT_EQ(entries.message, "");
        EXPECT_EQ(entries.colour, alarms::kDefaultAlarmColour);
    }
}

// Builds a stored record with a fixed colour and a "\r\r\n" in its message, so that the message
// bytes can be checked to come back without line ends being changed.
AlarmRecord Record(std::uint16_t year, std::uint16_t dayOfYear, std::uint16_t hour,
                   std::uint16_t minute, std::uint16_t frequency) {
    AlarmRecord record;
    record.year = year;
    record.dayOfYear = dayOfYear;
    record.hour = hour;
    record.minute = minute;
    record.frequency = frequency;
    record.colour = 0x00C08040;
    alarms::SetMessage(record, "Call\r\r\nhome");
    return record;
}

// Hours are shown on a 12-hour clock with two digits, and days of the year as month and day. Day
// 100 of 2026 is 11 April, after 90 days in January to March. Day 59 is 29 February in 1996 but 1
// March in 1995. A rule of 7 opens as Custom 7, so Weekly is a separate code. Day 365 of the
// common year 1995 lies past 31 December and leaves no month chosen.
TEST(EntriesForRecord, ShowTheAlarmUnderEdit) {
    struct EditCase {
        const char* name;
        AlarmRecord record;
        const char* hourText;
        bool pm;
        int month;
        const char* dayText;
        FrequencyChoice frequency;
        const char* customDaysText;
    };
    const EditCase cases[] = {
        {"hour 0 is 12 AM", Record(2026, 0, 0, 5, alarms::Once), "12", false, 0, "01",
         FrequencyChoice::Once, ""},
        {"hour 1 is 01 AM", Record(2026, 31, 1, 5, alarms::Daily), "01", false, 1, "01",
         FrequencyChoice::Daily, ""},
        {"hour 11 is 11 AM", Record(2026, 364, 11, 5, alarms::Monthly), "11", false, 11, "31",
         FrequencyChoice::Monthly, ""},
        {"hour 12 is 12 PM", Record(1996, 59, 12, 5, alarms::Annually), "12", true, 1, "29",
         FrequencyChoice::Annually, ""},
        {"hour 13 is 01 PM", Record(1995, 59, 13, 5, alarms::Weekly), "01", true, 2, "01",
         FrequencyChoice::Weekly, ""},
        {"hour 23 is 11 PM; every 7 days is Custom 7", Record(2026, 100, 23, 5, 7), "11", true, 3,
         "11", FrequencyChoice::Custom, "7"},
        {"a rule no radio has shows as days, for OK to refuse", Record(2026, 100, 9, 5, 1005), "09",
         false, 3, "11", FrequencyChoice::Custom, "1005"},
        {"a day beyond the year's end chooses no month", Record(1995, 365, 9, 5, alarms::Once),
         "09", false, -1, "01", FrequencyChoice::Once, ""},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmEntries entries = alarms::EntriesForRecord(c.record);
        EXPECT_EQ(entries.hourText, c.hourText);
        EXPECT_EQ(entries.pm, c.pm);
        EXPECT_EQ(entries.minuteText, "05");
        EXPECT_EQ(entries.month, c.month);
        EXPECT_EQ(entries.dayText, c.dayText);
        EXPECT_EQ(entries.yearText, std::to_string(c.record.year));
        EXPECT_EQ(entries.frequency, c.frequency);
        EXPECT_EQ(entries.customDaysText, c.customDaysText);
        EXPECT_EQ(entries.message, "Call\r\r\nhome");
        EXPECT_EQ(entries.colour, 0x00C08040u);
    }
}

// The rule built from mask 0x15 opens under the Days choice with that mask, and the custom text
// stays empty.
TEST(EntriesForRecord, AnAlarmOnChosenDaysOpensWithItsDaysSet) {
    const AlarmEntries entries =
        alarms::EntriesForRecord(Record(2027, 59, 9, 5, alarms::WeekDaysRule(0x15)));
    EXPECT_EQ(entries.frequency, FrequencyChoice::Days);
    EXPECT_EQ(entries.days, 0x15);
    EXPECT_EQ(entries.customDaysText, "");
}

// Each rule is tried at all 24 hours. The year 2027 lies after Today(), so no date check fails,
// and the day is on every mask, so the chosen-days rule leaves the date where it is.
TEST(EntriesForRecord, AnAlarmOpenedAndAcceptedUnchangedStoresItself) {
    // Day 59 of 2027 is a Monday, one of each set of days here.
    const std::uint16_t rules[] = {alarms::Once,
                                   alarms::Daily,
                                   alarms::Weekly,
                                   alarms::Monthly,
                                   alarms::Annually,
                                   2,
                                   10,
                                   364,
                                   alarms::WeekDaysRule(alarms::kMondayToFriday),
                                   alarms::WeekDaysRule(0x15),
                                   alarms::WeekDaysRule(alarms::kEveryWeekDay)};
    for (std::uint16_t rule : rules) {
        for (std::uint16_t hour = 0; hour < 24; ++hour) {
            AlarmRecord record = Record(2027, 59, hour, 45, rule);
            SCOPED_TRACE("rule " + std::to_string(rule) + ", hour " + std::to_string(hour));
            alarms::EntryCheck check =
                alarms::CheckAlarmEntries(alarms::EntriesForRecord(record), Today());
            ASSERT_FALSE(check.failure);
            EXPECT_TRUE(alarms::SameContent(check.record, record));
        }
    }
}

}  // namespace
