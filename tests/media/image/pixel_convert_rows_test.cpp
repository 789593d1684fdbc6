// Both sets of the converter's rows against the formulas: every row at widths 1 to 67, from
// and to misaligned addresses, must write exactly the formula's pixels and nothing past the
// row; the dither, as a saturating add, must agree with the threshold form for every channel
// value at every cell of the matrix.
#include "media/image/pixel_convert_rows.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "media/image/pixel_converter.h"
#include "media/image/pixel_converter_internal.h"
#include "tests/media/image/pixel_test_support.h"

namespace {

constexpr std::uint8_t kMatrix[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

// The dither as the thresholds state it: a channel narrowed by k bits gains one unit when
// its dropped bits exceed (2^k * cell) >> 4, and stays at its top value.
std::uint32_t ThresholdDither(std::uint32_t c, int cell)
{
    const std::uint32_t t3 = (8u * cell) >> 4, t2 = (4u * cell) >> 4;
    std::uint32_t r = (c >> 19) & 31, g = (c >> 10) & 63, b = (c >> 3) & 31;
    if (((c >> 16) & 7) > t3 && r < 31) ++r;
    if (((c >> 8) & 3) > t2 && g < 63) ++g;
    if ((c & 7) > t3 && b < 31) ++b;
    return r << 11 | g << 5 | b;
}

std::uint32_t Load(const std::uint8_t* p, int bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint32_t{p[i]} << (8 * i);
    return v;
}

void Store(std::uint8_t* p, int bytes, std::uint32_t v)
{
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct RowCase {
    std::string name;
    int srcBytes, dstBytes;
    // Runs the set's row; `cells` are the dither's four cells for this row.
    std::function<void(const PixelRows&, const std::uint8_t*, std::uint8_t*, std::int64_t, const int (&)[4])> run;
    // The formula's pixel at column x.
    std::function<std::uint32_t(std::uint32_t, std::int64_t, const int (&)[4])> expected;
};

constexpr std::uint32_t kKey = 0x00123456;
constexpr std::uint16_t kExtra = 0;

std::vector<RowCase> RowCases()
{
    return {
        {"x888 to 565", 4, 2,
         [](const PixelRows& r, const std::uint8_t* s, std::uint8_t* d, std::int64_t w, const int (&)[4]) {
             r.x888To565(s, d, w);
         },
         [](std::uint32_t c, std::int64_t, const int (&)[4]) {
             return ((c >> 19) & 31) << 11 | ((c >> 10) & 63) << 5 | ((c >> 3) & 31);
         }},
        {"x888 to 565, ordered dither", 4, 2,
         [](const PixelRows& r, const std::uint8_t* s, std::uint8_t* d, std::int64_t w, const int (&cells)[4]) {
             const std::uint32_t bias[4] = {DitherBias565(cells[0]), DitherBias565(cells[1]),
                                            DitherBias565(cells[2]), DitherBias565(cells[3])};
             r.dither565(s, d, w, bias, kExtra);
         },
         [](std::uint32_t c, std::int64_t x, const int (&cells)[4]) {
             return ThresholdDither(c, cells[x & 3]) | kExtra;
         }},
        {"565 to 555", 2, 2,
         [](const PixelRows& r, const std::uint8_t* s, std::uint8_t* d, std::int64_t w, const int (&)[4]) {
             r.rgb565To555(s, d, w);
         },
         [](std::uint32_t c, std::int64_t, const int (&)[4]) {
             return (c >> 11) << 10 | ((c >> 6) & 31) << 5 | (c & 31);
         }},
        {"555 to 565", 2, 2,
         [](const PixelRows& r, const std::uint8_t* s, std::uint8_t* d, std::int64_t w, const int (&)[4]) {
             r.rgb555To565(s, d, w);
         },
         [](std::uint32_t c, std::int64_t, const int (&)[4]) {
             return ((c >> 10) & 31) << 11 | ((c >> 5) & 31) << 6 | (c & 32) | (c & 31);
         }},
        {"24-bit key to a8888", 3, 4,
         [](const PixelRows& r, const std::uint8_t* s, std::uint8_t* d, std::int64_t w, const int (&)[4]) {
             r.rgb24KeyToA8888(s, d, w, kKey);
         },
         [](std::uint32_t c, std::int64_t, const int (&)[4]) { return c == kKey ? c : c | 0xFF000000u; }},
    };
}

std::vector<PixelRowSet> AvailableSets()
{
    std::vector<PixelRowSet> sets;
    for (PixelRowSet set : {PixelRowSet::kBaseline, PixelRowSet::kAvx2})
        if (PixelRowSetAvailable(set)) sets.push_back(set);
    return sets;
}

class PixelRowSets : public ::testing::Test {
protected:
    void SetUp() override { chosen_ = ActivePixelRowSet(); }
    void TearDown() override { ChoosePixelRowSet(chosen_); }

private:
    PixelRowSet chosen_ = PixelRowSet::kBaseline;
};

TEST_F(PixelRowSets, TheBaselineIsAlwaysThereAndAvx2OnlyWhereTheProcessorRunsIt)
{
    EXPECT_TRUE(PixelRowSetAvailable(PixelRowSet::kBaseline));
    EXPECT_TRUE(ChoosePixelRowSet(PixelRowSet::kBaseline));
    EXPECT_EQ(ActivePixelRowSet(), PixelRowSet::kBaseline);
    if (PixelRowSetAvailable(PixelRowSet::kAvx2)) {
        EXPECT_TRUE(ChoosePixelRowSet(PixelRowSet::kAvx2));
        EXPECT_EQ(ActivePixelRowSet(), PixelRowSet::kAvx2);
    } else {
        EXPECT_FALSE(ChoosePixelRowSet(PixelRowSet::kAvx2));
        EXPECT_EQ(ActivePixelRowSet(), PixelRowSet::kBaseline);
    }
}

TEST_F(PixelRowSets, EveryRowMatchesItsFormulaAtEveryWidthAndAlignment)
{
    std::mt19937 rng(11);
    for (PixelRowSet set : AvailableSets()) {
        ASSERT_TRUE(ChoosePixelRowSet(set));
        const PixelRows& rows = ActivePixelRows();
        for (const RowCase& c : RowCases()) {
            for (std::int64_t width = 1; width <= 67; ++width) {
                for (int shift = 0; shift < 4; ++shift) {
                    SCOPED_TRACE(c.name + ", set " + std::to_string(static_cast<int>(set)) + ", width " +
                                 std::to_string(width) + ", shift " + std::to_string(shift));
                    const int cells[4] = {static_cast<int>(rng() & 15), static_cast<int>(rng() & 15),
                                          static_cast<int>(rng() & 15), static_cast<int>(rng() & 15)};
                    // The row sits `shift` bytes into its buffer; one more buffer guard follows.
                    std::vector<std::uint8_t> src(static_cast<std::size_t>(shift + width * c.srcBytes));
                    for (auto& b : src) b = static_cast<std::uint8_t>(rng());
                    // Some pixels are the key (and, in the 24-bit row, near misses of it).
                    for (std::int64_t x = 0; x < width; x += 3)
                        Store(src.data() + shift + x * c.srcBytes, c.srcBytes, x % 2 ? kKey : kKey ^ 1);
                    std::vector<std::uint8_t> actual(static_cast<std::size_t>(3 - shift + width * c.dstBytes + 5));
                    for (auto& b : actual) b = static_cast<std::uint8_t>(rng());
                    std::vector<std::uint8_t> expected = actual;
                    std::uint8_t* row = expected.data() + 3 - shift;
                    for (std::int64_t x = 0; x < width; ++x)
                        Store(row + x * c.dstBytes, c.dstBytes,
                              c.expected(Load(src.data() + shift + x * c.srcBytes, c.srcBytes), x, cells));
                    c.run(rows, src.data() + shift, actual.data() + 3 - shift, width, cells);
                    ASSERT_EQ(actual, expected);
                }
            }
        }
    }
}

// Every channel value at every cell, through the converter: pixel 4v + k of a row holds red
// v, green 7v and blue 13v (each a walk through all 256 values), so the four rows of the
// matrix see every value of every channel in every column.
TEST_F(PixelRowSets, OrderedDitherAgreesWithTheThresholdsForEveryValueAndCell)
{
    constexpr int kWidth = 1024, kHeight = 4;
    const PixelFormat x888 = pixeltest::FormatX888();
    const PixelFormat rgb565 = pixeltest::Format565();
    std::vector<std::uint8_t> src(kWidth * 4 * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t v = static_cast<std::uint32_t>(x / 4);
            Store(src.data() + (y * kWidth + x) * 4, 4, v << 16 | ((7 * v) & 255) << 8 | ((13 * v) & 255));
        }
    std::vector<std::uint8_t> expected(kWidth * 2 * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            Store(expected.data() + (y * kWidth + x) * 2, 2,
                  ThresholdDither(Load(src.data() + (y * kWidth + x) * 4, 4), kMatrix[(y & 3) * 4 + (x & 3)]));
    // The general path's per-pixel dither gives the same image.
    ConvertJob job{};
    job.srcFormat = x888;
    job.dstFormat = rgb565;
    job.src = src.data();
    job.srcPitch = kWidth * 4;
    job.dstPitch = kWidth * 2;
    job.width = kWidth;
    job.height = kHeight;
    job.dither = kDitherOrdered;
    std::vector<std::uint8_t> general(expected.size(), 0xAB);
    job.dst = general.data();
    RunGeneralConversion(job);
    ASSERT_EQ(general, expected);

    const Rect rect{0, 0, kWidth, kHeight};
    for (PixelRowSet set : AvailableSets()) {
        SCOPED_TRACE(static_cast<int>(set));
        ASSERT_TRUE(ChoosePixelRowSet(set));
        std::vector<std::uint8_t> actual(expected.size(), 0xAB);
        ASSERT_EQ(ConvertImageFormat(actual.data(), kWidth * 2, &rgb565, src.data(), kWidth * 4, &x888,
                                     nullptr, 0, nullptr, 0, 0, &rect, 0, 0, 0, kDitherOrdered, 0, 0, 0),
                  0);
        ASSERT_EQ(actual, expected);
    }
}

} // namespace
