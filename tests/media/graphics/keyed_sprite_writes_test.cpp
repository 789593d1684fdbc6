// A keyed sprite drawn onto after its load: whatever wrote into its pixels, the sprite drawn
// with its transparent colour afterwards shows the pixels it now has, not the transparency its
// load found.
#include <gtest/gtest.h>

#include <functional>

#include "media/render/blit_kernel.h"
#include "tests/media/graphics/graphics_test_support.h"
#include "tests/media/render/blit_test_support.h"

namespace {

using namespace graphics_test;

// 16x12 gives 8 keyed columns on the left and 8 opaque columns on the right.
constexpr int kWidth = 16, kHeight = 12;

// Left half black (the transparent colour), right half a pattern with no black pixel.
struct HalfKeyedImage {
    PatternImage pattern{kWidth, kHeight, 40};
    HalfKeyedImage()
    {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth * 3; ++x) {
                std::uint8_t& byte = pattern.bytes[static_cast<std::size_t>(y * pattern.image.pitch + x)];
                // The first kWidth / 2 * 3 = 24 bytes of each row are pixels 0 to 7, set to black.
                // Every byte after them gets its low bit set, so no pixel on the right half is
                // fully black.
                byte = x < kWidth / 2 * 3 ? 0 : static_cast<std::uint8_t>(byte | 1);
            }
        }
    }
};

// Each call makes a new sprite, so every write case starts from an unwritten load.
class KeyedSpriteWrites : public GraphicsTest {
protected:
    // A drawable sprite loaded whole from the half-keyed image, so its transparent runs are built.
    GraphicHandle LoadedSprite()
    {
        const GraphicHandle sprite = Drawable(kWidth, kHeight);
        HalfKeyedImage image;
        EXPECT_EQ(BltImageToGraphic(&image.pattern.image, nullptr, Rect{0, 0, kWidth, kHeight}, 0, 0, nullptr, 0,
                                    sprite),
                  0);
        EXPECT_EQ(ImageOf(sprite)->wholeImageFlag, 1) << "the load builds the transparent runs";
        return sprite;
    }
};

struct WriteCase {
    const char* name;
    std::function<void(GraphicHandle sprite)> write;
};

TEST_F(KeyedSpriteWrites, DrawingTheSpriteShowsEveryWriteIntoIt)
{
    ASSERT_TRUE(started_);
    // Black is the transparent colour, matching the left half of HalfKeyedImage.
    SetTransparentColourImpl(0, 0, 0);
    const std::uint32_t paint = 0x3060A0;
    // Each case writes into the sprite by a different path: box, line, circle, graphic draw,
    // clear, capture, or a partial image load.
    const WriteCase cases[] = {
        {"a filled box over the transparent half",
         [&](GraphicHandle sprite) {
             SetDrawTargetImpl(sprite);
             RenderFilledBoxImpl(0, 0, kWidth / 2, kHeight, paint);
         }},
        {"a black box over the opaque half",
         [&](GraphicHandle sprite) {
             SetDrawTargetImpl(sprite);
             RenderFilledBoxImpl(kWidth / 2, 0, kWidth, kHeight, 0);
         }},
        {"a line across",
         [&](GraphicHandle sprite) {
             SetDrawTargetImpl(sprite);
             RenderLineImpl(0, 5, kWidth, 5, paint, 1);
         }},
        {"a filled circle",
         [&](GraphicHandle sprite) {
             SetDrawTargetImpl(sprite);
             RenderCircleImpl(5, 6, 3, paint, 1);
         }},
        {"another graphic drawn onto it",
         [&](GraphicHandle sprite) {
             PatternImage opaque(8, 8, 7);
             const GraphicHandle other = CreateBlankGraphicImpl(8, 8, 1);
             BltImageToGraphic(&opaque.image, nullptr, Rect{0, 0, 8, 8}, 0, 0, nullptr, 0, other);
             SetDrawTargetImpl(sprite);
             RenderGraphicImpl(2, 2, other, 0);
         }},
        {"a clear to the background", [&](GraphicHandle sprite) {
             SetDrawTargetImpl(sprite);
             ClearDrawTargetImpl();
         }},
        {"a capture of the back screen into it",
         [&](GraphicHandle sprite) {
             // Draws on the back screen and then captures that area into the sprite, instead of
             // drawing into the sprite itself.
             SetDrawTargetImpl(-2);
             RenderFilledBoxImpl(0, 0, kWidth, kHeight, paint);
             CaptureDrawTargetImpl(0, 0, kWidth, kHeight, sprite, 1);
         }},
        {"an image loaded into a part of it",
         [&](GraphicHandle sprite) {
             // Only the left 8 columns are loaded, so this is not a whole-image load.
             PatternImage opaque(kWidth / 2, kHeight, 9);
             BltImageToGraphic(&opaque.image, nullptr, Rect{0, 0, kWidth / 2, kHeight}, 0, 0, nullptr, 0, sprite);
         }},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GraphicHandle sprite = LoadedSprite();
        MEMIMG loaded;
        blit_test::CloneTarget(*ImageOf(sprite), &loaded);
        c.write(sprite);
        // Guards each case against a write that changed nothing, which would make the later match
        // prove nothing.
        ASSERT_NE(blit_test::FirstDifference(*ImageOf(sprite), loaded), "") << "the write changed the sprite";

        const GraphicHandle target = Drawable(40, 30);
        ASSERT_EQ(FillGraphic(target, 200, 10, 90, 255), 0);
        ASSERT_EQ(SetDrawTargetImpl(target), 0);
        // What the sprite's pixels give when read one by one: a copy without the runs.
        MEMIMG expected;
        blit_test::CloneTarget(*ImageOf(target), &expected);
        MEMIMG spriteNow;
        blit_test::CloneTarget(*ImageOf(sprite), &spriteNow);
        // The clone carries no whole-image flag, so the kernel reads spriteNow pixel by pixel
        // instead of using runs built at load.
        ASSERT_EQ(spriteNow.wholeImageFlag, 0);
        SoftDrawInputs inputs;
        inputs.drawArea = Rect{0, 0, 40, 30};
        // Passes the same 1 as the real draw below, at the same (5, 7).
        BlitSoftImage(&expected, &spriteNow, 5, 7, 1, nullptr, inputs);

        EXPECT_EQ(RenderGraphicImpl(5, 7, sprite, 1), 0);
        EXPECT_EQ(blit_test::FirstDifference(*ImageOf(target), expected), "");
        // Both graphics are deleted so that every case creates its own.
        DeleteGraphicImpl(sprite, 0);
        DeleteGraphicImpl(target, 0);
    }
}

TEST_F(KeyedSpriteWrites, AWholeLoadAfterTheWritesTakesTheRunsAgain)
{
    ASSERT_TRUE(started_);
    SetTransparentColourImpl(0, 0, 0);
    const GraphicHandle sprite = LoadedSprite();
    SetDrawTargetImpl(sprite);
    RenderFilledBoxImpl(0, 0, kWidth, kHeight, 0x102030);
    // Any write clears the flag, as this box over the whole sprite shows.
    EXPECT_EQ(ImageOf(sprite)->wholeImageFlag, 0);
    HalfKeyedImage image;
    ASSERT_EQ(BltImageToGraphic(&image.pattern.image, nullptr, Rect{0, 0, kWidth, kHeight}, 0, 0, nullptr, 0, sprite),
              0);
    // A load of the whole image sets the flag again.
    EXPECT_EQ(ImageOf(sprite)->wholeImageFlag, 1);
}

}  // namespace
