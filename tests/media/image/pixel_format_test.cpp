// Pixel-format descriptors: mask positions and widths, the builders, single-pixel
// operations and the standard-format cache.
#include "media/image/pixel_format.h"

#include <cstring>

#include <gtest/gtest.h>

#include "tests/media/image/pixel_test_support.h"

using pixeltest::MakeFormat;

// Location is the lowest set bit and width is the length of the run starting there, so a gap ends
// the run. A zero mask gives 0 and 0.
TEST(PixelFormat, MaskLocationsAndWidths)
{
    struct Case {
        std::uint32_t mask;
        int location, width;
    } cases[] = {
        {0, 0, 0},          {0x7C00, 10, 5},   {0x03E0, 5, 5},      {0x001F, 0, 5},
        {0xF800, 11, 5},    {0x07E0, 5, 6},    {0xFF000000, 24, 8}, {0x80000000, 31, 1},
        {0xFFFFFFFF, 0, 32}, {0x0F0F, 0, 4} /* gaps: the lowest run only */, {0x1, 0, 1},
    };
    for (const Case& c : cases) {
        // Both start at 99, so the test sees that a zero mask still writes 0 to each.
        std::uint8_t location = 99, width = 99;
        GetMaskLocationWidth(c.mask, &location, &width);
        EXPECT_EQ(location, c.location) << std::hex << c.mask;
        EXPECT_EQ(width, c.width) << std::hex << c.mask;
    }
}

TEST(PixelFormat, BuildFromMasksFillsEveryField)
{
    PixelFormat f{};
    f.palette[7] = 0x123456;
    EXPECT_EQ(BuildPixelFormatFromMasks(&f, 16, 0x7C00, 0x03E0, 0x001F, 0), 0);
    EXPECT_EQ(f.depth, 16);
    EXPECT_EQ(f.bytesPerPixel, 2);
    EXPECT_EQ(f.locationR, 10);
    EXPECT_EQ(f.locationG, 5);
    EXPECT_EQ(f.locationB, 0);
    EXPECT_EQ(f.widthR, 5);
    EXPECT_EQ(f.widthG, 5);
    EXPECT_EQ(f.widthB, 5);
    EXPECT_EQ(f.widthA, 0);
    // noMaskBits holds the bits within the depth that no channel mask covers. Here that is only
    // bit 15, so location 15 and width 1.
    EXPECT_EQ(f.noMaskBits, 0x8000u);
    EXPECT_EQ(f.noMaskLocation, 15);
    EXPECT_EQ(f.noMaskWidth, 1);
    EXPECT_EQ(f.palette[7], 0x123456u);  // the palette is the caller's

    const PixelFormat x888 = MakeFormat(32, 0xFF0000, 0xFF00, 0xFF, 0);
    EXPECT_EQ(x888.noMaskBits, 0xFF000000u);
    // The unused top byte comes out set, and the alpha argument 77 does not appear, since this
    // format has no alpha mask.
    EXPECT_EQ(PackColourToPixel(&x888, 1, 2, 3, 77), 0xFF010203u);

    // Depths from file headers may be anything; no shift leaves its range.
    const PixelFormat odd = MakeFormat(40, 0xFF, 0, 0, 0);
    // At depth 40 the unused bits stop at bit 31, so every bit above the red byte is set. A
    // negative depth gives 0.
    EXPECT_EQ(odd.noMaskBits, 0xFFFFFF00u);
    const PixelFormat none = MakeFormat(-3, 0xFF, 0, 0, 0);
    EXPECT_EQ(none.noMaskBits, 0u);
}

TEST(PixelFormat, FixedBuilders)
{
    // The four fixed builders share the 888 masks with red at bit 16. Only the ARGB builder adds
    // an alpha mask, and only the 8-bit builders report 0xFF000000 as unused.
    struct Case {
        int (*build)(PixelFormat*);
        int depth, bytes;
        std::uint32_t maskA, noMask;
    } cases[] = {
        {BuildPalettePixelFormat, 8, 1, 0, 0xFF000000},
        {BuildGreyPalettePixelFormat, 8, 1, 0, 0xFF000000},
        {BuildRgb24PixelFormat, 24, 3, 0, 0},
        {BuildArgb32PixelFormat, 32, 4, 0xFF000000, 0},
    };
    for (const Case& c : cases) {
        PixelFormat f{};
        // These are preset to 9 so the test sees the builders leave them alone.
        f.noMaskLocation = 9;
        f.noMaskWidth = 9;
        f.palette[3] = 0xABCDEF;
        EXPECT_EQ(c.build(&f), 0);
        EXPECT_EQ(f.depth, c.depth);
        EXPECT_EQ(f.bytesPerPixel, c.bytes);
        EXPECT_EQ(f.maskR, 0xFF0000u);
        EXPECT_EQ(f.maskG, 0xFF00u);
        EXPECT_EQ(f.maskB, 0xFFu);
        EXPECT_EQ(f.maskA, c.maskA);
        EXPECT_EQ(f.locationR, 16);
        EXPECT_EQ(f.widthA, c.maskA ? 8 : 0);
        EXPECT_EQ(f.noMaskBits, c.noMask);
        EXPECT_EQ(f.noMaskLocation, 9);  // left as it was
        EXPECT_EQ(f.noMaskWidth, 9);
        if (c.build == BuildGreyPalettePixelFormat) {
            // The grey builder fills a ramp, with i * 0x010101 giving equal red, green and blue;
            // the other builders keep the caller's palette.
            for (std::uint32_t i = 0; i < 256; ++i) EXPECT_EQ(f.palette[i], i * 0x010101u);
        } else {
            EXPECT_EQ(f.palette[3], 0xABCDEFu);
        }
    }
}

TEST(PixelFormat, UpdateNoMaskBitsAndSameness)
{
    PixelFormat f = MakeFormat(16, 0x7C00, 0x03E0, 0x001F, 0);
    f.noMaskBits = 0;
    // Recomputes the field from the masks: 0x8000 for 555, and 0 once alpha fills the top byte.
    UpdateNoMaskBits(&f);
    EXPECT_EQ(f.noMaskBits, 0x8000u);
    PixelFormat full = MakeFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    full.noMaskBits = 0x1234;
    UpdateNoMaskBits(&full);
    EXPECT_EQ(full.noMaskBits, 0u);

    PixelFormat a = MakeFormat(16, 0xF800, 0x07E0, 0x001F, 0);
    PixelFormat b = a;
    b.bytesPerPixel = 4;
    b.palette[0] = 1;
    b.noMaskBits = 5;
    // Sameness ignores bytesPerPixel, the palette and noMaskBits, but not the alpha mask.
    EXPECT_EQ(IsSamePixelFormat(&a, &b), 1);
    b.maskA = 1;
    EXPECT_EQ(IsSamePixelFormat(&a, &b), 0);
}

TEST(PixelFormat, ConvertPixelValueUsesPlainShifts)
{
    const PixelFormat rgb565 = MakeFormat(16, 0xF800, 0x07E0, 0x001F, 0);
    const PixelFormat x888 = MakeFormat(32, 0xFF0000, 0xFF00, 0xFF, 0);
    const PixelFormat a8888 = MakeFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    const PixelFormat a4444 = MakeFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000);
    // The destination comes first and the source second. 0xFFFF in 565 shifts to 0xF8, 0xFC, 0xF8,
    // and the unused top byte reads 0xFF.
    EXPECT_EQ(ConvertPixelValue(&x888, &rgb565, 0xFFFF), 0xFFF8FCF8u);
    EXPECT_EQ(ConvertPixelValue(&a8888, &rgb565, 0x0000), 0xFF000000u);  // full alpha
    // Narrowing keeps the top bits: 0xFF >> 3 = 31, 0x80 >> 2 = 32 and 0x40 >> 3 = 8, so the
    // result is 0xF800 | 0x400 | 0x8 = 0xFC08.
    EXPECT_EQ(ConvertPixelValue(&rgb565, &x888, 0x00FF8040), 0xFC08u);
    // Each byte keeps its high nibble: alpha 8, red 0xF, green 8 and blue 4, giving 0x8F84.
    EXPECT_EQ(ConvertPixelValue(&a4444, &a8888, 0x80FF8040), 0x8F84u);
}

TEST(PixelFormat, GetPixelComponentsScalesToFullRange)
{
    const PixelFormat rgb565 = MakeFormat(16, 0xF800, 0x07E0, 0x001F, 0);
    std::uint32_t r = 1, g = 1, b = 1, a = 1;
    // Each 5-bit or 6-bit channel scales to 0..255, and alpha reads 0 with no alpha mask. Null
    // outputs are accepted and skipped.
    EXPECT_EQ(GetPixelComponents(&rgb565, 0xFFFF, &r, &g, &b, &a), 0);
    EXPECT_EQ(r, 255u);
    EXPECT_EQ(g, 255u);
    EXPECT_EQ(b, 255u);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(GetPixelComponents(&rgb565, 0x8410, &r, nullptr, nullptr, nullptr), 0);
    // Red is 0x8410 >> 11 = 16, scaled as 16 * 255 / 31 = 131 in integer arithmetic.
    EXPECT_EQ(r, 16u * 255u / 31u);

    // A channel of width 0 reads as 0 instead of dividing by 2^0 - 1.
    const PixelFormat redOnly = MakeFormat(16, 0xF800, 0, 0, 0);
    EXPECT_EQ(GetPixelComponents(&redOnly, 0xFFFF, &r, &g, &b, &a), 0);
    EXPECT_EQ(r, 255u);
    EXPECT_EQ(g, 0u);
    EXPECT_EQ(b, 0u);
}

TEST(PixelFormatCache, StandardDescriptors)
{
    // Kinds 0 to 3 exist. A palette flag gives depth 8 with the masks kept, and an alpha flag on
    // non-palette kind 0 widens it to 32 bits with alpha in bits 16 to 23.
    struct Case {
        std::uint32_t kind;
        int alpha, palette;
        int depth, bytes;
        std::uint32_t r, g, b, a, noMask;
    } cases[] = {
        {0, 0, 0, 16, 2, 0xF800, 0x07E0, 0x001F, 0, 0},
        {0, 0, 1, 8, 1, 0xF800, 0x07E0, 0x001F, 0, 0},
        {0, 1, 0, 32, 4, 0xF800, 0x07E0, 0x001F, 0xFF0000, 0xFF000000},
        {0, 1, 1, 8, 1, 0xF800, 0x07E0, 0x001F, 0xFF0000, 0},
        {1, 0, 0, 32, 4, 0xFF0000, 0xFF00, 0xFF, 0, 0xFF000000},
        {1, 0, 1, 8, 1, 0xFF0000, 0xFF00, 0xFF, 0, 0},
        {1, 1, 0, 32, 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0},
        {1, 1, 1, 8, 1, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0},
        {2, 1, 1, 8, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0},
        {3, 0, 0, 16, 2, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.alpha << "/" << c.palette);
        const PixelFormat* f = GetCachedPixelFormat(c.kind, c.alpha, c.palette);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->depth, c.depth);
        EXPECT_EQ(f->bytesPerPixel, c.bytes);
        EXPECT_EQ(f->maskR, c.r);
        EXPECT_EQ(f->maskG, c.g);
        EXPECT_EQ(f->maskB, c.b);
        EXPECT_EQ(f->maskA, c.a);
        EXPECT_EQ(f->noMaskBits, c.noMask);
        // The same pointer comes back, so the cache hands out one shared descriptor per kind and
        // flag pair.
        EXPECT_EQ(f, GetCachedPixelFormat(c.kind, c.alpha * 7, c.palette * 3));  // flags only
        const DDPIXELFORMAT* s = GetCachedSurfacePixelFormat(c.kind, c.alpha, c.palette);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->rgbBitCount, static_cast<std::uint32_t>(c.depth));
        EXPECT_EQ(s->redMask, c.r);
        EXPECT_EQ(s->alphaMask, c.a);
        // Kinds 0 and 1 give a record with size 32 and flags 0x40, while kinds 2 and 3 leave both
        // at 0.
        EXPECT_EQ(s->size, c.kind < 2 ? 32u : 0u);
        EXPECT_EQ(s->flags, c.kind < 2 ? 0x40u : 0u);
    }
    const PixelFormat* alpha565 = GetCachedPixelFormat(0, 1, 0);
    EXPECT_EQ(alpha565->locationA, 16);
    EXPECT_EQ(alpha565->widthA, 8);
    const PixelFormat* single = GetCachedPixelFormat(2, 0, 0);
    EXPECT_EQ(single->widthR, 8);
    EXPECT_EQ(single->noMaskWidth, 0);
    EXPECT_EQ(GetCachedPixelFormat(3, 0, 0)->widthA, 16);
    // Kind 4 and kind 0xFFFFFFFF give null from both caches.
    EXPECT_EQ(GetCachedPixelFormat(4, 0, 0), nullptr);
    EXPECT_EQ(GetCachedSurfacePixelFormat(4, 0, 0), nullptr);
    EXPECT_EQ(GetCachedPixelFormat(0xFFFFFFFFu, 0, 0), nullptr);
}

TEST(PixelFormat, CompactRecordAndBackAgain)
{
    DDPIXELFORMAT record;
    // Filled with 0xAB, so each checked field must have been written by the builder.
    std::memset(&record, 0xAB, sizeof(record));
    EXPECT_EQ(BuildCompactPixelFormat(&record, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), 0);
    EXPECT_EQ(sizeof(record), 32u);
    EXPECT_EQ(record.size, 32u);
    EXPECT_EQ(record.flags, 0x40u);  // never the alpha-pixels flag
    EXPECT_EQ(record.fourCC, 0u);
    EXPECT_EQ(record.rgbBitCount, 32u);
    EXPECT_EQ(record.alphaMask, 0xFF000000u);

    PixelFormat f{};
    // Reading the record back gives depth 32 and alpha at bit 24 with width 8. There are no unused
    // bits, since the masks cover all 32.
    EXPECT_EQ(BuildPixelFormatFromSurfaceFormat(&record, &f), 0);
    EXPECT_EQ(f.depth, 32);
    EXPECT_EQ(f.bytesPerPixel, 4);
    EXPECT_EQ(f.locationA, 24);
    EXPECT_EQ(f.widthA, 8);
    EXPECT_EQ(f.noMaskBits, 0u);
}
