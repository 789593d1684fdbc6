#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/ddraw/ddraw_object.h"
#include "platform/gl3d/d3d_device.h"
#include "platform/gl3d/d3d_object.h"
#include "platform/gl3d/gl_backend.h"
#include "platform/gl3d/gl_test_context.h"
#include "platform/gl3d/gl_twins.h"

namespace {

using namespace platform::gl3d;
namespace dd = platform::ddraw;

struct Vertex {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    float u, v;
};

// Two triangles covering (x1, y1)-(x2, y2) with texture coordinates 0..1.
std::vector<Vertex> Quad(float x1, float y1, float x2, float y2, std::uint32_t diffuse)
{
    return {{x1, y1, 0, 1, diffuse, 0, 0}, {x2, y1, 0, 1, diffuse, 1, 0}, {x1, y2, 0, 1, diffuse, 0, 1},
            {x2, y1, 0, 1, diffuse, 1, 0}, {x2, y2, 0, 1, diffuse, 1, 1}, {x1, y2, 0, 1, diffuse, 0, 1}};
}

struct Fixture {
    explicit Fixture(Renderer renderer)
    {
        ResetDirect3DProfile();
        TheDirect3DProfile().available = true;
        TheDirect3DProfile().renderer = renderer;
        directDraw = dd::DirectDraw::Create(dd::CapabilityProfile{});
        target = Surface(64, 48, dd::kFormatX8R8G8B8, dd::kCaps3DDevice | dd::kCapsOffscreenPlain);
        direct3D = QueryDirect3D(directDraw.get());
    }
    ~Fixture()
    {
        if (device != nullptr) {
            device->Release();
        }
        if (direct3D != nullptr) {
            direct3D->Release();
        }
        directDraw.reset();
        ResetDirect3DProfile();
        TheDirect3DProfile().available = true;
        TheCallRecorder().SetEnabled(false);
        TheCallRecorder().Clear();
    }
    dd::Surface* Surface(int width, int height, const dd::SurfaceFormat& format, std::uint32_t caps)
    {
        dd::SurfaceDesc desc;
        desc.caps = caps;
        desc.width = width;
        desc.height = height;
        desc.hasFormat = true;
        desc.format = format;
        dd::Surface* surface = nullptr;
        EXPECT_EQ(directDraw->CreateSurface(desc, &surface), dd::DD_OK);
        return surface;
    }
    bool MakeDevice()
    {
        return direct3D != nullptr && direct3D->CreateDevice(DeviceKind::kTnLHal, target, &device) == D3D_OK;
    }
    std::uint32_t Pixel(dd::Surface* surface, int x, int y)
    {
        dd::LockedRect locked;
        EXPECT_EQ(surface->Lock(nullptr, &locked), dd::DD_OK);
        std::uint32_t value = 0;
        std::memcpy(&value, locked.pixels + locked.pitch * y + x * surface->Format().BytesPerPixel(),
                    surface->Format().BytesPerPixel());
        surface->Unlock();
        return value;
    }
    void Draw(const std::vector<Vertex>& vertices)
    {
        ASSERT_EQ(device->DrawPrimitive(kPrimTriangleList, kFvfTexturedVertex, vertices.data(),
                                        static_cast<std::uint32_t>(vertices.size()), 0),
                  D3D_OK);
    }
    // States for a plain draw: flat diffuse, no texture, no blending, no Z.
    void PlainStates()
    {
        device->SetRenderState(kRsZEnable, 0);
        device->SetRenderState(kRsCullMode, kCullNone);
        device->SetRenderState(kRsShadeMode, kShadeFlat);
        device->SetRenderState(kRsTexturePerspective, 0);
        device->SetTextureStageState(0, kTssColorOp, kTopSelectArg1);
        device->SetTextureStageState(0, kTssColorArg1, kTaDiffuse);
        device->SetTextureStageState(0, kTssAlphaOp, kTopSelectArg1);
        device->SetTextureStageState(0, kTssAlphaArg1, kTaDiffuse);
    }

    std::unique_ptr<dd::DirectDraw> directDraw;
    dd::Surface* target = nullptr;
    Direct3D* direct3D = nullptr;
    Device* device = nullptr;
};

TEST(Direct3DStandIn, RecordsCallsWithTheirVertexBytes)
{
    Fixture f(Renderer::kRecordOnly);
    ASSERT_TRUE(f.MakeDevice());
    TheCallRecorder().SetEnabled(true);
    const std::vector<Vertex> quad = Quad(1, 2, 3, 4, 0xFF102030u);
    f.device->SetRenderState(kRsAlphaRef, 16);
    f.device->SetTextureStageState(1, kTssColorOp, kTopModulate);
    f.Draw(quad);
    const auto& calls = TheCallRecorder().Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].op, CallOp::kSetRenderState);
    EXPECT_EQ(calls[0].a, kRsAlphaRef);
    EXPECT_EQ(calls[1].op, CallOp::kSetTextureStageState);
    EXPECT_EQ(calls[1].c, kTopModulate);
    ASSERT_EQ(calls[2].vertices.size(), 6u * 28u);
    EXPECT_EQ(std::memcmp(calls[2].vertices.data(), quad.data(), 6 * 28), 0);
    EXPECT_EQ(VertexWord(calls[2], 4, 16), 0xFF102030u);
    EXPECT_EQ(VertexFloat(calls[2], 4, 0), 3.0f);
}

TEST(Direct3DStandIn, ProfileDecidesWhatIsOffered)
{
    Fixture f(Renderer::kRecordOnly);
    TheDirect3DProfile().failCall = [](const CallRecord& call) {
        return call.op == CallOp::kSetTextureStageState && call.a == 0;
    };
    Direct3D* second = QueryDirect3D(f.directDraw.get());
    Device* device = nullptr;
    ASSERT_EQ(second->CreateDevice(DeviceKind::kTnLHal, f.target, &device), D3D_OK);
    EXPECT_NE(device->SetTextureStageState(0, kTssAddress, kAddressClamp), D3D_OK);
    EXPECT_EQ(device->SetTextureStageState(1, kTssAddress, kAddressClamp), D3D_OK);
    Device* hal = nullptr;
    EXPECT_NE(second->CreateDevice(DeviceKind::kHal, f.target, &hal), D3D_OK) << "only one TnLHal device";
    EXPECT_EQ(hal, nullptr);
    device->Release();
    second->Release();

    TheDirect3DProfile().available = false;
    EXPECT_EQ(QueryDirect3D(f.directDraw.get()), nullptr);
}

// Without a current GL 3.3 context the GL renderer offers no device.
TEST(Direct3DOnGL, NoContextNoDevice)
{
    Fixture f(Renderer::kOpenGL);
    if (HasGL33Context()) {
        GTEST_SKIP() << "a context is current on this thread";
    }
    int found = 0;
    f.direct3D->EnumDevices([](const DeviceDesc&, void* context) { return ++*static_cast<int*>(context), 1; },
                            &found);
    EXPECT_EQ(found, 0);
    EXPECT_FALSE(f.MakeDevice());
}

TEST(Direct3DOnGL, PixelConversions)
{
    struct Case {
        std::uint32_t value, r, g, b, a, rgba;
    };
    const Case cases[] = {
        {0xF800, 0xF800, 0x07E0, 0x001F, 0, 0xFF0000FFu},
        {0x07E0, 0xF800, 0x07E0, 0x001F, 0, 0xFF00FF00u},
        {0x8010, 0x0F00, 0x00F0, 0x000F, 0xF000, 0x88001100u},
        {0x7FFF, 0x7C00, 0x03E0, 0x001F, 0x8000, 0x00FFFFFFu},
        {0x80123456u, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 0x80563412u},
    };
    for (const Case& c : cases) {
        const std::uint32_t rgba = SurfacePixelToRgba(c.value, c.r, c.g, c.b, c.a);
        EXPECT_EQ(rgba, c.rgba) << std::hex << c.value;
        EXPECT_EQ(RgbaToSurfacePixel(rgba, c.r, c.g, c.b, c.a), c.value) << std::hex << c.value;
    }
}

struct GLFixture : ::testing::Test {
    void SetUp() override
    {
        context = std::make_unique<OffscreenGLContext>();
        if (!context->Ok()) {
            GTEST_SKIP() << "no GL 3.3 context: " << context->Why();
        }
        f = std::make_unique<Fixture>(Renderer::kOpenGL);
        ASSERT_TRUE(f->MakeDevice());
        f->PlainStates();
    }
    void TearDown() override
    {
        f.reset();
        context.reset();
    }
    std::unique_ptr<OffscreenGLContext> context;
    std::unique_ptr<Fixture> f;
};

TEST_F(GLFixture, ClearAndPixelCentres)
{
    ASSERT_EQ(f->device->Clear(0, nullptr, kClearTarget, 0xFF0000FFu, 1.0f, 0), D3D_OK);
    f->Draw(Quad(10, 20, 30, 25, 0xFFFF0000u));
    // Vertices are pixel centres: the quad covers columns 10..29 and rows 20..24.
    struct Probe {
        int x, y;
        std::uint32_t value;
    };
    const Probe probes[] = {{10, 20, 0xFF0000}, {29, 24, 0xFF0000}, {9, 20, 0x0000FF}, {30, 20, 0x0000FF},
                            {10, 19, 0x0000FF}, {10, 25, 0x0000FF}, {0, 0, 0x0000FF}, {63, 47, 0x0000FF}};
    for (const Probe& p : probes) {
        EXPECT_EQ(f->Pixel(f->target, p.x, p.y) & 0xFFFFFF, p.value) << p.x << "," << p.y;
    }
}

TEST_F(GLFixture, ViewportIsTheScissorAndCpuWritesSurvive)
{
    f->device->Clear(0, nullptr, kClearTarget, 0, 1.0f, 0);
    // A CPU write between two GL draws is taken up before the second draw.
    f->target->SetPixel(0, 0, 0x123456);
    ASSERT_EQ(f->device->SetViewport(Viewport{4, 4, 8, 8, 0.0f, 1.0f}), D3D_OK);
    f->Draw(Quad(0, 0, 64, 48, 0xFF00FF00u));
    EXPECT_EQ(f->Pixel(f->target, 0, 0) & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(f->Pixel(f->target, 4, 4) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(f->Pixel(f->target, 11, 11) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(f->Pixel(f->target, 12, 12) & 0xFFFFFF, 0u);
    EXPECT_EQ(f->Pixel(f->target, 3, 4) & 0xFFFFFF, 0u);
}

TEST_F(GLFixture, FlatShadingTakesTheFirstVertex)
{
    std::vector<Vertex> quad = Quad(0, 0, 16, 16, 0xFF0000FFu);
    quad[1].diffuse = quad[2].diffuse = 0xFFFF0000u;  // stale fields of later vertices
    f->Draw(quad);
    EXPECT_EQ(f->Pixel(f->target, 8, 2) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(GLFixture, TexturesKeyAlphaTestAndBlend)
{
    // A 4 x 4 R5G6B5 texture: left half red, right half the colour key.
    dd::Surface* texture = f->Surface(4, 4, dd::kFormatR5G6B5, dd::kCapsTexture);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            texture->SetPixel(x, y, x < 2 ? 0xF800 : 0x001F);
        }
    }
    texture->SetColourKey(0x001F);
    f->device->Clear(0, nullptr, kClearTarget, 0xFF00FF00u, 1.0f, 0);
    f->device->SetTexture(0, texture);
    f->device->SetTextureStageState(0, kTssColorArg1, kTaTexture);
    f->device->SetTextureStageState(0, kTssAlphaArg1, kTaTexture);
    f->device->SetTextureStageState(0, kTssMagFilter, kFilterPoint);
    f->device->SetRenderState(kRsColorKeyEnable, 1);
    f->Draw(Quad(0, 0, 8, 8, 0xFFFFFFFFu));
    EXPECT_EQ(f->Pixel(f->target, 1, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(f->Pixel(f->target, 6, 1) & 0xFFFFFF, 0x00FF00u) << "keyed texels are discarded";
    f->device->SetRenderState(kRsColorKeyEnable, 0);
    f->Draw(Quad(0, 0, 8, 8, 0xFFFFFFFFu));
    EXPECT_EQ(f->Pixel(f->target, 6, 1) & 0xFFFFFF, 0x0000FFu) << "without the key they are drawn";

    // An A8R8G8B8 texture whose alpha is 16 left, 17 right; the test compares 8-bit values.
    dd::Surface* alpha = f->Surface(2, 1, dd::SurfaceFormat{32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, false},
                                    dd::kCapsTexture);
    alpha->SetPixel(0, 0, 0x10FFFFFFu);
    alpha->SetPixel(1, 0, 0x11FFFFFFu);
    f->device->Clear(0, nullptr, kClearTarget, 0, 1.0f, 0);
    f->device->SetTexture(0, alpha);
    f->device->SetRenderState(kRsAlphaTestEnable, 1);
    f->device->SetRenderState(kRsAlphaRef, 16);
    f->device->SetRenderState(kRsAlphaFunc, kCmpGreater);
    f->Draw(Quad(0, 0, 2, 1, 0xFFFFFFFFu));
    EXPECT_EQ(f->Pixel(f->target, 0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(f->Pixel(f->target, 1, 0) & 0xFFFFFF, 0xFFFFFFu);

    // Alpha blending with the texture's alpha (0x11 over black).
    f->device->SetRenderState(kRsAlphaTestEnable, 0);
    f->device->SetRenderState(kRsAlphaBlendEnable, 1);
    f->device->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
    f->device->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    f->device->Clear(0, nullptr, kClearTarget, 0, 1.0f, 0);
    f->Draw(Quad(0, 0, 2, 1, 0xFFFFFFFFu));
    const std::uint32_t blended = f->Pixel(f->target, 1, 0) & 0xFF;
    EXPECT_NEAR(static_cast<int>(blended), 0x11, 1);
}

TEST_F(GLFixture, OneProgramPerStageSetup)
{
    f->Draw(Quad(0, 0, 4, 4, 0xFFFFFFFFu));
    const int made = GLProgramCount();
    f->Draw(Quad(4, 4, 8, 8, 0xFF00FFFFu));
    EXPECT_EQ(GLProgramCount(), made);
    f->device->SetTextureStageState(0, kTssColorOp, kTopModulate2x);
    f->Draw(Quad(4, 4, 8, 8, 0xFF00FFFFu));
    EXPECT_EQ(GLProgramCount(), made + 1);
}

TEST_F(GLFixture, DepthTestOnAnAttachedZ)
{
    dd::Surface* z = f->Surface(64, 48, dd::kFormatZ16, dd::kCapsZBuffer);
    ASSERT_EQ(f->target->AddAttachedSurface(z), dd::DD_OK);
    // A fresh device on the target, now that it carries a Z surface.
    f->device->Release();
    ASSERT_TRUE(f->MakeDevice());
    f->PlainStates();
    f->device->SetRenderState(kRsZEnable, 1);
    f->device->SetRenderState(kRsZWriteEnable, 1);
    f->device->SetRenderState(kRsZFunc, kCmpLessEqual);
    f->device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0, 1.0f, 0);
    std::vector<Vertex> near = Quad(0, 0, 8, 8, 0xFFFF0000u);
    for (Vertex& v : near) {
        v.z = 0.25f;
    }
    std::vector<Vertex> far = Quad(0, 0, 8, 8, 0xFF00FF00u);
    for (Vertex& v : far) {
        v.z = 0.75f;
    }
    f->Draw(near);
    f->Draw(far);
    EXPECT_EQ(f->Pixel(f->target, 2, 2) & 0xFFFFFF, 0xFF0000u);
}

}  // namespace
