// The vertex-array triangle rasteriser: every span loop against the per-pixel model on random
// images and triangles, the set-up's rows and spans, the depth clip, and the mended faults
// (plane origins out of range, the far-plane re-clip, tall draw areas, huge or non-finite
// vertices, rhw crossing zero inside a row, depth 1.0, colours past 0..255, small blend images).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "media/render/blend_tables.h"
#include "media/render/vertex_triangle.h"
#include "tests/media/render/blit_reference.h"
#include "tests/media/render/blit_test_support.h"
#include "tests/media/render/vertex_span_reference.h"

namespace vertex_triangle_test {
namespace {

using blit_test::CloneTarget;
using blit_test::FirstDifference;
using blit_test::Inputs;

// Each test starts from the same blend and mask factor tables; PixelVectors rebuilds the mask
// table with its own arguments and restores these at its end.
class VertexTriangleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildBlendLookupTables();
        BuildMaskFactorTable(nullptr, 100, 90);
    }
};

// Builds a vertex with defaults of z 0, rhw 1, u and v 0 and colour 0xFFFFFFFF; the colour word is
// copied into the vertex's colour bytes in memory order.
SoftPolyVertex Vertex(float x, float y, float z = 0.0f, float rhw = 1.0f, float u = 0.0f, float v = 0.0f,
                      std::uint32_t colour = 0xFFFFFFFF)
{
    SoftPolyVertex p{x, y, z, rhw, {}, u, v};
    std::memcpy(p.colour, &colour, 4);
    return p;
}

// Makes a 16-bit depth image and sets every entry to value.
void MakeDepth(MEMIMG* image, std::int32_t width, std::int32_t height, std::uint16_t value)
{
    SetupMemImg(image, width, height, -1, 0, kLayoutDepth16, 0, 0, 0);
    for (std::int64_t y = 0; y < height; ++y)
        for (std::int64_t x = 0; x < width; ++x) std::memcpy(image->pixels + y * image->pitch + x * 2, &value, 2);
}

std::uint32_t Pixel(const MEMIMG& image, int x, int y)
{
    return blit_reference::TargetPixel(image, x, y);
}

std::uint16_t DepthAt(const MEMIMG& image, int x, int y)
{
    std::uint16_t v;
    std::memcpy(&v, image.pixels + std::int64_t{y} * image.pitch + x * 2, 2);
    return v;
}

// Returns where two depth images first differ, or an empty string when they agree; it walks a's
// size, so b must be at least as large.
std::string DepthDifference(const MEMIMG& a, const MEMIMG& b)
{
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (DepthAt(a, x, y) != DepthAt(b, x, y))
                return "depth at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return {};
}

// Sweeps every combination of layout, texture kind, vertex colour, mode, P, blend image,
// brightness, key and depth use, 11520 draws in all. Each draw runs the real span loop and the
// model over copies of the same images. Mode 5 lies outside 0..4, so there the loop must leave the
// target untouched, as the model does.
TEST_F(VertexTriangleTest, EverySpanLoopMatchesTheModel)
{
    // The fixed seed makes every run the same. Vertex positions reach past the 20 by 16 target and
    // u and v past 0..1, so clipping and texels outside the texture are both exercised.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> px(-3.0f, 23.0f), py(-3.0f, 19.0f), z01(0.0f, 0.99f),
        rhw(0.5f, 2.0f), uv(-0.2f, 1.2f);
    int failures = 0;
    for (int layout = 0; layout <= 1; ++layout)
    for (int kind = 0; kind < 4; ++kind)   // direct, alpha, palette, none (white)
    for (int second = 0; second <= 1; ++second)
    for (int mode = 0; mode <= 5; ++mode)
    for (int param : {0, 1, 128, 254, 255})
    for (bool blend : {false, true})
    for (bool white : {true, false})
    for (int transparent : {0, 1})
    for (int depth = 0; depth < 3; ++depth) {
        MEMIMG texture, target, expected, plane, depthA, depthB;
        if (kind < 3) blit_reference::MakeSource(&texture, rng, layout, kind == 2, kind == 1, 7, 5, false);
        blit_reference::MakeTarget(&target, rng, layout, 20, 16);
        blit_reference::MakePlane(&plane, rng, 7, 5);
        CloneTarget(target, &expected);
        MakeDepth(&depthA, 20, 16, 0);
        // Random depth bytes are copied to depthB so that the loop and the model start from the
        // same depth.
        for (std::int64_t i = 0; i < std::int64_t{depthA.pitch} * 16; ++i) depthA.pixels[i] = static_cast<std::uint8_t>(rng());
        SetupMemImg(&depthB, 20, 16, -1, 0, kLayoutDepth16, 0, 0, 0);
        std::memcpy(depthB.pixels, depthA.pixels, static_cast<std::size_t>(depthA.pitch) * 16);
        // Non-white brightness is a random 24-bit value with byte 3 clear; white sets all 32 bits,
        // so brightness does not apply.
        const std::uint32_t bright = white ? 0xFF000000u | 0xFFFFFF : rng() & 0xFFFFFF;
        const SoftDrawInputs in = Inputs(mode, param, bright, Rect{1, 1, 19, 15});
        SoftTriangleSetup setup;
        bool ready = false;
        // Tries up to 50 random triangles until the set-up accepts one, since too small ones are
        // rejected; the assertion stops the test if none is accepted.
        for (int attempt = 0; attempt < 50 && !ready; ++attempt) {
            const SoftPolyVertex v[3] = {
                Vertex(px(rng), py(rng), z01(rng), rhw(rng), uv(rng), uv(rng), rng()),
                Vertex(px(rng), py(rng), z01(rng), rhw(rng), uv(rng), uv(rng), rng()),
                Vertex(px(rng), py(rng), z01(rng), rhw(rng), uv(rng), uv(rng), rng())};
            // depth 0 uses no depth image; 1 and 2 both test depth and differ only in the flag
            // passed as depth == 1.
            ready = SetupSoftVertexTriangle(&target, depth ? &depthA : nullptr, kind < 3 ? &texture : nullptr, v,
                                            transparent, blend ? &plane : nullptr, depth == 1, second, in, &setup);
        }
        ASSERT_TRUE(ready);
        RunSoftSpanLoop(setup);
        // The model reuses the same spans and planes but draws into expected and depthB.
        SoftTriangleSetup model = setup;
        model.target = &expected;
        model.depth = depth ? &depthB : nullptr;
        vertex_reference::DrawSpans(model);
        std::string difference = FirstDifference(target, expected);
        // Depth is compared only when the colours agree, and only the first ten failures are
        // reported.
        if (difference.empty() && depth) difference = DepthDifference(depthA, depthB);
        if (!difference.empty() && ++failures <= 10)
            ADD_FAILURE() << "layout " << layout << " kind " << kind << " second " << second << " mode " << mode
                          << " P " << param << " blend " << blend << " white " << white << " key "
                          << transparent << " depth " << depth << ": " << difference;
    }
}

// The set-up rejects a right triangle with legs of 1.0 pixel and keeps one with legs of 1.5.
TEST_F(VertexTriangleTest, SizesBelowOnePointOnePixelsDrawNothing)
{
    struct Case {
        float size;
        bool drawn;
    };
    for (const Case c : {Case{1.0f, false}, Case{1.5f, true}}) {
        MEMIMG target;
        SetupMemImg(&target, 16, 16, -1, 0, 1, 0, 0, 0);
        const SoftPolyVertex v[3] = {Vertex(2, 2), Vertex(2 + c.size, 2), Vertex(2, 2 + c.size)};
        SoftTriangleSetup setup;
        EXPECT_EQ(SetupSoftVertexTriangle(&target, nullptr, nullptr, v, 0, nullptr, 0, 0,
                                          Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 16, 16}), &setup),
                  c.drawn)
            << c.size;
    }
}

// The first row is the row nearest the top edge, so 2.4 gives 2 and 2.5 gives 3; with the bottom
// vertex at 7.5 the last row is 6.
TEST_F(VertexTriangleTest, RowsStartAtTheNearestRowAndEndAboveTheBottomVertex)
{
    struct Case {
        float top, bottom;
        int first, last;
    };
    for (const Case c : {Case{2.4f, 7.5f, 2, 6}, Case{2.5f, 7.5f, 3, 6}}) {
        MEMIMG target;
        SetupMemImg(&target, 32, 32, -1, 0, 1, 0, 0, 0);
        const SoftPolyVertex v[3] = {Vertex(5, c.top), Vertex(15, c.top), Vertex(5, c.bottom)};
        SoftTriangleSetup setup;
        ASSERT_TRUE(SetupSoftVertexTriangle(&target, nullptr, nullptr, v, 0, nullptr, 0, 0,
                                            Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 32, 32}), &setup));
        EXPECT_EQ(setup.firstRow, c.first);
        EXPECT_EQ(setup.firstRow + static_cast<int>(setup.spans.size()) - 1, c.last);
    }
}

// The left edge is x = 10.5 and the right edge runs from (31, 0) to (10.5, 20.5), that is x = 31 -
// y. Taking row 10's centre at y 10.5, the edges are 10.5 and 20.5. Pixel 10's centre lies on the
// left edge and is left out, while pixel 20's lies on the right edge and is drawn, so the span is
// 11 to 20, ten pixels.
TEST_F(VertexTriangleTest, PixelCentresOnTheLeftEdgeAreLeftOutAndOnTheRightEdgeDrawn)
{
    MEMIMG target;
    SetupMemImg(&target, 40, 40, -1, 0, 1, 0, 0, 0);
    const SoftPolyVertex v[3] = {Vertex(10.5f, 0), Vertex(31, 0), Vertex(10.5f, 20.5f)};
    SoftTriangleSetup setup;
    ASSERT_TRUE(SetupSoftVertexTriangle(&target, nullptr, nullptr, v, 0, nullptr, 0, 0,
                                        Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 40, 40}), &setup));
    ASSERT_EQ(setup.firstRow, 0);
    EXPECT_EQ(setup.spans[10].first, 11);
    EXPECT_EQ(setup.spans[10].count, 10);
}

// Without a texture, a drawn pixel is white and z 0.25 stores 0.25 * 65536 = 16384. P 0 in alpha,
// add or subtract draws nothing and leaves the depth at 40000.
TEST_F(VertexTriangleTest, UntexturedFirstFamilyIsWhiteAndParameterZeroTouchesNothing)
{
    struct Case {
        int mode, param;
        bool drawn;
    };
    for (const Case c : {Case{0, 0, true}, Case{1, 255, true}, Case{1, 0, false}, Case{2, 0, false},
                         Case{3, 0, false}}) {
        MEMIMG target, depth;
        SetupMemImg(&target, 16, 16, -1, 0, 1, 0, 0, 0);
        MakeDepth(&depth, 16, 16, 40000);
        const SoftPolyVertex v[3] = {Vertex(0, 0, 0.25f), Vertex(16, 0, 0.25f), Vertex(0, 16, 0.25f)};
        RasterSoftVertexTriangle(&target, &depth, nullptr, v, 0, nullptr, 1, 0, 0, 0,
                                 Inputs(c.mode, c.param, 0xFFFFFF, Rect{0, 0, 16, 16}));
        EXPECT_EQ(Pixel(target, 3, 3), c.drawn ? 0xFFFFFFFFu : 0u) << c.mode << " " << c.param;
        EXPECT_EQ(DepthAt(depth, 3, 3), c.drawn ? 16384 : 40000) << c.mode << " " << c.param;
    }
}

// Every texel equals the texture's colour key, so with keying on nothing is drawn, yet z 0.5 is
// still written as 32768. The second draw, unkeyed over a depth of exactly 32768, shows that equal
// depth passes.
TEST_F(VertexTriangleTest, DepthPassesWhenEqualAndKeyedTexelsStillWriteDepth)
{
    MEMIMG texture, target, depth;
    SetupMemImg(&texture, 4, 4, -1, 0x00123456, 1, 0, 0, 0);
    for (int i = 0; i < 16; ++i) std::memcpy(texture.pixels + (i / 4) * texture.pitch + (i % 4) * 4, "\x56\x34\x12\x00", 4);
    SetupMemImg(&target, 16, 16, -1, 0, 1, 0, 0, 0);
    MakeDepth(&depth, 16, 16, 40000);
    const SoftPolyVertex v[3] = {Vertex(0, 0, 0.5f, 1, 0, 0), Vertex(16, 0, 0.5f, 1, 1, 0),
                                 Vertex(0, 16, 0.5f, 1, 0, 1)};
    RasterSoftVertexTriangle(&target, &depth, &texture, v, 1, nullptr, 1, 0, 0, 0,
                             Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 16, 16}));
    EXPECT_EQ(Pixel(target, 2, 2), 0u);             // keyed: not drawn
    EXPECT_EQ(DepthAt(depth, 2, 2), 32768);         // but its depth is written
    MakeDepth(&depth, 16, 16, 32768);
    RasterSoftVertexTriangle(&target, &depth, &texture, v, 0, nullptr, 1, 0, 0, 0,
                             Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 16, 16}));
    EXPECT_EQ(Pixel(target, 2, 2), 0x00123456u);    // equal depth passes
}

// Vertex 0 lies at z -1. With the clip on, the corner near it is not drawn while the part at
// positive z still is; with the clip off, that corner is drawn too. The caller's vertex array must
// stay unchanged either way.
TEST_F(VertexTriangleTest, DepthClipDrawsOnlyTheVisiblePart)
{
    struct Case {
        int clip;
        bool nearCornerDrawn;
    };
    for (const Case c : {Case{1, false}, Case{0, true}}) {
        MEMIMG target;
        SetupMemImg(&target, 32, 32, -1, 0, 1, 0, 0, 0);
        const SoftPolyVertex v[3] = {Vertex(0, 0, -1.0f), Vertex(30, 0, 0.5f), Vertex(0, 30, 0.5f)};
        const SoftPolyVertex before[3] = {v[0], v[1], v[2]};
        RasterSoftVertexTriangle(&target, nullptr, nullptr, v, 0, nullptr, 0, 0, 0, c.clip,
                                 Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 32, 32}));
        EXPECT_EQ(std::memcmp(v, before, sizeof(v)), 0);
        EXPECT_EQ(Pixel(target, 2, 2) != 0, c.nearCornerDrawn) << c.clip;   // z < 0 there
        EXPECT_NE(Pixel(target, 20, 5), 0u) << c.clip;                       // z > 0 there
    }
}

// A depth image must match the target's size and be 16-bit depth, or nothing is drawn. The 0xFF
// fill means the depth test alone would pass.
TEST_F(VertexTriangleTest, DepthImagesOfAnotherSizeOrLayoutDrawNothing)
{
    struct Case {
        int width, height, layout;
        bool drawn;
    };
    for (const Case c : {Case{16, 16, kLayoutDepth16, true}, Case{16, 15, kLayoutDepth16, false},
                         Case{16, 16, kLayoutSingle8, false}}) {
        MEMIMG target, depth;
        SetupMemImg(&target, 16, 16, -1, 0, 1, 0, 0, 0);
        SetupMemImg(&depth, c.width, c.height, -1, 0, c.layout, 0, 0, 0);
        std::memset(depth.pixels, 0xFF, static_cast<std::size_t>(depth.pitch) * c.height);
        const SoftPolyVertex v[3] = {Vertex(0, 0), Vertex(16, 0), Vertex(0, 16)};
        RasterSoftVertexTriangle(&target, &depth, nullptr, v, 0, nullptr, 1, 0, 0, 0,
                                 Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 16, 16}));
        EXPECT_EQ(Pixel(target, 2, 2) != 0, c.drawn) << c.width << "x" << c.height << " layout " << c.layout;
    }
}

// Vertex 0 at z 2.0 lies past the far plane; after clipping, the region near the other two
// vertices, such as (40, 8), must still be drawn.
TEST_F(VertexTriangleTest, FarPlaneCutsOfCutsEnd)
{
    MEMIMG target;
    SetupMemImg(&target, 64, 64, -1, 0, 1, 0, 0, 0);
    const SoftPolyVertex v[3] = {Vertex(2, 2, 2.0f, 1.0f), Vertex(60, 2, 0.5f, 2.0f), Vertex(2, 60, 0.5f, 2.0f)};
    RasterSoftVertexTriangle(&target, nullptr, nullptr, v, 0, nullptr, 1, 1, 0, 1,
                             Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 64, 64}));
    EXPECT_NE(Pixel(target, 40, 8), 0u);
}

// Each texel holds its x in byte 2 and its y in byte 0, and the 16-texel texture spans 16 pixels
// from x 600. Pixel (603, 2) must therefore show texel (3, 2).
TEST_F(VertexTriangleTest, TexturesFarRightOfTheOriginSampleTheirOwnTexels)
{
    MEMIMG texture, target;
    SetupMemImg(&texture, 16, 16, -1, 0, 1, 0, 0, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) blit_reference::SetTargetPixel(texture, x, y, 0x00010000u * x + y);
    SetupMemImg(&target, 640, 32, -1, 0, 1, 0, 0, 0);
    const SoftPolyVertex v[3] = {Vertex(600, 0, 0, 1, 0, 0), Vertex(616, 0, 0, 1, 1, 0), Vertex(600, 16, 0, 1, 0, 1)};
    RasterSoftVertexTriangle(&target, nullptr, &texture, v, 0, nullptr, 0, 0, 0, 0,
                             Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 640, 32}));
    EXPECT_EQ(Pixel(target, 603, 2) & 0xFFFFFF, 0x00030002u);
    EXPECT_EQ(Pixel(target, 605, 7) & 0xFFFFFF, 0x00050007u);
}

// The triangle covers the whole 5000-row draw area; at row 4990 its edges are near x -12 and x 20,
// so pixel 7 must be drawn.
TEST_F(VertexTriangleTest, DrawAreasTallerThanFourThousandRowsDrawToTheBottom)
{
    MEMIMG target;
    SetupMemImg(&target, 8, 5000, -1, 0, 1, 0, 0, 0);
    const SoftPolyVertex v[3] = {Vertex(-8000, 0), Vertex(8000, 0), Vertex(4, 5000)};
    RasterSoftVertexTriangle(&target, nullptr, nullptr, v, 0, nullptr, 0, 0, 0, 0,
                             Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 8, 5000}));
    EXPECT_EQ(Pixel(target, 7, 4990), 0xFFFFFFFFu);
}

// Each case has a NaN or infinite coordinate, rhw or u, or a coordinate as large as -9000 or 1e30,
// and none may draw anything. In the fourth case the third vertex is value-initialised.
TEST_F(VertexTriangleTest, NonFiniteAndHugeVerticesDrawNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const SoftPolyVertex cases[][3] = {
        {Vertex(nan, 0), Vertex(30, 0), Vertex(0, 30)},
        {Vertex(0, 0), Vertex(inf, 0), Vertex(0, 30)},
        {Vertex(0, 0), Vertex(30, 0), Vertex(0, 30, 0, nan)},
        {Vertex(0, 0), Vertex(30, 0, 0, 1, inf)},
        {Vertex(-9000, 0), Vertex(30, 0), Vertex(0, 30)},
        {Vertex(0, 0), Vertex(30, 0), Vertex(0, 1e30f)},
    };
    for (const auto& v : cases) {
        MEMIMG target;
        SetupMemImg(&target, 32, 32, -1, 0, 1, 0, 0, 0);
        RasterSoftVertexTriangle(&target, nullptr, nullptr, v, 0, nullptr, 0, 0, 0, 0,
                                 Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 32, 32}));
        EXPECT_EQ(Pixel(target, 2, 2), 0u);
    }
}

// A one-row set-up over a white 4x4 texture with constant planes, for the per-pixel faults.
void OneRowSetup(MEMIMG* target, MEMIMG* texture, SoftTriangleSetup* s)
{
    SetupMemImg(texture, 4, 4, -1, 0, 1, 0, 0, 0);
    std::memset(texture->pixels, 0xFF, static_cast<std::size_t>(texture->pitch) * 4);
    SetupMemImg(target, 8, 1, -1, 0, 1, 0, 0, 0);
    s->spans = {{0, 8}};
    s->firstRow = 0;
    // With rhw 1 << 26 and u and v 1 << 24, w8 is 8 and every pixel samples texel (1, 1), so the
    // eight-pixel row is drawn white at P 255.
    s->rhw = {1 << 26, 0, 0};
    s->u = {1 << 24, 0, 0};
    s->v = {1 << 24, 0, 0};
    s->target = target;
    s->texture = texture;
    s->param = 255;
}

TEST_F(VertexTriangleTest, RhwReachingZeroInsideARowSkipsThatPixel)
{
    MEMIMG target, texture;
    SoftTriangleSetup s;
    OneRowSetup(&target, &texture, &s);
    // With -(1 << 20) as the per-pixel step, pixel p reads 2^19 + 2^21 - p * 2^20 - 2^19 = 2^21 -
    // p * 2^20. That is zero at p 2 and 2^21 at p 0.
    s.rhw = {(1 << 19) + (1 << 21), -(1 << 20), 0};   // zero at the third pixel
    s.u = {0, 0, 0};
    s.v = {0, 0, 0};
    RunSoftSpanLoop(s);
    EXPECT_EQ(Pixel(target, 2, 0), 0u);
    EXPECT_EQ(Pixel(target, 0, 0), 0xFFFFFFFFu);
}

TEST_F(VertexTriangleTest, DepthOneIsTheFarthestNotTheNearest)
{
    MEMIMG target, texture, depth;
    SoftTriangleSetup s;
    OneRowSetup(&target, &texture, &s);
    MakeDepth(&depth, 8, 1, 1000);
    s.depth = &depth;
    s.depthWrite = 1;
    // z 1 << 24 shifts to 65536 and is held at 65535, above the stored 1000, so the pixel fails
    // the test and the depth stays.
    s.z = {1 << 24, 0, 0};
    RunSoftSpanLoop(s);
    EXPECT_EQ(Pixel(target, 3, 0), 0u);
    EXPECT_EQ(DepthAt(depth, 3, 0), 1000);
}

TEST_F(VertexTriangleTest, VertexColoursPastTheirRangeAreHeldTo255)
{
    MEMIMG target, texture;
    SoftTriangleSetup s;
    OneRowSetup(&target, &texture, &s);
    s.vertexColour = 1;
    // Every colour plane, alpha included, holds 300 steps of 16384, which the loop must hold to
    // 255.
    for (auto& c : s.colour) c = {300 * 16384, 0, 0};
    RunSoftSpanLoop(s);
    EXPECT_EQ(Pixel(target, 3, 0), 0x00FEFEFEu);   // (255 * 255) >> 8 per byte, byte 3 kept
}

// One texel under constant planes over one target pixel: the pixel vectors of the span loops.
struct PixelCase {
    const char* what;
    int layout;
    bool palette, alpha, second;
    int mode, param;
    bool key, blend;
    // texel is the raw texel, or the palette entry at index 7 for palette cases. colour packs the
    // four vertex colour bytes, byte k going to colour plane k, and expected is the whole target
    // pixel after the draw.
    std::uint32_t texel, target, colour, expected;
};

TEST_F(VertexTriangleTest, PixelVectors)
{
    BuildMaskFactorTable(nullptr, 0, 255);   // every blend byte weighs 255
    // Worked values: a 16-bit copy under colour 255 turns each field into (field * 255) >> 8,
    // giving 30, 62, 30 and so 0xF7DE. Vertex alpha 255 takes another 255/256, giving 29, 61, 29
    // and so 0xEFBD.
    const PixelCase cases[] = {
        {"16-bit copy, vertex colour 255", 0, false, false, true, 0, 0, false, false, 0xFFFF, 0, 0xFFFFFFFF, 0xF7DE},
        {"16-bit alpha, vertex alpha 255", 0, false, false, true, 1, 0, false, false, 0xFFFF, 0, 0xFFFFFFFF, 0xEFBD},
        {"16-bit multiply, vertex colour 255", 0, false, false, true, 4, 0, false, false, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xEFBD},
        {"16-bit subtract, vertex alpha 0", 0, false, false, true, 3, 0, false, false, 0xFFFF, 0xFFFF, 0x00FFFFFF, 0xFFDF},
        {"16-bit alpha P 128, white over black", 0, false, false, false, 1, 128, false, false, 0xFFFF, 0, 0, 0x7BEF},
        {"16-bit alpha P 128, black over white", 0, false, false, false, 1, 128, false, false, 0, 0xFFFF, 0, 0x8410},
        {"16-bit alpha texel 255 with key", 0, false, true, false, 0, 255, true, false, 0x00FFFFFF, 0, 0, 0xFFFF},
        {"16-bit alpha texel 255 without key", 0, false, true, false, 0, 255, false, false, 0x00FFFFFF, 0, 0, 0xF7DE},
        {"32-bit palette subtract at P 0", 1, true, false, false, 3, 0, false, false, 0x00FFFFFF, 0x12345678, 0, 0x00355778},
        {"32-bit copy, vertex colours 200 100 255", 1, false, false, true, 0, 0, false, false, 0x00FFFFFF, 0xAB000000,
         0x00FF64C8, 0xABFE63C7},
        {"32-bit alpha, vertex colour and alpha 255", 1, false, false, true, 1, 0, false, false, 0x00FFFFFF, 0, 0xFFFFFFFF,
         0x00FDFDFD},
        {"32-bit add, four factors", 1, false, true, true, 2, 0, true, true, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0x00FCFCFC},
        {"32-bit add, five factors", 1, false, true, true, 2, 0, false, true, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0x00FBFBFB},
        {"32-bit add, vertex alpha 0", 1, false, false, true, 2, 0, false, false, 0, 0xFF806040, 0x00FFFFFF, 0x00806040},
        {"32-bit subtract, vertex alpha 0", 1, false, false, true, 3, 0, false, false, 0, 0xFF806040, 0x00FFFFFF, 0x00816140},
        {"32-bit multiply, alpha 0 with key", 1, false, true, false, 4, 255, true, false, 0x00FFFFFF, 0x00FFFFFF, 0, 0},
    };
    for (const PixelCase& c : cases) {
        MEMIMG texture, target, blend;
        SetupMemImg(&texture, 4, 4, -1, 0x7FFFFFFF, c.layout, c.palette, c.alpha, 0);
        // These are the texel sizes the span loop reads: one byte for a palette index, four for
        // 32-bit or 16-bit-with-alpha, and two otherwise.
        const int bytes = c.palette ? 1 : (c.layout == 1 || c.alpha ? 4 : 2);
        for (int i = 0; i < 16; ++i) {
            const std::uint32_t raw = c.palette ? 7 : c.texel;
            std::memcpy(texture.pixels + (i / 4) * texture.pitch + (i % 4) * bytes, &raw, bytes);
        }
        std::memcpy(texture.palette + 7 * (c.layout == 1 ? 4 : 2), &c.texel, c.layout == 1 ? 4 : 2);
        SetupMemImg(&blend, 4, 4, -1, 0, kLayoutSingle8, 0, 0, 0);
        SetupMemImg(&target, 1, 1, -1, 0, c.layout, 0, 0, 0);
        std::memcpy(target.pixels, &c.target, c.layout == 1 ? 4 : 2);
        SoftTriangleSetup s;
        s.spans = {{0, 1}};
        // These are the same constant planes as in OneRowSetup, so the single pixel samples texel
        // (1, 1) of the uniform texture.
        s.rhw = {1 << 26, 0, 0};
        s.u = {1 << 24, 0, 0};
        s.v = {1 << 24, 0, 0};
        // Byte k of colour becomes plane k at 16384 per step, so c[k] equals that byte.
        for (int k = 0; k < 4; ++k) s.colour[k] = {static_cast<std::int32_t>((c.colour >> (8 * k)) & 0xFF) * 16384, 0, 0};
        s.target = &target;
        s.texture = &texture;
        s.blend = c.blend ? &blend : nullptr;
        s.transparent = c.key;
        s.vertexColour = c.second;
        s.mode = c.mode;
        s.param = static_cast<std::uint32_t>(c.param);
        RunSoftSpanLoop(s);
        EXPECT_EQ(Pixel(target, 0, 0), c.expected) << c.what;
    }
    // Restores the fixture's mask table.
    BuildMaskFactorTable(nullptr, 100, 90);
}

// Texture coordinates 0..1 over 16 pixels put two pixels on each of the 8 texels. Pixel 2 samples
// texel 1, inside the 4 by 4 blend image; pixel 10 samples texel 5, outside it, so it is skipped.
TEST_F(VertexTriangleTest, BlendImagesSmallerThanTheTextureLeaveTheRestUndrawn)
{
    MEMIMG texture, target, plane;
    SetupMemImg(&texture, 8, 8, -1, 0, 1, 0, 0, 0);
    std::memset(texture.pixels, 0xFF, static_cast<std::size_t>(texture.pitch) * 8);
    SetupMemImg(&plane, 4, 4, -1, 0, kLayoutSingle8, 0, 0, 0);
    std::memset(plane.pixels, 255, static_cast<std::size_t>(plane.pitch) * 4);
    SetupMemImg(&target, 16, 16, -1, 0, 1, 0, 0, 0);
    const SoftPolyVertex v[3] = {Vertex(0, 0, 0, 1, 0, 0), Vertex(16, 0, 0, 1, 1, 0), Vertex(0, 16, 0, 1, 0, 1)};
    RasterSoftVertexTriangle(&target, nullptr, &texture, v, 0, &plane, 0, 0, 0, 0,
                             Inputs(0, 255, 0xFFFFFF, Rect{0, 0, 16, 16}));
    EXPECT_NE(Pixel(target, 2, 2), 0u);
    EXPECT_EQ(Pixel(target, 10, 2), 0u);
}

} // namespace

}  // namespace vertex_triangle_test
