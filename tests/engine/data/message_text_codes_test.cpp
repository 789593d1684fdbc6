// Value codes, display codes, the backslash escape and the "@n" lines of message text.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <string>

#include "engine/data/message_text.h"
#include "platform/text/sjis_text.h"
#include "tests/engine/data/fake_message_text_source.h"
#include "tests/support/byte_string.h"

namespace {

using testing_support::Bytes;

std::int32_t Wrapped(std::int64_t id)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(id));
}

struct ValueCase {
    const char* text;
    std::int32_t mapEventId;
    std::int32_t commonEventId;
    std::int32_t integerId;  // the id whose integer the code shows, 0 for a string code
    std::int32_t stringId;   // the id whose string is read first, 0 for none
    const char* expected;
};

class ValueCodeTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueCodeTest, ReadsTheNamedVariable)
{
    const ValueCase& c = GetParam();
    FakeMessageTextSource source;
    if (c.integerId != 0) {
        source.integers[c.integerId] = -12;
    }
    if (c.stringId != 0 && c.integerId == 0) {
        source.strings[c.stringId] = "txt";
    }
    EXPECT_EQ(ExpandMessageText(c.text, c.mapEventId, c.commonEventId, source), c.expected);
    if (c.integerId != 0) {
        ASSERT_EQ(source.integerReads.size(), 1u);
        EXPECT_EQ(source.integerReads[0], c.integerId);
    } else {
        EXPECT_TRUE(source.integerReads.empty());
    }
    if (c.stringId != 0) {
        ASSERT_EQ(source.stringReads.size(), 1u);
        EXPECT_EQ(source.stringReads[0], c.stringId);
    } else {
        EXPECT_TRUE(source.stringReads.empty());
    }
    EXPECT_TRUE(source.errorBoxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ValueCodeTest,
    ::testing::Values(
        ValueCase{"A\\v[3]B", -1, -1, 2000003, 0, "A-12B"},
        ValueCase{"\\v2[5]", -1, -1, 2200005, 0, "-12"},
        ValueCase{"\\v9[99999]", -1, -1, 2999999, 0, "-12"},
        ValueCase{"\\self[3]", 7, -1, 1100073, 0, "-12"},
        ValueCase{"\\self[3]", -1, -1, 1099993, 0, "-12"},
        ValueCase{"\\cself[2]", -1, 4, 1600042, 0, "-12"},
        ValueCase{"\\cself[-1]", -1, 4, 1600039, 0, "-12"},
        ValueCase{"\\cself[7]", -1, 4, 0, 1600047, "txt"},
        ValueCase{"<\\s[4]>", -1, -1, 0, 3000004, "<txt>"},
        ValueCase{"\\udb[1:2:3]", -1, -1, 0, 1001000203, "txt"},
        ValueCase{"\\cdb[1:2:3]", -1, -1, 0, 1101000203, "txt"},
        ValueCase{"\\sdb[12:0:2]", -1, -1, 0, 1312000002, "txt"},
        // Numbers as strtol reads them: white space, a sign, digits up to any other byte.
        ValueCase{"\\v[ +7x]", -1, -1, 2000007, 0, "-12"},
        ValueCase{"\\v[-5]", -1, -1, 1999995, 0, "-12"},
        ValueCase{"\\v[]", -1, -1, 2000000, 0, "-12"},
        // Out of the 32-bit range the number is clamped, then the id keeps its low 32 bits.
        ValueCase{"\\v[99999999999999999999]", -1, -1, Wrapped(2000000LL + INT32_MAX), 0, "-12"},
        ValueCase{"\\v[-99999999999]", -1, -1, Wrapped(2000000LL + INT32_MIN), 0, "-12"},
        ValueCase{"\\udb[3000:0:0]", -1, -1, 0, Wrapped(1000000000LL + 3000LL * 1000000), "txt"},
        // A spare-set code needs its "[" right behind the digit; without it the text stays.
        ValueCase{"\\v5x \\v", -1, -1, 0, 0, "\\v5x \\v"}));

TEST(ValueCodeTest, DatabaseNumberItemShowsTheNumberWhenTheStringIsAnError)
{
    FakeMessageTextSource source;
    source.integers[1001000203] = 345;  // no string: reads "<<ERROR>>"
    EXPECT_EQ(ExpandMessageText("[\\udb[1:2:3]]", -1, -1, source), "[345]");
    EXPECT_EQ(source.stringReads, std::vector<std::int32_t>{1001000203});
    EXPECT_EQ(source.integerReads, std::vector<std::int32_t>{1001000203});
}

TEST(ValueCodeTest, DatabaseCodesAreTakenUserFirstThenChangeableThenSystem)
{
    FakeMessageTextSource source;
    EXPECT_EQ(ExpandMessageText("\\sdb[0:0:1]\\cdb[0:0:2]\\udb[0:0:3]", -1, -1, source), "000");
    EXPECT_EQ(source.stringReads, (std::vector<std::int32_t>{1000000003, 1100000002, 1300000001}));
}

TEST(ValueCodeTest, DatabaseValueHoldingAnotherDatabaseCodeIsExpandedToo)
{
    FakeMessageTextSource source;
    source.strings[1300000000] = "<\\cdb[0:0:1]>";
    source.strings[1100000001] = "(\\udb[0:0:2])";
    source.strings[1000000002] = "U";
    EXPECT_EQ(ExpandMessageText("\\sdb[0:0:0]\\cdb[0:0:1]", -1, -1, source), "<(U)>(U)");
    EXPECT_EQ(source.stringReads,
              (std::vector<std::int32_t>{1100000001, 1000000002, 1300000000, 1100000001, 1000000002}));
}

TEST(ValueCodeTest, CodesRunInTheirFixedOrderOnTheValuesOfEarlierCodes)
{
    FakeMessageTextSource source;
    // A string value holding a normal-variable code is not expanded again (that step is
    // over), but one holding a later code is.
    source.strings[3000001] = "\\v[1]\\s[2]";
    source.strings[3000002] = "two";
    source.integers[2000001] = 5;
    EXPECT_EQ(ExpandMessageText("\\v[1]\\s[1]", -1, -1, source), "5\\v[1]two");
}

TEST(ValueCodeTest, ValueInsideADisplayCodeGivesItsArgument)
{
    // Scripts colour and size text from variables: the value is in place before the display
    // codes are read.
    FakeMessageTextSource source;
    source.integers[2000001] = 5;
    source.strings[3000002] = "300";
    EXPECT_EQ(ExpandMessageText("\\c[\\v[1]]a\\sp[\\s[2]]", -1, -1, source),
              Bytes({1, 2, 5}) + "a" + Bytes({1, 0x0C, 1, 0x2C}));
    EXPECT_TRUE(source.errorBoxes.empty());
}

TEST(ValueCodeTest, CommonSelfOfTenOrMoreStaysPlainText)
{
    FakeMessageTextSource source;
    source.integers[1600031] = 9;
    EXPECT_EQ(ExpandMessageText("\\cself[10]\\cself[1]\\cself[123]", -1, 3, source),
              "\\cself[10]9\\cself[123]");
    EXPECT_TRUE(source.errorBoxes.empty());
}

struct CompletingCase {
    const char* text;
    std::map<std::int32_t, std::string> strings;
    std::map<std::int32_t, std::int32_t> integers;
    const char* expected;
};

class CompletingValueTest : public ::testing::TestWithParam<CompletingCase> {};

TEST_P(CompletingValueTest, ValueCompletesACodeWithTheBytesBeforeIt)
{
    const CompletingCase& c = GetParam();
    FakeMessageTextSource source;
    source.strings = c.strings;
    source.integers = c.integers;
    EXPECT_EQ(ExpandMessageText(c.text, -1, 3, source), c.expected);
    EXPECT_TRUE(source.errorBoxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Codes, CompletingValueTest,
    ::testing::Values(
        // The value "s[2]" behind a backslash spells "\\s[2]" one byte before it.
        CompletingCase{"\\\\s[1]", {{3000001, "s[2]"}, {3000002, "two"}}, {}, "two"},
        // A number's digit completes a spare-set code two bytes back.
        CompletingCase{"\\v\\v1[0][3]", {}, {{2100000, 7}, {2700003, 42}}, "42"},
        // The longest opening: six bytes before the value.
        CompletingCase{"\\cself\\cself[5]", {{1600035, "[6]"}, {1600036, "six"}}, {}, "six"},
        CompletingCase{"\\udb\\udb[0:0:0]", {{1000000000, "[0:0:1]"}, {1000000001, "U"}}, {}, "U"},
        // A changeable-database code that no longer occurred is looked for again behind a
        // system-database value.
        CompletingCase{"\\sdb[0:0:0]\\c\\sdb[0:0:1]",
                       {{1300000000, "x"}, {1300000001, "db[0:0:2]"}, {1100000002, "C"}},
                       {},
                       "xC"}));

TEST(CompletingValueTest, LongValueOfCodesIsExpandedUpToTheBound)
{
    // A saved string of 5000 codes: the message's own code and 4095 of them are replaced, the
    // rest stays plain text.
    FakeMessageTextSource source;
    std::string saved;
    for (int i = 0; i < 5000; ++i) {
        saved += "ab\\s[1]";
    }
    source.strings[3000000] = saved;
    source.strings[3000001] = "c";
    std::string expected;
    for (int i = 0; i < kMaxValueSubstitutions - 1; ++i) {
        expected += "abc";
    }
    for (int i = kMaxValueSubstitutions - 1; i < 5000; ++i) {
        expected += "ab\\s[1]";
    }
    EXPECT_EQ(ExpandMessageText("\\s[0]", -1, -1, source), expected);
    EXPECT_EQ(source.stringReads.size(), static_cast<std::size_t>(kMaxValueSubstitutions));
}

struct DisplayCase {
    const char* text;
    std::string coded;
};

class DisplayCodeTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayCodeTest, GivesTheCodedBytes)
{
    FakeMessageTextSource source;
    EXPECT_EQ(ExpandMessageText(GetParam().text, -1, -1, source), GetParam().coded);
    EXPECT_TRUE(source.errorBoxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Codes, DisplayCodeTest,
    ::testing::Values(
        DisplayCase{"\\c[0]", Bytes({1, 2, 0xFF})},
        DisplayCase{"\\c[5]", Bytes({1, 2, 5})},
        DisplayCase{"\\c[300]", Bytes({1, 2, 0x2C})},
        DisplayCase{"\\c[256]", Bytes({1, 2, 0})},
        DisplayCase{"\\c[-1]", Bytes({1, 2, 0xFF})},
        DisplayCase{"\\c[-255]", Bytes({1, 2, 1})},
        // Numbers as the runtime's reader takes them: white space, a sign, leading zeros, nine
        // and ten digits.
        DisplayCase{"\\c[ 5]", Bytes({1, 2, 5})},
        DisplayCase{"\\c[+5]", Bytes({1, 2, 5})},
        DisplayCase{"\\c[007]", Bytes({1, 2, 7})},
        DisplayCase{"\\c[123456789]", Bytes({1, 2, 0x15})},
        DisplayCase{"\\c[1234567890]", Bytes({1, 2, 0xD2})},
        DisplayCase{"\\f[0]", Bytes({1, 3, 0})},
        DisplayCase{"\\f[24]", Bytes({1, 3, 24})},
        DisplayCase{"\\f[-2]", Bytes({1, 3, 0xFE})},
        DisplayCase{"\\f[99999999999]", Bytes({1, 3, 0xFF})},
        DisplayCase{"\\m[30]", Bytes({1, 4, 30})},
        DisplayCase{"\\m[512]", Bytes({1, 4, 0})},
        DisplayCase{"\\E", Bytes({1, 5})},
        DisplayCase{"\\N", Bytes({1, 6})},
        DisplayCase{"\\-[0]", Bytes({1, 7, 0xFF})},
        DisplayCase{"\\-[3]", Bytes({1, 7, 3})},
        DisplayCase{"\\-[-3]", Bytes({1, 7, 0xFD})},
        DisplayCase{"\\r[ab,cd]", Bytes({1, 9}) + "ab,cd]"},
        DisplayCase{"\\>", Bytes({1, 0x0A})},
        DisplayCase{"\\<", Bytes({1, 0x0B})},
        DisplayCase{"\\sp[0]", Bytes({1, 0x0C, 0xFF, 0xFF})},
        DisplayCase{"\\sp[-5]", Bytes({1, 0x0C, 0xFF, 0xFF})},
        DisplayCase{"\\sp[1]", Bytes({1, 0x0C, 0, 1})},
        DisplayCase{"\\sp[256]", Bytes({1, 0x0C, 1, 0})},
        DisplayCase{"\\sp[64000]", Bytes({1, 0x0C, 0xFA, 0})},
        DisplayCase{"\\sp[70000]", Bytes({1, 0x0C, 0xFA, 0})},
        DisplayCase{"\\sp[99999999999]", Bytes({1, 0x0C, 0xFA, 0})},
        DisplayCase{"\\.", Bytes({1, 0x0E})},
        DisplayCase{"\\!", Bytes({1, 0x0F})},
        DisplayCase{"\\^", Bytes({1, 0x10})},
        DisplayCase{"a\\E\\Nb\\Ec", "a" + Bytes({1, 5, 1, 6}) + "b" + Bytes({1, 5}) + "c"},
        // Codes side by side and a few bytes apart, near and past the places looked at first.
        DisplayCase{"\\c[1]\\c[2]x\\c[3]xxx\\c[4]xxxxxxxxx\\c[5]",
                    Bytes({1, 2, 1, 1, 2, 2}) + "x" + Bytes({1, 2, 3}) + "xxx" + Bytes({1, 2, 4}) + "xxxxxxxxx" +
                        Bytes({1, 2, 5})},
        // An argument byte may spell the backslash of a later code: the byte-wise search
        // takes it, as stored texts were always expanded.
        DisplayCase{"\\c[92]f[3]", Bytes({1, 2, 1, 3, 3})},
        // ... and of the same code again.
        DisplayCase{"\\c[92]c[1]", Bytes({1, 2, 1, 2, 1})},
        DisplayCase{"\\sp[23667]p[1]", Bytes({1, 0x0C, 1, 0x0C, 0, 1})}));

TEST(BackslashEscapeTest, EscapedBackslashKeepsTheNextCodeAsText)
{
    FakeMessageTextSource source;
    EXPECT_EQ(ExpandMessageText("a\\\\c[1]", -1, -1, source), "a" + Bytes({1, 1}) + "c[1]");
    EXPECT_EQ(ExpandMessageText("\\\\\\\\\\E", -1, -1, source), Bytes({1, 1, 1, 1, 1, 5}));
    EXPECT_EQ(ExpandMessageText("\\\\\\c[1]", -1, -1, source), Bytes({1, 1, 1, 2, 1}));
}

TEST(BackslashEscapeTest, ValueCodeBehindAnEscapedBackslashIsStillExpanded)
{
    FakeMessageTextSource source;
    source.integers[2000001] = 5;
    EXPECT_EQ(ExpandMessageText("a\\\\v[1]", -1, -1, source), "a\\5");
}

TEST(LineEndTest, CarriageReturnsAreRemoved)
{
    FakeMessageTextSource source;
    EXPECT_EQ(ExpandMessageText("a\r\nb\r\n\rc", -1, -1, source), "a\nb\nc");
}

struct NumberLineCase {
    const char* text;
    std::vector<std::int32_t> numbers;  // written into system variable 0, in order
    bool reported;
    const char* expected;
};

class NumberLineTest : public ::testing::TestWithParam<NumberLineCase> {};

TEST_P(NumberLineTest, SetsSystemVariableZeroAndRemovesTheLine)
{
    const NumberLineCase& c = GetParam();
    FakeMessageTextSource source;
    EXPECT_EQ(ExpandMessageText(c.text, -1, -1, source), c.expected);
    std::vector<std::pair<std::int32_t, std::int32_t>> writes;
    for (std::int32_t number : c.numbers) {
        writes.emplace_back(9000000, number);
    }
    EXPECT_EQ(source.writes, writes);
    if (c.reported) {
        ASSERT_EQ(source.errorBoxes.size(), 1u);
        EXPECT_EQ(source.errorBoxes[0].first,
                  platform::SjisLiteral("＠後に数字だけでなく、文字が入っている可能性があります"));
        EXPECT_EQ(source.errorBoxes[0].second, "");
    } else {
        EXPECT_TRUE(source.errorBoxes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NumberLineTest,
    ::testing::Values(
        NumberLineCase{"@12\nHello", {12}, false, "Hello"},
        NumberLineCase{"@12\r\nHello", {12}, false, "Hello"},
        NumberLineCase{"@-3\n", {-3}, false, ""},
        NumberLineCase{"@123456789\nX", {123456789}, false, "X"},
        NumberLineCase{"@1234567890\nX", {0}, true, "X"},
        NumberLineCase{"@abc\nX", {0}, false, "X"},
        NumberLineCase{"@\nX", {0}, false, "X"},
        NumberLineCase{"@1\n@2\nHi", {1, 2}, false, "Hi"},
        // Only the first line counts; an "@" without a line feed stays as text.
        NumberLineCase{"Hi\n@3\nX", {}, false, "Hi\n@3\nX"},
        NumberLineCase{"@5", {}, false, "@5"},
        NumberLineCase{"@1\n@5", {1}, false, "@5"}));

TEST(ModeTest, FourthArgumentChangesNothing)
{
    FakeMessageTextSource a;
    FakeMessageTextSource b;
    a.integers[2000001] = b.integers[2000001] = 8;
    const char* text = "@4\n\\v[1]\\c[2]\\E";
    EXPECT_EQ(ExpandMessageText(text, 1, 2, a, 0), ExpandMessageText(text, 1, 2, b, 7));
    EXPECT_EQ(a.writes, b.writes);
}

}  // namespace
