/*
 * Tests for the Direct3D primitive routines: filled boxes, lines, box outlines and circles, each
 * checked through the vertex records of the recorded draw calls. The fixture starts Direct3D and
 * clears the call log. Flushed ends the scene so that batched vertices reach a draw record before
 * the test reads them. Positions reads each vertex's x and y as floats at byte offsets 0 and 4,
 * and colours are read as words at offset 16.
 */
#include "media/display/direct3d_test_support.h"

#include "media/display/d3d/primitives_3d.h"

#include <array>
#include <map>
#include <set>

namespace {

namespace gl = platform::gl3d;

struct Primitives : Direct3DFixture {
    Primitives()
    {
        EXPECT_EQ(InitDirect3D(), 0);
        TheDirect3DState().frontScreenTarget = 0;
        UpdateDrawDiffuseColour();
        // Cleared so that calls made while starting are not counted as the test's draws.
        ClearCalls();
    }
    const gl::CallRecord& Flushed()
    {
        // Batched vertices reach the call log only when the scene ends, so the scene is ended
        // before the last draw is read.
        EndCurrentScene3D();
        EXPECT_FALSE(Calls().Draws().empty());
        return *Calls().Draws().back();
    }
    static std::vector<std::pair<float, float>> Positions(const gl::CallRecord& draw)
    {
        std::vector<std::pair<float, float>> out;
        for (std::uint32_t i = 0; i < draw.c; ++i) {
            out.emplace_back(gl::VertexFloat(draw, i, 0), gl::VertexFloat(draw, i, 4));
        }
        return out;
    }
};

TEST_F(Primitives, BoxesInEitherOrder)
{
    using P = std::vector<std::pair<float, float>>;
    // Two triangles cover (10,10)-(20,20), and both corner orders give the same six vertices, so
    // the routine orders the corners itself.
    const P expected = {{10, 10}, {20, 10}, {10, 20}, {20, 20}, {10, 20}, {20, 10}};
    for (const auto& corners : {std::array<int, 4>{10, 10, 20, 20}, std::array<int, 4>{20, 20, 10, 10}}) {
        ClearCalls();
        ASSERT_EQ(RenderFilledBoxD3D(corners[0], corners[1], corners[2], corners[3], 0xFF0000), 0);
        const gl::CallRecord& box = Flushed();
        EXPECT_EQ(box.b, gl::kFvfColourVertex);
        EXPECT_EQ(Positions(box), expected);
        // The colour 0xFF0000 is stored with 0xFF in the top byte, checked on the first and fourth
        // vertices.
        EXPECT_EQ(gl::VertexWord(box, 0, 16), 0xFFFF0000u);
        EXPECT_EQ(gl::VertexWord(box, 3, 16), 0xFFFF0000u);
    }
    ClearCalls();
    // A box starting at x 700 and a box with no width both produce no draw at all.
    EXPECT_EQ(RenderFilledBoxD3D(700, 10, 800, 20, 0xFF0000), 0);
    EXPECT_EQ(RenderFilledBoxD3D(10, 10, 10, 20, 0xFF0000), 0);
    EndCurrentScene3D();
    EXPECT_TRUE(Calls().Draws().empty());
}

TEST_F(Primitives, LinesAndOutlines)
{
    using P = std::vector<std::pair<float, float>>;
    struct Case {
        int x1, y1, x2, y2;
        P points;
    };
    // Axis-aligned lines stop 0.1 short of their end point, on the side toward the start: 5,10 to
    // 5,20 ends at 19.9, and reversed it ends at 10.1, while the diagonal keeps both ends.
    const Case lines[] = {
        {5, 10, 5, 20, {{5, 10}, {5, 19.9f}}},
        {5, 20, 5, 10, {{5, 20}, {5, 10.1f}}},
        {10, 5, 20, 5, {{10, 5}, {19.9f, 5}}},
        {1, 2, 30, 40, {{1, 2}, {30, 40}}},
    };
    for (const Case& c : lines) {
        ClearCalls();
        ASSERT_EQ(RenderLineD3D(c.x1, c.y1, c.x2, c.y2, 0xFFFFFF), 0);
        EXPECT_EQ(Positions(Flushed()), c.points) << c.x1 << "," << c.y1;
    }
    // Eight vertices form four separate edges. For 0,0,10,5 the right edge sits at x 9 and the
    // bottom edge at y 4, one inside the given corner, and the top, right and left edges stop 0.1
    // short.
    const Case outlines[] = {
        {0, 0, 10, 5, {{0, 0}, {8.9f, 0}, {9, 0}, {9, 3.9f}, {0, 4}, {9.9f, 4}, {0, 1}, {0, 3.9f}}},
        // Exchanged as points: L 10, T 0, R -1, B 9.
        {0, 10, 10, 0,
         {{10, 0}, {-1.0f - 0.1f, 0}, {-1, 0}, {-1, 9.0f - 0.1f}, {10, 9}, {-1.0f + 0.9f, 9}, {10, 1}, {10, 9.0f - 0.1f}}},
    };
    for (const Case& c : outlines) {
        ClearCalls();
        ASSERT_EQ(RenderBoxOutlineD3D(c.x1, c.y1, c.x2, c.y2, 0xFFFFFF), 0);
        const gl::CallRecord& draw = Flushed();
        EXPECT_EQ(draw.a, gl::kPrimLineList);
        EXPECT_EQ(Positions(draw), c.points) << c.x1 << "," << c.y1;
    }
    ClearCalls();
    // A line whose two ends are the same point draws nothing.
    EXPECT_EQ(RenderLineD3D(3, 3, 3, 3, 0), 0);
    EndCurrentScene3D();
    EXPECT_TRUE(Calls().Draws().empty());
}

TEST_F(Primitives, CircleBatchesAndRows)
{
    // Radius 0 still draws, as one call with four vertices.
    ASSERT_EQ(G_D3D_DrawCircle(100, 100, 0, 0xFFFFFF, 0), 0);
    ASSERT_EQ(Calls().Draws().size(), 1u);
    EXPECT_EQ(Calls().Draws()[0]->c, 4u);

    // Radius 17: 4 points, then 8 for each of 12 steps: 100 points in blocks of 40, 40, 20.
    ClearCalls();
    ASSERT_EQ(G_D3D_DrawCircle(100, 100, 17, 0xFFFFFF, 0), 0);
    std::vector<std::uint32_t> blocks;
    for (const gl::CallRecord* draw : Calls().Draws()) {
        blocks.push_back(draw->c);
    }
    EXPECT_EQ(blocks, (std::vector<std::uint32_t>{40, 40, 20}));

    ClearCalls();
    // With the last argument 1 each row is its own draw of two vertices, so rows are keyed by the
    // first vertex's y and hold its two x ends. The top row 8 spans 9 to 12, and rows 9 to 11 span
    // 8 to 13.
    ASSERT_EQ(G_D3D_DrawCircle(10, 10, 2, 0xFFFFFF, 1), 0);
    std::map<float, std::pair<float, float>> rows;
    for (const gl::CallRecord* draw : Calls().Draws()) {
        rows[gl::VertexFloat(*draw, 0, 4)] = {gl::VertexFloat(*draw, 0, 0), gl::VertexFloat(*draw, 1, 0)};
    }
    const std::map<float, std::pair<float, float>> expected = {
        {8, {9, 12}}, {9, {8, 13}}, {10, {8, 13}}, {11, {8, 13}}, {12, {9, 12}}};
    EXPECT_EQ(rows, expected);

    // Past the right edge the rows stop at the last column inside.
    ClearCalls();
    // With the area's right edge at 11, the first row's right end is clipped to 11.
    drawState_.drawArea = Rect{0, 0, 11, 480};
    ASSERT_EQ(G_D3D_DrawCircle(10, 10, 2, 0xFFFFFF, 1), 0);
    EXPECT_EQ(gl::VertexFloat(*Calls().Draws()[0], 1, 0), 11.0f);
}

TEST_F(Primitives, FilledCircleAboveTheScreenTop)
{
    // A window offset puts the area's top above row 0: rows count from that top.
    drawState_.windowClientRect = Rect{0, -40, 640, 440};
    drawState_.drawArea = Rect{0, 0, 640, 480};
    // Centre y 5 with radius 3 covers rows 2 to 8, and counted from the top at -40 these become
    // -38 to -32.
    ASSERT_EQ(G_D3D_DrawCircle(20, 5, 3, 0xFFFFFF, 1), 0);
    std::set<float> rows;
    for (const gl::CallRecord* draw : Calls().Draws()) {
        rows.insert(gl::VertexFloat(*draw, 0, 4));
    }
    EXPECT_EQ(rows, (std::set<float>{-38, -37, -36, -35, -34, -33, -32}));
}

}  // namespace
