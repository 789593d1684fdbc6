// Headless: the corner, circle and polygon draws reach the triangle, circle and vertex-array
// kernels on the draw target's image, a quad on axis-aligned corners reproduces its image, and
// the draw pass's rectangles cover the last column and row the kernels draw.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "media/display/soft/soft_draw_pass.h"
#include "media/display/soft/soft_vertex_bridge.h"
#include "media/display/soft/software_triangles.h"
#include "media/graphics/graphics_api.h"
#include "media/image/pixel_format.h"
#include "media/render/blend_tables.h"
#include "media/render/circle_kernel.h"
#include "media/render/triangle_kernel.h"
#include "tests/media/graphics/graphics_test_support.h"
#include "tests/media/render/blit_test_support.h"

namespace {

using namespace graphics_test;

// The sprite is 16 by 12, and the quad vertices below use these sizes as texture coordinates, so
// each corner maps to a corner of the sprite.
constexpr int kSpriteWidth = 16;
constexpr int kSpriteHeight = 12;
// The top byte is 0 and Pixel masks to 24 bits, so a pixel drawn in this colour compares equal to
// kColour itself.
constexpr std::uint32_t kColour = 0x00336699;

// Every test starts with a 16 by 12 sprite filled from a pattern and a 64 by 48 target filled with
// 40, 80, 120 and set as the draw target.
class TriangleFrontEnds : public GraphicsTest {
protected:
    TriangleFrontEnds()
    {
        sprite_ = CreateBlankGraphicImpl(kSpriteWidth, kSpriteHeight, 1);
        PatternImage picture(kSpriteWidth, kSpriteHeight, 3);
        BltImageToGraphic(&picture.image, nullptr, Rect{0, 0, kSpriteWidth, kSpriteHeight}, 0, 0, nullptr, 0, sprite_);
        target_ = Drawable(64, 48);
        FillGraphic(target_, 40, 80, 120, 255);
        SetDrawTargetImpl(target_);
    }
    // Reads the target pixel as 32 bits and keeps the low 24, so the top byte never affects a
    // comparison.
    std::uint32_t Pixel(int x, int y) const { return LoadPixel32(MemImgPixelAddress(*ImageOf(target_), x, y)) & 0xFFFFFF; }

    GraphicHandle sprite_ = -1;
    GraphicHandle target_ = -1;
};

// This is a global because the case lambdas capture nothing and become plain function pointers, so
// they cannot reach a local handle.
GraphicHandle g_blend = -1;  // the blend graphic of the case that draws through one

// Four x, y pairs. TurnedQuadByKernel maps them to texture corners (0,0), (16,0), (0,12) and
// (16,12), in that order.
constexpr float kTurned[8] = {5, 3, 40, 8, 2, 30, 38, 40};

void TurnedQuadByKernel(MEMIMG* expected, const MEMIMG* sprite, const SoftDrawInputs& inputs, int transparent)
{
    const SoftTriVertex v[4] = {{5, 3, 0, 0}, {40, 8, kSpriteWidth, 0}, {2, 30, 0, kSpriteHeight},
                                {38, 40, kSpriteWidth, kSpriteHeight}};
    // &v[0] and &v[1] each take three consecutive vertices, so the two triangles share the edge
    // from (40,8) to (2,30) and together cover the quad.
    RasterSoftTriangle(expected, sprite, &v[0], transparent, nullptr, 0, inputs);
    RasterSoftTriangle(expected, sprite, &v[1], transparent, nullptr, 0, inputs);
}

// A fan of two triangles with vertex colours; with a white bright colour and mode 0 the draw
// hands the kernel the colours unchanged.
constexpr DrawVertex kFan[4] = {{4, 4, 0, 0, 255, 255, 255, 255},
                                {50, 6, 1, 0, 40, 200, 90, 255},
                                {46, 40, 1, 1, 255, 255, 255, 128},
                                {6, 36, 0, 1, 10, 20, 30, 255}};

// Expands the fan into indices 0,1,2 and 0,2,3 and packs each colour with blue in the low byte.
// For example, vertex 1 (40, 200, 90, 255) packs to 0xFF28C85A.
void FanByKernel(MEMIMG* expected, const MEMIMG* sprite, const SoftDrawInputs& inputs)
{
    std::vector<TexturedVertex> triangles;
    for (int index : {0, 1, 2, 0, 2, 3}) {
        const DrawVertex& in = kFan[index];
        // Alpha is widened to unsigned before the shift by 24, so 255 is not shifted into the sign
        // bit of an int.
        const std::uint32_t colour = in.blue | in.green << 8 | in.red << 16 | static_cast<std::uint32_t>(in.alpha) << 24;
        triangles.push_back(TexturedVertex{in.x, in.y, 0.0f, 1.0f, colour, in.u, in.v});
    }
    SoftVertexDraw draw;
    draw.target = expected;
    draw.source = sprite;
    // These flags are the ones the polygon draw must hand the kernel for this case; any difference
    // shows up in the final comparison.
    draw.transparent = 1;
    draw.pieceDepthWrite = 1;
    draw.vertexColour = 1;
    DrawSoftVertexTriangles(draw, triangles.data(), 2, inputs);
}

TEST_F(TriangleFrontEnds, DrawsGiveTheKernelsPixels)
{
    ASSERT_TRUE(started_);
    // The request flag is raised only while g_blend is created and is cleared before anything else
    // is created.
    TheDrawState().blendImageRequest = 1;
    g_blend = CreateBlankGraphicImpl(kSpriteWidth, kSpriteHeight, 1);
    TheDrawState().blendImageRequest = 0;
    PatternImage grey(kSpriteWidth, kSpriteHeight, 90);
    ASSERT_EQ(BltImageToGraphic(&grey.image, nullptr, Rect{0, 0, kSpriteWidth, kSpriteHeight}, 0, 0, nullptr, 0, g_blend), 0);
    // mode and parameter go to SetBlendModeImpl and red, green and blue to SetBrightColourImpl;
    // draw is the front end under test, and kernel replays the same drawing on a copy.
    struct Case {
        const char* name;
        int mode, parameter, red, green, blue;
        int (*draw)(GraphicHandle sprite);
        void (*kernel)(MEMIMG* expected, const MEMIMG* sprite, const SoftDrawInputs& inputs);
    };
    const Case cases[] = {
        {"outline", 0, 255, 255, 255, 255, [](GraphicHandle) { return RenderCircle(30, 20, 9, kColour, 0); },
         [](MEMIMG* e, const MEMIMG*, const SoftDrawInputs& in) { RasterSoftCircle(e, 30, 20, 9, kColour, 0, in); }},
        {"blended disc", 1, 100, 200, 255, 128, [](GraphicHandle) { return RenderCircle(30, 20, 12, kColour, 1); },
         [](MEMIMG* e, const MEMIMG*, const SoftDrawInputs& in) { RasterSoftCircle(e, 30, 20, 12, kColour, 1, in); }},
        {"disc over the edge", 2, 180, 255, 255, 255, [](GraphicHandle) { return RenderCircle(60, 3, 10, kColour, 1); },
         [](MEMIMG* e, const MEMIMG*, const SoftDrawInputs& in) { RasterSoftCircle(e, 60, 3, 10, kColour, 1, in); }},
        {"turned quad", 0, 255, 255, 255, 255,
         [](GraphicHandle g) { return RenderGraphicCornersImpl(kTurned, g, 1); },
         [](MEMIMG* e, const MEMIMG* s, const SoftDrawInputs& in) { TurnedQuadByKernel(e, s, in, 1); }},
        {"bright subtracted quad", 3, 200, 128, 200, 255,
         [](GraphicHandle g) { return RenderGraphicCornersImpl(kTurned, g, 0); },
         [](MEMIMG* e, const MEMIMG* s, const SoftDrawInputs& in) { TurnedQuadByKernel(e, s, in, 0); }},
        {"quad through a blend graphic", 1, 200, 255, 255, 255,
         [](GraphicHandle g) {
             // The blend graphic is set only around this draw and then reset with -1, so later
             // cases and tests draw without it.
             SetBlendGraphic(g_blend, 60, 90);
             const int result = RenderGraphicCornersImpl(kTurned, g, 1);
             SetBlendGraphic(-1, 0, 0);
             return result;
         },
         [](MEMIMG* e, const MEMIMG* s, const SoftDrawInputs& in) {
             const SoftTriVertex v[4] = {{5, 3, 0, 0}, {40, 8, kSpriteWidth, 0}, {2, 30, 0, kSpriteHeight},
                                         {38, 40, kSpriteWidth, kSpriteHeight}};
             // The replay builds the factor table from the same 60 and 90 the front end was given,
             // before it calls the kernel with the blend plane.
             BuildMaskFactorTable(nullptr, 60, 90);
             const MEMIMG* plane = ImageOf(g_blend);
             RasterSoftTriangle(e, s, &v[0], 1, plane, 0, in);
             RasterSoftTriangle(e, s, &v[1], 1, plane, 0, in);
         }},
        {"polygon fan", 0, 255, 255, 255, 255, [](GraphicHandle g) { return RenderVerticesImpl(kFan, 4, 6, g, 1); },
         FanByKernel},
    };
    for (const Case& c : cases) {
        // Each case starts from the same background, so no case sees pixels left by an earlier
        // one.
        FillGraphic(target_, 40, 80, 120, 255);
        SetBlendModeImpl(c.mode, c.parameter);
        SetBrightColourImpl(c.red, c.green, c.blue);
        MEMIMG expected;
        // The copy and the inputs are taken after the mode and bright colour are set but before
        // the draw, so the replay starts from the same pixels and state the front end saw.
        blit_test::CloneTarget(*ImageOf(target_), &expected);
        const SoftDrawInputs inputs = SoftDrawInputsFromState(TheDrawState());
        EXPECT_EQ(c.draw(sprite_), 0) << c.name;
        // This check stops a vacuous pass: if neither the draw nor the kernel touched anything,
        // the final comparison would still match.
        EXPECT_NE(blit_test::FirstDifference(*ImageOf(target_), expected), "") << c.name << ": nothing drawn";
        c.kernel(&expected, ImageOf(sprite_), inputs);
        // An empty string from FirstDifference means the two images are identical.
        EXPECT_EQ(blit_test::FirstDifference(*ImageOf(target_), expected), "") << c.name;
        ReleaseMemImg(&expected);
    }
}

TEST_F(TriangleFrontEnds, AxisAlignedCornersReproduceTheImage)
{
    // Both cases span x 10 to 26 and y 20 to 32, a 16 by 12 area, one target pixel per sprite
    // pixel. The second case checks that the fractional corners truncate to the same integers.
    const float cases[][8] = {
        {10, 20, 26, 20, 10, 32, 26, 32},
        {10.9f, 20.5f, 26.99f, 20.0f, 10.2f, 32.7f, 26.0f, 32.9f},  // truncated, not rounded
    };
    const MEMIMG& sprite = *ImageOf(sprite_);
    for (const auto& corners : cases) {
        SCOPED_TRACE(corners[0]);
        FillGraphic(target_, 40, 80, 120, 255);
        // Pixel (0, 0) lies outside the quad, so it holds the fill colour.
        const std::uint32_t background = Pixel(0, 0);
        EXPECT_EQ(RenderGraphicCornersImpl(corners, sprite_, 0), 0);
        for (int y = 0; y < kSpriteHeight; ++y) {
            for (int x = 0; x < kSpriteWidth; ++x) {
                ASSERT_EQ(Pixel(10 + x, 20 + y), LoadPixel32(MemImgPixelAddress(sprite, x, y)) & 0xFFFFFF) << x << "," << y;
            }
        }
        // The frame one pixel outside the image includes column 26 and row 32, so the far corner
        // coordinates are exclusive and exactly 16 by 12 pixels change.
        for (int y = 19; y <= 32; ++y) {
            EXPECT_EQ(Pixel(9, y), background);
            EXPECT_EQ(Pixel(26, y), background);
        }
        for (int x = 9; x <= 26; ++x) {
            EXPECT_EQ(Pixel(x, 19), background);
            EXPECT_EQ(Pixel(x, 32), background);
        }
    }
}

TEST_F(TriangleFrontEnds, ADerivedGraphicDrawsOnlyItsPart)
{
    // The derived graphic covers sprite pixels from (4, 2), 8 wide and 6 high; the corners below
    // span exactly 8 by 6.
    const GraphicHandle part = DeriveGraphicImpl(4, 2, 8, 6, sprite_);
    ASSERT_GE(part, 0);
    const float corners[8] = {10, 20, 18, 20, 10, 26, 18, 26};
    EXPECT_EQ(RenderGraphicCornersImpl(corners, part, 0), 0);
    const MEMIMG& sprite = *ImageOf(sprite_);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            ASSERT_EQ(Pixel(10 + x, 20 + y), LoadPixel32(MemImgPixelAddress(sprite, 4 + x, 2 + y)) & 0xFFFFFF)
                << x << "," << y;
        }
    }
}

TEST_F(TriangleFrontEnds, WithTheMaskTheDrawsShowOnlyWhereItLetsThemThrough)
{
    struct Case {
        const char* name;
        int (*draw)(GraphicHandle sprite);
    };
    const Case cases[] = {
        {"disc", [](GraphicHandle) { return RenderCircle(8, 2, 10, 0xFF0000, 1); }},
        {"corners", [](GraphicHandle g) {
             const float corners[8] = {0, 0, 16, 0, 0, 4, 16, 4};
             return RenderGraphicCornersImpl(corners, g, 0);
         }},
    };
    // The sprite is solid red, so the corner draw and the red disc leave the same colour wherever
    // the mask lets them through.
    FillGraphic(sprite_, 255, 0, 0, 255);
    // Target -2 selects the software screen, and SoftwareScreenImage(-2) gives its back image for
    // the checks.
    ASSERT_EQ(SetDrawTargetImpl(-2), 0);
    MEMIMG* back = SoftwareScreenImage(-2);
    for (const Case& c : cases) {
        // The back image is reset before each case, so a pixel left by the disc cannot pass the
        // corner case.
        FillMemImgRect(back, nullptr, 0x00336699);
        // A mask screen whose left 8 columns hold 0 (drawn through) and the rest 1.
        CreateMaskScreen(1, 1);
        MaskScreen& mask = TheMaskScreen();
        mask.exists = 1;
        mask.keyValue = 0x00010203;
        for (int y = 0; y < mask.height; ++y) {
            // Each row is set to 1 from column 8 to its pitch, and the test expects columns 0 to 7
            // to let the draw through.
            std::memset(mask.buffer + y * mask.pitch + 8, 1, static_cast<std::size_t>(mask.pitch - 8));
        }
        ASSERT_EQ(SetMaskEnabled(1), 0);
        EXPECT_EQ(c.draw(sprite_), 0) << c.name;
        // Columns 7 and 8 straddle the mask edge. Row 1 lies inside both the disc centred at (8,
        // 2) with radius 10 and the corner rectangle, which spans y 0 to 4.
        for (int x : {0, 7, 8, 15}) {
            EXPECT_EQ(LoadPixel32(MemImgPixelAddress(*back, x, 1)) & 0xFFFFFF, x < 8 ? 0xFF0000u : 0x336699u)
                << c.name << " x " << x;
        }
        // The mask is freed each pass, so the next case builds a new one.
        FreeMaskScreen();
    }
}

TEST_F(TriangleFrontEnds, PassRectanglesHoldTheLastColumnAndRow)
{
    struct Case {
        SoftTriVertex v[3];
        Rect destination, source;
    };
    // Rectangles run from the minimum to the maximum plus one. In the second case x is 12, 30 and
    // 20, giving 12 to 31, and u is 3, 9 and 5, giving 3 to 10. In the third case the plus one
    // stays at INT_MAX instead of overflowing.
    const Case cases[] = {
        {{{0, 0, 0, 0}, {10, 0, 16, 0}, {0, 10, 0, 12}}, {0, 0, 11, 11}, {0, 0, 17, 13}},
        {{{30, 5, 3, 4}, {12, 40, 9, 1}, {20, 20, 5, 8}}, {12, 5, 31, 41}, {3, 1, 10, 9}},
        {{{INT_MAX, INT_MIN, INT_MAX, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}}, {0, INT_MIN, INT_MAX, 2}, {0, 0, INT_MAX, 2}},
    };
    for (const Case& c : cases) {
        const TrianglePassRects rects = TrianglePassRectangles(c.v);
        EXPECT_EQ(RectText(rects.destination), RectText(c.destination));
        EXPECT_EQ(RectText(rects.source), RectText(c.source));
    }
    // The kernel draws the column of the largest x, so an exclusive rectangle ending there
    // would leave it out of the pass.
    FillGraphic(target_, 0, 0, 0, 255);
    // With no graphic the triangle is filled with kColour, so column 10, the largest x, is drawn
    // and column 11 stays black.
    EXPECT_EQ(RenderTriangleSoft(cases[0].v, nullptr, 0, kColour), 0);
    EXPECT_EQ(Pixel(10, 0), kColour);
    EXPECT_EQ(Pixel(11, 0), 0u);

    // The circle rectangle reaches one past the radius on each side: 5 - 3 - 1 = 1 and 5 + 3 + 1 =
    // 9. In the second check the left edge is INT_MAX - 1 - INT_MAX - 1 = -2, while the other
    // edges stop at the int limits.
    EXPECT_EQ(RectText(CirclePassRectangle(5, 6, 3)), RectText(Rect{1, 2, 9, 10}));
    EXPECT_EQ(RectText(CirclePassRectangle(INT_MAX - 1, INT_MIN, INT_MAX)),
              RectText(Rect{-2, INT_MIN, INT_MAX, 0}));
}

TEST_F(TriangleFrontEnds, RefusalsAndWhatDrawsNothing)
{
    // A copy of the record is altered, so the sprite graphic itself stays usable.
    GraphicRecord broken = *LookupGraphic(sprite_);
    broken.pieces[0] = -1;
    const SoftTriVertex triangle[3] = {{0, 0, 0, 0}, {20, 0, 16, 0}, {0, 20, 0, 12}};
    FillGraphic(target_, 0, 0, 0, 255);
    MEMIMG before;
    blit_test::CloneTarget(*ImageOf(target_), &before);

    // The triangle draw reports the unresolved piece with -1, but the corner draw built on it
    // still returns 0.
    EXPECT_EQ(RenderTriangleSoft(triangle, &broken, 0, 0), -1) << "a piece that does not resolve";
    EXPECT_EQ(RenderCornersSoft(0, 0, 20, 0, 0, 20, 20, 20, &broken, 0), 0) << "the corner draw still answers 0";
    EXPECT_EQ(RenderCircleSoft(10, 10, -1, kColour, 1), 0) << "a negative radius";
    EXPECT_EQ(RenderCircleSoft(INT_MAX, INT_MAX, 1000, kColour, 1), 0) << "far outside the area";
    // The centre is INT_MIN and the radius INT_MAX - 100, so the circle's right edge is at x -101,
    // left of the target.
    EXPECT_EQ(RenderCircleSoft(INT_MIN, 0, INT_MAX - 100, kColour, 0), 0) << "a huge radius that misses";
    EXPECT_EQ(RenderCornersSoftF(NAN, 0, 20, 0, 0, 20, 1e10f, 20, LookupGraphic(sprite_), 0), 0)
        << "corners not a number or beyond the int range";

    // Without software rendering the draws go through the draw pass, which refuses a draw wholly
    // outside the draw area; there a radius of 0 draws nothing.
    SoftwareDisplayState().softwareRender = 0;
    const SoftTriVertex outside[3] = {{100, 100, 0, 0}, {120, 100, 16, 0}, {100, 120, 0, 12}};
    EXPECT_EQ(RenderTriangleSoft(outside, nullptr, 0, kColour), -1);
    EXPECT_EQ(RenderCircleSoft(200, 10, 5, kColour, 1), -1);
    EXPECT_EQ(RenderCircleSoft(10, 10, 0, kColour, 1), 0);
    SoftwareDisplayState().softwareRender = 1;
    // While drawing is suppressed, both the triangle and the circle draw return -1.
    TheDrawState().drawingSuppressed = 1;
    EXPECT_EQ(RenderTriangleSoft(triangle, nullptr, 0, kColour), -1);
    EXPECT_EQ(RenderCircleSoft(10, 10, 5, kColour, 1), -1);
    TheDrawState().drawingSuppressed = 0;
    // None of the calls above, whether refused or not, changed a pixel of the target.
    EXPECT_EQ(blit_test::FirstDifference(*ImageOf(target_), before), "");
    ReleaseMemImg(&before);
}

}  // namespace
