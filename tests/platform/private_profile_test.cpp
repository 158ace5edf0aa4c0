/*
 * Tests the Windows-style settings calls GetPrivateProfileString, GetPrivateProfileInt and
 * WritePrivateProfileString against files in a temporary folder. The fixture writes kWindowsIni
 * before each test, and tests that need other contents overwrite it with WriteFileBytes first.
 * Most tests run a table of cases under SCOPED_TRACE, so a failure names its case. Writes are
 * checked byte for byte with ReadFileBytes and then read back through the read calls, so both
 * sides must agree on where a key lives.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <limits>
#include <optional>
#include <string>

#include "platform/private_profile.h"
#include "tests/support/temp_folder.h"

namespace {

using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;
using testsupport::ReadFileBytes;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

// A buffer size counts the terminator, as the cutting cases show, and this one is large enough
// that no value in these files is cut.
constexpr std::size_t kRoomy = 256;

// A settings file as a Windows editor leaves it: CR LF, keys in whatever case, comments, a
// backslash at a line's end and quotes kept around a value.
constexpr std::string_view kWindowsIni =
    "; Tockwise settings\r\n"
    "[Options]\r\n"
    "numalarms=3\r\n"
    "  Sound = bell.wav  \r\n"
    "Folder=C:\\ALARMS\\\r\n"
    "Note=Lunch; then the gym\r\n"
    ";Hidden=1\r\n"
    "Greeting=\"  Good morning  \"\r\n"
    "HalfQuoted=\"open\r\n"
    "NUMALARMS=99\r\n"
    "\r\n"
    "[Colors]\r\n"
    "Face=255\r\n";

// Each test gets its own TempFolder, so files and folders made by one test never reach another.
class PrivateProfile : public ::testing::Test {
protected:
    void SetUp() override { WriteFileBytes(ini_, kWindowsIni); }

    // The "<default>" fallback tells a missing key apart from a key whose value is empty.
    std::string Read(std::string_view section, std::string_view key,
                     std::string_view fallback = "<default>") const {
        return GetPrivateProfileString(section, key, fallback, kRoomy, ini_);
    }

    TempFolder folder_;
    // folder_ is declared before ini_, so it is constructed first and ini_ can be built from it.
    std::filesystem::path ini_ = folder_ / "tockwise.ini";
};

// Sections and keys match without regard to case, blanks around the key, '=' and the value are
// trimmed, only a matching pair of quotes is stripped, and only a line starting with ';' is a
// comment, not a ';' inside a value.
TEST_F(PrivateProfile, ReadsValuesTheWayWindowsDoes) {
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"key written in lower case, asked in mixed case", "Options", "NumAlarms", "3"},
        {"section asked in another case", "OPTIONS", "numalarms", "3"},
        {"blanks around '=' and the value are dropped", "Options", "Sound", "bell.wav"},
        {"a trailing backslash is kept", "Options", "Folder", "C:\\ALARMS\\"},
        {"the line after a trailing backslash is its own key", "Options", "Note",
         "Lunch; then the gym"},
        {"a line starting with ';' is a comment", "Options", "Hidden", "<default>"},
        {"one pair of quotes goes, the blanks inside stay", "Options", "Greeting",
         "  Good morning  "},
        {"a lone quote stays", "Options", "HalfQuoted", "\"open"},
        {"a key of another section is not found", "Options", "Face", "<default>"},
        {"the key of the second section", "colors", "FACE", "255"},
        {"missing key", "Options", "Volume", "<default>"},
        {"missing section", "Sounds", "Sound", "<default>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.section, c.key), c.expected);
    }
}

// The folder "absent" does not exist, so the file cannot be opened; both reads fall back to their
// defaults, and the integer read returns the default as unsigned.
TEST_F(PrivateProfile, MissingFileGivesTheDefault) {
    const auto missing = folder_ / "absent" / "tockwise.ini";
    EXPECT_EQ(GetPrivateProfileString("Options", "NumAlarms", "none", kRoomy, missing), "none");
    EXPECT_EQ(GetPrivateProfileInt("Options", "NumAlarms", 7, missing), 7u);
}

// At most bufferSize - 1 bytes come back, and a UTF-8 sequence that would not fit whole is dropped
// whole. For example, "Caf\xC3\xA9" with a 5-byte buffer has room for 4 bytes, which would split
// the two-byte é, so only "Caf" remains. A byte that starts no complete UTF-8 sequence, such as
// \xE9 followed by 's', or a lone \xA9, counts as one character and is cut at the byte.
TEST_F(PrivateProfile, CutsTheResultToTheBufferWithoutSplittingACharacter) {
    WriteFileBytes(ini_,
                   "[Text]\n"
                   "Ascii=Thirteen char\n"
                   "Cafe=Caf\xC3\xA9\n"
                   "Euro=ab\xE2\x82\xAC\n"
                   "Latin1=Caf\xE9s\n"
                   "Marks=\xA9\xAE\n");
    struct Case {
        const char* name;
        const char* key;
        const char* fallback;
        std::size_t bufferSize;
        std::string expected;
    };
    const Case cases[] = {
        {"13 ASCII characters fill a 14-byte buffer", "Ascii", "", 14, "Thirteen char"},
        {"13 ASCII characters in a 13-byte buffer lose the last", "Ascii", "", 13, "Thirteen cha"},
        {"a two-byte character that fits", "Cafe", "", 6, "Caf\xC3\xA9"},
        {"a two-byte character across the limit is dropped whole", "Cafe", "", 5, "Caf"},
        {"a three-byte character one byte short", "Euro", "", 5, "ab"},
        {"a three-byte character two bytes short", "Euro", "", 4, "ab"},
        {"text that is not UTF-8 is cut at the byte", "Latin1", "", 5, "Caf\xE9"},
        {"a Windows-1252 byte that looks like a UTF-8 tail is a character", "Marks", "", 2, "\xA9"},
        {"a buffer of one byte holds only the terminator", "Ascii", "", 1, ""},
        {"a buffer of no bytes", "Ascii", "", 0, ""},
        {"the default is cut too", "Missing", "Default", 4, "Def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetPrivateProfileString("Text", c.key, c.fallback, c.bufferSize, ini_),
                  c.expected);
    }
}

// Digits are read after trimming and stripping quotes, up to the first non-digit. No digit at all
// gives 0 rather than the default, and values past the unsigned range stay at its largest value.
TEST_F(PrivateProfile, ReadsIntegers) {
    WriteFileBytes(ini_,
                   "[Numbers]\r\n"
                   "Plain=42\r\n"
                   "Padded=   7   \r\n"
                   "Trailing=12abc\r\n"
                   "Letters=abc\r\n"
                   "Negative=-5\r\n"
                   "Empty=\r\n"
                   "Quoted=\"15\"\r\n"
                   "Largest=4294967295\r\n"
                   "TooLarge=4294967296\r\n"
                   "Huge=99999999999999999999\r\n");
    constexpr unsigned kLargest = std::numeric_limits<unsigned>::max();
    struct Case {
        const char* name;
        const char* key;
        int fallback;
        unsigned expected;
    };
    const Case cases[] = {
        {"plain digits", "Plain", 5, 42},
        {"blanks around the number", "Padded", 5, 7},
        {"digits up to the first other character", "Trailing", 5, 12},
        {"no digit gives 0, not the default", "Letters", 5, 0},
        {"a minus sign is no digit", "Negative", 5, 0},
        {"an empty value gives 0", "Empty", 5, 0},
        {"quotes are removed first", "Quoted", 5, 15},
        {"the largest unsigned", "Largest", 5, kLargest},
        {"one more stays at the largest", "TooLarge", 5, kLargest},
        {"far too large stays at the largest", "Huge", 5, kLargest},
        {"missing key gives the default", "Missing", 5, 5},
        {"a negative default comes back as unsigned", "Missing", -1, kLargest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetPrivateProfileInt("numbers", c.key, c.fallback, ini_), c.expected);
    }
}

TEST_F(PrivateProfile, WriteChangesOnlyItsKeyAndKeepsCrLf) {
    // The section is given in another case, and the key matches the line "numalarms=3".
    ASSERT_TRUE(WritePrivateProfileString("OPTIONS", "NumAlarms", "4", ini_));

    std::string expected(kWindowsIni);
    // The key keeps the spelling already in the file rather than the one passed, the CR LF endings
    // stay, and the later NUMALARMS=99 is left alone.
    expected.replace(expected.find("numalarms=3"), 11, "numalarms=4");
    EXPECT_EQ(ReadFileBytes(ini_), expected);
    EXPECT_EQ(GetPrivateProfileInt("Options", "NumAlarms", 0, ini_), 4u);
}

// A nullopt value removes the key. New lines take the line ending the file already uses, and a key
// that is changed keeps its indentation but loses the blanks around '='. Removal deletes every
// line of the key in every appearance of the section, while a change touches only the first line
// found.
TEST_F(PrivateProfile, WritesLandWhereTheyBelong) {
    struct Case {
        const char* name;
        const char* before;
        const char* section;
        const char* key;
        std::optional<const char*> value;
        const char* after;
    };
    const Case cases[] = {
        {"a new key goes after the last entry of its section, before blank lines and comments",
         "[A]\r\nx=1\r\n\r\n; about B\r\n# and its keys\r\n[B]\r\ny=2\r\n", "A", "z", "3",
         "[A]\r\nx=1\r\nz=3\r\n\r\n; about B\r\n# and its keys\r\n[B]\r\ny=2\r\n"},
        {"a new key in an empty section goes under its header", "[A]\n[B]\ny=2\n", "a", "z", "3",
         "[A]\nz=3\n[B]\ny=2\n"},
        {"a new section goes at the end after a blank line", "[A]\r\nx=1\r\n", "New", "Key", "v",
         "[A]\r\nx=1\r\n\r\n[New]\r\nKey=v\r\n"},
        {"a last line without a line break gets one", "[A]\nx=1", "A", "y", "2", "[A]\nx=1\ny=2\n"},
        {"untouched spacing, blank lines, '#' comments and lines without '=' stay",
         "# top\n\n[A]\n  spaced = one  \nno equals sign here\n\n\nx = 1\n; end", "A", "X", "2",
         "# top\n\n[A]\n  spaced = one  \nno equals sign here\n\n\nx=2\n; end"},
        {"a changed key keeps its indentation", "[A]\n   Key = old\n", "A", "key", "new",
         "[A]\n   Key=new\n"},
        {"only the first of a repeated key changes", "[A]\nk=1\nK=2\n", "A", "k", "3",
         "[A]\nk=3\nK=2\n"},
        {"a key in the second appearance of a section is changed there",
         "[A]\nx=1\n[B]\n[a]\nk=1\n", "A", "k", "2", "[A]\nx=1\n[B]\n[a]\nk=2\n"},
        {"a key after a broken header is not the section's key", "[A]\n[Broken\nk=1\n", "A", "k",
         "2", "[A]\nk=2\n[Broken\nk=1\n"},
        {"a byte-order mark stays and the section after it is found", "\xEF\xBB\xBF[A]\r\nk=1\r\n",
         "A", "k", "2", "\xEF\xBB\xBF[A]\r\nk=2\r\n"},
        {"an empty value", "[A]\nk=1\n", "A", "k", "", "[A]\nk=\n"},
        {"removing a key takes every line of it", "[A]\nk=1\nx=2\nK=3\n[a]\nk=4\n", "A", "k",
         std::nullopt, "[A]\nx=2\n[a]\n"},
        {"removing a missing key changes nothing", "[A]\nx=1", "A", "k", std::nullopt, "[A]\nx=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(ini_, c.before);
        // Carries an absent value through as nullopt, which asks the write to remove the key
        // rather than set it to an empty value.
        const std::optional<std::string_view> value =
            c.value ? std::optional<std::string_view>(*c.value) : std::nullopt;
        // Removing a key that is not there still succeeds, as the last case shows.
        ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, value, ini_));
        EXPECT_EQ(ReadFileBytes(ini_), c.after);
        // The read back must give the new value, or the default once the key is removed.
        EXPECT_EQ(Read(c.section, c.key), c.value ? *c.value : "<default>");
    }
}

// A damaged line, one with a NUL byte or a '[' and nothing after it, is passed over alone: the
// keys after it read as before, a write changes the very line a read finds, and the damaged line
// stays byte for byte.
TEST_F(PrivateProfile, DamagedLinesArePassedOverAloneByReadsAndWrites) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string before;
        const char* readSection;
        const char* readKey;
        const char* valueBefore;
        std::string after;  // the file once readKey is set to "7"
    };
    // The s suffix makes these std::string literals, so the embedded NUL bytes stay in the data
    // instead of ending the string.
    const Case cases[] = {
        {"a NUL in a value leaves the sections after it readable",
         "[Tockwise]\nOnTop=1\0\n[Alarms]\nNumAlarms=3\n"s, "Alarms", "NumAlarms", "3",
         "[Tockwise]\nOnTop=1\0\n[Alarms]\nNumAlarms=7\n"s},
        {"the key on a line with a NUL is not read, and a write adds a whole one",
         "[Tockwise]\nOnTop=1\0\n[Alarms]\nNumAlarms=3\n"s, "Tockwise", "OnTop", "<default>",
         "[Tockwise]\nOnTop=1\0\nOnTop=7\n[Alarms]\nNumAlarms=3\n"s},
        {"a section header with a NUL opens no section", "[A]\nk=1\n[B]\0\nk=2\n"s, "A", "k", "1",
         "[A]\nk=7\n[B]\0\nk=2\n"s},
        {"a NUL on the last line", "[A]\r\nk=1\r\n\0"s, "A", "k", "1", "[A]\r\nk=7\r\n\0"s},
        {"a lone '[' does not swallow the next header", "[\n[Alarms]\nNumAlarms=3\n"s, "Alarms",
         "NumAlarms", "3", "[\n[Alarms]\nNumAlarms=7\n"s},
        {"after a byte-order mark and with blanks",
         "\xEF\xBB\xBF [ \t\r\n[Alarms]\r\nNumAlarms=3\r\n"s, "Alarms", "NumAlarms", "3",
         "\xEF\xBB\xBF [ \t\r\n[Alarms]\r\nNumAlarms=7\r\n"s},
        {"a lone '[' does not join the next lines into a section name", "[\n  \nA]\nk=2\n"s, "A",
         "k", "<default>", "[\n  \nA]\nk=2\n\n[A]\nk=7\n"s},
        {"a lone '[' ends the section before it", "[A]\n[\nk=2\n"s, "A", "k", "<default>",
         "[A]\nk=7\n[\nk=2\n"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(ini_, c.before);
        EXPECT_EQ(Read(c.readSection, c.readKey), c.valueBefore);
        ASSERT_TRUE(WritePrivateProfileString(c.readSection, c.readKey, "7", ini_));
        EXPECT_EQ(ReadFileBytes(ini_), c.after);
        // The integer read must find the same line the string read and the write used.
        EXPECT_EQ(GetPrivateProfileInt(c.readSection, c.readKey, 0, ini_), 7u);
    }

    // So no key holds a NUL, and a name holding one is not cut short to another key's.
    WriteFileBytes(ini_, "[A]\nk=1\n");
    // A key or section name with a NUL must not match as if it ended at the NUL, so "k\0x" is not
    // the key "k".
    EXPECT_EQ(Read("A", "k\0x"s), "<default>");
    EXPECT_EQ(Read("A\0B"s, "k"), "<default>");
}

// Missing parent folders are created. The second write adds its key under the section the first
// one made, and a new file uses LF line endings.
TEST_F(PrivateProfile, WriteCreatesAFileWithItsFolder) {
    const auto fresh = folder_ / "config" / "tockwise" / "tockwise.ini";

    ASSERT_TRUE(WritePrivateProfileString("Options", "NumAlarms", "3", fresh));
    ASSERT_TRUE(WritePrivateProfileString("Options", "Sound", "bell.wav", fresh));

    EXPECT_EQ(ReadFileBytes(fresh), "[Options]\nNumAlarms=3\nSound=bell.wav\n");
    // The read uses other cases for the section and the key and still finds the value.
    EXPECT_EQ(GetPrivateProfileString("options", "sound", "", kRoomy, fresh), "bell.wav");
}

TEST_F(PrivateProfile, RemovingFromAMissingFileCreatesNothing) {
    const auto missing = folder_ / "tockwise-missing.ini";
    // Removing from a missing file counts as success, and no empty file is left behind.
    EXPECT_TRUE(WritePrivateProfileString("Options", "NumAlarms", std::nullopt, missing));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// A write is refused when its text would add lines or contain control characters, when the section
// is empty or holds ']', or when the key holds '=', starts with '[', ';' or '#', or is blank. Each
// refusal returns false and leaves kWindowsIni byte for byte.
TEST_F(PrivateProfile, RefusesTextThatWouldAddLinesAndWritesNothing) {
    struct Case {
        const char* name;
        std::string section;
        std::string key;
        std::string value;
    };
    const Case cases[] = {
        {"value adding a section", "Options", "NumAlarms", "3\r\n[Evil]\r\nx=1"},
        {"value adding a key", "Options", "Sound", "a\nNumAlarms=99"},
        {"value with a lone CR", "Options", "Sound", "a\rNumAlarms=99"},
        {"value with a tab", "Options", "Sound", "a\tb"},
        {"value with DEL", "Options", "Sound", "a\x7F"},
        {"value with NUL", "Options", "Sound", std::string("a\0b", 3)},
        {"section closing early", "Options]\r\n[Evil", "x", "1"},
        {"section with ']'", "Opt]ions", "x", "1"},
        {"section with a line break", "Evil\n", "x", "1"},
        {"empty section", "", "x", "1"},
        {"key with '='", "Options", "NumAlarms=99", "1"},
        {"key opening a section", "Options", "[Evil", "1"},
        {"key starting a comment", "Options", ";NumAlarms", "1"},
        {"key starting a '#' comment", "Options", "#NumAlarms", "1"},
        {"key with a line break", "Options", "x\nNumAlarms", "99"},
        {"blank key", "Options", "  ", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, ini_));
        EXPECT_EQ(ReadFileBytes(ini_), kWindowsIni);
    }
    // The folder still holds only tockwise.ini, so a refused write leaves no extra file behind,
    // temporary or otherwise.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(PrivateProfile, WriteThatCannotBeDoneReturnsFalseAndKeepsTheFile) {
    // The temporary file beside a name of the longest allowed length cannot be created, even by
    // root.
    const auto longest = folder_ / std::string(255 - 4, 'n').append(".ini");
    WriteFileBytes(longest, kWindowsIni);
    EXPECT_FALSE(WritePrivateProfileString("Options", "NumAlarms", "4", longest));
    EXPECT_EQ(ReadFileBytes(longest), kWindowsIni);

    // The parent of this path is a regular file, so nothing can be created under it, and that file
    // is left unchanged.
    const auto underAFile = ini_ / "tockwise.ini";
    EXPECT_FALSE(WritePrivateProfileString("Options", "NumAlarms", "4", underAFile));
    EXPECT_EQ(ReadFileBytes(ini_), kWindowsIni);

    // A file that cannot be read is not replaced, or its settings would be lost.
    const auto loop = folder_ / "loop.ini";
    // The link points at its own name, so opening it fails; the write is refused and the link is
    // still there.
    std::filesystem::create_symlink(loop.filename(), loop);
    EXPECT_FALSE(WritePrivateProfileString("Options", "NumAlarms", "4", loop));
    EXPECT_TRUE(std::filesystem::is_symlink(loop));

    const auto folderInTheWay = folder_ / "folder.ini";
    std::filesystem::create_directory(folderInTheWay);
    // A folder at the settings file's name is not replaced either.
    EXPECT_FALSE(WritePrivateProfileString("Options", "NumAlarms", "4", folderInTheWay));
    EXPECT_TRUE(std::filesystem::is_directory(folderInTheWay));
}

// A FIFO at the settings file's name is no settings file: reading it gives the defaults at once
// (opening it would wait for a writer), and nothing replaces it.
TEST_F(PrivateProfile, AFifoIsNeitherWaitedOnNorReplaced) {
    const auto fifo = folder_ / "fifo.ini";
    // Only the owner may read and write the FIFO, and the test stops if it cannot be made.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(GetPrivateProfileString("Options", "Sound", "<default>", kRoomy, fifo), "<default>");
    EXPECT_EQ(GetPrivateProfileInt("Options", "NumAlarms", 7, fifo), 7u);
    // The write is refused, and the FIFO stays in place.
    EXPECT_FALSE(WritePrivateProfileString("Options", "NumAlarms", "4", fifo));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

}  // namespace
