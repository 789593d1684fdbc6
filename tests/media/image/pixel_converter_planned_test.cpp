// The converter's table and dither rows against its general path: random images of every
// width from 1 to 40, each format pair and option, must give the same bytes.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "media/image/pixel_converter.h"
#include "media/image/pixel_converter_internal.h"
#include "media/image/pixel_format.h"

namespace {

PixelFormat Format(int depth, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    PixelFormat f{};
    BuildPixelFormatFromMasks(&f, depth, r, g, b, a);
    // Each entry is the index times a constant, wrapping at 2^32 and then shifted right by 8.
    // Every entry therefore fits in 24 bits, and an 8-bit source reads varied colours rather than
    // a ramp.
    for (std::uint32_t i = 0; i < 256; ++i) f.palette[i] = (i * 0x9E3779B9u) >> 8;
    return f;
}

// One conversion to try: the source and destination descriptors, whether rows are mirrored, and
// the dither mode (0 for none). The name labels failures.
struct PlannedCase {
    std::string name;
    PixelFormat src, dst;
    bool mirror;
    int dither;
};

std::vector<PlannedCase> Cases()
{
    const PixelFormat x888 = Format(32, 0xFF0000, 0xFF00, 0xFF, 0);
    const PixelFormat a8888 = Format(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    // Red, green and blue sit in 565 positions, with an 8-bit alpha in bits 16 to 23, all inside a
    // 32-bit pixel.
    const PixelFormat alpha565 = Format(32, 0xF800, 0x07E0, 0x001F, 0xFF0000);
    const PixelFormat rgb565 = Format(16, 0xF800, 0x07E0, 0x001F, 0);
    const PixelFormat rgb555 = Format(16, 0x7C00, 0x03E0, 0x001F, 0);
    const PixelFormat a1555 = Format(16, 0x7C00, 0x03E0, 0x001F, 0x8000);
    const PixelFormat a4444 = Format(16, 0x0F00, 0x00F0, 0x000F, 0xF000);
    const PixelFormat rgb24 = Format(24, 0xFF0000, 0xFF00, 0xFF, 0);
    const PixelFormat bgr24 = Format(24, 0xFF, 0xFF00, 0xFF0000, 0);
    const PixelFormat palette = Format(8, 0xFF0000, 0xFF00, 0xFF, 0);
    // Dither appears only without mirror, since the second test expects the planned path to refuse
    // ordered dither combined with mirror.
    return {
        {"a8888 to 565 with alpha", a8888, alpha565, false, 0},
        {"a8888 to 565 with alpha, mirrored", a8888, alpha565, true, 0},
        {"a8888 to a4444", a8888, a4444, false, 0},
        {"a8888 to a1555", a8888, a1555, false, 0},
        {"x888 to 555", x888, rgb555, false, 0},
        {"a4444 to a8888, mirrored", a4444, a8888, true, 0},
        {"565 to x888", rgb565, x888, false, 0},
        {"565 to x888, mirrored", rgb565, x888, true, 0},
        {"565 to a8888, mirrored", rgb565, a8888, true, 0},
        {"555 to 565, mirrored", rgb555, rgb565, true, 0},
        {"565 to 24-bit, mirrored", rgb565, rgb24, true, 0},
        {"24-bit to a1555", rgb24, a1555, false, 0},
        {"swapped 24-bit to x888, mirrored", bgr24, x888, true, 0},
        {"palette to 565, mirrored", palette, rgb565, true, 0},
        {"x888 to 565, ordered dither", x888, rgb565, false, kDitherOrdered},
        {"a8888 to 565, ordered dither", a8888, rgb565, false, kDitherOrdered},
        {"x888 to x888, ordered dither (nothing narrowed)", x888, a8888, false, kDitherOrdered},
    };
}

TEST(PixelConverterPlanned, MatchesTheGeneralPathOnRandomImages)
{
    // A fixed seed draws the same images on every run, so a failing width can be repeated.
    std::mt19937 rng(7);
    for (const PlannedCase& c : Cases()) {
        for (int width = 1; width <= 40; ++width) {
            const int height = 5;
            // left cycles through 0, 1 and 2 as the width grows, and top skips the first row, so
            // the read never starts at the buffer's first byte.
            const int left = width % 3, top = 1;
            const int srcBytes = c.src.depth / 8, dstBytes = c.dst.depth / 8;
            // Pitches carry 3 and 1 spare bytes, so rows are not a whole number of pixels apart
            // and the code must step by pitch. For a 16-bit source of width 4, left is 1 and the
            // pitch is (1 + 4) * 2 + 3 = 13.
            const int srcPitch = (left + width) * srcBytes + 3;
            const int dstPitch = (width + 2) * dstBytes + 1;
            std::vector<std::uint8_t> source(static_cast<std::size_t>(srcPitch) * (top + height));
            for (auto& b : source) b = static_cast<std::uint8_t>(rng());
            // The destination has a spare row and room for dstX = 1 plus a spare pixel, all filled
            // with random bytes. general starts as a byte copy of it, so a stray write into the
            // margins also shows in the comparison.
            std::vector<std::uint8_t> planned(static_cast<std::size_t>(dstPitch) * (height + 1));
            for (auto& b : planned) b = static_cast<std::uint8_t>(rng());
            std::vector<std::uint8_t> general = planned;

            ConvertJob job{};
            job.srcFormat = c.src;
            job.dstFormat = c.dst;
            job.src = source.data();
            job.srcPitch = srcPitch;
            job.dstPitch = dstPitch;
            job.dstX = 1;
            job.dstY = 1;
            job.left = left;
            job.top = top;
            job.width = width;
            job.height = height;
            job.mirror = c.mirror;
            job.dither = c.dither;
            // Alpha is written only when both formats have an alpha mask.
            job.alphaOut = c.dst.maskA != 0 && c.src.maskA != 0;

            job.dst = planned.data();
            // The planned path must accept each listed case. The general path then runs the same
            // job on the copy, and the two buffers must match byte for byte.
            ASSERT_TRUE(RunPlannedConversion(job)) << c.name;
            job.dst = general.data();
            RunGeneralConversion(job);
            ASSERT_EQ(planned, general) << c.name << ", width " << width;
        }
    }
}

TEST(PixelConverterPlanned, LeavesKeysCarryDitherAndAlphaImagesToTheGeneralPath)
{
    ConvertJob job{};
    job.srcFormat = Format(32, 0xFF0000, 0xFF00, 0xFF, 0);
    job.dstFormat = Format(16, 0xF800, 0x07E0, 0x001F, 0);
    // A 1x1 x888 to 565 job with no buffers attached, so only the accept-or-decline answer is
    // tested.
    job.width = job.height = 1;
    const struct {
        const char* name;
        void (*set)(ConvertJob&);
    } kRefused[] = {
        {"carry dither", [](ConvertJob& j) { j.dither = kDitherCarry; }},
        {"mirrored dither", [](ConvertJob& j) { j.dither = kDitherOrdered; j.mirror = true; }},
        {"skipped key", [](ConvertJob& j) { j.skipKey = true; }},
        {"colour to zero", [](ConvertJob& j) { j.colourToZero = true; }},
        {"alpha from red", [](ConvertJob& j) { j.alphaFromRed = true; }},
        {"alpha image", [](ConvertJob& j) { j.alphaFromImage = true; }},
    };
    for (const auto& refused : kRefused) {
        // Each option starts from the clean job, so one refusal reason never carries into the
        // next.
        ConvertJob j = job;
        refused.set(j);
        EXPECT_FALSE(RunPlannedConversion(j)) << refused.name;
    }
}

} // namespace
