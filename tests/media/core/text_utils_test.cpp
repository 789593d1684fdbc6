#include "media/core/text_utils.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(TextUtils, FindCharSkipsSecondBytesOfPairs)
{
    struct {
        std::string text;
        char c;
        std::size_t first;
        std::size_t last;
    } cases[] = {
        {"a\\b\\c", '\\', 1, 3},
        {"\x83\x5c", '\\', kTextNotFound, kTextNotFound},          // ソ: 0x5C is its second byte
        {"\x83\x5c\\x", '\\', 2, 2},
        {"Pic\\\x83\x5c\x83\x74\x83\x67\\a.png", '\\', 3, 10},
        {"ab\x83", '\x83', kTextNotFound, kTextNotFound},          // lone lead byte ends the text
        {"ab\x83", 'b', 1, 1},
        {"", 'a', kTextNotFound, kTextNotFound},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindCharMbcs(c.text, c.c), c.first) << c.text;
        EXPECT_EQ(FindLastCharMbcs(c.text, c.c), c.last) << c.text;
    }
}

TEST(TextUtils, SjisByteKindByTable)
{
    const std::string text = "a\x83\x5c" "b\x81\x7f" "\x83";
    //  index:               0 1   2    3 4   5     6
    const int expected[] = {0, 1, 2, 0, 1, 0, 1, 0};  // 0x7F is no second byte; 7 is past the end
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(GetSjisByteKind(text, i), expected[i]) << i;
    }
}

TEST(TextUtils, SearchCompareAndCase)
{
    EXPECT_EQ(FindTextInText("abcabc", "ca"), 2u);
    EXPECT_EQ(FindTextInText("abc", ""), kTextNotFound);
    EXPECT_EQ(FindTextInText("abc", "x"), kTextNotFound);
    EXPECT_EQ(CompareText("abc", "abc"), 0);
    EXPECT_EQ(CompareText("abc", "abd"), 1);

    std::string text = "ab\x82\x61z";  // 0x61 ('a') as a second byte stays
    UpperCaseMbcs(text);
    EXPECT_EQ(text, "AB\x82\x61Z");

    std::string out = "old";
    CopyText(out, "new");
    AppendText(out, "er");
    EXPECT_EQ(out, "newer");
}

TEST(TextUtils, ByteRoutines)
{
    EXPECT_EQ(CompareBytesCounted("abc", "abd", 2), 0);
    EXPECT_EQ(CompareBytesCounted("abc", "abd", 3), 1);
    EXPECT_EQ(CompareBytesCounted("abc", "xyz", 0), 0);
    EXPECT_EQ(CompareBytesCounted("abc", "abc", -1), 1);
    EXPECT_EQ(CompareBytes("abc", "abd", 3), 1);
    EXPECT_EQ(CompareBytes("abc", "abd", -4), 0);

    char run[8] = "ab";
    CopyBytes(run + 2, run, 6);  // forward copy over itself repeats the source
    EXPECT_EQ(std::string(run, 8), "abababab");

    char moved[8] = "abcdef";
    // A 64-bit count picks this routine over the block copy of the same name, which takes a size
    // and does not allow overlap.
    MoveBytes(moved + 2, moved, std::int64_t{4});
    EXPECT_EQ(std::string(moved, 6), "ababcd");

    char filled[4] = {};
    FillBytes(filled, 'x', 3);
    FillBytes(filled, 'y', -1);
    EXPECT_STREQ(filled, "xxx");
}

}  // namespace
