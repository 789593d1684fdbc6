// A decoded image into one 2D-surface piece by its handle, on the software road and on the
// DirectDraw stand-in: the piece's own size is taken from the image at (x, y), and a handle
// that names no piece is refused without a pixel changing.
#include <gtest/gtest.h>

#include "media/display/soft/surface_transfers.h"
#include "tests/media/display/draw_scene_support.h"

namespace {

using draw_scene::Road;
using draw_scene::Scene;

// The image is large enough that the piece-sized rectangle read at (9, 4), columns 9 to 14 and
// rows 4 to 8, lies wholly inside it.
constexpr int kPieceWidth = 6;
constexpr int kPieceHeight = 5;
constexpr int kImageWidth = 20;
constexpr int kImageHeight = 12;

// Each pixel gets a distinct value that is never zero, with no carry between bytes: ImageColour(9,
// 4) is 0x00102030 + 0x510000 + 0x1C00 + 0x11 = 0x00613C41, and even (19, 11) stays below
// 0x01000000, so masking to 24 bits loses nothing.
std::uint32_t ImageColour(int x, int y)
{
    return static_cast<std::uint32_t>(0x00102030 + x * 0x090000 + y * 0x0700 + ((x + y) & 3) * 0x11);
}

// A 32-bit image whose pixel (x, y) is ImageColour(x, y).
struct TestImage {
    std::vector<std::uint32_t> pixels;
    GraphImage image{};
    TestImage() : pixels(static_cast<std::size_t>(kImageWidth) * kImageHeight)
    {
        for (int y = 0; y < kImageHeight; ++y) {
            for (int x = 0; x < kImageWidth; ++x) {
                pixels[static_cast<std::size_t>(y) * kImageWidth + x] = ImageColour(x, y);
            }
        }
        image.format = *GetCachedPixelFormat(kFormatXrgb8888, 0, 0);
        image.width = kImageWidth;
        image.height = kImageHeight;
        image.pitch = kImageWidth * 4;
        // The image borrows this object's own vector, so it is valid only while this TestImage
        // lives.
        image.pixels = reinterpret_cast<std::uint8_t*>(pixels.data());
    }
};

// The graphic's pixels as 0x00RRGGBB, read from its software image or stand-in surface.
std::vector<std::uint32_t> GraphicPixels(GraphicHandle handle)
{
    std::vector<std::uint32_t> all;
    const MEMIMG* image = Scene::ImageOf(handle);
    platform::ddraw::Surface* surface = Scene::SurfaceOf(handle);
    // Only the piece's 6 x 5 area is read, row by row, in the same order the expected list is
    // built; the top byte is masked off on both roads.
    for (int y = 0; y < kPieceHeight; ++y) {
        for (int x = 0; x < kPieceWidth; ++x) {
            const std::uint32_t value =
                image != nullptr ? LoadPixel32(MemImgPixelAddress(*image, x, y)) : surface->PixelAt(x, y);
            all.push_back(value & 0xFFFFFF);
        }
    }
    return all;
}

const Road kRoads[] = {{"software", true}, {"DirectDraw", false}};

TEST(SurfaceTransfers, AnImageRectangleAsLargeAsThePieceGoesIntoItByHandle)
{
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        Scene scene(road);
        // The graphic starts all zero, and ImageColour is never zero, so every matching texel
        // proves a copy.
        const GraphicHandle graphic = scene.Graphic(kPieceWidth, kPieceHeight, [](int, int) { return 0u; });
        const ObjectHandle piece = LookupGraphic(graphic)->pieces[0];
        const TestImage source;
        // Only the point (9, 4) is given; the rectangle's size comes from the piece.
        ASSERT_EQ(BltImageToSurface2DHandle(&source.image, nullptr, 9, 4, piece), 0);
        std::vector<std::uint32_t> expected;
        for (int y = 0; y < kPieceHeight; ++y) {
            for (int x = 0; x < kPieceWidth; ++x) {
                expected.push_back(ImageColour(9 + x, 4 + y));
            }
        }
        EXPECT_EQ(GraphicPixels(graphic), expected);
    }
}

TEST(SurfaceTransfers, AHandleThatNamesNoPieceIsRefusedAndTouchesNothing)
{
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        Scene scene(road);
        const GraphicHandle graphic = scene.Graphic(kPieceWidth, kPieceHeight, [](int, int) { return 0x00ABCDEFu; });
        const ObjectHandle piece = LookupGraphic(graphic)->pieces[0];
        // A second graphic is made and then deleted only to get a piece handle that was once
        // valid.
        const GraphicHandle other = scene.Graphic(kPieceWidth, kPieceHeight, [](int, int) { return 0u; });
        const ObjectHandle stale = LookupGraphic(other)->pieces[0];
        DeleteGraphicImpl(other, 0);
        const std::vector<std::uint32_t> before = GraphicPixels(graphic);
        const TestImage source;
        // Going by the cases' names, the low 16 bits are the slot and the bits under 0x07FF0000
        // are the check count; flipping the lowest check bit keeps the slot but breaks the count.
        const ObjectHandle slot = piece & 0xFFFF;
        const ObjectHandle check = piece & 0x07FF0000;
        struct Case {
            const char* name;
            ObjectHandle handle;
        };
        const Case cases[] = {
            {"negative", -1},
            {"a graphic's handle", graphic},
            {"another check count", 0x28000000 | (check ^ 0x00010000) | slot},
            {"a slot beyond the table", 0x28000000 | check | 0x8000},
            {"a deleted piece", stale},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(BltImageToSurface2DHandle(&source.image, nullptr, 0, 0, c.handle), -1) << c.name;
        }
        // Every refused call must leave the 0x00ABCDEF fill untouched.
        EXPECT_EQ(GraphicPixels(graphic), before);
    }
}

}  // namespace
