#include "platform/text/sjis_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using platform::SjisToUtf8;
using platform::Utf8ToSjis;

struct TextCase {
    const char* sjis;
    const char* utf8;
};

TEST(SjisText, ConvertsBothWaysByTable)
{
    const TextCase cases[] = {
        {"", ""},
        {"Log.txt", "Log.txt"},
        {"\x83\x5c", "ソ"},  // second byte 0x5C is not a backslash
        {"\\~", "\\~"},      // 0x5C and 0x7E stay ASCII
        {"\x83\x50\x83\x8b\x83\x94\x83\x40\x83\x8a\x83\x93", "ケルヴァリン"},
        {"\xb1", "ｱ"},       // half-width katakana
        {"\x87\x40", "①"},   // NEC special row
        {"\xfa\x40", "ⅰ"},   // IBM extension
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(SjisToUtf8(c.sjis), std::string(c.utf8)) << c.utf8;
        EXPECT_EQ(Utf8ToSjis(c.utf8), std::string(c.sjis)) << c.utf8;
    }
}

TEST(SjisText, RefusesWhatItCannotConvert)
{
    EXPECT_FALSE(SjisToUtf8("\x83"));          // lead byte at the end
    EXPECT_FALSE(SjisToUtf8("a\x81\x20"));     // lead byte with a bad second byte
    EXPECT_FALSE(SjisToUtf8("\xa0"));          // unassigned
    EXPECT_FALSE(Utf8ToSjis("é"));              // not in code page 932
    EXPECT_FALSE(Utf8ToSjis("\xc3"));          // broken UTF-8
}

TEST(SjisText, LiteralAndDisplayForms)
{
    EXPECT_EQ(platform::SjisLiteral("エラー"), "\x83\x47\x83\x89\x81\x5b");
    EXPECT_EQ(platform::SjisToUtf8ForDisplay("\x83\x5c"), "ソ");
    EXPECT_EQ(platform::SjisToUtf8ForDisplay("a\xa0\x83\x5c\x83"), "a\\xA0ソ\\x83");
}

TEST(SjisText, EndsWithCharSkipsSecondBytes)
{
    EXPECT_TRUE(platform::SjisEndsWithChar("a\\", '\\'));
    EXPECT_TRUE(platform::SjisEndsWithChar("\x83\x5c\\", '\\'));
    EXPECT_FALSE(platform::SjisEndsWithChar("\x83\x5c", '\\'));
    EXPECT_FALSE(platform::SjisEndsWithChar("", '\\'));
    EXPECT_TRUE(platform::SjisEndsWithChar("\x83", '\x83'));  // lone lead byte at the end
}

}  // namespace

namespace {

TEST(SjisText, WalkTakesLeadBytesWithTheirTrailAndNeverPassesTheEnd)
{
    struct WalkCase {
        std::string text;
        std::vector<std::size_t> lengths;
    };
    const WalkCase cases[] = {
        {"", {}},
        {"ab", {1, 1}},
        {"\x83\x5c\\", {2, 1}},        // "ソ" then a real backslash
        {"a\x83", {1, 1}},             // a lead byte at the end stands alone
        {"\xe0\x40\xb1\x81", {2, 1, 1}},  // 0xB1 is a half-width single byte
    };
    for (const WalkCase& c : cases) {
        std::vector<std::size_t> lengths;
        std::size_t covered = 0;
        for (platform::SjisChar ch : platform::SjisChars(c.text)) {
            EXPECT_EQ(ch.offset, covered);
            lengths.push_back(ch.length);
            covered += ch.length;
        }
        EXPECT_EQ(lengths, c.lengths);
        EXPECT_EQ(covered, c.text.size());
    }
}

TEST(SjisText, FixedTextsAreConvertedOnceAndKept)
{
    const std::string& first = SJIS_TEXT("ケルヴァリン");
    EXPECT_EQ(first, "\x83\x50\x83\x8b\x83\x94\x83\x40\x83\x8a\x83\x93");
    const std::string* seen[2];
    for (int i = 0; i < 2; ++i) {
        seen[i] = &SJIS_TEXT("ソ");
    }
    EXPECT_EQ(seen[0], seen[1]);  // one place in the source, one conversion
}

}  // namespace
