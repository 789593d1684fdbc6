#include "media/display/direct3d_test_support.h"

#include <cstring>

#include "media/display/image_draws_3d.h"
#include "media/display/primitives_3d.h"
#include "platform/gl3d/gl_test_context.h"

namespace {

namespace gl = platform::gl3d;
namespace dd = platform::ddraw;

// The image draws and primitives rendered by GL on SDL's offscreen driver, read back through
// the screen surface's Lock.
struct GLPixels : TexturePieceFixture {
    void SetUp() override
    {
        context = std::make_unique<gl::OffscreenGLContext>();
        if (!context->Ok()) {
            GTEST_SKIP() << "no GL 3.3 context: " << context->Why();
        }
        gl::TheDirect3DProfile().renderer = gl::Renderer::kOpenGL;
        Start(1024);
        TheDirect3DState().frontScreenTarget = 0;
        UpdateDrawDiffuseColour();
    }
    void TearDown() override
    {
        // Everything on the GL context goes before the context.
        ResetDirect3DState();
        TheDisplayState().primarySurface = nullptr;
        TheDisplayState().drawTargetSurface = nullptr;
        TheDisplayState().directDraw = nullptr;
        directDraw_.reset();
        context.reset();
    }
    std::uint32_t Pixel(int x, int y)
    {
        dd::LockedRect locked;
        EXPECT_EQ(screen_->Lock(nullptr, &locked), dd::DD_OK);
        std::uint32_t value = 0;
        std::memcpy(&value, locked.pixels + locked.pitch * y + x * 4, 4);
        screen_->Unlock();
        return value & 0xFFFFFF;
    }
    std::unique_ptr<gl::OffscreenGLContext> context;
};

bool Near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) {
            return false;
        }
    }
    return true;
}

TEST_F(GLPixels, KeyedAlphaAndBoxes)
{
    constexpr std::uint32_t kKey = 0xFE00FF;
    // The screen starts blue (a CPU fill the first GL draw takes up).
    ASSERT_EQ(screen_->Blt(nullptr, nullptr, nullptr, dd::kBltColourFill, 0x0000FF), dd::DD_OK);
    GraphicRecord sprite = Graphic(100, 50);
    ASSERT_EQ(DivideImageToTextures(&sprite, 0), 0);
    auto* texture = static_cast<dd::Surface*>(
        surfaceData_.Find(LookupSurface3DData(sprite.pieces[0])->surfaceData)->surface);
    for (int y = 0; y < texture->Height(); ++y) {
        for (int x = 0; x < texture->Width(); ++x) {
            texture->SetPixel(x, y, x < 50 ? 0xFF0000u : kKey);
        }
    }
    texture->SetColourKey(kKey);

    ASSERT_EQ(RenderGraphicD3D(10, 20, &sprite, 1, 1), 0);
    drawState_.blendMode = 1;
    drawState_.blendParam = 128;
    UpdateDrawDiffuseColour();
    ASSERT_EQ(RenderGraphicD3D(200, 20, &sprite, 1, 1), 0);
    drawState_.blendMode = 0;
    UpdateDrawDiffuseColour();
    ASSERT_EQ(RenderFilledBoxD3D(300, 100, 320, 120, 0x00FF00), 0);
    ASSERT_EQ(RenderLineD3D(400, 10, 400, 20, 0xFFFFFF), 0);
    EndCurrentScene3D();

    struct Probe {
        int x, y;
        std::uint32_t colour;
    };
    const Probe probes[] = {
        {10, 20, 0xFF0000},  {59, 69, 0xFF0000},  {9, 20, 0x0000FF},   {10, 19, 0x0000FF},  {10, 70, 0x0000FF},
        {60, 20, 0x0000FF},  {109, 69, 0x0000FF},  // keyed texels leave the screen
        {230, 40, 0x80007F},                       // mode 1 at 128: half red over blue
        {300, 100, 0x00FF00}, {319, 119, 0x00FF00}, {320, 100, 0x0000FF}, {300, 120, 0x0000FF},
        {400, 10, 0xFFFFFF}, {400, 19, 0xFFFFFF}, {400, 20, 0x0000FF},  // the end point is not drawn
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(Near(Pixel(p.x, p.y), p.colour, 3))
            << p.x << "," << p.y << ": " << std::hex << Pixel(p.x, p.y) << " for " << p.colour;
    }
}

}  // namespace
