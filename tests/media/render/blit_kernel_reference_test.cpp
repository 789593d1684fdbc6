// Every generated case of the plain and scaled blit kernels against the per-pixel model, on
// random images, parameters and placements.
#include <gtest/gtest.h>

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

constexpr int kKinds = 3;  // palette, direct, per-pixel alpha

class BlitReferenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildBlendLookupTables();
        BuildMaskFactorTable(nullptr, 100, 90);
    }
    int failures = 0;

    void Expect(const std::string& what, const MEMIMG& got, const MEMIMG& want)
    {
        const std::string difference = FirstDifference(got, want);
        if (difference.empty() || ++failures > 10) return;
        ADD_FAILURE() << what << ": " << difference;
    }
};

std::string Describe(const char* kernel, int layout, int kind, int mode, int param,
                     bool plane, std::uint32_t bright, int transparent, int packed, int place)
{
    char text[200];
    std::snprintf(text, sizeof(text),
                  "%s layout %d kind %d mode %d P %d plane %d bright 0x%06X t %d mmx %d place %d",
                  kernel, layout, kind, mode, param, plane, bright, transparent, packed, place);
    return text;
}

TEST_F(BlitReferenceTest, PlainKernelMatchesModelInEveryCase)
{
    std::mt19937 rng(7);
    // Placements: whole image inside the area; cut on the left and top; cut by the area's right
    // and bottom edges.
    const int places[3][2] = {{3, 2}, {-3, -2}, {12, 8}};
    for (int layout = 0; layout <= 1; ++layout)
    for (int kind = 0; kind < kKinds; ++kind)
    for (int mode = 0; mode <= 4; ++mode)
    for (int param : {0, 1, 128, 255, -1})
    for (bool withPlane : {false, true})
    for (bool white : {true, false})
    for (int transparent : {0, 1, 2})
    for (int packed : {0, 1})
    for (int place = 0; place < 3; ++place) {
        const int p = param < 0 ? 2 + static_cast<int>(rng() % 252) : param;
        const std::uint32_t bright = white ? 0xFFFFFF : rng() & 0xFFFFFF;
        MEMIMG source, target, expected, plane;
        blit_reference::MakeSource(&source, rng, layout, kind == 0, kind == 2, 11, 6, true);
        blit_reference::MakeTarget(&target, rng, layout, 20, 13);
        blit_reference::MakePlane(&plane, rng, 11, 6);
        CloneTarget(target, &expected);
        const SoftDrawInputs in = Inputs(mode, p, bright, Rect{1, 1, 19, 12}, packed);
        const MEMIMG* planeImage = withPlane ? &plane : nullptr;
        BlitSoftImage(&target, &source, places[place][0], places[place][1], transparent,
                      planeImage, in);
        blit_reference::Blit(expected, source, places[place][0], places[place][1], transparent,
                             planeImage, in);
        Expect(Describe("plain", layout, kind, mode, p, withPlane, bright, transparent, packed,
                        place),
               target, expected);
    }
}

TEST_F(BlitReferenceTest, ScaledKernelMatchesModelInEveryCase)
{
    std::mt19937 rng(11);
    // Enlarged, shrunk, mirrored either way, cut by the area on every side, odd ratios, and the
    // source's own size mirrored.
    const Rect rects[] = {{2, 1, 24, 13},  {1, 2, 6, 5},    {24, 1, 2, 13}, {2, 13, 24, 1},
                          {-5, -4, 17, 9}, {17, 9, -5, -4}, {3, 2, 20, 15}, {14, 8, 3, 2}};
    for (int layout = 0; layout <= 1; ++layout)
    for (int kind = 0; kind < kKinds; ++kind)
    for (int mode = 0; mode <= 4; ++mode)
    for (int param : {0, 1, 128, 255, -1})
    for (bool withPlane : {false, true})
    for (bool white : {true, false})
    for (int transparent : {0, 1})
    for (int packed : {0, 1})
    for (int place = 0; place < 8; ++place) {
        const int p = param < 0 ? 2 + static_cast<int>(rng() % 252) : param;
        const std::uint32_t bright = white ? 0xFFFFFF : rng() & 0xFFFFFF;
        MEMIMG source, target, expected, plane;
        blit_reference::MakeSource(&source, rng, layout, kind == 0, kind == 2, 11, 6, false);
        blit_reference::MakeTarget(&target, rng, layout, 26, 16);
        blit_reference::MakePlane(&plane, rng, 11, 6);
        CloneTarget(target, &expected);
        const SoftDrawInputs in = Inputs(mode, p, bright, Rect{1, 1, 25, 14}, packed);
        const MEMIMG* planeImage = withPlane ? &plane : nullptr;
        BlitSoftImageScaled(&target, &source, &rects[place], transparent, planeImage, in);
        blit_reference::BlitScaled(expected, source, rects[place], transparent, planeImage, in);
        Expect(Describe("scaled", layout, kind, mode, p, withPlane, bright, transparent, packed,
                        place),
               target, expected);
    }
}

// Long rows, so that the four-pixel forms run many times between their one-pixel tails.
TEST_F(BlitReferenceTest, WideRowsMatchModel)
{
    std::mt19937 rng(5);
    for (int kind = 1; kind < kKinds; ++kind)
    for (int mode = 0; mode <= 4; ++mode)
    for (int param : {77, 128, 255})
    for (int transparent : {0, 1, 2})
    for (int packed : {0, 1}) {
        MEMIMG source, target, expected;
        blit_reference::MakeSource(&source, rng, 1, false, kind == 2, 67, 3, true);
        blit_reference::MakeTarget(&target, rng, 1, 80, 5);
        CloneTarget(target, &expected);
        const SoftDrawInputs in = Inputs(mode, param, 0xFFFFFF, Rect{0, 0, 80, 5}, packed);
        BlitSoftImage(&target, &source, 5, 1, transparent, nullptr, in);
        blit_reference::Blit(expected, source, 5, 1, transparent, nullptr, in);
        Expect(Describe("wide", 1, kind, mode, param, false, 0xFFFFFF, transparent, packed, 0),
               target, expected);
    }
}

// Images whose rows lie back to back are copied as one block; long runs of partly
// transparent pixels are blended four at a time.
TEST_F(BlitReferenceTest, BlockCopiesAndLongAlphaRunsMatchModel)
{
    std::mt19937 rng(13);
    for (int kind = 1; kind < kKinds; ++kind)
    for (int mode = 0; mode <= 4; ++mode)
    for (int param : {77, 128, 255})
    for (int transparent : {0, 1})
    for (int packed : {0, 1}) {
        MEMIMG source, target, expected;
        blit_reference::MakeSource(&source, rng, 1, false, kind == 2, 8, 3, false);
        blit_reference::MakeTarget(&target, rng, 1, 8, 3);
        CloneTarget(target, &expected);
        const SoftDrawInputs in = Inputs(mode, param, 0xFFFFFF, Rect{0, 0, 8, 3}, packed);
        BlitSoftImage(&target, &source, 0, 0, transparent, nullptr, in);
        blit_reference::Blit(expected, source, 0, 0, transparent, nullptr, in);
        Expect(Describe("block", 1, kind, mode, param, false, 0xFFFFFF, transparent, packed, 0),
               target, expected);
    }

    MEMIMG alpha, wide, wideExpected;
    blit_reference::MakeSource(&alpha, rng, 1, false, true, 41, 3, true);
    for (std::int64_t y = 0; y < 3; ++y)
        for (std::int64_t x = 0; x < 41; ++x)
            if (x % 13 != 0) alpha.pixels[y * alpha.pitch + x * 4 + 3] = 1 + rng() % 254;
    blit_reference::EncodeRuns(&alpha);
    blit_reference::MakeTarget(&wide, rng, 1, 44, 4);
    CloneTarget(wide, &wideExpected);
    const SoftDrawInputs all = Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 44, 4});
    BlitSoftImage(&wide, &alpha, 2, 1, 1, nullptr, all);
    blit_reference::Blit(wideExpected, alpha, 2, 1, 1, nullptr, all);
    Expect("alpha runs", wide, wideExpected);
}

// The 16-bit alpha blend at 128 halves both pixels, and at other values mixes them through
// the six-bit table; both go eight pixels at a time (sixteen in the AVX2 set). Every width
// to 41 meets every tail, rows back to back join into one run, and each set the processor
// runs is checked against the model, keyed and not.
TEST_F(BlitReferenceTest, SixteenBitHalvingAndMixRowsMatchModelInEverySet)
{
    const BlitLoopSet chosen = ActiveBlitLoopSet();
    std::mt19937 rng(29);
    for (const BlitLoopSet set : {BlitLoopSet::kBaseline, BlitLoopSet::kAvx2}) {
        if (!ChooseBlitLoopSet(set)) continue;
        for (int width = 1; width <= 42; ++width)
        for (int param : {128, 100})
        for (int transparent : {0, 1}) {
            // Last: a source as wide as the target, drawn at (0, 0), so its rows join.
            const bool wholeRows = width == 42;
            MEMIMG source, target, expected;
            blit_reference::MakeSource(&source, rng, 0, false, false, wholeRows ? 48 : width, 3, false);
            blit_reference::MakeTarget(&target, rng, 0, 48, wholeRows ? 3 : 5);
            CloneTarget(target, &expected);
            const int at = wholeRows ? 0 : 1;
            const SoftDrawInputs in = Inputs(1, param, 0xFFFFFF, Rect{0, 0, 48, 5});
            BlitSoftImage(&target, &source, at, at, transparent, nullptr, in);
            blit_reference::Blit(expected, source, at, at, transparent, nullptr, in);
            Expect(Describe("rgb565 rows", 0, 1, 1, param, false, 0xFFFFFF, transparent, 1,
                            width + 100 * static_cast<int>(set)),
                   target, expected);
        }
    }
    ChooseBlitLoopSet(chosen);
}

// Add and subtract scaled by the parameter, and under a bright colour, go four pixels at a time
// (eight in the AVX2 set) through the general walk's rows and the whole-image walk's opaque
// runs. Every width to 42 meets every tail; a table of parameters and bright colours, keyed and
// not, whole (the run-length walk under flag 1) and cut on either side, direct and per-pixel
// alpha sources, each set the processor runs, against the model.
TEST_F(BlitReferenceTest, ScaledAddAndSubtractRowsMatchModelInEverySet)
{
    struct Case {
        int param;
        std::uint32_t bright;  // 0: a random one
    };
    const Case cases[] = {
        {128, 0xFFFFFF}, {255, 0xFFFFFF}, {1, 0xFFFFFF}, {77, 0xFFFFFF},
        {255, 0xC8967D}, {128, 0xC8967D}, {200, 0},      {255, 0x000000},
    };
    // Whole inside the area; cut on the left and top; cut by the area's right edge (half the
    // row) and bottom.
    const int places[3][2] = {{1, 1}, {-3, -1}, {0, 2}};
    const BlitLoopSet chosen = ActiveBlitLoopSet();
    std::mt19937 rng(37);
    for (const BlitLoopSet set : {BlitLoopSet::kBaseline, BlitLoopSet::kAvx2}) {
        if (!ChooseBlitLoopSet(set)) continue;
        for (int width = 1; width <= 42; ++width)
        for (int kind = 1; kind < kKinds; ++kind)
        for (int mode : {2, 3})
        for (const Case& c : cases)
        for (int transparent : {0, 1, 2})
        for (int place = 0; place < 3; ++place) {
            const std::uint32_t bright = c.bright != 0 ? c.bright : rng() & 0xFFFFFF;
            MEMIMG source, target, expected;
            blit_reference::MakeSource(&source, rng, 1, false, kind == 2, width, 3, true);
            blit_reference::MakeTarget(&target, rng, 1, 48, 5);
            CloneTarget(target, &expected);
            const int x = place == 2 ? 48 - (width + 1) / 2 : places[place][0];
            const SoftDrawInputs in = Inputs(mode, c.param, bright, Rect{0, 0, 48, 4});
            BlitSoftImage(&target, &source, x, places[place][1], transparent, nullptr, in);
            blit_reference::Blit(expected, source, x, places[place][1], transparent, nullptr, in);
            Expect(Describe("add/subtract rows", 1, kind, mode, c.param, false, bright, transparent, 1,
                            width + 100 * place + 1000 * static_cast<int>(set)),
                   target, expected);
        }
    }
    ChooseBlitLoopSet(chosen);
}

// A keyed sprite's opaque runs of every length up to the plane's 64 (and a stretch the plane
// splits in two), in both layouts and each set the processor runs, against the model: copied, and
// copied or blended under a dark tone (a backdrop the size of the screen under the map's tone).
TEST_F(BlitReferenceTest, RunsOfEveryLengthMatchModelInEverySet)
{
    struct Case {
        int mode;
        int param;
        std::uint32_t bright;
    };
    const Case cases[] = {{0, 255, 0xFFFFFF}, {0, 255, 0xC8967D}, {0, 255, 0x000000}, {1, 128, 0xC8967D},
                          {1, 77, 0x405060}};
    const BlitLoopSet chosen = ActiveBlitLoopSet();
    std::mt19937 rng(31);
    for (const BlitLoopSet set : {BlitLoopSet::kBaseline, BlitLoopSet::kAvx2}) {
        if (!ChooseBlitLoopSet(set)) continue;
        for (const Case& c : cases)
        for (int layout = 0; layout <= 1; ++layout)
        for (int length = 1; length <= 70; ++length) {
            // Each row: a few key pixels, one opaque stretch of `length`, key pixels to the end.
            MEMIMG source, target, expected;
            const int width = length + 7;
            blit_reference::MakeSource(&source, rng, layout, false, false, width, 3, true);
            const int bytes = layout == 1 ? 4 : 2;
            for (std::int64_t y = 0; y < 3; ++y) {
                for (std::int64_t x = 0; x < width; ++x) {
                    std::uint8_t* p = source.pixels + y * source.pitch + x * bytes;
                    const bool opaque = x >= 2 + y && x < 2 + y + length;
                    std::uint32_t v = opaque ? static_cast<std::uint32_t>(rng()) : source.transparentColour;
                    if (opaque && (layout == 1 ? v : v & 0xFFFF) == source.transparentColour) v ^= 1;
                    if (layout == 1) StorePixel32(p, v);
                    else StorePixel16(p, v);
                }
            }
            blit_reference::EncodeRuns(&source);
            blit_reference::MakeTarget(&target, rng, layout, width + 4, 5);
            CloneTarget(target, &expected);
            const SoftDrawInputs in = Inputs(c.mode, c.param, c.bright, Rect{0, 0, width + 4, 5});
            BlitSoftImage(&target, &source, 2, 1, 1, nullptr, in);
            blit_reference::Blit(expected, source, 2, 1, 1, nullptr, in);
            Expect(Describe("runs", layout, 1, c.mode, c.param, false, c.bright, 1, 1,
                            length + 100 * static_cast<int>(set)),
                   target, expected);
        }
    }
    ChooseBlitLoopSet(chosen);
}

// A view of `image`'s columns from `left`, `width` wide, sharing its pixels; with a run-length
// plane of its own when asked, so that a keyed draw of it takes the whole-image walk.
void MakeView(MEMIMG* view, MEMIMG& image, int left, int width, bool runs)
{
    view->pixels = image.pixels + left * 4;
    ASSERT_EQ(SetupMemImg(view, width, image.height, image.pitch, image.transparentColour, 1, 0, 0, runs ? 1 : 0), 0);
    if (runs) blit_reference::EncodeRuns(view);
}

// An image drawn onto itself a few pixels along under a dark tone (a bright colour): a pixel
// drawn one at a time reads what the pixel a shift before it has just written, and the kernel
// must draw that too, whether its steps are one, four or eight pixels wide. Every mode under a
// tone; the whole-image walk of an opaque backdrop (runs of 64 and a tail) and the general walk,
// keyless and keyed; target behind and ahead of its source; each set the processor runs.
TEST_F(BlitReferenceTest, ImageDrawnOntoItselfUnderAToneMatchesModelInEverySet)
{
    struct Case {
        int mode;
        int param;
        std::uint32_t bright;
    };
    const Case cases[] = {{0, 255, 0xC8967D}, {0, 255, 0x000000}, {1, 128, 0xC8967D}, {1, 77, 0x405060},
                          {1, 200, 0x000000}, {2, 100, 0xC8967D}, {3, 255, 0x405060}, {4, 255, 0xC8967D}};
    enum Walk { kWholeBackdrop, kGeneralKeyless, kGeneralKeyed };
    constexpr int kLeft = 8, kWidth = 70, kImageWidth = kLeft + kWidth + 8;
    const BlitLoopSet chosen = ActiveBlitLoopSet();
    std::mt19937 rng(41);
    for (const BlitLoopSet set : {BlitLoopSet::kBaseline, BlitLoopSet::kAvx2}) {
        if (!ChooseBlitLoopSet(set)) continue;
        for (const Case& c : cases)
        for (int shift : {-3, -1, 1, 2, 3, 4, 5, 7, 8})
        for (Walk walk : {kWholeBackdrop, kGeneralKeyless, kGeneralKeyed}) {
            // No drawn pixel can turn into the key (its fourth byte comes from the image's, or
            // is 0 or 1), so the backdrop's plane of opaque runs still holds as it is drawn over.
            MEMIMG image, expected;
            blit_reference::MakeTarget(&image, rng, 1, kImageWidth, 3);
            image.transparentColour = 0x80000000u | (rng() & 0xFFFFFF);
            for (std::int64_t y = 0; y < 3; ++y) {
                for (std::int64_t x = 0; x < kImageWidth; ++x) {
                    std::uint8_t* p = image.pixels + y * image.pitch + x * 4;
                    const bool key = walk == kGeneralKeyed && rng() % 4 == 0;
                    StorePixel32(p, key ? image.transparentColour : LoadPixel32(p) & 0x7FFFFFFF);
                }
            }
            CloneTarget(image, &expected);
            expected.transparentColour = image.transparentColour;
            MEMIMG view, expectedView;
            MakeView(&view, image, kLeft, kWidth, walk == kWholeBackdrop);
            MakeView(&expectedView, expected, kLeft, kWidth, walk == kWholeBackdrop);
            const int transparent = walk == kGeneralKeyless ? 0 : 1;
            const SoftDrawInputs in = Inputs(c.mode, c.param, c.bright, Rect{0, 0, kImageWidth, 3});
            BlitSoftImage(&image, &view, kLeft + shift, 0, transparent, nullptr, in);
            blit_reference::Blit(expected, expectedView, kLeft + shift, 0, transparent, nullptr, in);
            Expect(Describe("onto itself", 1, 1, c.mode, c.param, false, c.bright, transparent, 1,
                            shift + 100 * walk + 1000 * static_cast<int>(set)),
                   image, expected);
        }
    }
    ChooseBlitLoopSet(chosen);
}

} // namespace
