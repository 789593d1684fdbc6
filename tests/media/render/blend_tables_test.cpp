// The blend lookup tables: every entry against its formula, and the telling entries.
#include "media/render/blend_tables.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "media/graphics/graphics_system.h"

namespace {

// The tables are global arrays built once for the whole suite. TheGraphicsStartFillsTheFixedTables
// wipes them and relies on StartGraphicsSystem to rebuild them, so the tests after it still read
// full tables.
class BlendTables : public testing::Test {
protected:
    static void SetUpTestSuite() { BuildBlendLookupTables(); }
};

// BuildMaskFactorTable overwrites the global MaskFactorTable on each call, so the row is copied
// out before the next call.
std::vector<int> MaskRow(int parameter, int range)
{
    BuildMaskFactorTable(nullptr, parameter, range);
    return std::vector<int>(MaskFactorTable, MaskFactorTable + 256);
}

} // namespace

TEST_F(BlendTables, ProductTable)
{
    for (int r = 0; r < 256; ++r)
        for (int j = 0; j < 256; ++j) ASSERT_EQ(ProductTable[r][j], j * r / 255) << r << "," << j;
    for (int j = 0; j < 256; ++j) {
        EXPECT_EQ(ProductTable[255][j], j);
        EXPECT_EQ(ProductTable[0][j], 0);
    }
    EXPECT_EQ(ProductTable[128][255], 128);
    EXPECT_EQ(ProductTable[128][31], 15);
    EXPECT_EQ(ProductTable[254][128], 127);
    EXPECT_EQ(ProductTable[1][255], 1);
    EXPECT_EQ(ProductTable[1][254], 0);
}

TEST_F(BlendTables, WeightedDiffTableTruncatesTowardZero)
{
    for (int p = 0; p < 256; ++p) {
        // The centre pointer sits in the middle of row p, so differences from -255 to 255 index it
        // directly; the row's 512th entry, past those 511, stays 0.
        const std::int32_t* centre = WeightedDiffCentre(p);
        for (int d = -255; d <= 255; ++d) {
            // Truncation toward zero, written without relying on the division's rounding.
            const int magnitude = (d < 0 ? -d : d) * p / 255;
            ASSERT_EQ(centre[d], d < 0 ? -magnitude : magnitude) << p << "," << d;
        }
        EXPECT_EQ(WeightedDiffTable[p][511], 0);
    }
    for (int d = -255; d <= 255; ++d) {
        EXPECT_EQ(WeightedDiffCentre(255)[d], d);
        EXPECT_EQ(WeightedDiffCentre(0)[d], 0);
    }
    EXPECT_EQ(WeightedDiffCentre(128)[-255], -128);
    EXPECT_EQ(WeightedDiffCentre(128)[255], 128);
    EXPECT_EQ(WeightedDiffCentre(128)[-128], -64);
    EXPECT_EQ(WeightedDiffCentre(64)[100], 25);
    EXPECT_EQ(WeightedDiffCentre(200)[-1], 0);  // never -1: a blend never passes the source
    // 128 * 200 / 255 = 100.39, so -128 gives -100, truncated toward zero rather than rounded down
    // to -101.
    EXPECT_EQ(WeightedDiffCentre(200)[-128], -100);
    EXPECT_EQ(WeightedDiffCentre(1)[255], 1);
    EXPECT_EQ(WeightedDiffCentre(1)[-255], -1);
    EXPECT_EQ(WeightedDiffCentre(1)[254], 0);
    // The 16-bit kernels read the low half of an entry: two's complement of the value.
    EXPECT_EQ(static_cast<std::uint16_t>(WeightedDiffCentre(128)[-255]), 0xFF80);
}

TEST_F(BlendTables, SixBitMixTable)
{
    // Mixes two 6-bit values s and d by an opacity o out of 63, floored: [32][20 * 64 + 40] is
    // (640 + 1240) / 63 = 29.8, stored as 29.
    for (int o = 0; o < 64; ++o)
        for (int s = 0; s < 64; ++s)
            for (int d = 0; d < 64; ++d)
                ASSERT_EQ(SixBitMixTable[o][s * 64 + d], (s * o + d * (63 - o)) / 63);
    for (int s = 0; s < 64; ++s)
        for (int d = 0; d < 64; ++d) {
            EXPECT_EQ(SixBitMixTable[63][s * 64 + d], s);
            EXPECT_EQ(SixBitMixTable[0][s * 64 + d], d);
        }
    EXPECT_EQ(SixBitMixTable[32][63 * 64 + 0], 32);
    EXPECT_EQ(SixBitMixTable[32][20 * 64 + 40], 29);
    EXPECT_EQ(SixBitMixTable[1][63 * 64 + 0], 1);
}

TEST_F(BlendTables, BuildingAgainChangesNothing)
{
    // Snapshots of all three tables taken before the rebuild, to prove that building twice writes
    // the same values.
    std::vector<std::int32_t> product(&ProductTable[0][0], &ProductTable[0][0] + 256 * 256);
    std::vector<std::int32_t> diff(&WeightedDiffTable[0][0], &WeightedDiffTable[0][0] + 256 * 512);
    std::vector<std::uint8_t> mix(&SixBitMixTable[0][0], &SixBitMixTable[0][0] + 64 * 4096);
    BuildBlendLookupTables();
    EXPECT_EQ(0, std::memcmp(product.data(), ProductTable, sizeof(ProductTable)));
    EXPECT_EQ(0, std::memcmp(diff.data(), WeightedDiffTable, sizeof(WeightedDiffTable)));
    EXPECT_EQ(0, std::memcmp(mix.data(), SixBitMixTable, sizeof(SixBitMixTable)));
}

TEST_F(BlendTables, TheGraphicsStartFillsTheFixedTables)
{
    // Wiped tables would make every software draw blend to black; the start refills them.
    std::memset(ProductTable, 0, sizeof(ProductTable));
    std::memset(WeightedDiffTable, 0, sizeof(WeightedDiffTable));
    std::memset(SixBitMixTable, 0, sizeof(SixBitMixTable));
    // StartGraphicsSystem must return 0 for the refilled tables to be checked.
    ASSERT_EQ(StartGraphicsSystem(), 0);
    EXPECT_EQ(ProductTable[255][200], 200);
    EXPECT_EQ(WeightedDiffCentre(128)[-255], -128);
    EXPECT_EQ(SixBitMixTable[63][20 * 64 + 40], 20);
    EndGraphicsSystem();
}

TEST(MaskFactorTable, EveryEntryFollowsTheFormula)
{
    for (int b : {0, 1, 64, 128, 192, 254, 255}) {
        for (int r : {0, 1, 64, 128, 255}) {
            const std::vector<int> row = MaskRow(b, r);
            const int n = r + 1;
            // base shifts the whole row down as b grows. For b = 128 and r = 64: n = 65, 65536 /
            // 65 = 1008, (1008 + 256) * 128 / 256 = 632, so base is -376, and entry 96 is 24576 /
            // 65 = 378, minus 376, giving 2.
            const int base = 256 - (65536 / n + 256) * b / 256;
            for (int i = 0; i < 256; ++i) {
                int want = 256 * i / n + base;
                // Every entry is clamped to 0..255.
                want = want < 0 ? 0 : want > 255 ? 255 : want;
                ASSERT_EQ(row[i], want) << b << "," << r << "," << i;
            }
        }
    }
}

TEST(MaskFactorTable, TellingRows)
{
    for (int r : {0, 64, 255}) {
        for (int v : MaskRow(0, r)) EXPECT_EQ(v, 255);
    }
    std::vector<int> hard = MaskRow(128, 0);
    // A range of 0 gives a hard step: base is 256 - 32896 = -32640, so entry i is 256 * i - 32640,
    // which is -128 at 127, 128 at 128 and 384 at 129 before clamping.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(hard[i], i <= 127 ? 0 : i == 128 ? 128 : 255) << i;

    std::vector<int> ramp = MaskRow(128, 64);
    for (int i = 0; i <= 95; ++i) EXPECT_EQ(ramp[i], 0) << i;
    EXPECT_EQ(ramp[96], 2);
    EXPECT_EQ(ramp[127], 124);
    EXPECT_EQ(ramp[128], 128);
    EXPECT_EQ(ramp[160], 254);
    for (int i = 161; i < 256; ++i) EXPECT_EQ(ramp[i], 255) << i;

    std::vector<int> identity = MaskRow(128, 255);
    // With a full range, n = 256, the slope is 1 and base is 256 - 512 * b / 256: 128 for b = 64,
    // -128 for b = 192.
    std::vector<int> raised = MaskRow(64, 255);
    std::vector<int> lowered = MaskRow(192, 255);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(identity[i], i);
        EXPECT_EQ(raised[i], std::min(255, i + 128));
        EXPECT_EQ(lowered[i], std::max(0, i - 128));
    }
    for (int r : {0, 255}) {
        std::vector<int> top = MaskRow(255, r);
        // For b = 255 only the last entry survives: with r = 0 base is 256 - 65535 = -65279, so
        // entry 255 is 65280 - 65279 = 1.
        for (int i = 0; i < 256; ++i) EXPECT_EQ(top[i], i == 255 ? 1 : 0) << r << "," << i;
    }
    std::vector<int> nearTop = MaskRow(254, 0);
    for (int i = 0; i < 254; ++i) EXPECT_EQ(nearTop[i], 0);
    EXPECT_EQ(nearTop[254], 2);
    EXPECT_EQ(nearTop[255], 255);
}

TEST(MaskFactorTable, ParametersOutsideTheirRangeAreHeldToIt)
{
    // A range of -1 would divide by zero; both values are held to 0..255.
    EXPECT_EQ(MaskRow(128, -1), MaskRow(128, 0));
    EXPECT_EQ(MaskRow(300, 255), MaskRow(255, 255));
    EXPECT_EQ(MaskRow(-20, 1000), MaskRow(0, 255));
    // A successful build returns 0, even with a null first argument.
    EXPECT_EQ(BuildMaskFactorTable(nullptr, 10, 10), 0);
}
