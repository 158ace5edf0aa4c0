/*
 * Checks the fixed-size byte layout that EncodeFixedPart writes and DecodeFixedPart reads for an
 * alarm record, the byte limit SetMessage puts on a message, and how MessageToUtf8 turns stored
 * message bytes into valid UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "alarms/alarm_record.h"
#include "alarms/message_text.h"
#include "platform/utf8_text.h"

namespace {

using namespace alarms;

TEST(AlarmRecord, FixedPartIsLittleEndianWithRedInTheLowestColourByte) {
    AlarmRecord record;
    record.textLength = 3;
    record.year = 1995;
    record.dayOfYear = 364;
    record.hour = 23;
    record.minute = 59;
    record.frequency = Weekly;
    record.colour = kDefaultAlarmColour;

    FixedPartBytes bytes = EncodeFixedPart(record);

    const FixedPartBytes expected{0x03, 0x00, 0xCB, 0x07, 0x6C, 0x01, 0x17, 0x00,
                                  0x3B, 0x00, 0xEA, 0x03, 0xFF, 0xFF, 0x80, 0x00};
    EXPECT_EQ(bytes, expected);

    AlarmRecord decoded;
    // The decoded record has to encode back to the very same bytes, so no field is lost on the
    // round trip.
    DecodeFixedPart(bytes.data(), decoded);
    EXPECT_EQ(EncodeFixedPart(decoded), expected);
    // Read back as one number, the colour equals 0x0080FFFF, whose lowest byte comes first among
    // the stored colour bytes.
    EXPECT_EQ(decoded.colour, 0x0080FFFFu);
}

TEST(AlarmRecord, MessageIsCutAt999BytesWithoutSplittingACharacter) {
    struct Case {
        const char* name;
        std::string message;
        std::size_t stored;
    };
    // With a 999-byte limit, 998 x's plus the two-byte é would make 1000 bytes, so the é is
    // dropped and 998 bytes are kept. 997 x's plus é make exactly 999 and are kept whole.
    const Case cases[] = {
        {"short", "Dentist", 7},
        {"exactly 999", std::string(999, 'x'), 999},
        {"1000 plain bytes", std::string(1000, 'x'), 999},
        {"a two-byte character across the limit", std::string(998, 'x') + "\xC3\xA9", 998},
        {"a two-byte character that just fits", std::string(997, 'x') + "\xC3\xA9", 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmRecord record;
        SetMessage(record, c.message);
        EXPECT_EQ(record.textLength, c.stored);
        // The text buffer holds a terminating zero right after the kept bytes.
        EXPECT_EQ(record.text[c.stored], '\0');
        EXPECT_EQ(MessageBytes(record), std::string_view(c.message).substr(0, c.stored));
    }
}

TEST(MessageText, OldFilesAreReadAsWindows1252) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string utf8;
    };
    // The overlong and surrogate sequences fail UTF-8 validation, so each byte maps through
    // Windows-1252: C0 becomes À, 80 becomes €, ED becomes í and A0 becomes a no-break space.
    const Case cases[] = {
        {"plain ASCII", "Call Anna\r\n", "Call Anna\r\n"},
        {"valid UTF-8 stays", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"quotes and e acute", "\x93Hi\x94 caf\xE9", "\xE2\x80\x9CHi\xE2\x80\x9D caf\xC3\xA9"},
        {"euro sign", "\x80 5", "\xE2\x82\xAC 5"},
        {"an overlong sequence is not UTF-8", "\xC0\x80", "\xC3\x80\xE2\x82\xAC"},
        {"a surrogate is not UTF-8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MessageToUtf8(c.bytes), c.utf8);
        // Whatever the input, the result must itself be valid UTF-8.
        EXPECT_TRUE(platform::IsValidUtf8(MessageToUtf8(c.bytes)));
    }
}

}  // namespace
