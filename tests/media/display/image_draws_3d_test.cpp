#include "media/display/direct3d_test_support.h"

#include "media/display/d3d/image_draws_3d.h"

#include <cstring>
#include <functional>

#include "media/display/d3d/quad_draws_3d.h"

namespace {

namespace gl = platform::gl3d;

struct ImageDraws : TexturePieceFixture {
    ImageDraws()
    {
        Start(1024);
        TheDirect3DState().frontScreenTarget = 0;  // the back screen: draws stay batched
        UpdateDrawDiffuseColour();
        graphic = Graphic(100, 50);
        EXPECT_EQ(DivideImageToTextures(&graphic, 0), 0);
        ClearCalls();
    }
    // The pending batch as recorded, drawn now.
    const gl::CallRecord& Flushed()
    {
        EndCurrentScene3D();
        const auto draws = Calls().Draws();
        EXPECT_FALSE(draws.empty());
        return *draws.back();
    }
    GraphicRecord graphic{};
};

// One textured vertex as a draw should have sent it (z is always the draw Z, 0.2).
struct Expected {
    float x, y, u, v;
};

// Checks the first vertices of a recorded draw of 28-byte textured vertices, one row each.
void ExpectTexturedVertices(const gl::CallRecord& draw, std::initializer_list<Expected> rows)
{
    ASSERT_GE(draw.c, rows.size());
    std::uint32_t i = 0;
    for (const Expected& row : rows) {
        EXPECT_EQ(gl::VertexFloat(draw, i, 0), row.x) << "vertex " << i;
        EXPECT_EQ(gl::VertexFloat(draw, i, 4), row.y) << "vertex " << i;
        EXPECT_EQ(gl::VertexFloat(draw, i, 8), 0.2f) << "vertex " << i;
        EXPECT_FLOAT_EQ(gl::VertexFloat(draw, i, 20), row.u) << "vertex " << i;
        EXPECT_FLOAT_EQ(gl::VertexFloat(draw, i, 24), row.v) << "vertex " << i;
        ++i;
    }
}

TEST_F(ImageDraws, PointDrawInsideAndClamped)
{
    ASSERT_EQ(RenderGraphicD3D(10, 20, &graphic, 1, 1), 0);
    const gl::CallRecord& inside = Flushed();
    ASSERT_EQ(inside.c, 6u);
    EXPECT_EQ(inside.a, gl::kPrimTriangleList);
    // V0 top-left, V1 top-right, V2 bottom-left, V3 bottom-right, V4 = V2, V5 = V1.
    const float u = 100.0f / 128, v = 50.0f / 64;
    ExpectTexturedVertices(inside, {{9.5f, 19.5f, 0, 0},
                                    {109.5f, 19.5f, u, 0},
                                    {9.5f, 69.5f, 0, v},
                                    {109.5f, 69.5f, u, v},
                                    {9.5f, 69.5f, 0, v},
                                    {109.5f, 19.5f, u, 0}});
    EXPECT_EQ(gl::VertexWord(inside, 0, 16), 0xFFFFFFFFu);
    EXPECT_EQ(gl::VertexWord(inside, 3, 16), 0xFFFFFFFFu);

    ClearCalls();
    ASSERT_EQ(RenderGraphicD3D(-10, 20, &graphic, 1, 1), 0);
    const gl::CallRecord& clamped = Flushed();
    for (std::uint32_t i : {0u, 2u, 4u}) {
        EXPECT_EQ(gl::VertexFloat(clamped, i, 0), 0.0f) << i;
        EXPECT_FLOAT_EQ(gl::VertexFloat(clamped, i, 20), 10.5f / 128) << i;
    }
    EXPECT_EQ(gl::VertexFloat(clamped, 1, 0), 89.5f);

    // Wholly left of the area: nothing is added.
    ClearCalls();
    ASSERT_EQ(RenderGraphicD3D(-100, 20, &graphic, 1, 1), 0);
    EndCurrentScene3D();
    EXPECT_TRUE(Calls().Draws().empty());
}

TEST_F(ImageDraws, StretchedDrawsMirrorAndRefuseEmptyRectangles)
{
    EXPECT_EQ(RenderGraphicStretchedD3D(30, 20, 30, 70, &graphic, 1, 1), -1);
    ASSERT_EQ(RenderGraphicStretchedD3D(210, 20, 10, 120, &graphic, 1, 1), 0);
    const gl::CallRecord& mirrored = Flushed();
    // The graphic's left edge lands at x 209.5, its right edge at 9.5; twice as tall.
    EXPECT_EQ(gl::VertexFloat(mirrored, 0, 0), 209.5f);
    EXPECT_EQ(gl::VertexFloat(mirrored, 1, 0), 9.5f);
    EXPECT_EQ(gl::VertexFloat(mirrored, 2, 4), 119.5f);
    EXPECT_EQ(gl::VertexFloat(mirrored, 0, 20), 0.0f);
}

TEST_F(ImageDraws, RotatedCentres)
{
    struct Case {
        int width, height;
        float left, top;
    };
    const Case cases[] = {{3, 3, 3.5f, 3.5f}, {4, 4, 2.5f, 2.5f}, {4, 3, 3.5f, 3.5f}};
    for (const Case& c : cases) {
        GraphicRecord small = Graphic(c.width, c.height, 0x08000005);
        ASSERT_EQ(DivideImageToTextures(&small, 0), 0);
        ClearCalls();
        ASSERT_EQ(RenderGraphicRotatedD3D(5, 5, 1.0, 0.0, &small, 1, 0), 0);
        const gl::CallRecord& draw = Flushed();
        EXPECT_EQ(gl::VertexFloat(draw, 0, 0), c.left) << c.width << "x" << c.height;
        EXPECT_EQ(gl::VertexFloat(draw, 0, 4), c.top) << c.width << "x" << c.height;
        DeleteGraphicTextures(&small);
    }
    EXPECT_EQ(RenderGraphicRotatedD3D(5, 5, 0.0, 0.0, &graphic, 1, 0), -1);
    // A quarter turn of the 100 x 50 graphic about (200, 200): its top-left goes to the top right.
    ClearCalls();
    ASSERT_EQ(RenderGraphicRotatedD3D(200, 200, 1.0, 3.14159265358979 / 2, &graphic, 1, 0), 0);
    const gl::CallRecord& turned = Flushed();
    EXPECT_NEAR(gl::VertexFloat(turned, 0, 0), 199.5f + 25.0f, 1e-3);
    EXPECT_NEAR(gl::VertexFloat(turned, 0, 4), 199.5f - 50.0f, 1e-3);
}

TEST_F(ImageDraws, TheBatchHoldsThreeHundredNinetyDraws)
{
    for (int i = 0; i < 390; ++i) {
        ASSERT_EQ(RenderGraphicD3D(10, 20, &graphic, 1, 1), 0);
    }
    EXPECT_TRUE(Calls().Draws().empty());
    ASSERT_EQ(RenderGraphicD3D(10, 20, &graphic, 1, 1), 0);
    ASSERT_EQ(Calls().Draws().size(), 1u);
    EXPECT_EQ(Calls().Draws()[0]->c, 2340u);
    // On the front screen every draw ends its scene.
    TheDirect3DState().frontScreenTarget = 1;
    ClearCalls();
    ASSERT_EQ(RenderGraphicD3D(10, 20, &graphic, 1, 1), 0);
    ASSERT_EQ(RenderGraphicD3D(10, 20, &graphic, 1, 1), 0);
    ASSERT_EQ(Calls().Draws().size(), 2u);
    EXPECT_EQ(Calls().Draws()[0]->c, 12u) << "the pending draw and the first";
    EXPECT_EQ(Calls().Draws()[1]->c, 6u);
}

// The free-corner draws, with no blend graphic named.
struct QuadDraws : ImageDraws {
    QuadDraws() { drawState_.blendGraphic = -1; }
    // The graphic cut into several pieces of at most 64 texels a side.
    GraphicRecord Pieced(int width, int height)
    {
        TheDirect3DState().maxTextureSize = 64;
        GraphicRecord pieced = Graphic(width, height, 0x08000007);
        EXPECT_EQ(DivideImageToTextures(&pieced, 0), 0);
        EXPECT_GT(pieced.pieceCount, 1);
        ClearCalls();
        return pieced;
    }
};

TEST_F(QuadDraws, ParallelogramsTakeTwoTrianglesAndTurnWhenMirrored)
{
    const float u = 100.0f / 128, v = 50.0f / 64;
    struct Case {
        const char* name;
        float corners[8];
        Expected vertices[6];
    };
    const Case cases[] = {
        {"upright", {10, 20, 110, 20, 10, 70, 110, 70},
         {{10, 20, 0, 0}, {110, 20, u, 0}, {10, 70, 0, v}, {110, 70, u, v}, {10, 70, 0, v}, {110, 20, u, 0}}},
        // Less than a pixel off a parallelogram still counts as one.
        {"sheared", {10, 20, 110, 20, 30.5f, 70, 130, 70},
         {{10, 20, 0, 0}, {110, 20, u, 0}, {30.5f, 70, 0, v}, {130, 70, u, v}, {30.5f, 70, 0, v}, {110, 20, u, 0}}},
        // Mirrored left to right: both triangles face the other way, V1/V2 and V4/V5 swap.
        {"mirrored", {110, 20, 10, 20, 110, 70, 10, 70},
         {{110, 20, 0, 0}, {110, 70, 0, v}, {10, 20, u, 0}, {10, 70, u, v}, {10, 20, u, 0}, {110, 70, 0, v}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCalls();
        const float* p = c.corners;
        ASSERT_EQ(RenderGraphicQuadD3D(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], &graphic, 1), 0);
        const gl::CallRecord& draw = Flushed();
        EXPECT_EQ(draw.op, gl::CallOp::kDrawPrimitive);
        EXPECT_EQ(draw.a, gl::kPrimTriangleList);
        EXPECT_EQ(draw.c, 6u);
        ExpectTexturedVertices(draw, {c.vertices[0], c.vertices[1], c.vertices[2], c.vertices[3], c.vertices[4],
                                      c.vertices[5]});
    }
    // The window client offset moves every corner, without the half-pixel shift.
    drawState_.windowClientRect = Rect{5, 7, 645, 487};
    ClearCalls();
    ASSERT_EQ(RenderGraphicQuadD3D(10, 20, 110, 20, 10, 70, 110, 70, &graphic, 1), 0);
    ExpectTexturedVertices(Flushed(), {{15, 27, 0, 0}});
}

TEST_F(QuadDraws, TrapezoidPiecesEachTakeAnEightByEightGrid)
{
    // One piece: the grid runs from corner to corner in sevenths, texture coordinates with it.
    ASSERT_EQ(RenderGraphicQuadD3D(10, 20, 110, 20, 0, 70, 120, 70, &graphic, 1), 0);
    EndCurrentScene3D();
    auto grids = Calls().Draws();
    ASSERT_EQ(grids.size(), 1u);
    const gl::CallRecord& grid = *grids[0];
    EXPECT_EQ(grid.op, gl::CallOp::kDrawIndexedPrimitive);
    EXPECT_EQ(grid.a, gl::kPrimTriangleStrip);
    ASSERT_EQ(grid.c, 64u);
    struct Corner {
        std::uint32_t index;
        float x, y, u, v;
    };
    const Corner corners[] = {{0, 10, 20, 0, 0},
                              {7, 110, 20, 100.0f / 128, 0},
                              {56, 0, 70, 0, 50.0f / 64},
                              {63, 120, 70, 100.0f / 128, 50.0f / 64},
                              {3 * 8 + 0, 10 - 30.0f / 7, 20 + 150.0f / 7, 0, 3 * 50.0f / 64 / 7}};
    for (const Corner& c : corners) {
        EXPECT_NEAR(gl::VertexFloat(grid, c.index, 0), c.x, 1e-4) << c.index;
        EXPECT_NEAR(gl::VertexFloat(grid, c.index, 4), c.y, 1e-4) << c.index;
        EXPECT_NEAR(gl::VertexFloat(grid, c.index, 20), c.u, 1e-6) << c.index;
        EXPECT_NEAR(gl::VertexFloat(grid, c.index, 24), c.v, 1e-6) << c.index;
        EXPECT_EQ(gl::VertexFloat(grid, c.index, 8), 0.2f) << c.index;
        EXPECT_EQ(gl::VertexWord(grid, c.index, 16), 0xFFFFFFFFu) << c.index;
    }

    // Several pieces: a grid each on the trapezoid, one batch of two triangles each on the
    // rectangle of the same corners.
    GraphicRecord pieced = Pieced(128, 128);
    ASSERT_EQ(RenderGraphicQuadD3D(10, 20, 138, 20, 0, 148, 148, 148, &pieced, 1), 0);
    EndCurrentScene3D();
    grids = Calls().Draws();
    ASSERT_EQ(grids.size(), static_cast<std::size_t>(pieced.pieceCount));
    for (const gl::CallRecord* draw : grids) {
        EXPECT_EQ(draw->op, gl::CallOp::kDrawIndexedPrimitive);
        EXPECT_EQ(draw->c, 64u);
    }
    ClearCalls();
    ASSERT_EQ(RenderGraphicQuadD3D(10, 20, 138, 20, 10, 148, 138, 148, &pieced, 1), 0);
    EndCurrentScene3D();
    EXPECT_EQ(Calls().Count(gl::CallOp::kDrawIndexedPrimitive), 0u);
    std::uint32_t vertices = 0;
    for (const gl::CallRecord* draw : Calls().Draws()) {
        vertices += draw->c;
    }
    EXPECT_EQ(vertices, 6u * static_cast<std::uint32_t>(pieced.pieceCount));
    // The bilinear placement on a rectangle is the unscaled layout moved to (10, 20).
    const gl::CallRecord& first = *Calls().Draws()[0];
    const Surface3DData* piece = LookupSurface3DData(pieced.pieces[0]);
    ASSERT_NE(piece, nullptr);
    EXPECT_FLOAT_EQ(gl::VertexFloat(first, 1, 0), 10 + piece->corners[1].x);
    EXPECT_FLOAT_EQ(gl::VertexFloat(first, 2, 4), 20 + piece->corners[2].y);
    DeleteGraphicTextures(&pieced);
}

// While a blend graphic is named, the free corners are cut to whole pixels and drawn piece by
// piece as strips of blend vertices.
struct BlendQuadDraws : QuadDraws {
    BlendQuadDraws()
    {
        blend = Graphic(32, 32, 0x08000009);
        EXPECT_EQ(DivideImageToTextures(&blend, 0), 0);
        drawState_.blendGraphic = blend.handle;
        EXPECT_EQ(SetBlendGraphicTextureD3D(&blend, 0, 0), 0);
        ClearCalls();
    }
    GraphicRecord blend{};
};

TEST_F(BlendQuadDraws, AnUprightRectangleIsTheStretchedDraw)
{
    ASSERT_EQ(RenderGraphicQuadD3D(10.7f, 20.2f, 110.3f, 20.9f, 10.1f, 70.5f, 110.9f, 70.0f, &graphic, 1), 0);
    EndCurrentScene3D();
    std::vector<gl::CallRecord> quad;
    for (const gl::CallRecord* draw : Calls().Draws()) {
        quad.push_back(*draw);
    }
    ClearCalls();
    ASSERT_EQ(RenderGraphicStretchedD3D(10, 20, 110, 70, &graphic, 1, 1), 0);
    EndCurrentScene3D();
    const auto stretched = Calls().Draws();
    ASSERT_EQ(quad.size(), stretched.size());
    for (std::size_t i = 0; i < quad.size(); ++i) {
        EXPECT_EQ(quad[i].op, stretched[i]->op) << i;
        EXPECT_EQ(quad[i].a, stretched[i]->a) << i;
        EXPECT_EQ(quad[i].vertices, stretched[i]->vertices) << i;
    }
    ASSERT_FALSE(Calls().Draws().empty());
    EXPECT_EQ(Calls().Draws().back()->b, VertexKindFvf(kBlendVertexKind));
}

TEST_F(BlendQuadDraws, FreeCornersFollowTheEdgesOfTheCall)
{
    struct Case {
        const char* name;
        int corners[8];
        float xs[4], ys[4];  // strip order
    };
    const Case cases[] = {
        // Top-left, top-right and bottom-left lie on the diagonal and follow the upper-left
        // map; bottom-right follows the lower-right map.
        {"sheared", {10, 20, 110, 20, 30, 70, 130, 70}, {9.5f, 109.5f, 29.5f, 129.5f}, {19.5f, 19.5f, 69.5f, 69.5f}},
        // Mirrored: the strip takes the bottom-left corner as its second vertex.
        {"mirrored", {110, 20, 10, 20, 130, 70, 30, 70}, {109.5f, 129.5f, 9.5f, 29.5f}, {19.5f, 69.5f, 19.5f, 69.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCalls();
        const int* p = c.corners;
        ASSERT_EQ(RenderGraphicQuadBlendD3D(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], &graphic, 1), 0);
        const auto draws = Calls().Draws();
        ASSERT_EQ(draws.size(), 1u) << "drawn at once, not batched";
        const gl::CallRecord& strip = *draws[0];
        EXPECT_EQ(strip.a, gl::kPrimTriangleStrip);
        EXPECT_EQ(strip.b, VertexKindFvf(kBlendVertexKind));
        ASSERT_EQ(strip.c, 4u);
        for (std::uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(gl::VertexFloat(strip, i, 0), c.xs[i]) << i;
            EXPECT_EQ(gl::VertexFloat(strip, i, 4), c.ys[i]) << i;
            EXPECT_EQ(gl::VertexFloat(strip, i, 12), 1.0f) << i;
            EXPECT_EQ(gl::VertexWord(strip, i, 16), 0xFFFFFFFFu) << i;
            EXPECT_EQ(gl::VertexWord(strip, i, 20), 0xFFFFFFFFu) << i;
        }
        // The blend pair of the top-right corner lies over the graphic's own pixel (100, 0).
        const std::uint32_t topRight = c.xs[1] == 109.5f ? 1 : 2;
        EXPECT_FLOAT_EQ(gl::VertexFloat(strip, topRight, 24), 100.0f / 32);
        EXPECT_FLOAT_EQ(gl::VertexFloat(strip, topRight, 32), 100.0f / 128);
    }
}

TEST_F(QuadDraws, TriangleListsDrawTheCallersVerticesAsTheyAre)
{
    const TexturedVertex triangles[6] = {
        {10, 10, 0.5f, 1, 0xFF102030, 0, 0},   {90, 10, 0.5f, 1, 0xFF405060, 1, 0},
        {10, 90, 0.5f, 1, 0x80708090, 0, 1},   {90, 90, 0.5f, 1, 0xFFFFFFFF, 1, 1},
        {10, 90, 0.5f, 1, 0xFFFFFFFF, 0, 1},   {90, 10, 0.5f, 1, 0xFFFFFFFF, 1, 0},
    };
    // A blend texture set before is dropped; what was batched is drawn first.
    GraphicRecord blend = Graphic(32, 32, 0x08000009);
    ASSERT_EQ(DivideImageToTextures(&blend, 0), 0);
    ASSERT_EQ(SetBlendGraphicTextureD3D(&blend, 0, 0), 0);
    ASSERT_EQ(RenderGraphicD3D(10, 20, &graphic, 1, 1), 0);
    ClearCalls();
    ASSERT_EQ(RenderGraphicDeformedD3D(triangles, 2, &graphic, 1), 0);
    auto draws = Calls().Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->c, 6u) << "the batched point draw";
    const gl::CallRecord& list = *draws[1];
    EXPECT_EQ(list.a, gl::kPrimTriangleList);
    EXPECT_EQ(list.b, gl::kFvfTexturedVertex);
    ASSERT_EQ(list.vertices.size(), sizeof(triangles));
    EXPECT_EQ(std::memcmp(list.vertices.data(), triangles, sizeof(triangles)), 0);
    EXPECT_EQ(CurrentDevice3D()->blendTexture, nullptr);
    EXPECT_EQ(CurrentDevice3D()->shadeMode, gl::kShadeGouraud);

    // Without a graphic the triangles go untextured; a graphic without a live piece fails.
    ClearCalls();
    ASSERT_EQ(RenderGraphicDeformedD3D(triangles, 2, nullptr, 1), 0);
    EXPECT_EQ(CurrentDevice3D()->texture, nullptr);
    ASSERT_EQ(Calls().Draws().size(), 1u);
    GraphicRecord empty = Graphic(10, 10, 0x0800000B);
    EXPECT_EQ(RenderGraphicDeformedD3D(triangles, 2, &empty, 1), -1);
    EXPECT_EQ(RenderGraphicDeformedD3D(nullptr, 2, &graphic, 1), -1);
    DeleteGraphicTextures(&blend);
}

TEST_F(QuadDraws, SuspendedOrWithoutPiecesNothingIsDrawn)
{
    GraphicRecord empty = Graphic(10, 10, 0x0800000B);
    const std::function<int(GraphicRecord*)> draws[] = {
        [](GraphicRecord* g) { return RenderGraphicQuadD3D(0, 0, 10, 0, 0, 10, 12, 10, g, 1); },
        [](GraphicRecord* g) { return RenderGraphicQuadBlendD3D(0, 0, 10, 0, 0, 10, 12, 10, g, 1); },
        [](GraphicRecord* g) {
            const TexturedVertex one[3] = {};
            return RenderGraphicDeformedD3D(one, 1, g, 1);
        },
    };
    for (const auto& draw : draws) {
        TheDirect3DState().drawingSuspended = 1;
        ClearCalls();
        EXPECT_EQ(draw(&graphic), 0);
        EXPECT_TRUE(Calls().Calls().empty());
        TheDirect3DState().drawingSuspended = 0;
        EXPECT_EQ(draw(&empty), -1);
        EndCurrentScene3D();
        EXPECT_TRUE(Calls().Draws().empty());
    }
    // An invalid piece handle draws nothing.
    DrawQuadPiece3D(0, 0, 10, 0, 0, 10, 10, 10, ObjectHandle{-1});
    EndCurrentScene3D();
    EXPECT_TRUE(Calls().Draws().empty());
}

}  // namespace
