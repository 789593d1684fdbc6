// Cutting messages into pages and turning coded text back into codes.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/message_text.h"
#include "tests/engine/data/fake_message_text_source.h"
#include "tests/support/byte_string.h"

namespace {

using testing_support::Bytes;

// text is the input and first is page 0. rest is page 1: everything after the first break,
// returned whole even when it holds further breaks.
struct SplitCase {
    const char* text;
    const char* first;
    const char* rest;
};

class SplitMessagePageTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitMessagePageTest, CutsAtTheFirstBreak)
{
    EXPECT_EQ(SplitMessagePage(GetParam().text, 0), GetParam().first);
    EXPECT_EQ(SplitMessagePage(GetParam().text, 1), GetParam().rest);
    // Only two pages exist: index 2 and any negative index give an empty string.
    EXPECT_EQ(SplitMessagePage(GetParam().text, 2), "");
    EXPECT_EQ(SplitMessagePage(GetParam().text, -1), "");
}

// A break is either a blank line, which is dropped from both pages, or a line feed before "@",
// whose "@" line stays at the head of the rest. \r\n counts as a line feed, and the earliest break
// wins.
INSTANTIATE_TEST_SUITE_P(
    Pages, SplitMessagePageTest,
    ::testing::Values(
        SplitCase{"", "", ""},
        SplitCase{"a\nb", "a\nb", ""},
        SplitCase{"a\n\nb\n\nc", "a", "b\n\nc"},
        SplitCase{"a\n@1\nb", "a", "@1\nb"},
        SplitCase{"a\r\n\r\nb", "a", "b"},
        SplitCase{"a\r\n@2", "a", "@2"},
        SplitCase{"a\n@\n\nb", "a", "@\n\nb"},
        SplitCase{"a\nb\n\n@2", "a\nb", "@2"},
        // The "@" break is searched from the second byte.
        SplitCase{"\n@1\nb", "\n@1\nb", ""},
        SplitCase{"\n\nb", "", "b"},
        SplitCase{"@1\nb", "@1\nb", ""}));

TEST(ReverseMessageCodesTest, RoundTripsTheCodesItKnows)
{
    FakeMessageTextSource source;
    const std::string coded = ExpandMessageText("a\\\\b\\c[3]x\\Ey\\Nz\\c[0]\\f[9]", -1, -1, source);
    // The coded escape comes back as a single backslash, both colour codes vanish, \E and \N
    // return as written, and the size code stays as its raw bytes 1, 3, 9.
    EXPECT_EQ(ReverseMessageCodes(coded), "a\\bx\\Ey\\Nz" + Bytes({1, 3, 9}));
    // Without escaped backslashes or colours, expanding the reversed text gives it back.
    const std::string styles = ExpandMessageText("\\E1\\N2\\E", -1, -1, source);
    EXPECT_EQ(ExpandMessageText(ReverseMessageCodes(styles), -1, -1, source), styles);
}

struct ReverseCase {
    std::string coded;
    std::string text;
};

class ReverseEdgeTest : public ::testing::TestWithParam<ReverseCase> {};

TEST_P(ReverseEdgeTest, ReadsNothingPastTheEnd)
{
    const std::string& coded = GetParam().coded;
    // A heap copy of exactly the coded bytes, so a read past them is caught.
    std::string exact(coded.begin(), coded.end());
    EXPECT_EQ(ReverseMessageCodes(exact), GetParam().text);
}

// A lone 0x01, or one before a code the reverser does not take, stays as it is. A colour code is
// dropped with its byte, and one cut short before its byte is dropped too.
INSTANTIATE_TEST_SUITE_P(
    Edges, ReverseEdgeTest,
    ::testing::Values(
        ReverseCase{"", ""},
        ReverseCase{Bytes({1}), Bytes({1})},
        ReverseCase{Bytes({'x', 1, 2}), "x"},
        ReverseCase{Bytes({'x', 1, 2, 0x41}), "x"},
        ReverseCase{Bytes({1, 2, 1, 1}), Bytes({1})},
        ReverseCase{Bytes({2, 5, 6, 1, 3, 4}), Bytes({2, 5, 6, 1, 3, 4})},
        ReverseCase{Bytes({1, 1, 1, 5, 1, 6}), "\\\\E\\N"},
        ReverseCase{Bytes({1, 2, 0, 1, 2}), ""},
        ReverseCase{Bytes({1, 0x0A}), Bytes({1, 0x0A})}));

}  // namespace
