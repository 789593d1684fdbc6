// The shared pixel rules on the values the later kernels and stored pictures rely on.
#include <gtest/gtest.h>

#include "media/render/blend_tables.h"
#include "media/render/soft_pixel_rules.h"

namespace {

class SoftPixelRulesTest : public ::testing::Test {
protected:
    void SetUp() override { BuildBlendLookupTables(); }
    SoftPixelWeights none;
};

TEST_F(SoftPixelRulesTest, AlphaBlendWithTheParameterAlone)
{
    // 32-bit: 100 + floor(100 * 128 / 256); 16-bit green 20 + trunc(40 * 128 / 255).
    EXPECT_EQ(ApplySoftRule<1>(1, 128, 0xAA000064, 0x000000C8, none, false), 0xAA000096u);
    EXPECT_EQ(ApplySoftRule<0>(1, 128, 20 << 5, 60 << 5, none, false), 40u << 5);
}

TEST_F(SoftPixelRulesTest, CopyAndAlphaAtFullStrengthWriteTheWholeFlatColour)
{
    EXPECT_EQ(SoftRuleMode(1, 255), 0);
    EXPECT_EQ(ApplySoftRule<1>(SoftRuleMode(1, 255), 255, 0x11223344, 0xFF102030, none, true),
              0xFF102030u);
    // An image pixel with bright keeps the target's fourth byte.
    EXPECT_EQ(ApplySoftRule<1>(0, 255, 0x11223344, 0xFF102030, none, false), 0x11102030u);
}

TEST_F(SoftPixelRulesTest, AddAndSubtractSaturateWithThePackedCarries)
{
    // Blue saturates; green's lowest bit takes the carry.
    EXPECT_EQ(ApplySoftRule<1>(2, 255, 0x000000F0, 0x00000020, none, true), 0x000001FFu);
    EXPECT_EQ(ApplySoftRule<1>(3, 255, 0x00101010, 0x00303030, none, true) & 0xFFFFFF, 0u);
    // Red overflowing leaves 1 in the fourth byte.
    EXPECT_EQ(ApplySoftRule<1>(2, 255, 0x00F00000, 0x00200000, none, true), 0x01FF0000u);
}

TEST_F(SoftPixelRulesTest, MultiplyAndWeights)
{
    EXPECT_EQ(ApplySoftRule<1>(4, 0, 0x00808080, 0, none, true), 0u);
    EXPECT_EQ(ApplySoftRule<1>(4, 0, 0x77C8C8C8, 0x00FFFFFF, none, false), 0x77C7C7C7u);
    SoftPixelWeights alphaZero;
    AddSoftAlphaWeight(&alphaZero, true, 0);
    EXPECT_EQ(ApplySoftRule<1>(4, 0, 0x00C8C8C8, 0x00FFFFFF, alphaZero, false), 0u);
    // With the transparent flag clear, alpha 255 still weighs: d + floor((s - d) * 255 / 256).
    SoftPixelWeights opaque;
    AddSoftAlphaWeight(&opaque, false, 255);
    EXPECT_EQ(ApplySoftRule<1>(0, 255, 0, 0x00FFFFFF, opaque, false), 0x00FEFEFEu);
    SoftPixelWeights dropped;
    AddSoftAlphaWeight(&dropped, true, 255);
    EXPECT_EQ(dropped.count, 0);
}

TEST_F(SoftPixelRulesTest, TransparencyAndRefusals)
{
    EXPECT_TRUE(SoftRuleSkips(true, false, 0, 0x123, 0x123, 255));
    EXPECT_FALSE(SoftRuleSkips(false, false, 0, 0x123, 0x123, 255));
    EXPECT_TRUE(SoftRuleSkips(true, true, 3, 0, 0, 0));
    EXPECT_FALSE(SoftRuleSkips(true, true, 4, 0, 0, 0));
    EXPECT_TRUE(SoftRuleRefuses(1, 1, 0, 0, 255));
    EXPECT_TRUE(SoftRuleRefuses(1, 0, 1, 0, 255));
    EXPECT_TRUE(SoftRuleRefuses(2, 0, 0, 0, 255));
    EXPECT_TRUE(SoftRuleRefuses(1, 0, 0, 5, 255));
    EXPECT_TRUE(SoftRuleRefuses(1, 0, 0, 3, 0));
    EXPECT_FALSE(SoftRuleRefuses(1, 0, 0, 4, 0));
}

TEST_F(SoftPixelRulesTest, BrightLowersFlatColoursButNotImagePixelsAtFullByte)
{
    EXPECT_EQ(BrightFlatColour<1>(0xAAC80000, 0xFFFFFF), 0xAAC70000u);
    EXPECT_EQ(BrightImagePixel<1>(0xAAC80000, 0xFFFFFF), 0xAAC80000u);
    EXPECT_EQ(BrightFlatColour<0>(0xFFFF, 0x808080), (15u << 11) | (31u << 5) | 15u);
}

} // namespace
