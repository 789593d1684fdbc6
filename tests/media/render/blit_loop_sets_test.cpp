// The AVX2 set of blit loops against the baseline set: every mode and kind of source, widths 1
// to 40 (so the eight-pixel steps meet every tail), runs of every length, clipped and scaled
// draws, and an image drawn onto itself a few pixels along. The reference tests check the set
// the machine picks; this one checks that both sets draw the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "media/image/pixel_access.h"
#include "media/render/blend_tables.h"
#include "media/render/blit_kernel.h"
#include "media/render/blit_kernel_scaled.h"
#include "media/render/blit_loop_sets.h"
#include "tests/media/render/blit_reference.h"
#include "tests/media/render/blit_test_support.h"

namespace {

using blit_test::CloneTarget;
using blit_test::FirstDifference;
using blit_test::Inputs;

class BlitLoopSetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!BlitLoopSetAvailable(BlitLoopSet::kAvx2)) GTEST_SKIP() << "the processor has no AVX2";
        BuildBlendLookupTables();
        BuildMaskFactorTable(nullptr, 100, 90);
        chosen_ = ActiveBlitLoopSet();
    }
    void TearDown() override { ChooseBlitLoopSet(chosen_); }

    // Draws with each set onto its own copy of `target`; empty when both give the same bytes.
    template <typename Draw>
    std::string Compare(const MEMIMG& target, Draw draw)
    {
        MEMIMG baseline, avx2;
        CloneTarget(target, &baseline);
        CloneTarget(target, &avx2);
        EXPECT_TRUE(ChooseBlitLoopSet(BlitLoopSet::kBaseline));
        draw(&baseline);
        EXPECT_TRUE(ChooseBlitLoopSet(BlitLoopSet::kAvx2));
        draw(&avx2);
        return FirstDifference(avx2, baseline);
    }

private:
    BlitLoopSet chosen_ = BlitLoopSet::kBaseline;
};

// Long stretches of one kind of pixel (key or not; alpha 0, 255 or partial), so that the
// run-length plane holds runs of every length up to its limit.
void MakeStretchedSource(MEMIMG* image, std::mt19937& rng, int layout, int kind, int width)
{
    blit_reference::MakeSource(image, rng, layout, kind == 0, kind == 2, width, 3, true);
    const int bytes = kind == 0 ? 1 : (layout == 1 || kind == 2) ? 4 : 2;
    for (std::int64_t y = 0; y < image->height; ++y) {
        for (std::int64_t x = 0; x < width;) {
            const int length = 1 + static_cast<int>(rng() % 40);
            const int pick = static_cast<int>(rng() % 3);
            const std::uint32_t partial = 1 + rng() % 254;
            for (int k = 0; k < length && x < width; ++k, ++x) {
                std::uint8_t* p = image->pixels + y * image->pitch + x * bytes;
                if (kind == 2) {
                    const std::uint32_t a = pick == 0 ? 0 : pick == 1 ? 255 : partial;
                    p[layout == 1 ? 3 : 2] = static_cast<std::uint8_t>(a);
                } else if (pick == 0) {
                    if (bytes == 1) p[0] = static_cast<std::uint8_t>(image->transparentColour);
                    else if (bytes == 2) StorePixel16(p, image->transparentColour);
                    else StorePixel32(p, image->transparentColour);
                } else if (bytes == 2 ? LoadPixel16(p) == image->transparentColour
                                      : bytes == 4 && LoadPixel32(p) == image->transparentColour) {
                    p[0] ^= 1;  // a stretch of drawn pixels holds no key
                }
            }
        }
    }
    blit_reference::EncodeRuns(image);
}

TEST_F(BlitLoopSetsTest, PlainDrawsMatchInEveryMode)
{
    std::mt19937 rng(17);
    for (int width = 1; width <= 40; ++width)
    for (int layout = 0; layout <= 1; ++layout)
    for (int kind = 0; kind < 3; ++kind)
    for (int mode = 0; mode <= 4; ++mode)
    for (int param : {64, 128, 200, 255})
    for (int transparent : {0, 1})
    for (int variant = 0; variant < 3; ++variant) {
        // Variants: plain; a bright colour and a plane; cut by the area's edge.
        MEMIMG source, target, plane;
        MakeStretchedSource(&source, rng, layout, kind, width);
        blit_reference::MakeTarget(&target, rng, layout, 48, 5);
        blit_reference::MakePlane(&plane, rng, width, 3);
        const std::uint32_t bright = variant == 1 ? rng() & 0xFFFFFF : 0xFFFFFF;
        const SoftDrawInputs in = Inputs(mode, param, bright, Rect{0, 0, variant == 2 ? 30 : 48, 5});
        const MEMIMG* planeImage = variant == 1 ? &plane : nullptr;
        const std::string difference = Compare(target, [&](MEMIMG* onto) {
            BlitSoftImage(onto, &source, 3, 1, transparent, planeImage, in);
        });
        EXPECT_EQ(difference, "") << "width " << width << " layout " << layout << " kind " << kind
                                  << " mode " << mode << " P " << param << " t " << transparent
                                  << " variant " << variant;
    }
}

// The copies and blends that draw a frame under a dark tone (a bright colour) and the rule
// transition (a plane) run wide steps of their own: each set against the model, on every width to 40 and on
// rows as wide as the target (which join into one run), keyed and not.
TEST_F(BlitLoopSetsTest, BrightAndPlaneCopiesMatchTheModelInBothSets)
{
    std::mt19937 rng(39);
    for (const BlitLoopSet set : {BlitLoopSet::kBaseline, BlitLoopSet::kAvx2})
    for (int width = 1; width <= 41; ++width)
    for (int mode : {0, 1})
    for (int param : {255, 100, 128})
    for (int transparent : {0, 1})
    for (bool withPlane : {false, true}) {
        // Below 255 the alpha blend blends the darkened colour (255 is the copy).
        if (mode == 0 && param != 255) continue;
        ASSERT_TRUE(ChooseBlitLoopSet(set));
        const bool wholeRows = width == 41;
        MEMIMG source, target, expected, plane;
        blit_reference::MakeSource(&source, rng, 1, false, false, wholeRows ? 48 : width, wholeRows ? 5 : 3, false);
        blit_reference::MakeTarget(&target, rng, 1, 48, 5);
        blit_reference::MakePlane(&plane, rng, source.width, source.height);
        // Whole runs of factors 0, as the start of a rule transition has.
        for (std::int64_t i = 0; i < std::int64_t{plane.pitch} * plane.height; i += 16)
            for (std::int64_t k = i; k < std::min<std::int64_t>(i + 8, std::int64_t{plane.pitch} * plane.height); ++k)
                plane.pixels[k] = 0;
        CloneTarget(target, &expected);
        const std::uint32_t bright = withPlane ? 0xFFFFFF : rng() & 0xFFFFFF;
        const SoftDrawInputs in = Inputs(mode, param, bright, Rect{0, 0, 48, 5});
        BuildMaskFactorTable(nullptr, 100, 64);
        const MEMIMG* planeImage = withPlane ? &plane : nullptr;
        const int at = wholeRows ? 0 : 2;
        BlitSoftImage(&target, &source, at, at / 2, transparent, planeImage, in);
        blit_reference::Blit(expected, source, at, at / 2, transparent, planeImage, in);
        ASSERT_EQ(FirstDifference(target, expected), "")
            << "set " << static_cast<int>(set) << " width " << source.width << " mode " << mode << " P " << param
            << " t " << transparent
            << " plane " << withPlane;
    }
}

TEST_F(BlitLoopSetsTest, ScaledDrawsMatchInEveryMode)
{
    std::mt19937 rng(19);
    for (int width = 1; width <= 40; ++width)
    for (int layout = 0; layout <= 1; ++layout)
    for (int kind = 0; kind < 3; ++kind)
    for (int mode = 0; mode <= 4; ++mode)
    for (int transparent : {0, 1}) {
        MEMIMG source, target;
        MakeStretchedSource(&source, rng, layout, kind, width);
        blit_reference::MakeTarget(&target, rng, layout, 90, 8);
        const SoftDrawInputs in = Inputs(mode, mode == 1 ? 100 : 255, 0xFFFFFF, Rect{0, 0, 90, 8});
        const Rect stretched{1, 1, 1 + width * 2, 8};
        const Rect mirrored{1 + width, 7, 1, 0};
        for (const Rect* r : {&stretched, &mirrored}) {
            const std::string difference = Compare(target, [&](MEMIMG* onto) {
                BlitSoftImageScaled(onto, &source, r, transparent, nullptr, in);
            });
            EXPECT_EQ(difference, "") << "scaled width " << width << " layout " << layout << " kind "
                                      << kind << " mode " << mode << " t " << transparent;
        }
    }
}

// An image drawn onto itself a few pixels along its rows reads pixels the draw has just
// written: both sets must read and write them in the same order.
TEST_F(BlitLoopSetsTest, ImageDrawnOntoItselfMatches)
{
    std::mt19937 rng(23);
    for (int shift = -9; shift <= 9; ++shift)
    for (int layout = 0; layout <= 1; ++layout)
    for (bool runs : {false, true})
    for (int mode = 0; mode <= 4; ++mode)
    for (int param : {100, 128, 255})
    for (int transparent : {0, 1}) {
        MEMIMG image;
        MakeStretchedSource(&image, rng, layout, 1, 40);
        image.wholeImageFlag = runs ? 1 : 0;
        const SoftDrawInputs in = Inputs(mode, param, 0xFFFFFF, Rect{0, 0, 40, 3});
        MEMIMG baseline, avx2;
        CloneTarget(image, &baseline);
        CloneTarget(image, &avx2);
        for (MEMIMG* copy : {&baseline, &avx2}) {
            copy->transparentColour = image.transparentColour;
            copy->runLengthPlane = image.runLengthPlane;
            copy->wholeImageFlag = image.wholeImageFlag;
        }
        ASSERT_TRUE(ChooseBlitLoopSet(BlitLoopSet::kBaseline));
        BlitSoftImage(&baseline, &baseline, shift, 0, transparent, nullptr, in);
        ASSERT_TRUE(ChooseBlitLoopSet(BlitLoopSet::kAvx2));
        BlitSoftImage(&avx2, &avx2, shift, 0, transparent, nullptr, in);
        EXPECT_EQ(FirstDifference(avx2, baseline), "")
            << "shift " << shift << " layout " << layout << " runs " << runs << " mode " << mode << " P "
            << param << " t " << transparent;
    }
}

} // namespace
