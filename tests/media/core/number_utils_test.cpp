/*
 * Checks the number helpers against fixed tables: decimal parsing from text, integer-to-text in
 * bases 2 to 36, truncation of floating values to 32-bit integers with one fixed out-of-range
 * result, small math wrappers, and bounded printf-style formatting that never splits a double-byte
 * character. Each table loop tags a failure with its input, so a single bad row is easy to find.
 */
#include "media/core/number_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(NumberUtils, ParseDecimalIntByTable)
{
    // The rows show that parsing starts at the first '-' or digit. For example, "ab-12x" gives -12
    // and "a7b8" stops after the 7. A '-' with no digit after it gives 0, as in "x-" and "--5",
    // while text with neither gives -1. "2147483648" comes back as INT32_MIN because the result is
    // kept in 32 bits.
    struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"ab-12x", -12}, {"abc", -1}, {"x-", 0},         {"", -1},
        {"42", 42},      {"a7b8", 7}, {"--5", 0},        {"-0", 0},
        {"2147483647", 2147483647},   {"2147483648", std::numeric_limits<std::int32_t>::min()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDecimalInt(c.text), c.value) << c.text;
    }
    // 40 digits: only the first 32 count, wrapping modulo 2^32 as a 32-bit store does.
    std::uint32_t wrapped = 0;
    // The reference uses an unsigned accumulator so that its overflow is defined, and the cast
    // then reads the same 32 bits as signed.
    for (char digit : std::string("12345678901234567890123456789012")) {
        wrapped = wrapped * 10u + static_cast<std::uint32_t>(digit - '0');
    }
    EXPECT_EQ(ParseDecimalInt("1234567890123456789012345678901234567890"), static_cast<std::int32_t>(wrapped));
}

TEST(NumberUtils, IntToDecimalTextByTable)
{
    // Each row gives a value, a base, the expected return and the expected text. Refused bases
    // expect -1 and an empty string. INT32_MIN rows check that the most negative value is written
    // as a sign plus its full magnitude, for example -80000000 in base 16 and not its bit pattern.
    struct {
        std::int32_t value;
        int base;
        int result;
        const char* text;
    } cases[] = {
        {255, 16, 0, "ff"},
        {0, 10, 0, "0"},
        {-5, 10, 0, "-5"},
        {35, 36, 0, "z"},
        {5, 2, 0, "101"},
        {std::numeric_limits<std::int32_t>::min(), 10, 0, "-2147483648"},
        {std::numeric_limits<std::int32_t>::min(), 16, 0, "-80000000"},
        {std::numeric_limits<std::int32_t>::max(), 2, 0, "1111111111111111111111111111111"},
        {10, 0, -1, ""},  // would divide by zero
        {10, 1, -1, ""},  // would never end
        {10, 37, -1, ""},
        {10, -10, -1, ""},
    };
    for (const auto& c : cases) {
        // Starting from "junk" shows that the call replaces the string rather than appending to
        // it, even on the refused rows, where it must come back empty.
        std::string out = "junk";
        EXPECT_EQ(IntToDecimalText(c.value, out, c.base), c.result) << c.value << " base " << c.base;
        EXPECT_EQ(out, c.text) << c.value << " base " << c.base;
    }
}

TEST(NumberUtils, TruncationGivesIndefiniteValueOutsideTheRange)
{
    // NaN, both infinities and values past either end of the int32 range all give this one value.
    // 2147483647.9 shows that a value just under 2^31 still truncates toward zero instead of being
    // refused.
    const std::int32_t indefinite = std::numeric_limits<std::int32_t>::min();
    struct {
        double value;
        std::int32_t result;
    } doubles[] = {
        {2.9, 2},           {-2.9, -2},          {0.0, 0},
        {2147483647.9, 2147483647},              {-2147483648.9, indefinite},
        {2147483648.0, indefinite},              {-2147483649.0, indefinite},
        {std::nan(""), indefinite},              {INFINITY, indefinite},
        {-INFINITY, indefinite},                 {1e300, indefinite},
    };
    for (const auto& c : doubles) {
        EXPECT_EQ(DoubleToIntTrunc(c.value), c.result) << c.value;
    }
    EXPECT_EQ(FloatToIntTrunc(-7.75f), -7);
    EXPECT_EQ(FloatToIntTrunc(3e9f), indefinite);
    EXPECT_EQ(FloatToIntTrunc(std::nanf("")), indefinite);

    // Each coordinate is converted on its own, so only the out-of-range and NaN slots turn into
    // INT32_MIN.
    const double rect[4] = {1.5, -1.5, 1e20, std::nan("")};
    std::int32_t out[4];
    DoubleRectToIntRect(rect, out);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], -1);
    EXPECT_EQ(out[2], indefinite);
    EXPECT_EQ(out[3], indefinite);
}

TEST(NumberUtils, SmallMath)
{
    EXPECT_EQ(AbsInt(-3), 3);
    // The magnitude of INT_MIN does not fit in int, so the call returns INT_MIN unchanged.
    EXPECT_EQ(AbsInt(std::numeric_limits<int>::min()), std::numeric_limits<int>::min());
    EXPECT_EQ(AbsFloat(-2.5f), 2.5);
    EXPECT_FLOAT_EQ(SqrtFloat(9.0f), 3.0f);
    float s = 0, c = 0;
    SinCosFloat(0.0f, &s, &c);
    EXPECT_FLOAT_EQ(s, 0.0f);
    EXPECT_FLOAT_EQ(c, 1.0f);
}

TEST(NumberUtils, FormattingIsBoundedAndKeepsCharactersWhole)
{
    EXPECT_EQ(FormatText("%d:%s", 12, "ab"), "12:ab");
    // 3000 characters overflow the buffer, so the result keeps kFormatBufferSize - 1 of them and
    // leaves the last place for the terminator.
    std::string longText(3000, 'a');
    std::string formatted = FormatText("%s", longText.c_str());
    EXPECT_EQ(formatted, std::string(kFormatBufferSize - 1, 'a'));

    // 1022 single bytes then a double-byte character: the cut would split it, so it goes whole.
    std::string text(1022, 'a');
    // Together with the 3000-character row, this expectation implies room for 1023 characters.
    // With 1022 'a' the pair would need places 1022 and 1023, one more than fits, so both bytes
    // are dropped.
    text += "\x83\x5c" "tail";
    formatted = FormatText("%s", text.c_str());
    EXPECT_EQ(formatted, std::string(1022, 'a'));
    // 1021 'a' plus the two-byte character come to exactly 1023 characters, so the pair fits whole
    // and only "tail" is cut.
    text.assign(1021, 'a');
    text += "\x83\x5c" "tail";
    formatted = FormatText("%s", text.c_str());
    EXPECT_EQ(formatted, text.substr(0, 1021 + 2));
}

}  // namespace
