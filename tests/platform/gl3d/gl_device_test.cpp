/*
 * Tests the Direct3D-style device built on a DirectDraw-style object, first with a renderer that
 * only records calls and then with one that draws through an OpenGL 3.3 context. Fixture resets
 * the shared Direct3D profile, picks the renderer and makes a 64 x 48 X8R8G8B8 render target;
 * MakeDevice then creates a TnLHal device on it. GL tests run through GLFixture, which creates an
 * offscreen context before the Fixture and destroys it after, and skips the test when none can be
 * made. The tests read pixels back by locking surfaces, and count GL calls to show that state is
 * sent only on change and sent again after other users of the context disturb it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/ddraw/ddraw_object.h"
#include "platform/gl3d/d3d_device.h"
#include "platform/gl3d/d3d_object.h"
#include "platform/gl3d/gl_backend.h"
#include "platform/gl3d/gl_functions.h"
#include "platform/gl3d/gl_sent_state.h"
#include "platform/gl3d/gl_test_context.h"
#include "platform/gl3d/gl_twins.h"

namespace {

using namespace platform::gl3d;
namespace dd = platform::ddraw;

// The layout named by kFvfTexturedVertex: a pretransformed position with reciprocal w, a packed
// diffuse colour at byte 16 and one texture coordinate pair, 28 bytes in all. The recorder test
// depends on this size.
struct Vertex {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    float u, v;
};

// Two triangles covering (x1, y1)-(x2, y2) with texture coordinates 0..1.
std::vector<Vertex> Quad(float x1, float y1, float x2, float y2, std::uint32_t diffuse)
{
    // The triangles are (x1,y1),(x2,y1),(x1,y2) and (x2,y1),(x2,y2),(x1,y2), so the quad is
    // covered with no gap along the diagonal.
    return {{x1, y1, 0, 1, diffuse, 0, 0}, {x2, y1, 0, 1, diffuse, 1, 0}, {x1, y2, 0, 1, diffuse, 0, 1},
            {x2, y1, 0, 1, diffuse, 1, 0}, {x2, y2, 0, 1, diffuse, 1, 1}, {x1, y2, 0, 1, diffuse, 0, 1}};
}

struct Fixture {
    explicit Fixture(Renderer renderer)
    {
        // The profile is shared by every Direct3D object, so it is reset here and in the
        // destructor; each test starts from the defaults and leaves them for the next.
        ResetDirect3DProfile();
        TheDirect3DProfile().available = true;
        TheDirect3DProfile().renderer = renderer;
        directDraw = dd::DirectDraw::Create(dd::CapabilityProfile{});
        target = Surface(64, 48, dd::kFormatX8R8G8B8, dd::kCaps3DDevice | dd::kCapsOffscreenPlain);
        // QueryDirect3D reads the profile at this moment. With available set to false it gives
        // nullptr, as the profile test shows.
        direct3D = QueryDirect3D(directDraw.get());
    }
    ~Fixture()
    {
        // The device and then the Direct3D object are released before the DirectDraw object they
        // were made from is destroyed.
        if (device != nullptr) {
            device->Release();
        }
        if (direct3D != nullptr) {
            direct3D->Release();
        }
        directDraw.reset();
        ResetDirect3DProfile();
        // Recording is switched off and cleared, so a test that enabled it cannot leave calls for
        // the next one.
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
        // EXPECT is used rather than ASSERT, because ASSERT cannot be used in a function that
        // returns a value. On failure the caller gets a null surface.
        EXPECT_EQ(directDraw->CreateSurface(desc, &surface), dd::DD_OK);
        return surface;
    }
    bool MakeDevice()
    {
        // Makes a TnLHal device on the render target. It returns false when no Direct3D object was
        // offered or creation did not return D3D_OK.
        return direct3D != nullptr && direct3D->CreateDevice(DeviceKind::kTnLHal, target, &device) == D3D_OK;
    }
    std::uint32_t Pixel(dd::Surface* surface, int x, int y)
    {
        dd::LockedRect locked;
        EXPECT_EQ(surface->Lock(nullptr, &locked), dd::DD_OK);
        std::uint32_t value = 0;
        // The offset is row times pitch plus column times bytes per pixel. Only that many bytes
        // are copied into the low end of value, e.g. two for R5G6B5.
        std::memcpy(&value, locked.pixels + locked.pitch * y + x * surface->Format().BytesPerPixel(),
                    surface->Format().BytesPerPixel());
        surface->Unlock();
        return value;
    }
    void Draw(const std::vector<Vertex>& vertices)
    {
        // An ASSERT in this void helper returns only from the helper, so the calling test goes on
        // after a failed draw.
        ASSERT_EQ(device->DrawPrimitive(kPrimTriangleList, kFvfTexturedVertex, vertices.data(),
                                        static_cast<std::uint32_t>(vertices.size()), 0),
                  D3D_OK);
    }
    // States for a plain draw: flat diffuse, no texture, no blending, no Z.
    void PlainStates()
    {
        // Depth, culling and perspective correction are off and stage 0 selects the diffuse
        // colour, so every covered pixel takes that colour unchanged.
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
    // Recording starts after MakeDevice, so only the three calls below are recorded.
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
    // Each recorded draw keeps a byte copy of its vertices: 6 vertices of 28 bytes each.
    ASSERT_EQ(calls[2].vertices.size(), 6u * 28u);
    EXPECT_EQ(std::memcmp(calls[2].vertices.data(), quad.data(), 6 * 28), 0);
    // VertexWord(call, 4, 16) reads the 32-bit word at byte 16 of vertex 4, its diffuse colour.
    // VertexFloat at byte 0 is x, which for that corner is x2 = 3.
    EXPECT_EQ(VertexWord(calls[2], 4, 16), 0xFF102030u);
    EXPECT_EQ(VertexFloat(calls[2], 4, 0), 3.0f);
}

TEST(Direct3DStandIn, ProfileDecidesWhatIsOffered)
{
    Fixture f(Renderer::kRecordOnly);
    // failCall makes every matching call fail: here, texture stage states of stage 0 fail while
    // those of stage 1 still succeed.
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

    // With the profile no longer offering Direct3D, a new query gives nullptr even though earlier
    // ones succeeded.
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
    // The callback counts each offered device through the context pointer and returns 1, using the
    // comma operator to do both in one expression.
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
    // Each case gives a surface pixel, its four masks and the RGBA word expected, with red in the
    // lowest byte. For 0xF800 in 5:6:5, red is full and the format has no alpha, so the word is
    // 0xFF0000FF. For 4:4:4:4, a nibble of 1 widens to 0x11.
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
        // The way back must give the exact input, so these values lose nothing in either
        // direction.
        EXPECT_EQ(RgbaToSurfacePixel(rgba, c.r, c.g, c.b, c.a), c.value) << std::hex << c.value;
    }
}

struct GLFixture : ::testing::Test {
    void SetUp() override
    {
        // The context is made first and stays alive for the whole test. When Ok() fails the test
        // is skipped before any device is made.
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
        // The fixture, with its device, goes before the context it draws through.
        f.reset();
        context.reset();
    }
    std::unique_ptr<OffscreenGLContext> context;
    std::unique_ptr<Fixture> f;
};

TEST_F(GLFixture, ClearAndPixelCentres)
{
    // The clear colour 0xFF0000FF reads back as 0x0000FF in the low 24 bits of a target pixel.
    ASSERT_EQ(f->device->Clear(0, nullptr, kClearTarget, 0xFF0000FFu, 1.0f, 0), D3D_OK);
    f->Draw(Quad(10, 20, 30, 25, 0xFFFF0000u));
    // Vertices are pixel centres: the quad covers columns 10..29 and rows 20..24.
    struct Probe {
        int x, y;
        std::uint32_t value;
    };
    // Probes sit on the first and last covered pixel, one pixel beyond each edge, and at two far
    // corners.
    const Probe probes[] = {{10, 20, 0xFF0000}, {29, 24, 0xFF0000}, {9, 20, 0x0000FF}, {30, 20, 0x0000FF},
                            {10, 19, 0x0000FF}, {10, 25, 0x0000FF}, {0, 0, 0x0000FF}, {63, 47, 0x0000FF}};
    for (const Probe& p : probes) {
        // Only the low 24 bits are compared, since the target's top byte is the unused X8 part.
        EXPECT_EQ(f->Pixel(f->target, p.x, p.y) & 0xFFFFFF, p.value) << p.x << "," << p.y;
    }
}

TEST_F(GLFixture, ViewportIsTheScissorAndCpuWritesSurvive)
{
    f->device->Clear(0, nullptr, kClearTarget, 0, 1.0f, 0);
    // A CPU write between two GL draws is taken up before the second draw.
    f->target->SetPixel(0, 0, 0x123456);
    // A viewport at (4, 4) of 8 x 8 covers pixels 4 to 11. The full-target quad lands only there,
    // so (12, 12) and (3, 4) stay black and (0, 0) keeps the CPU-written value.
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
    // (8, 2) lies in the first triangle, whose first vertex kept the blue colour.
    EXPECT_EQ(f->Pixel(f->target, 8, 2) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(GLFixture, TexturesKeyAlphaTestAndBlend)
{
    // A 4 x 4 R5G6B5 texture: left half red, right half the colour key.
    dd::Surface* texture = f->Surface(4, 4, dd::kFormatR5G6B5, dd::kCapsTexture);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // 0xF800 is full red and 0x001F full blue in 5:6:5.
            texture->SetPixel(x, y, x < 2 ? 0xF800 : 0x001F);
        }
    }
    // The key is 0x001F, the blue of the right half.
    texture->SetColourKey(0x001F);
    f->device->Clear(0, nullptr, kClearTarget, 0xFF00FF00u, 1.0f, 0);
    f->device->SetTexture(0, texture);
    f->device->SetTextureStageState(0, kTssColorArg1, kTaTexture);
    f->device->SetTextureStageState(0, kTssAlphaArg1, kTaTexture);
    f->device->SetTextureStageState(0, kTssMagFilter, kFilterPoint);
    f->device->SetRenderState(kRsColorKeyEnable, 1);
    f->Draw(Quad(0, 0, 8, 8, 0xFFFFFFFFu));
    // The 4 x 4 texture is stretched over 8 x 8, so pixel (1, 1) takes texel (0, 0), which is red,
    // and pixel (6, 1) takes texel (3, 0), which is the key.
    EXPECT_EQ(f->Pixel(f->target, 1, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(f->Pixel(f->target, 6, 1) & 0xFFFFFF, 0x00FF00u) << "keyed texels are discarded";
    f->device->SetRenderState(kRsColorKeyEnable, 0);
    f->Draw(Quad(0, 0, 8, 8, 0xFFFFFFFFu));
    EXPECT_EQ(f->Pixel(f->target, 6, 1) & 0xFFFFFF, 0x0000FFu) << "without the key they are drawn";

    // An A8R8G8B8 texture whose alpha is 16 left, 17 right; the test compares 8-bit values.
    dd::Surface* alpha = f->Surface(2, 1, dd::SurfaceFormat{32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, false},
                                    dd::kCapsTexture);
    // The left texel's alpha is 0x10 (16) and the right one's 0x11 (17). With reference 16 and
    // "greater", only the right texel passes the test.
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
    // Blue of the blend: 0xFF * 0x11 / 0xFF over black gives about 0x11, with one step allowed for
    // rounding.
    const std::uint32_t blended = f->Pixel(f->target, 1, 0) & 0xFF;
    EXPECT_NEAR(static_cast<int>(blended), 0x11, 1);
}

TEST_F(GLFixture, OneProgramPerStageSetup)
{
    f->Draw(Quad(0, 0, 4, 4, 0xFFFFFFFFu));
    // The program count after the first draw. The same stage setup must reuse it, and a changed
    // colour op must add exactly one program.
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
    // MakeDevice overwrites device after the Release above, so the fixture's destructor releases
    // only the new one.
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
    // The near quad (0.25) is drawn first and the far quad (0.75) second. Under less-or-equal the
    // far quad fails the depth test, so red remains.
    f->Draw(near);
    f->Draw(far);
    EXPECT_EQ(f->Pixel(f->target, 2, 2) & 0xFFFFFF, 0xFF0000u);
}

// Textured, modulated by the diffuse colour, blended half over what is there: every state the
// draws below depend on is one another user of the context can spoil.
void BlendedTextureStates(Fixture& f, dd::Surface* texture)
{
    // Texture times diffuse colour, with alpha from the diffuse alone, blended by source alpha
    // over the destination.
    f.device->SetTexture(0, texture);
    f.device->SetTextureStageState(0, kTssColorOp, kTopModulate);
    f.device->SetTextureStageState(0, kTssColorArg1, kTaTexture);
    f.device->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
    f.device->SetTextureStageState(0, kTssAlphaOp, kTopSelectArg1);
    f.device->SetTextureStageState(0, kTssAlphaArg1, kTaDiffuse);
    f.device->SetRenderState(kRsAlphaBlendEnable, 1);
    f.device->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
    f.device->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
}

TEST_F(GLFixture, DrawsHoldTheirStatesAfterOthersUseTheContext)
{
    // The test calls GL directly through the same function table, acting as another user of the
    // context.
    const GLFunctions* gl = LoadGLFunctions();
    ASSERT_NE(gl, nullptr);
    dd::Surface* texture = f->Surface(2, 2, dd::kFormatX8R8G8B8, dd::kCapsTexture);
    for (int i = 0; i < 4; ++i) {
        texture->SetPixel(i % 2, i / 2, 0x00FF8040);
    }
    GLuint otherTexture = 0;
    // A texture name of the test's own, which the "texture" case binds so the device must bind its
    // texture again.
    gl->GenTextures(1, &otherTexture);
    // What another user of the context leaves behind; then how the renderer hears of it.
    struct Case {
        const char* what;
        void (*spoil)(const GLFunctions& gl, GLuint otherTexture);
        bool byScene;  // told by a new scene, else by ForgetSentState()
    };
    const Case cases[] = {
        {"framebuffer", [](const GLFunctions& g, GLuint) { g.BindFramebuffer(GL_FRAMEBUFFER, 0); }, false},
        {"program", [](const GLFunctions& g, GLuint) { g.UseProgram(0); }, true},
        {"blend", [](const GLFunctions& g, GLuint) { g.BlendFunc(GL_ZERO, GL_ZERO); }, false},
        {"blend off", [](const GLFunctions& g, GLuint) { g.Disable(GL_BLEND); }, true},
        {"scissor", [](const GLFunctions& g, GLuint) { g.Scissor(0, 0, 1, 1); }, false},
        {"scissor off", [](const GLFunctions& g, GLuint) { g.Disable(GL_SCISSOR_TEST); }, false},
        {"viewport", [](const GLFunctions& g, GLuint) { g.Viewport(0, 0, 1, 1); }, true},
        {"texture",
         [](const GLFunctions& g, GLuint other) {
             g.ActiveTexture(GL_TEXTURE0);
             g.BindTexture(GL_TEXTURE_2D, other);
         },
         false},
        {"active unit",
         [](const GLFunctions& g, GLuint) {
             g.ActiveTexture(GL_TEXTURE3);
             g.BindTexture(GL_TEXTURE_2D, 0);
             g.ActiveTexture(GL_TEXTURE0);
             g.BindTexture(GL_TEXTURE_2D, 0);
             g.ActiveTexture(GL_TEXTURE3);
         },
         true},
        {"cull", [](const GLFunctions& g, GLuint) { g.Enable(GL_CULL_FACE), g.CullFace(GL_FRONT_AND_BACK); }, false},
        {"vertex array", [](const GLFunctions& g, GLuint) { g.BindVertexArray(0); }, false},
        {"array buffer", [](const GLFunctions& g, GLuint) { g.BindBuffer(GL_ARRAY_BUFFER, 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from plain states and no texture, so the blended states below are
        // changes that must be sent again.
        f->device->SetRenderState(kRsAlphaBlendEnable, 0);
        f->device->SetTexture(0, nullptr);
        f->PlainStates();
        ASSERT_EQ(f->device->BeginScene(), D3D_OK);
        f->device->Clear(0, nullptr, kClearTarget, 0xFF000000u, 1.0f, 0);
        BlendedTextureStates(*f, texture);
        f->Draw(Quad(0, 0, 8, 8, 0x80FFFFFFu));
        c.spoil(*gl, otherTexture);
        // For byScene cases a new scene alone must restore what they spoil; the other cases rely
        // on ForgetSentState instead.
        if (c.byScene) {
            ASSERT_EQ(f->device->EndScene(), D3D_OK);
            ASSERT_EQ(f->device->BeginScene(), D3D_OK);
        } else {
            ForgetSentState();
        }
        f->Draw(Quad(8, 0, 16, 8, 0x80FFFFFFu));
        ASSERT_EQ(f->device->EndScene(), D3D_OK);
        // Half of 0xFF8040 over black, on both quads alike.
        const std::uint32_t first = f->Pixel(f->target, 4, 4) & 0xFFFFFF;
        // 0x80 alpha over black takes red 0xFF to about 0x80, and the second quad must match the
        // first exactly.
        EXPECT_NEAR(static_cast<int>(first >> 16), 0x80, 1);
        EXPECT_EQ(f->Pixel(f->target, 12, 4) & 0xFFFFFF, first);
        EXPECT_EQ(f->Pixel(f->target, 20, 4) & 0xFFFFFF, 0u) << "nothing beyond the second quad";
    }
    gl->DeleteTextures(1, &otherTexture);
}

// Counts the GL calls of the draws while it lives.
struct CountedCalls {
    CountedCalls()
    {
        // Counts are reset before counting is switched on, and counting stops when the object goes
        // out of scope.
        ResetGLCallCounts();
        SetGLCallCounting(true);
    }
    ~CountedCalls() { SetGLCallCounting(false); }
    // Every call counted since the last reset but the ones named.
    static int Others(std::initializer_list<GLCall> named)
    {
        int total = 0;
        // Sums the counts of every GLCall from 0 to kGLCallCount - 1 that is not in named; zero
        // means no other call went out.
        for (int call = 0; call < kGLCallCount; ++call) {
            if (std::find(named.begin(), named.end(), static_cast<GLCall>(call)) == named.end()) {
                total += GLCallCount(static_cast<GLCall>(call));
            }
        }
        return total;
    }
};

TEST_F(GLFixture, StatesAreSentOnlyOnChange)
{
    dd::Surface* texture = f->Surface(2, 2, dd::kFormatX8R8G8B8, dd::kCapsTexture);
    dd::Surface* other = f->Surface(2, 2, dd::kFormatX8R8G8B8, dd::kCapsTexture);
    CountedCalls counted;
    // Both textures uploaded before anything is counted.
    BlendedTextureStates(*f, other);
    f->Draw(Quad(0, 0, 8, 8, 0x80FFFFFFu));
    BlendedTextureStates(*f, texture);
    f->Draw(Quad(0, 0, 8, 8, 0x80FFFFFFu));
    // The same states again: only the vertices and the draw go out.
    ResetGLCallCounts();
    f->Draw(Quad(8, 0, 16, 8, 0x80FFFFFFu));
    // One BufferSubData for the vertices and one DrawArrays, with no other call.
    EXPECT_EQ(GLCallCount(kGLCallBufferSubData), 1);
    EXPECT_EQ(GLCallCount(kGLCallDrawArrays), 1);
    EXPECT_EQ(CountedCalls::Others({kGLCallBufferSubData, kGLCallDrawArrays}), 0);

    // One change after another: each sends the call that carries it, and the same value set
    // again sends nothing but the vertices and the draw.
    struct Case {
        const char* what;
        void (*change)(Device& device, dd::Surface* other);
        GLCall sent;
        int times;
    };
    const Case cases[] = {
        {"stage argument", [](Device& d, dd::Surface*) { d.SetTextureStageState(0, kTssColorArg2, kTaFactor); },
         kGLCallUseProgram, 1},
        {"factor", [](Device& d, dd::Surface*) { d.SetRenderState(kRsTextureFactor, 0x12345678u); },
         kGLCallUniform4f, 1},
        {"blend", [](Device& d, dd::Surface*) { d.SetRenderState(kRsDestBlend, kBlendOne); }, kGLCallBlendFunc, 1},
        {"blend off", [](Device& d, dd::Surface*) { d.SetRenderState(kRsAlphaBlendEnable, 0); }, kGLCallDisable, 1},
        {"blend on", [](Device& d, dd::Surface*) { d.SetRenderState(kRsAlphaBlendEnable, 1); }, kGLCallEnable, 1},
        {"filter", [](Device& d, dd::Surface*) { d.SetTextureStageState(0, kTssMagFilter, kFilterLinear); },
         kGLCallTexParameteri, 4},
        {"texture", [](Device& d, dd::Surface* o) { d.SetTexture(0, o); }, kGLCallBindTexture, 1},
        {"viewport", [](Device& d, dd::Surface*) { d.SetViewport(Viewport{1, 1, 20, 20, 0.0f, 1.0f}); },
         kGLCallScissor, 1},
        {"cull", [](Device& d, dd::Surface*) { d.SetRenderState(kRsCullMode, kCullClockwise); }, kGLCallCullFace, 1},
    };
    // The cases run in order and build on one another: "blend on" follows "blend off", and
    // "texture" switches to the other surface. The filter change is expected as four TexParameteri
    // calls.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetGLCallCounts();
        c.change(*f->device, other);
        f->Draw(Quad(0, 0, 8, 8, 0x80FFFFFFu));
        EXPECT_EQ(GLCallCount(c.sent), c.times);
        ResetGLCallCounts();
        c.change(*f->device, other);
        f->Draw(Quad(0, 0, 8, 8, 0x80FFFFFFu));
        // In the second round only other calls are checked, so setting the same value again must
        // send no state call at all.
        EXPECT_EQ(CountedCalls::Others({kGLCallBufferSubData, kGLCallDrawArrays}), 0);
    }
}

// Quads of their own colour side by side, drawn one after another with both vertex formats,
// plain and indexed, some trailing enough zero-area triangles that the vertex stream fills and
// starts over between them: each quad shows its own colour, so no draw read another's vertices.
TEST_F(GLFixture, StreamedDrawsKeepTheirOwnVertices)
{
    // The 20-byte layout of kFvfColourVertex: position, reciprocal w and diffuse colour, with no
    // texture coordinates.
    struct ColourVertex {
        float x, y, z, rhw;
        std::uint32_t diffuse;
    };
    struct Case {
        bool textured;  // else the 20-byte colour format
        bool indexed;
        std::uint32_t padding;  // zero-area vertices after the quad's
    };
    const Case cases[] = {
        {true, false, 0},      {false, false, 0},     {true, true, 0},      {false, true, 0},
        {true, false, 15000},  {false, true, 20000},  {true, true, 0},      {false, false, 0},
        {false, false, 30000}, {true, true, 25000},   {false, true, 0},     {true, false, 0},
        {true, false, 40000},  {false, false, 1},     {true, true, 2},      {false, true, 60000},
        {true, true, 60000},   {false, false, 0},
    };
    constexpr int kSide = 4;
    // 64 / 4 = 16 quads per row, so case 17 sits at column 1 of row 1, at (4, 4).
    const int perRow = f->target->Width() / kSide;
    auto colourOf = [](int i) {
        const auto n = static_cast<std::uint32_t>(i);
        // Red steps by 0x0F from 0x10 and blue by 37, both within one byte; a carry out of red
        // falls into the alpha byte, which is already 0xFF. Neighbouring quads therefore differ.
        return 0xFF000000u | (0x10 + n * 0x0F) << 16 | (n * 37u & 0xFF);
    };
    f->device->Clear(0, nullptr, kClearTarget, 0, 1.0f, 0);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        const auto x = static_cast<float>(i % perRow * kSide);
        const auto y = static_cast<float>(i / perRow * kSide);
        std::vector<Vertex> quad = Quad(x, y, x + kSide, y + kSide, colourOf(i));
        if (c.indexed) {
            // Corners 0 1 2 and 4, the second triangle named by index.
            quad = {quad[0], quad[1], quad[2], quad[4]};
        }
        // corners is 6 for a plain quad and 4 for an indexed one. Padding vertices all sit at the
        // quad's top-left corner, so their triangles have zero area and draw nothing.
        const auto corners = static_cast<std::uint32_t>(quad.size());
        quad.resize(corners + c.padding, Vertex{x, y, 0, 1, 0xFFFFFFFFu, 0, 0});
        // Indices 1 3 2 form the second triangle from the plain layout's corners 1, 4 and 2.
        std::vector<std::uint16_t> indices = {0, 1, 2, 1, 3, 2};
        // Padding triangles are indexed in threes for at most 60000 padding vertices, which keeps
        // corners + p + 2 within a 16-bit index.
        for (std::uint32_t p = 0; c.indexed && p + 3 <= std::min<std::uint32_t>(c.padding, 60000); p += 3) {
            const auto at = static_cast<std::uint16_t>(corners + p);
            indices.insert(indices.end(), {at, static_cast<std::uint16_t>(at + 1), static_cast<std::uint16_t>(at + 2)});
        }
        std::vector<ColourVertex> plain;
        for (const Vertex& v : quad) {
            plain.push_back({v.x, v.y, v.z, v.rhw, v.diffuse});
        }
        const std::uint32_t fvf = c.textured ? kFvfTexturedVertex : kFvfColourVertex;
        // The textured case passes the 28-byte vertices, and the colour case passes the copy with
        // texture coordinates dropped.
        const void* bytes = c.textured ? static_cast<const void*>(quad.data()) : plain.data();
        const auto count = static_cast<std::uint32_t>(quad.size());
        if (c.indexed) {
            ASSERT_EQ(f->device->DrawIndexedPrimitive(kPrimTriangleList, fvf, bytes, count, indices.data(),
                                                      static_cast<std::uint32_t>(indices.size()), 0),
                      D3D_OK);
        } else {
            // Plain draws pass only whole triangles: with a padding of 1, 7 vertices are cut to 6.
            ASSERT_EQ(f->device->DrawPrimitive(kPrimTriangleList, fvf, bytes, count - count % 3, 0), D3D_OK);
        }
    }
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const int x = i % perRow * kSide;
        const int y = i / perRow * kSide;
        // Two opposite corners of each quad, top-left and bottom-right, must show that quad's own
        // colour.
        for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{kSide - 1, kSide - 1}}) {
            EXPECT_EQ(f->Pixel(f->target, x + dx, y + dy) & 0xFFFFFF, colourOf(i) & 0xFFFFFF) << "quad " << i;
        }
    }
}

}  // namespace
