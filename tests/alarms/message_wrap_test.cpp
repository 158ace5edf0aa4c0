#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alarms/message_wrap.h"

namespace {

using alarms::MessageLine;

TEST(StoredMessage, EndsWrappedLinesInCrCrLfAndTypedLinesInCrLf) {
    struct Case {
        const char* name;
        std::vector<MessageLine> lines;
        std::string stored;
    };
    const Case cases[] = {
        {"an empty field", {{"", false}}, ""},
        {"one line", {{"Dentist", false}}, "Dentist"},
        {"a wrapped line keeps its blank before the break",
         {{"Take the ", true}, {"cake out", false}},
         "Take the \r\r\ncake out"},
        {"Enter, then a wrap, then Enter and an empty last line",
         {{"Shopping:", false}, {"milk, eggs, ", true}, {"flour", false}, {"", false}},
         "Shopping:\r\nmilk, eggs, \r\r\nflour\r\n"},
        {"a NUL typed in does not end the message", {{std::string("a\0b", 3), false}}, "ab"},
        {"pasted CR, LF and CR LF inside a line are typed breaks",
         {{"a\rb\nc\r\nd", true}, {"e", false}},
         "a\r\nb\r\nc\r\nd\r\r\ne"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(alarms::StoredMessage(c.lines), c.stored);
    }
}

TEST(StoredMessage, CutsAt999BytesWithoutSplittingACharacterOrABreak) {
    struct Case {
        const char* name;
        std::vector<MessageLine> lines;
        std::string stored;
    };
    const std::string e = "\xC3\xA9";  // a two-byte letter
    const Case cases[] = {
        {"1200 letters keep 999", {{std::string(1200, 'a'), false}}, std::string(999, 'a')},
        {"a two-byte letter across byte 999 goes whole",
         {{std::string(998, 'a') + e + "z", false}},
         std::string(998, 'a')},
        {"a two-byte letter ending at byte 999 stays",
         {{std::string(997, 'a') + e + "z", false}},
         std::string(997, 'a') + e},
        {"a typed break cut after its CR goes whole",
         {{std::string(998, 'a'), false}, {"b", false}},
         std::string(998, 'a')},
        {"a wrapped break cut after CR CR goes whole",
         {{std::string(997, 'a'), true}, {"b", false}},
         std::string(997, 'a')},
        {"a break that fits whole stays",
         {{std::string(996, 'a'), false}, {"bcd", false}},
         std::string(996, 'a') + "\r\nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string stored = alarms::StoredMessage(c.lines);
        EXPECT_LE(stored.size(), 999u);
        EXPECT_EQ(stored, c.stored);
    }
}

TEST(MessageForEditing, ShowsTheTypedBreaksAndLetsTheFieldWrapTheRest) {
    struct Case {
        const char* name;
        std::string stored;
        std::string shown;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"wrapped lines join again", "Take the \r\r\ncake out", "Take the cake out"},
        {"typed breaks stay", "Shopping:\r\nmilk, eggs, \r\r\nflour\r\n",
         "Shopping:\nmilk, eggs, flour\n"},
        {"a lone line feed and a lone CR are breaks", "a\nb\rc", "a\nb\nc"},
        {"CR line ends, as old Mac files have them", "one\rtwo\r\rfour", "one\ntwo\n\nfour"},
        {"an old message in Windows-1252", "caf\xE9\r\n\x80", "caf\xC3\xA9\n\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(alarms::MessageForEditing(c.stored), c.shown);
    }
}

}  // namespace
