// The pixel converter against plain references: every fast-path row, the general path with
// each option, and the paths that only copy.
#include "media/image/pixel_converter.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/media/image/pixel_test_support.h"

namespace pixel_converter_test {

using namespace pixeltest;

namespace {

// Passes the optional alpha buffer's bytes, pitch and descriptor, or null and 0 when o.alpha is
// null. rect selects the source pixels and dx, dy place them in the destination. It returns
// ConvertImageFormat's result, which these tests expect to be 0, -1 on refusal, or the highest
// copied index for an 8-bit copy.
int Convert(Buffer& dst, const Buffer& src, const Rect& rect, int dx, int dy,
            const ReferenceOptions& o = {})
{
    const Buffer* a = o.alpha;
    return ConvertImageFormat(dst.bytes.data(), dst.pitch, &dst.format, src.bytes.data(),
                              src.pitch, &src.format, a ? a->bytes.data() : nullptr,
                              a ? a->pitch : 0, a ? &a->format : nullptr, dx, dy, &rect,
                              o.mirror, o.keyToAlpha, o.key, o.dither, o.colourToZero,
                              o.alphaFromRed, o.skipKey);
}

// One fast-path row: formats, the key option, and the result per source colour (the palette
// entry for an 8-bit source).
struct FastRow {
    std::string name;
    PixelFormat src;
    PixelFormat dst;
    bool keyToAlpha;
    // Takes the colour Buffer::Colour reports for a source pixel and returns the raw destination
    // pixel value.
    std::function<std::uint32_t(std::uint32_t)> expected;
};

constexpr std::uint32_t kKey = 0x00FE00FF;  // red 254, green 0, blue 255

// The key cut to five bits per channel in 555 positions. Red 254 gives 31 << 10, green gives 0 and
// blue 255 gives 31, so the result is 0x7C1F with the top bit clear.
std::uint32_t Packed555Key()
{
    return ((kKey >> 16 & 0xF8) << 7) | ((kKey >> 8 & 0xF8) << 2) | ((kKey & 0xFF) >> 3);
}

// Drops the low three bits of each 8-bit channel and leaves the top bit clear for the caller to
// set.
std::uint32_t Pack555(std::uint32_t c)
{
    return ((c >> 16 & 0xFF) >> 3) << 10 | ((c >> 8 & 0xFF) >> 3) << 5 | (c & 0xFF) >> 3;
}

std::vector<FastRow> FastRows()
{
    // Fast rows shift rather than rescale: widening leaves the new low bits zero and narrowing
    // drops them. 555 results get bit 15 set and 32-bit results get a fourth byte of 0xFF, except
    // where a key row leaves the key colour clear.
    return {
        {"palette_to_565", FormatPalette8(), Format565(), false,
         [](std::uint32_t e) { return ((e >> 8) & 0xF800) | ((e >> 5) & 0x07E0) | ((e >> 3) & 0x1F); }},
        {"palette_to_555", FormatPalette8(), Format555(), false,
         [](std::uint32_t e) { return ((e >> 9) & 0x7C00) | ((e >> 6) & 0x03E0) | ((e >> 3) & 0x1F) | 0x8000; }},
        {"palette_to_x888", FormatPalette8(), FormatX888(), false,
         [](std::uint32_t e) { return e | 0xFF000000u; }},
        {"rgb888_to_565", Format888(), Format565(), false,
         [](std::uint32_t c) { return ((c >> 16 & 0xFF) >> 3) << 11 | ((c >> 8 & 0xFF) >> 2) << 5 | (c & 0xFF) >> 3; }},
        {"rgb888_to_555", Format888(), Format555(), false,
         [](std::uint32_t c) { return Pack555(c) | 0x8000; }},
        {"rgb888_to_x888", Format888(), FormatX888(), false,
         [](std::uint32_t c) { return c | 0xFF000000u; }},
        {"rgb888_to_a8888_without_key", Format888(), FormatA8888(), false,
         [](std::uint32_t c) { return c | 0xFF000000u; }},
        {"x888_to_565", FormatX888(), Format565(), false,
         [](std::uint32_t c) { return ((c & 0xF8) >> 3) | ((c & 0xFC00) >> 5) | ((c & 0xF80000) >> 8); }},
        {"rgb565_to_888", Format565(), Format888(), false,
         [](std::uint32_t c) { return ((c & 0x1F) << 3) | ((c & 0x07E0) >> 3) << 8 | ((c & 0xF800) >> 8) << 16; }},
        {"rgb565_to_x888", Format565(), FormatX888(), false,
         [](std::uint32_t c) { return (c & 0x1F) << 3 | (c & 0x07E0) << 5 | (c & 0xF800) << 8; }},
        {"rgb565_to_555", Format565(), Format555(), false,
         [](std::uint32_t c) { return (c & 0xFFC0) >> 1 | (c & 0x1F); }},
        {"rgb555_to_565", Format555(), Format565(), false,
         [](std::uint32_t c) { return (c & 0x7FE0) << 1 | (c & 0x3F); }},
        {"palette_key_to_a1555", FormatPalette8(), FormatA1555(), true,
         [](std::uint32_t e) {
             // Non-key entries get bit 24 set. After the shift by 9, the 0xFC00 mask carries that
             // bit into bit 15, the alpha bit, while the key keeps bit 15 clear.
             const std::uint32_t m = e == kKey ? e : e | 0x1000000u;
             return ((m >> 9) & 0xFC00) | ((m >> 6) & 0x03E0) | ((m >> 3) & 0x1F);
         }},
        {"palette_key_to_a8888", FormatPalette8(), FormatA8888(), true,
         [](std::uint32_t e) { return e == kKey ? e : e | 0xFF000000u; }},
        {"rgb888_key_to_a1555", Format888(), FormatA1555(), true,
         [](std::uint32_t c) { return Pack555(c) == Packed555Key() ? Pack555(c) : Pack555(c) | 0x8000; }},
        {"rgb888_key_to_a8888", Format888(), FormatA8888(), true,
         [](std::uint32_t c) { return c == kKey ? c : c | 0xFF000000u; }},
        {"rgb565_key_to_a1555", Format565(), FormatA1555(), true,
         [](std::uint32_t c) {
             // 565 to 555 drops the lowest green bit. The keyed value 0xF81F becomes 0x7C00 | 0x1F
             // = 0x7C1F, which equals Packed555Key, so it stays clear.
             const std::uint32_t p = (c & 0xFFC0) >> 1 | (c & 0x1F);
             return p == Packed555Key() ? p : p | 0x8000;
         }},
    };
}

// A source value that stands for the key colour in this source format.
std::uint32_t KeyedSourceValue(const PixelFormat& src)
{
    if (src.depth == 8) return 5;  // palette entry 5 holds the key
    // Packs the key in 565 positions: 0xF800 | 0 | 0x1F = 0xF81F.
    if (src.depth == 16) return ((kKey >> 16 & 0xF8) << 8) | ((kKey >> 8 & 0xFC) << 3) | ((kKey & 0xFF) >> 3);
    // 24-bit and 32-bit sources hold the key as it is.
    return kKey;
}

} // namespace

// Widths 1 to 9 cover the four-pixel steps of the 16-bit repacking and every remainder.
TEST(PixelConverterFastPaths, EveryRowMatchesItsFormulaAtEveryWidth)
{
    std::mt19937 rng(7);
    for (const FastRow& row : FastRows()) {
        for (int w = 1; w <= 9; ++w) {
            for (int h = 1; h <= 3; ++h) {
                SCOPED_TRACE(row.name + " width " + std::to_string(w) + " height " + std::to_string(h));
                // The palette is randomised for each size, with entry 5 forced to the key so 8-bit
                // sources meet it through KeyedSourceValue.
                PixelFormat srcFormat = row.src;
                RandomPalette(srcFormat, rng);
                srcFormat.palette[5] = kKey;
                // The source has a one-pixel border and the rectangle starts at (1, 1), so the
                // outer rows and columns are never converted.
                Buffer src(srcFormat, w + 2, h + 2, rng);
                // Every third pixel, shifted by one on odd rows, is set to the key, so keyed rows
                // meet it at varying columns.
                for (int y = 0; y < src.height; ++y)
                    for (int x = (y % 2); x < src.width; x += 3) src.Set(x, y, KeyedSourceValue(srcFormat));
                Buffer actual(row.dst, w + 4, h + 3, rng);
                // expected starts as a copy of the random destination, and only the w by h block
                // at (3, 1) changes. Any write outside that block fails the comparison.
                Buffer expected = actual;
                for (int j = 0; j < h; ++j)
                    for (int i = 0; i < w; ++i)
                        expected.Set(3 + i, 1 + j, row.expected(src.Colour(1 + i, 1 + j)));
                ReferenceOptions o;
                o.keyToAlpha = row.keyToAlpha;
                o.key = kKey;
                EXPECT_EQ(Convert(actual, src, Rect{1, 1, 1 + w, 1 + h}, 3, 1, o), 0);
                EXPECT_EQ(actual.bytes, expected.bytes);
            }
        }
    }
}

TEST(PixelConverterFastPaths, TellingValues)
{
    std::mt19937 rng(1);
    // Single pixels whose results show plain shifts: 565 to 555 keeps red and blue and drops the
    // low green bit, and 555 green 0x03E0 moves up one bit to 0x07E0.
    struct Case {
        PixelFormat src, dst;
        std::uint32_t in, out;
    } cases[] = {
        {Format565(), FormatX888(), 0xFFFF, 0x00F8FCF8},  // plain shifts, fourth byte 0
        {Format565(), Format555(), 0xF81F, 0x7C1F},
        {Format555(), Format565(), 0x03E0, 0x07E0},
    };
    for (const Case& c : cases) {
        Buffer src(c.src, 1, 1, rng);
        src.Set(0, 0, c.in);
        Buffer dst(c.dst, 1, 1, rng);
        ASSERT_EQ(Convert(dst, src, Rect{0, 0, 1, 1}, 0, 0), 0);
        EXPECT_EQ(dst.Get(0, 0), c.out);
    }
}

TEST(PixelConverterGeneralPath, WideningRescalesToTheFullRange)
{
    // Mirror keeps a one-pixel row the same but steers away from the 565 fast path.
    std::mt19937 rng(2);
    Buffer src(Format565(), 1, 1, rng);
    src.Set(0, 0, 0xFFFF);
    Buffer dst(FormatX888(), 1, 1, rng);
    ReferenceOptions o;
    o.mirror = true;
    ASSERT_EQ(Convert(dst, src, Rect{0, 0, 1, 1}, 0, 0, o), 0);
    // Through the general path each channel reaches 0xFF and so does the fourth byte, whereas the
    // fast path in TellingValues gives 0x00F8FCF8.
    EXPECT_EQ(dst.Get(0, 0), 0xFFFFFFFFu);
}

namespace {

// One general-path case: formats, options and, when withAlpha is set, a separate alpha buffer in
// alphaFormat.
struct GeneralCase {
    std::string name;
    PixelFormat src;
    PixelFormat dst;
    ReferenceOptions options;
    // When left at depth 0, the test builds the alpha buffer in the source format instead.
    PixelFormat alphaFormat{};
    bool withAlpha = false;
};

std::vector<GeneralCase> GeneralCases()
{
    std::vector<GeneralCase> cases;
    // Cases added through this lambda have no alpha buffer.
    auto add = [&cases](std::string name, PixelFormat s, PixelFormat d, ReferenceOptions o) {
        cases.push_back({std::move(name), s, d, o});
    };
    ReferenceOptions none;
    ReferenceOptions mirror;
    mirror.mirror = true;
    ReferenceOptions ordered;
    ordered.dither = kDitherOrdered;
    ReferenceOptions carry;
    carry.dither = kDitherCarry;
    ReferenceOptions key;
    key.keyToAlpha = true;
    key.key = kKey;
    // Both single-channel options together, used with destinations whose four masks are all the
    // same.
    ReferenceOptions single;
    single.colourToZero = true;
    single.alphaFromRed = true;
    ReferenceOptions skip;
    skip.skipKey = true;
    // The test plants this value at (2, 1), the first pixel of the converted rectangle.
    skip.key = 0x1234;

    add("widen_555_to_x888", Format555(), FormatX888(), none);
    add("widen_palette_to_a4444", FormatPalette8(), FormatA4444(), none);
    add("narrow_x888_to_555", FormatX888(), Format555(), none);
    add("narrow_a8888_to_a4444", FormatA8888(), FormatA4444(), none);
    add("alpha_dropped_a8888_to_565", FormatA8888(), Format565(), none);
    add("mirror_565_to_x888", Format565(), FormatX888(), mirror);
    add("mirror_palette_to_555", FormatPalette8(), Format555(), mirror);
    add("key_to_alpha_888_to_a4444", Format888(), FormatA4444(), key);
    add("key_to_alpha_x888_to_a1555", FormatX888(), FormatA1555(), key);
    add("ordered_x888_to_565", FormatX888(), Format565(), ordered);
    add("ordered_888_to_a4444", Format888(), FormatA4444(), ordered);
    add("carry_x888_to_565", FormatX888(), Format565(), carry);
    add("carry_a8888_to_a4444", FormatA8888(), FormatA4444(), carry);
    add("single_channel_888_to_8", Format888(), MakeFormat(8, 0xFF, 0xFF, 0xFF, 0xFF), single);
    add("single_channel_x888_to_depth16", FormatX888(), MakeFormat(16, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF), single);
    add("skip_key_565_to_x888", Format565(), FormatX888(), skip);

    ReferenceOptions withAlpha;
    // Alpha images come as 8-bit palette or x888 buffers, each combined with a different dither
    // mode.
    cases.push_back({"alpha_image_888_to_a8888", Format888(), FormatA8888(), withAlpha,
                     FormatPalette8(), true});
    ReferenceOptions alphaOrdered;
    alphaOrdered.dither = kDitherOrdered;
    cases.push_back({"alpha_image_ordered_888_to_a4444", Format888(), FormatA4444(), alphaOrdered,
                     FormatX888(), true});
    ReferenceOptions alphaCarry;
    alphaCarry.dither = kDitherCarry;
    cases.push_back({"alpha_image_carry_565_to_a4444", Format565(), FormatA4444(), alphaCarry,
                     FormatPalette8(), true});
    return cases;
}

} // namespace

TEST(PixelConverterGeneralPath, MatchesTheReferenceForEveryOption)
{
    std::mt19937 rng(3);
    // Each case is taken by value because its palettes are randomised in place.
    for (GeneralCase c : GeneralCases()) {
        for (int w = 1; w <= 9; ++w) {
            // h cycles through 2, 3, 4 and 1 as w rises, so widths meet several heights.
            const int h = 1 + w % 4;
            SCOPED_TRACE(c.name + " width " + std::to_string(w));
            RandomPalette(c.src, rng);
            c.src.palette[5] = kKey;
            Buffer src(c.src, w + 3, h + 2, rng);
            for (int y = 0; y < src.height; ++y)
                for (int x = y % 3; x < src.width; x += 4) src.Set(x, y, KeyedSourceValue(c.src));
            // The skip key replaces the first pixel of the rectangle, so the skip branch runs at
            // least once.
            if (c.options.skipKey) src.Set(2, 1, c.options.key);
            RandomPalette(c.alphaFormat, rng);
            // Sized like the source; it is passed only when withAlpha is set.
            Buffer alpha(c.alphaFormat.depth ? c.alphaFormat : c.src, w + 3, h + 2, rng);
            ReferenceOptions o = c.options;
            if (c.withAlpha) o.alpha = &alpha;
            Buffer actual(c.dst, w + 2, h + 1, rng);
            Buffer expected = actual;
            // The reference gets the same rectangle (2, 1, w, h) and destination (1, 0) that
            // Convert gets, so the whole buffers must agree.
            ReferenceGeneral(expected, src, 2, 1, w, h, 1, 0, o);
            EXPECT_EQ(Convert(actual, src, Rect{2, 1, 2 + w, 1 + h}, 1, 0, o), 0);
            EXPECT_EQ(actual.bytes, expected.bytes);
        }
    }
}

TEST(PixelConverterGeneralPath, ASourceChannelOfWidthZeroWidensToZero)
{
    // Red and green only: widening the missing blue channel must not divide by 2^0 - 1.
    std::mt19937 rng(4);
    Buffer src(MakeFormat(16, 0xF800, 0x07E0, 0, 0), 3, 1, rng);
    Buffer dst(FormatX888(), 3, 1, rng);
    for (int x = 0; x < 3; ++x) src.Set(x, 0, 0xFFFF);
    ASSERT_EQ(Convert(dst, src, Rect{0, 0, 3, 1}, 0, 0), 0);
    // Red and green rescale to 0xFF, blue reads as 0 and the fourth byte is 0xFF, giving
    // 0xFFFFFF00.
    for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.Get(x, 0), 0xFFFFFF00u);
}

TEST(PixelConverterCopies, EightBitCopyReturnsTheHighestIndex)
{
    std::mt19937 rng(5);
    Buffer src(FormatPalette8(), 3, 1, rng);
    src.Set(0, 0, 3);
    src.Set(1, 0, 200);
    src.Set(2, 0, 7);
    Buffer dst(FormatPalette8(), 3, 1, rng);
    // Returns 200, the largest of the three indexes copied.
    EXPECT_EQ(Convert(dst, src, Rect{0, 0, 3, 1}, 0, 0), 200);
    EXPECT_EQ(dst.Get(0, 0), 3u);
    EXPECT_EQ(dst.Get(1, 0), 200u);
    EXPECT_EQ(dst.Get(2, 0), 7u);

    Buffer wide(Format565(), 3, 1, rng);
    // A 565 source into an 8-bit destination is refused with -1.
    EXPECT_EQ(Convert(dst, wide, Rect{0, 0, 3, 1}, 0, 0), -1);
}

TEST(PixelConverterCopies, SameFormatCopiesMirrorsAndSkipsTheKey)
{
    std::mt19937 rng(6);
    Buffer src(FormatX888(), 3, 1, rng);
    src.Set(0, 0, 0xA);
    src.Set(1, 0, 0xB);
    src.Set(2, 0, 0xC);
    Buffer dst(FormatX888(), 3, 1, rng);
    ReferenceOptions mirror;
    mirror.mirror = true;
    ASSERT_EQ(Convert(dst, src, Rect{0, 0, 3, 1}, 0, 0, mirror), 0);
    EXPECT_EQ(dst.Get(0, 0), 0xCu);
    EXPECT_EQ(dst.Get(1, 0), 0xBu);
    EXPECT_EQ(dst.Get(2, 0), 0xAu);

    Buffer keep(FormatX888(), 3, 1, rng);
    // The pixel matching the key keeps whatever the destination already held.
    const std::uint32_t old = keep.Get(1, 0);
    ReferenceOptions skip;
    skip.skipKey = true;
    skip.key = 0xB;
    ASSERT_EQ(Convert(keep, src, Rect{0, 0, 3, 1}, 0, 0, skip), 0);
    EXPECT_EQ(keep.Get(0, 0), 0xAu);
    EXPECT_EQ(keep.Get(1, 0), old);
    EXPECT_EQ(keep.Get(2, 0), 0xCu);

    // A 16-bit key is cut to the depth before comparing.
    Buffer src16(Format565(), 2, 1, rng);
    src16.Set(0, 0, 0x1234);
    src16.Set(1, 0, 0x4321);
    Buffer dst16(Format565(), 2, 1, rng);
    const std::uint32_t kept = dst16.Get(0, 0);
    // Only the low 16 bits, 0x1234, take part in the comparison, so the first pixel is skipped.
    skip.key = 0xFFFF1234;
    ASSERT_EQ(Convert(dst16, src16, Rect{0, 0, 2, 1}, 0, 0, skip), 0);
    EXPECT_EQ(dst16.Get(0, 0), kept);
    EXPECT_EQ(dst16.Get(1, 0), 0x4321u);
}

TEST(PixelConverterCopies, KeyToAlphaOnTheSameColourLayout)
{
    std::mt19937 rng(8);
    Buffer src(FormatX888(), 4, 2, rng);
    src.Set(0, 0, 0x00FE00FF);  // the key, fourth byte clear: still the key
    src.Set(1, 0, 0x7FFE00FF);  // the key with a stray fourth byte
    src.Set(2, 0, 0x00FE00FE);
    src.Set(3, 0, 0x12345678);
    // The second row is the first row reversed, so with and without mirror each value lands at
    // both ends of a row.
    for (int x = 0; x < 4; ++x) src.Set(x, 1, src.Get(3 - x, 0));
    for (bool mirror : {false, true}) {
        Buffer dst(FormatA8888(), 4, 2, rng);
        ReferenceOptions o;
        o.keyToAlpha = true;
        o.key = kKey;
        o.mirror = mirror;
        ASSERT_EQ(Convert(dst, src, Rect{0, 0, 4, 2}, 0, 0, o), 0);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                // The fourth source byte is ignored. Once it is forced to 0xFF, a match with the
                // key gives the key with alpha 0 (0x7FFE00FF becomes 0x00FE00FF), and anything
                // else keeps alpha 0xFF.
                const std::uint32_t in = src.Get(x, y) | 0xFF000000u;
                const std::uint32_t out = in == 0xFFFE00FFu ? 0x00FE00FFu : in;
                EXPECT_EQ(dst.Get(mirror ? 3 - x : x, y), out) << x << "," << y;
            }
        }
    }
}

TEST(PixelConverterCopies, KeyToAlphaIgnoresTheUnusedBitOfSixteenBitPixels)
{
    // X1R5G5B5 pixels with the unused bit clear or set are the key colour all the same.
    std::mt19937 rng(12);
    Buffer src(Format555(), 4, 1, rng);
    const std::uint32_t key555 = Packed555Key();
    src.Set(0, 0, key555);
    src.Set(1, 0, key555 | 0x8000);
    src.Set(2, 0, 0x1234);
    src.Set(3, 0, 0x9234);
    Buffer dst(FormatA1555(), 4, 1, rng);
    ReferenceOptions o;
    o.keyToAlpha = true;
    o.key = kKey;
    ASSERT_EQ(Convert(dst, src, Rect{0, 0, 4, 1}, 0, 0, o), 0);
    EXPECT_EQ(dst.Get(0, 0), key555);
    EXPECT_EQ(dst.Get(1, 0), key555);
    // Non-key pixels get bit 15 set whatever it held before: 0x1234 and 0x9234 both give 0x9234.
    EXPECT_EQ(dst.Get(2, 0), 0x9234u);
    EXPECT_EQ(dst.Get(3, 0), 0x9234u);
}

TEST(PixelConverterCopies, KeyToAlphaFromPaletteLeavesOnlyTheKeyClear)
{
    std::mt19937 rng(9);
    PixelFormat palette = FormatPalette8();
    // Ramp entries have equal red, green and blue, so none of them equals the key and only entry 9
    // matches it.
    for (std::uint32_t i = 0; i < 256; ++i) palette.palette[i] = i * 0x010101u;
    palette.palette[9] = kKey;
    Buffer src(palette, 16, 16, rng);
    for (int i = 0; i < 256; ++i) src.Set(i % 16, i / 16, static_cast<std::uint32_t>(i));
    Buffer dst(FormatA8888(), 16, 16, rng);
    ReferenceOptions o;
    o.keyToAlpha = true;
    o.key = kKey;
    ASSERT_EQ(Convert(dst, src, Rect{0, 0, 16, 16}, 0, 0, o), 0);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(dst.Get(i % 16, i / 16) >> 24, i == 9 ? 0u : 0xFFu) << i;
}

TEST(PixelConverterCopies, RefusedCallsWriteNothing)
{
    std::mt19937 rng(10);
    Buffer src(FormatX888(), 4, 4, rng);
    Buffer dst(Format565(), 4, 4, rng);
    // Every refused call below must leave these bytes unchanged.
    const auto before = dst.bytes;
    EXPECT_EQ(Convert(dst, src, Rect{2, 0, 2, 4}, 0, 0), -1);  // zero width
    EXPECT_EQ(Convert(dst, src, Rect{0, 3, 4, 3}, 0, 0), -1);  // zero height
    EXPECT_EQ(Convert(dst, src, Rect{3, 0, 1, 4}, 0, 0), -1);  // inverted
    Buffer odd(MakeFormat(12, 0xF00, 0xF0, 0xF, 0), 4, 4, rng);
    EXPECT_EQ(Convert(dst, odd, Rect{0, 0, 4, 4}, 0, 0), -1);  // no whole-byte pixels
    // A null rectangle is refused too.
    EXPECT_EQ(ConvertImageFormat(dst.bytes.data(), dst.pitch, &dst.format, src.bytes.data(),
                                 src.pitch, &src.format, nullptr, 0, nullptr, 0, 0, nullptr, 0,
                                 0, 0, 0, 0, 0, 0),
              -1);
    EXPECT_EQ(dst.bytes, before);
}

TEST(PixelConverterCopies, OneDescriptorMayServeBothSides)
{
    std::mt19937 rng(11);
    Buffer src(Format565(), 5, 2, rng);
    Buffer dst(Format565(), 5, 2, rng);
    const Rect rect{0, 0, 5, 2};
    // The same descriptor pointer is passed for both sides, and a same-format 565 copy must still
    // reproduce every pixel.
    ASSERT_EQ(ConvertImageFormat(dst.bytes.data(), dst.pitch, &src.format, src.bytes.data(),
                                 src.pitch, &src.format, nullptr, 0, nullptr, 0, 0, &rect, 0, 0,
                                 0, 0, 0, 0, 0),
              0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.Get(x, y), src.Get(x, y));
}

}  // namespace pixel_converter_test
