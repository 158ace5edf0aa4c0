#include <gtest/gtest.h>

#include <string>

#include "platform/utf8_text.h"

namespace {

TEST(Utf8Text, ValidityFollowsTheStandardsBounds) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"ASCII", "Wake up", true},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x94\x94", true},
        {"Windows-1252 e acute", "caf\xE9", false},
        {"overlong two bytes", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut short at the end", "ab\xE2\x82", false},
        {"lone continuation byte", "\x80", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::IsValidUtf8(c.bytes), c.valid);
    }
}

TEST(Utf8Text, ACutNeverSplitsACharacterOfValidText) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t maxBytes;
        std::size_t cut;
    };
    const Case cases[] = {
        {"short text is whole", "abc", 5, 3},
        {"at a boundary", "ab\xE2\x82\xAC", 2, 2},
        {"inside a character: before it", "ab\xE2\x82\xAC", 4, 2},
        {"not UTF-8: at the limit", "ab\xE9\xE9", 3, 3},
        {"nothing left", "\xE2\x82\xAC", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::Utf8CutPoint(c.bytes, c.maxBytes), c.cut);
    }
}

}  // namespace
