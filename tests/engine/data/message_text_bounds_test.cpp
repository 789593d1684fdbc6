// Message text that is broken or hostile: missing separators with their error boxes, texts that
// expand themselves, zero bytes, and Shift-JIS characters whose second byte is a backslash.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/data/message_text.h"
#include "platform/text/sjis_text.h"
#include "tests/engine/data/fake_message_text_source.h"
#include "tests/support/byte_string.h"

namespace {

using testing_support::Bytes;

struct MissingCase {
    std::string text;
    std::vector<const char*> messages;  // UTF-8 first lines of the error boxes, in order
    std::string expected;
};

class MissingSeparatorTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingSeparatorTest, ReportsAndCutsTheCodeShort)
{
    const MissingCase& c = GetParam();
    FakeMessageTextSource source;
    source.integers[2000003] = 7;
    EXPECT_EQ(ExpandMessageText(c.text, -1, -1, source), c.expected);
    ASSERT_EQ(source.errorBoxes.size(), c.messages.size());
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
        EXPECT_EQ(source.errorBoxes[i].first, platform::SjisLiteral(c.messages[i])) << i;
        EXPECT_EQ(source.errorBoxes[i].second, "") << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, MissingSeparatorTest,
    ::testing::Values(
        // The code's backslash and the byte after it give way to the value; the rest stays.
        MissingCase{"\\v[3", {"エラー：\\v[の「]」が見つかりません"}, "7[3"},
        MissingCase{"\\v2[3", {"エラー：\\v?の「]」が見つかりません"}, "02[3"},
        MissingCase{"\\self[3", {"エラー：\\selfの「]」が見つかりません"}, "0elf[3"},
        MissingCase{"\\cself[3", {"エラー：\\cselfの「]」が見つかりません"}, "0self[3"},
        MissingCase{"\\s[3", {"エラー：\\sの「]」が見つかりません"}, "<<ERROR>>[3"},
        MissingCase{"\\udb[1]",
                    {"エラー：\\?dbの「:」が見つかりません", "エラー：\\?dbの「:」が見つかりません"},
                    "0"},
        MissingCase{"\\udb[1:2]", {"エラー：\\?dbの「:」が見つかりません"}, "0"},
        MissingCase{"\\udb[1:2:3", {"エラー：\\?dbの「]」が見つかりません"}, "0"},
        // Fallback places past the end of the text stop at its last byte.
        MissingCase{"\\udb[1:",
                    {"エラー：\\?dbの「:」が見つかりません", "エラー：\\?dbの「]」が見つかりません"},
                    "0"},
        MissingCase{"\\c[3", {"エラー：\\cの「]」が見つかりません"}, Bytes({1, 2, 3}) + "[3"},
        MissingCase{"\\f[3", {"エラー：\\fの「]」が見つかりません"}, Bytes({1, 3, 3}) + "[3"},
        MissingCase{"\\m[3", {"エラー：\\mの「]」が見つかりません"}, Bytes({1, 4, 3}) + "[3"},
        MissingCase{"\\-[3", {"エラー：\\-の「]」が見つかりません"}, Bytes({1, 7, 3}) + "[3"},
        MissingCase{"\\sp[3", {"エラー：\\spの「]」が見つかりません"}, Bytes({1, 0x0C, 0, 3}) + "p[3"}));

TEST(MissingSeparatorTest, DatabaseCodeFallbacksReadTheirNumbersFromTheFallbackPlaces)
{
    FakeMessageTextSource source;
    // No ":" at all: the data number is read after the "u", the item number after the "d".
    ExpandMessageText("\\udb[4]", -1, -1, source);
    ASSERT_FALSE(source.stringReads.empty());
    EXPECT_EQ(source.stringReads[0], 1004000000);
}

TEST(SelfReferenceTest, StringHoldingItsOwnCodeEndsAsPlainText)
{
    FakeMessageTextSource source;
    source.strings[3000000] = "\\s[0]";
    EXPECT_EQ(ExpandMessageText("\\s[0]", -1, -1, source), "\\s[0]");
    EXPECT_EQ(source.stringReads.size(), static_cast<std::size_t>(kMaxValueSubstitutions));
}

TEST(SelfReferenceTest, GrowingSelfReferenceIsBounded)
{
    FakeMessageTextSource source;
    source.strings[3000000] = "ab\\s[0]";
    source.strings[3000001] = "\\s[0]\\s[0]";
    std::string once = ExpandMessageText("\\s[0]", -1, -1, source);
    EXPECT_EQ(once.size(), 2u * kMaxValueSubstitutions + 5);
    EXPECT_EQ(once.substr(once.size() - 5), "\\s[0]");
    std::string doubling = ExpandMessageText("\\E\\s[1]", -1, -1, source);
    EXPECT_LE(doubling.size(), kMaxExpandedTextBytes);
    // The display codes are still expanded after the value codes ran out.
    EXPECT_EQ(doubling.substr(0, 2), Bytes({1, 5}));
}

TEST(SelfReferenceTest, LongValuesStopAtTheLengthBound)
{
    FakeMessageTextSource source;
    source.strings[3000000] = std::string(100000, 'x') + "\\s[0]";
    std::string expanded = ExpandMessageText("\\s[0]", -1, -1, source);
    EXPECT_LE(expanded.size(), kMaxExpandedTextBytes);
    EXPECT_GT(expanded.size(), kMaxExpandedTextBytes - 100005);
    EXPECT_EQ(expanded.substr(expanded.size() - 5), "\\s[0]");
}

TEST(SelfReferenceTest, MutualReferenceEnds)
{
    FakeMessageTextSource source;
    source.strings[3000000] = "\\s[1]";
    source.strings[3000001] = "\\s[0]";
    EXPECT_EQ(ExpandMessageText("\\s[0]", -1, -1, source), "\\s[0]");
}

struct RebuildCase {
    std::string text;
    std::size_t boxes;  // "\\sp" or other missing-"]" boxes, one per code left without its "]"
    std::string expected;
};

class RebuildingCodeTest : public ::testing::TestWithParam<RebuildCase> {};

TEST_P(RebuildingCodeTest, CodeWithoutItsCloseIsReportedOnceAndNotMatchedAgain)
{
    const RebuildCase& c = GetParam();
    FakeMessageTextSource source;
    EXPECT_EQ(ExpandMessageText(c.text, -1, -1, source), c.expected);
    EXPECT_EQ(source.errorBoxes.size(), c.boxes);
}

// 23667 is 0x5C73: a speed code without its "]" gives way to 0x01 0x0C over its first two bytes
// and its argument bytes spell "\s" in front of the "p[" left behind, the same code again.
INSTANTIATE_TEST_SUITE_P(
    Hostile, RebuildingCodeTest,
    ::testing::Values(
        RebuildCase{"\\sp[23667", 1, Bytes({1, 0x0C}) + "\\sp[23667"},
        RebuildCase{"\\sp[23667\\sp[23667", 2,
                    Bytes({1, 0x0C}) + "\\sp[23667" + Bytes({1, 0x0C}) + "\\sp[23667"},
        RebuildCase{"\\sp[23667" + std::string(200, 'x'), 1,
                    Bytes({1, 0x0C}) + "\\sp[23667" + std::string(200, 'x')},
        // One code's missing "]" does not hide another code's.
        RebuildCase{"\\sp[23667\\c[1", 2,
                    Bytes({1, 0x0C}) + "\\sp[23667" + Bytes({1, 2, 1}) + "[1"},
        // The argument bytes still count for the codes after it: 0x5C2E spells "\\.".
        RebuildCase{"\\sp[23598", 1, Bytes({1, 0x0C, 1, 0x0E}) + "p[23598"},
        // A "]" further on closes the code, and the closed code's bytes are read again.
        RebuildCase{"\\sp[23667x]p[1]", 0, Bytes({1, 0x0C, 1, 0x0C, 0, 1})},
        // A one-byte argument spelling a backslash cannot rebuild its code.
        RebuildCase{"\\c[92", 1, Bytes({1, 2}) + "\\[92"},
        RebuildCase{"\\f[92", 1, Bytes({1, 3}) + "\\[92"},
        RebuildCase{"\\m[92", 1, Bytes({1, 4}) + "\\[92"},
        RebuildCase{"\\-[92", 1, Bytes({1, 7}) + "\\[92"}));

TEST(RebuildingCodeTest, LongTextOfRebuildingCodesGivesOneBoxPerCode)
{
    constexpr std::size_t kCodes = 14000;  // a text of about 128 KB
    std::string text;
    std::string coded;
    for (std::size_t i = 0; i < kCodes; ++i) {
        text += "\\sp[23667";
        coded += Bytes({1, 0x0C}) + "\\sp[23667";
    }
    FakeMessageTextSource source;
    EXPECT_EQ(ExpandMessageText(text, -1, -1, source), coded);
    EXPECT_EQ(source.errorBoxes.size(), kCodes);
}

TEST(RebuildingCodeTest, DoublingStringVariablesGiveOneBoxPerCode)
{
    // A five-byte message over string variables that each hold the next one twice: 4095
    // substitutions leave 2048 unclosed speed codes for the display codes.
    FakeMessageTextSource source;
    constexpr int kLevels = 11;
    for (int level = 0; level < kLevels; ++level) {
        const std::string next = "\\s[" + std::to_string(level + 1) + "]";
        source.strings[3000000 + level] = next + next;
    }
    source.strings[3000000 + kLevels] = "\\sp[23667";
    std::string coded;
    for (int i = 0; i < (1 << kLevels); ++i) {
        coded += Bytes({1, 0x0C}) + "\\sp[23667";
    }
    EXPECT_EQ(ExpandMessageText("\\s[0]", -1, -1, source), coded);
    EXPECT_EQ(source.errorBoxes.size(), std::size_t{1} << kLevels);
}

TEST(LongTextTest, EveryCodeOfALongTextIsCoded)
{
    // Long texts full of codes, closed and unclosed: each code is coded where it stands, and
    // each unclosed one is reported once.
    constexpr int kCodes = 40000;
    std::string closed;
    std::string closedCoded;
    std::string unclosed;
    std::string unclosedCoded;
    for (int i = 0; i < kCodes; ++i) {
        closed += "\\c[1]x\\sp[2]";
        closedCoded += Bytes({1, 2, 1}) + "x" + Bytes({1, 0x0C, 0, 2});
        unclosed += "\\f[2";
        unclosedCoded += Bytes({1, 3, 2}) + "[2";
    }
    FakeMessageTextSource source;
    EXPECT_EQ(ExpandMessageText(closed, -1, -1, source), closedCoded);
    EXPECT_TRUE(source.errorBoxes.empty());
    EXPECT_EQ(ExpandMessageText(unclosed, -1, -1, source), unclosedCoded);
    EXPECT_EQ(source.errorBoxes.size(), static_cast<std::size_t>(kCodes));
}

TEST(ZeroByteTest, CodedTextCarriesZeroBytes)
{
    FakeMessageTextSource source;
    EXPECT_EQ(ExpandMessageText("\\f[0]x\\c[256]y", -1, -1, source),
              Bytes({1, 3, 0}) + "x" + Bytes({1, 2, 0}) + "y");
    const std::string withZero("a\0\\E", 4);
    EXPECT_EQ(ExpandMessageText(withZero, -1, -1, source), std::string("a\0", 2) + Bytes({1, 5}));
}

TEST(TrailByteTest, BackslashAsSecondByteOfADoubleByteCharacterStartsACode)
{
    // "ソ" is 0x83 0x5C and "表" 0x95 0x5C: the expansion works on bytes, so their second byte
    // counts as a backslash, as it always did for stored texts.
    const std::string so = platform::SjisLiteral("ソ");
    const std::string hyo = platform::SjisLiteral("表");
    ASSERT_EQ(so, Bytes({0x83, 0x5C}));
    ASSERT_EQ(hyo, Bytes({0x95, 0x5C}));
    FakeMessageTextSource source;
    source.integers[2000001] = 42;
    EXPECT_EQ(ExpandMessageText(so + "v[1]", -1, -1, source), Bytes({0x83}) + "42");
    EXPECT_EQ(ExpandMessageText(hyo + "E", -1, -1, source), Bytes({0x95, 1, 5}));
    EXPECT_EQ(ExpandMessageText(so + "\\c[1]", -1, -1, source), Bytes({0x83, 1, 1}) + "c[1]");
    EXPECT_EQ(ExpandMessageText(hyo + hyo, -1, -1, source), hyo + hyo);
}


// Bracketed display codes closed and unclosed, each with ordinary text after it: the coded bytes,
// and one box per code left without its "]", in the order the codes are taken (colour, size,
// line height, spacing, speed), not the order they stand in.
TEST(MissingSeparatorTest, ClosedAndUnclosedDisplayCodesAmongText)
{
    const std::string colour = "エラー：\\cの「]」が見つかりません";
    const std::string size = "エラー：\\fの「]」が見つかりません";
    const std::string height = "エラー：\\mの「]」が見つかりません";
    const std::string spacing = "エラー：\\-の「]」が見つかりません";
    const std::string speed = "エラー：\\spの「]」が見つかりません";
    struct Case {
        std::string text;
        std::string expected;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"\\c[4]red text", Bytes({1, 2, 4}) + "red text", {}},
        {"\\c[4 red text", Bytes({1, 2, 4}) + "[4 red text", {colour}},
        {"\\f[20]big\\m[30]tall", Bytes({1, 3, 20}) + "big" + Bytes({1, 4, 30}) + "tall", {}},
        {"\\f[20 big\\m[30 tall", Bytes({1, 3, 20}) + "[20 big" + Bytes({1, 4, 30}) + "[30 tall", {size, height}},
        {"\\-[2 wide\\-[0 wider", Bytes({1, 7, 2}) + "[2 wide" + Bytes({1, 7, 0xFF}) + "[0 wider",
         {spacing, spacing}},
        {"\\sp[300 slow", Bytes({1, 0x0C, 1, 44}) + "p[300 slow", {speed}},
        {"\\sp[300]slow \\sp[0]fast", Bytes({1, 0x0C, 1, 44}) + "slow " + Bytes({1, 0x0C, 0xFF, 0xFF}) + "fast", {}},
        // The boxes follow the order the codes are taken in.
        {"\\sp[5 hi \\c[7 yo", Bytes({1, 0x0C, 0, 5}) + "p[5 hi " + Bytes({1, 2, 7}) + "[7 yo", {colour, speed}},
        {"\\m[1 a\\c[2 b\\f[3 c", Bytes({1, 4, 1}) + "[1 a" + Bytes({1, 2, 2}) + "[2 b" + Bytes({1, 3, 3}) + "[3 c",
         {colour, size, height}},
        // A "]" further on closes the code, whatever lies between.
        {"\\c[3 ab] cd", Bytes({1, 2, 3}) + " cd", {}},
        {"\\c[2b\\c[1]a", Bytes({1, 2, 2}) + "a", {}},
        // A closed code before an unclosed one of the same kind.
        {"\\c[1]a\\c[2b", Bytes({1, 2, 1}) + "a" + Bytes({1, 2, 2}) + "[2b", {colour}},
        {"one\\c[1]two\\c[2 three\\c[3 four", "one" + Bytes({1, 2, 1}) + "two" + Bytes({1, 2, 2}) + "[2 three" +
                                                  Bytes({1, 2, 3}) + "[3 four",
         {colour, colour}},
        // An opening at the very end reads no number.
        {"ab\\c[", "ab" + Bytes({1, 2, 0xFF}) + "[", {colour}},
        {"ab\\sp[", "ab" + Bytes({1, 0x0C, 0xFF, 0xFF}) + "p[", {speed}},
    };
    for (const Case& c : cases) {
        FakeMessageTextSource source;
        EXPECT_EQ(ExpandMessageText(c.text, -1, -1, source), c.expected) << c.text;
        ASSERT_EQ(source.errorBoxes.size(), c.boxes.size()) << c.text;
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(source.errorBoxes[i].first, platform::SjisLiteral(c.boxes[i].c_str())) << c.text << " box " << i;
            EXPECT_EQ(source.errorBoxes[i].second, "") << c.text << " box " << i;
        }
    }
}

}  // namespace
