// Headless end to end: graphics filled from decoded images and drawn onto a drawable graphic
// give the plain blit kernel's pixels on the same images.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "media/image/pixel_format.h"
#include "media/render/blend_tables.h"
#include "media/render/blit_kernel.h"
#include "tests/media/graphics/graphics_test_support.h"
#include "tests/media/render/blit_test_support.h"

namespace {

using namespace graphics_test;

class EndToEnd : public GraphicsTest {};

// Fills a sprite and a blend graphic from decoded pattern images, draws them onto a coloured
// drawable target, and replays the same draws through BlitSoftImage on a copy of the target taken
// before any drawing; the two images must match pixel for pixel.
TEST_F(EndToEnd, DrawsGiveTheBlitKernelsPixels)
{
    PatternImage picture(16, 12, 3);
    const GraphicHandle sprite = CreateBlankGraphicImpl(16, 12, 1);
    ASSERT_EQ(BltImageToGraphic(&picture.image, nullptr, Rect{0, 0, 16, 12}, 0, 0, nullptr, 0, sprite), 0);
    // The request is raised only while the blend graphic is created and lowered straight after, so
    // this one graphic is made differently from the sprite and later graphics; the layout assert
    // further down checks that it came out in kLayoutSingle8.
    TheDrawState().blendImageRequest = 1;
    const GraphicHandle blend = CreateBlankGraphicImpl(16, 12, 1);
    TheDrawState().blendImageRequest = 0;
    PatternImage grey(16, 12, 90);
    ASSERT_EQ(BltImageToGraphic(&grey.image, nullptr, Rect{0, 0, 16, 12}, 0, 0, nullptr, 0, blend), 0);
    ASSERT_EQ(ImageOf(blend)->layout, kLayoutSingle8);

    const GraphicHandle target = Drawable(40, 30);
    ASSERT_EQ(FillGraphic(target, 40, 80, 120, 255), 0);
    ASSERT_EQ(SetDrawTargetImpl(target), 0);
    // The draw state set here must match the SoftDrawInputs filled below, or the kernel's copy
    // would differ from the real draw.
    SetBlendModeImpl(1, 160);
    SetBrightColourImpl(200, 255, 128);

    // Copied before any draw, so the kernel replay starts from the same filled target.
    MEMIMG expected;
    blit_test::CloneTarget(*ImageOf(target), &expected);
    SoftDrawInputs inputs;
    inputs.blendMode = 1;
    inputs.blendParam = 160;
    // The bright colour 200, 255, 128 packed as 0xC8, 0xFF, 0x80 gives 0xC8FF80.
    inputs.brightColour = 0xC8FF80;
    inputs.drawArea = Rect{0, 0, 40, 30};

    // (6, 8) lies inside the 16x12 sprite drawn at (5, 7). A change there shows the draw did
    // something, so the comparison below is not between two untouched images.
    const std::uint32_t before = LoadPixel32(MemImgPixelAddress(*ImageOf(target), 6, 8));
    EXPECT_EQ(RenderGraphicImpl(5, 7, sprite, 1), 0);
    EXPECT_NE(LoadPixel32(MemImgPixelAddress(*ImageOf(target), 6, 8)), before) << "the draw changed the target";
    BlitSoftImage(&expected, ImageOf(sprite), 5, 7, 1, nullptr, inputs);
    EXPECT_EQ(blit_test::FirstDifference(*ImageOf(target), expected), "");

    // At (30, 20) the 16x12 sprite reaches (46, 32), past the 40x30 target. Both the draw and the
    // kernel, bounded by drawArea, must clip it the same way.
    EXPECT_EQ(RenderGraphicWithBlendGraphicImpl(30, 20, sprite, 0, blend, 100, 50), 0);
    EXPECT_EQ(TheDrawState().blendGraphic, -1);
    // The factor table is rebuilt from the same 100 and 50 the blend draw took, before the kernel
    // replays that draw on the expected copy.
    BuildMaskFactorTable(nullptr, 100, 50);
    // expected already equals the target after the first draw, so this second replay stacks on it
    // just as the real draw did.
    BlitSoftImage(&expected, ImageOf(sprite), 30, 20, 0, ImageOf(blend), inputs);
    EXPECT_EQ(blit_test::FirstDifference(*ImageOf(target), expected), "");
}

TEST_F(EndToEnd, CaptureCopiesTheTargetIntoAGraphic)
{
    PatternImage picture(8, 8, 21);
    const GraphicHandle sprite = CreateBlankGraphicImpl(8, 8, 1);
    BltImageToGraphic(&picture.image, nullptr, Rect{0, 0, 8, 8}, 0, 0, nullptr, 0, sprite);
    ASSERT_EQ(SetDrawTargetImpl(-2), 0);
    ASSERT_EQ(RenderGraphicImpl(100, 50, sprite, 0), 0);
    const GraphicHandle copy = CreateBlankGraphicImpl(8, 8, 1);
    // The rectangle from (100, 50) to (108, 58) is 8x8, the size of copy, so a successful capture
    // gives back the sprite drawn there.
    EXPECT_EQ(CaptureDrawTargetImpl(100, 50, 108, 58, copy, 1), 0);
    EXPECT_EQ(blit_test::FirstDifference(*ImageOf(copy), *ImageOf(sprite)), "");
    // The rectangle from (100, 50) to (108, 54) is only 8x4, which does not match the 8x8 graphic,
    // so the capture fails.
    EXPECT_EQ(CaptureDrawTargetImpl(100, 50, 108, 54, copy, 1), -1) << "another size";
    EXPECT_EQ(CaptureDrawTargetImpl(-1, 0, 7, 8, copy, 1), -1) << "outside the target";
}

class MaskSteps : public GraphicsTest {
protected:
    // A mask screen whose left 8 columns hold 0 and the rest 1.
    void MakeMask(int reversed)
    {
        CreateMaskScreen(1, 1);
        MaskScreen& mask = TheMaskScreen();
        mask.exists = 1;
        mask.reversed = reversed;
        mask.keyValue = 0x00010203;
        for (int y = 0; y < mask.height; ++y) {
            // The rows are pitch bytes long, so pitch - 8 bytes from column 8 on set the rest of
            // each row to 1, including any padding.
            std::memset(mask.buffer + y * mask.pitch + 8, 1, static_cast<std::size_t>(mask.pitch - 8));
        }
        // Enabling succeeds only once a mask buffer exists, as the first check in the next test
        // shows.
        ASSERT_EQ(SetMaskEnabled(1), 0);
        ASSERT_EQ(TheDrawState().maskApplies, 1);
    }
};

TEST_F(MaskSteps, DrawsShowOnlyWhereTheMaskLetsThemThrough)
{
    // Tried before MakeMask has made any mask screen.
    EXPECT_EQ(SetMaskEnabled(1), -1) << "no mask buffer yet";
    const GraphicHandle sprite = CreateBlankGraphicImpl(16, 4, 1);
    FillGraphic(sprite, 255, 0, 0, 255);
    // Each pass builds a fresh back screen and mask, so the reversed setting of one pass does not
    // carry into the next.
    for (int reversed : {0, 1}) {
        ASSERT_EQ(SetDrawTargetImpl(-2), 0);
        MEMIMG* back = SoftwareScreenImage(-2);
        FillMemImgRect(back, nullptr, 0x00336699);
        MakeMask(reversed);
        EXPECT_EQ(RenderGraphicImpl(0, 0, sprite, 0), 0);
        for (int x : {0, 7, 8, 15}) {
            // With reversed 0, columns under 8 (mask 0) show the sprite; reversed 1 swaps this.
            // For example, x = 7 with reversed 0 expects 0xFF0000, and x = 8 expects the
            // background 0x336699.
            const bool through = (x < 8) == (reversed == 0);
            EXPECT_EQ(LoadPixel32(MemImgPixelAddress(*back, x, 1)) & 0xFFFFFF, through ? 0xFF0000u : 0x336699u)
                << "reversed " << reversed << " x " << x;
        }
        // Column 16 is just past the 16-wide sprite, so it keeps the background in both passes.
        EXPECT_EQ(LoadPixel32(MemImgPixelAddress(*back, 16, 1)) & 0xFFFFFF, 0x336699u);
        FreeMaskScreen();
    }
}

TEST_F(MaskSteps, TargetsLargerThanTheMaskScreenAreClippedToIt)
{
    const GraphicHandle big = Drawable(800, 600);
    const GraphicHandle sprite = CreateBlankGraphicImpl(16, 16, 1);
    FillGraphic(sprite, 255, 255, 255, 255);
    ASSERT_EQ(SetDrawTargetImpl(big), 0);
    MakeMask(0);
    EXPECT_EQ(RenderGraphicImpl(700, 500, sprite, 0), 0);
    // The sprite is white, so reading 0 at (705, 505) shows the draw left that spot untouched on
    // the large target.
    EXPECT_EQ(LoadPixel32(MemImgPixelAddress(*ImageOf(big), 705, 505)) & 0xFFFFFF, 0u);
    FreeMaskScreen();
}

TEST_F(MaskSteps, MaskRecords)
{
    // Index 512, an index not in use and a plain -1 are each refused with -1; deleting all masks
    // when none exist still succeeds.
    EXPECT_EQ(DeleteMask(MakeObjectHandle(HandleKind::Mask, 0, 512)), -1);
    EXPECT_EQ(DeleteMask(MakeObjectHandle(HandleKind::Mask, 0, 3)), -1) << "not in use";
    EXPECT_EQ(DeleteMask(-1), -1);
    EXPECT_EQ(DeleteAllMasks(), 0);
}

}  // namespace
