/*
 * Exercises the per-device state record behind the 3D draw path. DrawQuad does what a front end
 * does for one quad: it begins the scene, prepares states, reserves six vertices and commits them.
 * The tests then read back the calls the device recorded and the states it now holds. Prepared
 * quads wait in a batch. The batch goes out as one DrawPrimitive only when the scene ends, when it
 * overflows, or when a state change needs it emptied. States equal to those already sent are not
 * sent again, so call counts show what each step actually sent.
 */
#include "media/display/direct3d_test_support.h"

#include "platform/gl3d/d3d_device.h"

namespace {

namespace gl = platform::gl3d;

struct DeviceStates : Direct3DFixture {
    DeviceStates()
    {
        // Every test starts from an initialised device; clearing the recorded calls afterwards
        // leaves only the test's own calls to be counted.
        EXPECT_EQ(InitDirect3D(), 0);
        ClearCalls();
    }
    // What a front end does for one textured quad of six vertices.
    void DrawQuad(const Surface3DData* piece, std::uint32_t flags = kDraw3DTransparent)
    {
        BeginSceneIfNeeded();
        // Preparing states can send the pending batch first (see AnUntexturedDrawSwitchesKind), so
        // it has to come before the reserve that adds to the batch.
        ASSERT_EQ(PrepareDrawStates3D(piece, flags), 0);
        void* at = ReserveVertices3D(gl::kPrimTriangleList, 6);
        ASSERT_NE(at, nullptr);
        CommitVertices3D(6);
    }
    // Every test works on device slot 0.
    Device3DState& Record() { return TheDirect3DState().devices[0]; }
    std::size_t StateCalls() const
    {
        // Sums all three kinds of state-setting call, so a draw that sends nothing new leaves the
        // total unchanged.
        return Calls().Count(gl::CallOp::kSetRenderState) + Calls().Count(gl::CallOp::kSetTextureStageState) +
               Calls().Count(gl::CallOp::kSetTexture);
    }
};

TEST_F(DeviceStates, SameDrawsShareOneBatchAndSendNoStatesAgain)
{
    Surface3DData piece = MakePiece(32, 32, 0, 0);
    drawState_.blendMode = 1;
    drawState_.blendParam = 128;
    DrawQuad(&piece);
    const std::size_t first = StateCalls();
    EXPECT_GT(first, 0u);
    DrawQuad(&piece);
    EXPECT_EQ(StateCalls(), first) << "nothing changed, nothing sent";
    // Both quads are still queued; nothing is drawn before the scene ends.
    EXPECT_EQ(Calls().Count(gl::CallOp::kDrawPrimitive), 0u);
    EndCurrentScene3D();
    const auto draws = Calls().Draws();
    ASSERT_EQ(draws.size(), 1u);
    // The two quads of six vertices went out together: one call with c == 12.
    EXPECT_EQ(draws[0]->c, 12u);
    EXPECT_EQ(draws[0]->b, gl::kFvfTexturedVertex);
    // Mode 1 blends by source alpha; the colour-keyed plain texture uses the key.
    const auto& rs = Record().device->State().renderStates;
    EXPECT_EQ(rs[gl::kRsSrcBlend], gl::kBlendSrcAlpha);
    EXPECT_EQ(rs[gl::kRsDestBlend], gl::kBlendInvSrcAlpha);
    EXPECT_EQ(rs[gl::kRsAlphaBlendEnable], 1u);
    EXPECT_EQ(rs[gl::kRsColorKeyEnable], 1u);
}

TEST_F(DeviceStates, TheBatchOverflowsAtItsCapacity)
{
    Surface3DData piece = MakePiece(16, 16, 0, 0);
    // 390 quads are 2340 vertices, and all of them fit in the batch without a draw.
    for (int i = 0; i < 390; ++i) {
        DrawQuad(&piece);
    }
    EXPECT_EQ(Calls().Count(gl::CallOp::kDrawPrimitive), 0u);
    // The 391st quad's six vertices do not fit. The 2340 pending ones go out in one call and the
    // new six start the next batch, so the capacity is at least 2340 and under 2346.
    DrawQuad(&piece);  // the 391st
    const auto draws = Calls().Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->c, 2340u);
    EXPECT_EQ(Record().pendingCount, 6u);
}

TEST_F(DeviceStates, AnUntexturedDrawSwitchesKind)
{
    Surface3DData piece = MakePiece(16, 16, 0, 0);
    DrawQuad(&piece);
    BeginSceneIfNeeded();
    // With no piece, the colour vertex kind is chosen. The textured quad already pending can't
    // share a batch with it, so that quad is drawn first.
    ASSERT_EQ(PrepareDrawStates3D(nullptr, 0), 0);
    EXPECT_EQ(Calls().Count(gl::CallOp::kDrawPrimitive), 1u) << "the textured batch went first";
    EXPECT_EQ(Record().vertexKind, static_cast<std::uint32_t>(kColourVertexKind));
    EXPECT_EQ(Record().device->State().textures[0], nullptr);
    // Outside mode 3 the stage operations stay as they were.
    EXPECT_EQ(Record().stages[0].colourArg1, 2);
    // Only mode 3 rewrites stage 0's colour argument.
    drawState_.blendMode = 3;
    ASSERT_EQ(PrepareDrawStates3D(nullptr, 0), 0);
    EXPECT_EQ(Record().stages[0].colourArg1, 0) << "mode 3 takes the diffuse colour";
}

TEST_F(DeviceStates, AlphaTestsOfPlainAndAlphaTestTextures)
{
    // Each case gives the piece's alphaChannel and alphaTest, the draw flags, and the alpha-test
    // enable, reference and comparison that are expected.
    struct Case {
        int alphaChannel, alphaTest;
        std::uint32_t flags;
        std::uint32_t testEnable, ref, func;
    };
    const Case cases[] = {
        {0, 1, kDraw3DTransparent, 1, 16, gl::kCmpGreater},
        // With Z on, a plain texture rejects pixels of alpha 0.
        {0, 0, kDraw3DTransparent | kDraw3DUseZ, 1, 0, gl::kCmpGreater},
        {1, 0, kDraw3DTransparent, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Surface3DData piece = MakePiece(8, 8, c.alphaChannel, c.alphaTest);
        if ((c.flags & kDraw3DUseZ) != 0) {
            SetZEnable3D(0, 1);
        } else {
            SetZEnable3D(0, 0);
        }
        // Z is set on the device and on the record alike, and the blend states are marked dirty.
        // Each case is then prepared for its own Z setting instead of keeping the states of the
        // case before.
        Record().zEnable = (c.flags & kDraw3DUseZ) != 0 ? 1 : 0;
        Record().blendStatesDirty = 1;
        ASSERT_EQ(PrepareDrawStates3D(&piece, c.flags), 0);
        const auto& rs = Record().device->State().renderStates;
        EXPECT_EQ(rs[gl::kRsAlphaTestEnable], c.testEnable) << c.alphaChannel << c.alphaTest;
        // Reference and function are checked only where the test is switched on.
        if (c.testEnable != 0) {
            EXPECT_EQ(rs[gl::kRsAlphaRef], c.ref);
            EXPECT_EQ(rs[gl::kRsAlphaFunc], c.func);
        }
    }
}

TEST_F(DeviceStates, FilterTwoFlushesAndFails)
{
    // The filter starts at 0, so a refused change can be seen to leave it as it was.
    Record().textureFilter = 0;
    Surface3DData piece = MakePiece(16, 16, 0, 0);
    DrawQuad(&piece);
    // Filter 2 is refused with -1, yet the pending quad has already gone out, as the DrawPrimitive
    // count shows.
    EXPECT_EQ(SetTextureFilter3D(0, 2), -1);
    EXPECT_EQ(Record().textureFilter, 0u);
    EXPECT_EQ(Calls().Count(gl::CallOp::kDrawPrimitive), 1u);
}

TEST_F(DeviceStates, BlendGraphicBorderAndRange)
{
    Surface3DData piece = MakePiece(16, 16, 0, 0);
    Surface3DData blend = MakePiece(16, 16, 1, 0);
    // The blend texture is the device surface behind a piece that has an alpha channel.
    D3DSurface* blendSurface = static_cast<D3DSurface*>(LinkedSurfaceData(blend.surfaceData)->surface);
    // Border 255 draws nothing: the batch is thrown away.
    SetBlendTexture3D(0, blendSurface, 255, 1);
    DrawQuad(&piece);
    EndCurrentScene3D();
    EXPECT_EQ(Calls().Count(gl::CallOp::kDrawPrimitive), 0u);
    // The discarded batch still switched the record to the blend vertex kind.
    EXPECT_EQ(Record().vertexKind, static_cast<std::uint32_t>(kBlendVertexKind));

    // Fields: border and range as passed to SetBlendTexture3D, the drawn piece's alphaChannel,
    // then the expected alpha-test enable and reference, texture factor, and alpha operations of
    // stages 0 and 1.
    struct Case {
        int border, range, alphaChannel;
        std::uint32_t testEnable, ref, factor, op0, op1;
    };
    // With range 1 the alpha test does the work. Its reference follows the border: 0 becomes 1 for
    // a piece with an alpha channel, and 100 stays 100. The factor stays 0x00FFFFFF. Larger ranges
    // turn the test off and carry the blend in the factor's alpha byte and the two stage
    // operations.
    const Case cases[] = {
        {0, 1, 0, 1, 0, 0x00FFFFFFu, 7, 0},
        {0, 1, 1, 1, 1, 0x00FFFFFFu, 7, 0},
        {100, 0, 0, 1, 100, 0x00FFFFFFu, 7, 0},
        // r <= 64: M 1280, K 1024. b 0: t 1280, add, alpha (1280 - 1024) * 64 / 256 = 64.
        {0, 64, 0, 0, 0, 0x40FFFFFFu, gl::kTopAdd, gl::kTopModulate4x},
        // b 255: t 0 < K, subtract, alpha 255.
        {255 - 1, 64, 0, 0, 0, 0, gl::kTopSubtract, gl::kTopModulate4x},
        // r <= 128: M 768, K 512; b 128: t = 768 - 385 = 383 < 512: alpha 255 - 383 * 255 / 512 = 65.
        {128, 100, 0, 0, 0, 0x41FFFFFFu, gl::kTopSubtract, gl::kTopModulate2x},
        // r > 128: M 512, K 256; b 10: t = 512 - 20 = 492: alpha (492 - 256) * 255 / 256 = 235.
        {10, 200, 0, 0, 0, 0xEBFFFFFFu, gl::kTopAdd, gl::kTopModulate},
    };
    for (const Case& c : cases) {
        Surface3DData drawn = MakePiece(16, 16, c.alphaChannel, 0);
        SetBlendTexture3D(0, blendSurface, c.border, c.range);
        ASSERT_EQ(PrepareDrawStates3D(&drawn, kDraw3DTransparent), 0);
        const gl::DeviceState& device = Record().device->State();
        EXPECT_EQ(device.renderStates[gl::kRsAlphaTestEnable], c.testEnable) << c.border << "/" << c.range;
        if (c.testEnable != 0) {
            EXPECT_EQ(device.renderStates[gl::kRsAlphaRef], c.ref) << c.border << "/" << c.range;
            EXPECT_EQ(device.renderStates[gl::kRsAlphaFunc], gl::kCmpGreaterEqual);
            EXPECT_EQ(device.renderStates[gl::kRsTextureFactor], c.factor);
        } else {
            // A zero expected factor means the factor is not checked.
            if (c.factor != 0) {
                EXPECT_EQ(device.renderStates[gl::kRsTextureFactor], c.factor) << c.border << "/" << c.range;
            }
            EXPECT_EQ(device.stageStates[0][gl::kTssAlphaOp], c.op0) << c.border << "/" << c.range;
            EXPECT_EQ(device.stageStates[1][gl::kTssAlphaOp], c.op1) << c.border << "/" << c.range;
        }
        // Stage 0 holds the blend texture; the drawn texture sits at stage 1, or at stage 2 for a
        // piece with an alpha channel.
        EXPECT_EQ(device.textures[0], blendSurface);
        EXPECT_NE(device.textures[c.alphaChannel != 0 ? 2 : 1], nullptr);
    }
}

TEST_F(DeviceStates, GridStripsAndTheirLimits)
{
    std::vector<TexturedVertex> vertices(3 * 3);
    ASSERT_EQ(DrawTexturedGrid3D(0, 3, 3, vertices.data()), 0);
    auto draws = Calls().Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->a, gl::kPrimTriangleStrip);
    // Each pair of rows makes one strip that alternates a vertex of the next row with the one
    // above it (3,0 4,1 5,2, then 6,3 7,4 8,5). Repeating 2 and 6 joins the two strips with
    // degenerate triangles, so a single strip call draws both.
    const std::vector<std::uint16_t> expected = {3, 0, 4, 1, 5, 2, 2, 6, 6, 3, 7, 4, 8, 5};
    EXPECT_EQ(draws[0]->indices, expected);

    // 400 columns: a strip is 800 indices, so every strip goes in a call of its own.
    ClearCalls();
    std::vector<TexturedVertex> wide(400 * 4);
    ASSERT_EQ(DrawTexturedGrid3D(0, 400, 4, wide.data()), 0);
    draws = Calls().Draws();
    // Four rows make three strips, and each strip gets its own call.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0]->indices.size(), 800u);

    struct Case {
        int columns, rows, result;
    };
    // One column or one row leaves no strip and fails. 499 columns give 998 indices per strip and
    // pass, while 500 give 1000 and fail. 256x256 is 65536 vertices, as many as 16-bit indices can
    // reach, and a 257th row is refused.
    const Case cases[] = {{1, 5, -1}, {5, 1, -1}, {499, 2, 0}, {500, 2, -1}, {256, 256, 0}, {256, 257, -1}};
    for (const Case& c : cases) {
        std::vector<TexturedVertex> grid(static_cast<std::size_t>(c.columns) * static_cast<std::size_t>(c.rows));
        EXPECT_EQ(DrawTexturedGrid3D(0, c.columns, c.rows, grid.data()), c.result) << c.columns << "x" << c.rows;
    }
}

TEST_F(DeviceStates, ViewportTransformsAndDiffuse)
{
    // The client rect's origin is added to the rectangle's: 10+5=15 and 20+7=27, with the size
    // 110-10 by 70-20.
    drawState_.windowClientRect = Rect{5, 7, 0, 0};
    ASSERT_EQ(SetViewportFromRect(Rect{10, 20, 110, 70}), 0);
    const gl::Viewport& viewport = Record().device->State().viewport;
    EXPECT_EQ(viewport.x, 15u);
    EXPECT_EQ(viewport.y, 27u);
    EXPECT_EQ(viewport.width, 100u);
    EXPECT_EQ(viewport.height, 50u);
    // A rectangle of zero width is refused.
    EXPECT_EQ(SetViewportFromRect(Rect{10, 20, 10, 70}), -1);
    const std::size_t viewports = Calls().Count(gl::CallOp::kSetViewport);
    ASSERT_EQ(SetViewportFromRect(Rect{10, 20, 110, 70}), 0);
    EXPECT_EQ(Calls().Count(gl::CallOp::kSetViewport), viewports) << "unchanged, not sent";

    const float matrix[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(SetWorldTransformD3D(matrix), 0);
    // The last recorded call is the world transform with the matrix as given; element 5 is its y
    // scale of 2.
    EXPECT_EQ(Calls().Calls().back().a, gl::kTransformWorld);
    EXPECT_EQ(Calls().Calls().back().matrix[5], 2.0f);

    drawState_.blendMode = 2;
    drawState_.blendParam = 0x80;
    drawState_.brightColour = 0x102030;
    // Mode 2 puts blendParam in the alpha byte above brightColour: 0x80 over 0x102030 gives
    // 0x80102030.
    UpdateDrawDiffuseColour();
    EXPECT_EQ(TheDirect3DState().diffuseColour, 0x80102030u);
    drawState_.blendMode = 0;
    // Mode 0 ignores blendParam and gives full alpha.
    UpdateDrawDiffuseColour();
    EXPECT_EQ(TheDirect3DState().diffuseColour, 0xFF102030u);
}

}  // namespace
