#include "media/display/direct3d_test_support.h"

#include "media/display/image_draws_3d.h"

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

TEST_F(ImageDraws, PointDrawInsideAndClamped)
{
    ASSERT_EQ(RenderGraphicD3D(10, 20, &graphic, 1, 1), 0);
    const gl::CallRecord& inside = Flushed();
    ASSERT_EQ(inside.c, 6u);
    EXPECT_EQ(inside.a, gl::kPrimTriangleList);
    // V0 top-left, V1 top-right, V2 bottom-left, V3 bottom-right, V4 = V2, V5 = V1.
    const float xs[6] = {9.5f, 109.5f, 9.5f, 109.5f, 9.5f, 109.5f};
    const float ys[6] = {19.5f, 19.5f, 69.5f, 69.5f, 69.5f, 19.5f};
    const float us[6] = {0, 100.0f / 128, 0, 100.0f / 128, 0, 100.0f / 128};
    const float vs[6] = {0, 0, 50.0f / 64, 50.0f / 64, 50.0f / 64, 0};
    for (std::uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(gl::VertexFloat(inside, i, 0), xs[i]) << i;
        EXPECT_EQ(gl::VertexFloat(inside, i, 4), ys[i]) << i;
        EXPECT_EQ(gl::VertexFloat(inside, i, 8), 0.2f) << i;
        EXPECT_FLOAT_EQ(gl::VertexFloat(inside, i, 20), us[i]) << i;
        EXPECT_FLOAT_EQ(gl::VertexFloat(inside, i, 24), vs[i]) << i;
    }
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

}  // namespace
