// The software front ends and draw paths give the same pixels in software rendering and on the
// DirectDraw stand-in through the draw pass, for one scene on a 32-bit screen, apart from the
// differences the roads are meant to have.
#include <gtest/gtest.h>

#include "media/display/soft/draw_paths_dd.h"
#include "media/display/soft/soft_front_ends.h"
#include "media/display/soft/software_triangles.h"
#include "media/graphics/draw_front_ends.h"
#include "tests/media/display/draw_scene_support.h"

namespace {

using draw_scene::kHeight;
using draw_scene::kWidth;
using draw_scene::Road;
using draw_scene::Scene;

// Holds the same colour, in the 0x00RRGGBB form the scene's graphics take, that DrawOn passes to
// SetTransparentColourImpl, so the sprite's hole is the colour key that draws asking for
// transparency compare against.
constexpr std::uint32_t kKey = 0x00FE00FF;

// Gives every pixel its own colour, so any pixel a road misplaces shows up; for example (1, 2)
// gives 0x203040 + 0x30000 + 0xA00 + 3 * 8 = 0x233A58.
std::uint32_t Background(int x, int y)
{
    return static_cast<std::uint32_t>(0x00203040 + (x * 3) * 0x10000 + (y * 5) * 0x100 + ((x ^ y) & 7) * 8);
}

// An odd-sized sprite with a transparent hole and a distinct colour in each pixel.
std::uint32_t Sprite(int x, int y)
{
    // A 3 x 3 block of key colour, columns 4..6 and rows 3..5, makes the hole.
    if (x >= 4 && x <= 6 && y >= 3 && y <= 5) return kKey;
    // Corner values the tests read back: Sprite(0, 0) is 0x800000, and Sprite(10, 8) is 0x800000 +
    // 0x6E0000 + 0xA800 + 0 = 0xEEA800.
    return static_cast<std::uint32_t>(0x00800000 + x * 0x0B0000 + y * 0x1500 + ((x * y) & 0xF) * 0x0F);
}

using Draw = int (*)(GraphicHandle sprite);

// What one draw gives: the call's return value and the back screen read row by row, so pixel (x,
// y) sits at y * kWidth + x.
struct Outcome {
    int result;
    std::vector<std::uint32_t> pixels;
};

// Builds a new Scene for each call, so every road and case starts from the same back screen,
// sprite and transparent colour. The clip area is set last before the draw, so a case lambda that
// sets its own area replaces it.
Outcome DrawOn(const Road& road, Draw draw)
{
    Scene scene(road);
    SetTransparentColourImpl(254, 0, 255);
    scene.PaintBack(Background);
    const GraphicHandle sprite = scene.Graphic(11, 9, Sprite);
    SetClipArea(2, 3, 60, 45);
    const int result = draw(sprite);
    return {result, scene.Pixels()};
}

// The reference road: software images on a 32-bit screen.
const Road kSoftware{"software", true};
const Road kDirectDraw{"DirectDraw, video memory", false};
const Road kSystemMemory{"DirectDraw, system memory", false, 32, false, true};

TEST(DrawRoads, EachFrontEndGivesTheSamePixelsOnBothRoads)
{
    // One front-end call under a readable name; a lambda sets any blend mode or tint it needs
    // right before drawing.
    struct Case {
        const char* name;
        Draw draw;
    };
    const Case cases[] = {
        {"plain, transparent", [](GraphicHandle s) { return RenderGraphicImpl(3, 4, s, 1); }},
        {"plain, cut by the area", [](GraphicHandle s) { return RenderGraphicImpl(-3, 40, s, 0); }},
        {"alpha 128", [](GraphicHandle s) { SetBlendModeImpl(1, 128); return RenderGraphicImpl(20, 5, s, 0); }},
        {"alpha 100, transparent", [](GraphicHandle s) { SetBlendModeImpl(1, 100); return RenderGraphicImpl(20, 5, s, 1); }},
        {"add 200", [](GraphicHandle s) { SetBlendModeImpl(2, 200); return RenderGraphicImpl(40, 30, s, 0); }},
        {"subtract 90", [](GraphicHandle s) { SetBlendModeImpl(3, 90); return RenderGraphicImpl(30, 20, s, 1); }},
        {"tinted", [](GraphicHandle s) { SetBrightColourImpl(200, 100, 50); return RenderGraphicImpl(8, 30, s, 1); }},
        {"stretched", [](GraphicHandle s) { return RenderGraphicStretchedImpl(5, 20, 25, 41, s, 1); }},
        {"stretched, mirrored both ways", [](GraphicHandle s) { return RenderGraphicStretchedImpl(50, 44, 30, 20, s, 0); }},
        {"stretched, cut on the left and top", [](GraphicHandle s) { return RenderGraphicStretchedImpl(-10, -6, 20, 30, s, 1); }},
        {"stretched, mirrored, seen through a narrow area", [](GraphicHandle s) {
             // The first column seen is met late in its source pixel: the source area the pass
             // backs must reach one column further than a rounded-up count from it.
             SetClipArea(19, 5, 23, 19);
             return RenderGraphicStretchedImpl(30, 5, -16, 41, s, 0);
         }},
        {"stretched, one to one", [](GraphicHandle s) { return RenderGraphicStretchedImpl(7, 9, 18, 18, s, 0); }},
        {"stretched, alpha", [](GraphicHandle s) { SetBlendModeImpl(1, 60); return RenderGraphicStretchedImpl(2, 2, 40, 30, s, 1); }},
        {"rotated and scaled", [](GraphicHandle s) { return RenderGraphicRotatedImpl(32, 24, 1.5, 0.5, s, 1, 0); }},
        {"rotated at the area's corner", [](GraphicHandle s) { return RenderGraphicRotatedImpl(58, 43, 1.0, 0.0, s, 0, 0); }},
        {"rotated, alpha", [](GraphicHandle s) { SetBlendModeImpl(1, 100); return RenderGraphicRotatedImpl(20, 20, 2.0, 1.2, s, 1, 0); }},
        {"rotated, turned", [](GraphicHandle s) { return RenderGraphicRotatedImpl(30, 25, 1.0, 0.3, s, 1, 1); }},
        {"filled box", [](GraphicHandle) { return RenderFilledBoxImpl(10, 10, 50, 20, 0x00FF8000); }},
        {"filled box, alpha", [](GraphicHandle) { SetBlendModeImpl(1, 77); return RenderFilledBoxImpl(0, 0, 70, 30, 0x000080FF); }},
        {"line", [](GraphicHandle) { return RenderLineImpl(3, 3, 70, 40, 0x00FFFFFF, 0); }},
        {"line, add", [](GraphicHandle) { SetBlendModeImpl(2, 255); return RenderLineImpl(59, 44, 0, 10, 0x00404040, 0); }},
        {"box outline, add", [](GraphicHandle) { SetBlendModeImpl(2, 255); return RenderLineImpl(5, 5, 40, 30, 0x00404040, 1); }},
        {"corners, turned", [](GraphicHandle s) {
             // Four x, y pairs, one per corner, spread unevenly so the quad is not a rectangle.
             const float corners[8] = {6, 4, 40, 9, 3, 33, 44, 41};
             return RenderGraphicCornersImpl(corners, s, 1);
         }},
        {"corners, mirrored and cut by the area", [](GraphicHandle s) {
             // Corner x values of 70.5 and 66 lie past the right edge of the 64-pixel screen, and
             // y = -8 lies above the top, so the clip area cuts the quad; the fractional values
             // also test how each road rounds.
             const float corners[8] = {70.5f, -8, 20, 2, 66, 50, 18.9f, 30};
             return RenderGraphicCornersImpl(corners, s, 0);
         }},
        {"corners, alpha and tinted", [](GraphicHandle s) {
             SetBlendModeImpl(1, 150);
             SetBrightColourImpl(255, 128, 60);
             const float corners[8] = {10, 10, 50, 10, 10, 40, 50, 40};
             return RenderGraphicCornersImpl(corners, s, 1);
         }},
        {"circle outline", [](GraphicHandle) { return RenderCircleImpl(30, 22, 15, 0x00FF8000, 0); }},
        {"disc over the area's corner", [](GraphicHandle) { return RenderCircleImpl(4, 5, 9, 0x000080FF, 1); }},
        {"disc, add", [](GraphicHandle) { SetBlendModeImpl(2, 200); return RenderCircleImpl(40, 30, 12, 0x00406080, 1); }},
    };
    // Each case is first checked on software: it must return 0 and change at least one pixel
    // against a draw that does nothing, so a case that draws nothing cannot pass by accident.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome software = DrawOn(kSoftware, c.draw);
        const Outcome untouched = DrawOn(kSoftware, [](GraphicHandle) { return 0; });
        EXPECT_EQ(software.result, 0);
        EXPECT_NE(software.pixels, untouched.pixels) << "the scene draws something";
        for (const Road& road : {kDirectDraw, kSystemMemory}) {
            SCOPED_TRACE(road.name);
            const Outcome other = DrawOn(road, c.draw);
            EXPECT_EQ(other.result, 0);
            for (std::size_t i = 0; i < other.pixels.size(); ++i) {
                if (other.pixels[i] != software.pixels[i]) {
                    // Only the first differing pixel is reported, as x, y from the flat index;
                    // index 130, for example, is (2, 2).
                    ADD_FAILURE() << "first difference at " << i % kWidth << "," << i / kWidth << ": " << std::hex
                                  << other.pixels[i] << " against " << software.pixels[i];
                    break;
                }
            }
        }
    }
}

TEST(DrawRoads, AFilledBoxWithSwappedCornersFillsOnlyInSoftwareRendering)
{
    // Calls the software front end directly with its first x greater than its second, against the
    // same box given in order.
    const Draw swapped = [](GraphicHandle) { return RenderFilledBoxSoft(30, 10, 20, 20, 0x00FFFFFF); };
    const Draw ordered = [](GraphicHandle) { return RenderFilledBoxSoft(20, 10, 30, 20, 0x00FFFFFF); };
    const Draw nothing = [](GraphicHandle) { return 0; };
    const Outcome software = DrawOn(kSoftware, swapped);
    EXPECT_EQ(software.result, 0);
    EXPECT_EQ(software.pixels, DrawOn(kSoftware, ordered).pixels);
    const Outcome directDraw = DrawOn(kDirectDraw, swapped);
    EXPECT_EQ(directDraw.result, -1);
    EXPECT_EQ(directDraw.pixels, DrawOn(kDirectDraw, nothing).pixels);
}

TEST(DrawRoads, ACircleOfRadiusZeroDrawsItsCentreOnlyInSoftwareRendering)
{
    const Draw dot = [](GraphicHandle) { return RenderCircleSoft(20, 15, 0, 0x00FFFFFF, 1); };
    const Draw nothing = [](GraphicHandle) { return 0; };
    const Outcome software = DrawOn(kSoftware, dot);
    const Outcome untouched = DrawOn(kSoftware, nothing);
    EXPECT_EQ(software.result, 0);
    for (std::size_t i = 0; i < software.pixels.size(); ++i) {
        // The centre (20, 15) is flat index 15 * 64 + 20 = 980; only that pixel may turn white.
        const bool centre = i == static_cast<std::size_t>(15 * kWidth + 20);
        EXPECT_EQ(software.pixels[i], centre ? 0x00FFFFFFu : untouched.pixels[i]) << i % kWidth << "," << i / kWidth;
    }
    const Outcome directDraw = DrawOn(kDirectDraw, dot);
    EXPECT_EQ(directDraw.result, 0);
    EXPECT_EQ(directDraw.pixels, DrawOn(kDirectDraw, nothing).pixels);
}

TEST(DrawRoads, RenderGraphicTruncatesFloatPositions)
{
    struct Case {
        double x, y;
        int integer;
        int left, top;
    };
    // Each case holds a position, the integer flag, and the top-left corner expected. 10.9 gives
    // 10 and -0.5 gives 0, not -1, so positions are cut toward zero rather than floored; the last
    // case passes whole numbers with the flag set.
    const Case cases[] = {{10.9, -0.5, 0, 10, 0}, {-0.5, 20.2, 0, 0, 20}, {7.0, 8.0, 1, 7, 8}};
    for (const Road& road : {kSoftware, kDirectDraw}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(road.name);
            Scene scene(road);
            const GraphicHandle sprite = scene.Graphic(11, 9, Sprite);
            ASSERT_EQ(RenderGraphicDD(c.x, c.y, LookupGraphic(sprite), 0, c.integer), 0);
            EXPECT_EQ(scene.Pixel(-2, c.left, c.top), Sprite(0, 0));
            EXPECT_EQ(scene.Pixel(-2, c.left + 10, c.top + 8), Sprite(10, 8));
            // The column just past the 11-wide sprite must stay 0, the value of a back screen
            // never painted.
            EXPECT_EQ(scene.Pixel(-2, c.left + 11, c.top + 8), 0u);
        }
    }
}

TEST(DrawRoads, TheRotatedDirtyRectangleHoldsTheLastColumnAndRowOfOddSizes)
{
    // An 11 x 9 image at angle 0 and scale 1 covers x - 5 .. x + 5 and y - 4 .. y + 4.
    const Rect r = RotatedDrawRectangle(30, 20, 11, 9, 0.0f, 1.0f);
    // left <= 25 and right >= 36 mean the rectangle reaches one past column 35, the last column
    // drawn; top and bottom follow the same rule for rows 16..24.
    EXPECT_LE(r.left, 25);
    EXPECT_GE(r.right, 36);
    EXPECT_LE(r.top, 16);
    EXPECT_GE(r.bottom, 25);
    // A scale the kernel refuses gives nothing to lock.
    for (const float scale : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const Rect empty = RotatedDrawRectangle(30, 20, 11, 9, 0.0f, scale);
        // An empty rectangle is one with no width or no height.
        EXPECT_TRUE(empty.left >= empty.right || empty.top >= empty.bottom);
    }
    // Drawn on the stand-in, the last column and row arrive.
    Scene scene(kDirectDraw);
    const GraphicHandle sprite = scene.Graphic(11, 9, Sprite);
    // Draws unrotated at scale 1 around (30, 20), so the sprite's corners land at (25, 16) and
    // (35, 24), the edges the rectangle above must cover.
    ASSERT_EQ(RenderRotatedSoft(30.0f, 20.0f, 1.0, 0.0, LookupGraphic(sprite), 0, 0), 0);
    EXPECT_EQ(scene.Pixel(-2, 25, 16), Sprite(0, 0));
    EXPECT_EQ(scene.Pixel(-2, 35, 24), Sprite(10, 8));
}

}  // namespace
