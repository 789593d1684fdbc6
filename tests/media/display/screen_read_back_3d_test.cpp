#include "media/display/direct3d_test_support.h"

#include <cstdio>
#include <functional>

#include "media/display/d3d/screen_read_back_3d.h"
#include "media/window/main_window.h"
#include "platform/gdi/system_metrics.h"

namespace {

namespace gl = platform::gl3d;
namespace dd = platform::ddraw;

// The screen pixel at (x, y): every pixel its own colour.
std::uint32_t ScreenColour(int x, int y)
{
    return static_cast<std::uint32_t>((x * 7 + y * 1031) & 0xFFFFFF);
}

// Which surface operations refuse; one rule for the whole process while a test runs.
std::function<dd::Result(const dd::Surface&, dd::SurfaceOp)> g_refuse;

dd::Result Refuse(const dd::Surface& surface, dd::SurfaceOp op)
{
    return g_refuse ? g_refuse(surface, op) : dd::DD_OK;
}

struct ScreenReadBack : TexturePieceFixture {
    ScreenReadBack()
    {
        Start(1024);
        TheDirect3DState().frontScreenTarget = 0;
        drawState_.drawTarget = -2;
        drawState_.targetWidth = 640;
        drawState_.targetHeight = 480;
        drawState_.blendGraphic = -1;
        TheDisplayState().workSurface1 =
            MakeSurface(640, 480, dd::kFormatX8R8G8B8, dd::kCapsOffscreenPlain | dd::kCapsSystemMemory);
        work = TheDisplayState().workSurface1;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                screen_->SetPixel(x, y, ScreenColour(x, y));
            }
        }
        savedWindowMode = MainWindowState().windowMode;
        MainWindowState().windowMode = 0;
        platform::gdi::SetScreenMetrics(640, 480);
        SurfaceDataOps ops = ActiveSurfaceDataOps();
        ops.applyColourKey = [](ObjectHandle) {
            ++keyApplications;
            return 0;
        };
        InstallSurfaceDataOps(ops);
        keyApplications = 0;
        g_refuse = nullptr;
        dd::SetSurfaceFailureHook(Refuse);
        plain = Graphic(100, 50);
        EXPECT_EQ(DivideImageToTextures(&plain, 0), 0);
    }
    ~ScreenReadBack() override
    {
        dd::SetSurfaceFailureHook(nullptr);
        g_refuse = nullptr;
        MainWindowState().windowMode = savedWindowMode;
        TheDisplayState().workSurface1 = nullptr;
    }
    dd::Surface* TextureOf(const GraphicRecord& graphic)
    {
        return static_cast<dd::Surface*>(surfaceData_.Find(LookupSurface3DData(graphic.pieces[0])->surfaceData)->surface);
    }
    void FillTexture(const GraphicRecord& graphic, std::uint32_t colour)
    {
        dd::Surface* texture = TextureOf(graphic);
        for (int y = 0; y < texture->Height(); ++y) {
            for (int x = 0; x < texture->Width(); ++x) {
                texture->SetPixel(x, y, colour);
            }
        }
    }
    // The texel at (x, y) of the graphic's one piece holds the screen pixel at (sx, sy).
    void ExpectTexel(const GraphicRecord& graphic, int x, int y, int sx, int sy)
    {
        EXPECT_EQ(TextureOf(graphic)->PixelAt(x, y) & 0xFFFFFF, ScreenColour(sx, sy))
            << "texel " << x << "," << y << " from " << sx << "," << sy;
    }
    bool Logged(const std::string& line) { return LogBytes().find(line) != std::string::npos; }

    static inline int keyApplications = 0;
    dd::Surface* work = nullptr;
    int savedWindowMode = 0;
    GraphicRecord plain{};
};

bool IsTexture(const dd::Surface& surface)
{
    return (surface.Caps() & dd::kCapsTexture) != 0 && (surface.Caps() & dd::kCapsSystemMemory) == 0;
}

TEST_F(ScreenReadBack, TheFirstWorkingStrategyIsKeptPerKind)
{
    // The work surface cannot be locked and nothing can be copied straight into a texture:
    // the staged copy and the straight copy fail, the device-context conversion works.
    g_refuse = [this](const dd::Surface& surface, dd::SurfaceOp op) {
        const bool workLock = &surface == work && op == dd::SurfaceOp::kLock;
        const bool intoTexture = IsTexture(surface) && op == dd::SurfaceOp::kBltFast;
        return workLock || intoTexture ? dd::DDERR_SURFACEBUSY : dd::DD_OK;
    };
    ASSERT_EQ(CaptureDrawTargetD3D(10, 20, 110, 70, &plain, 1), 0);
    EXPECT_EQ(TheDirect3DState().readBackPlain, 2);
    EXPECT_EQ(TheDirect3DState().readBackAlpha, -1);
    EXPECT_TRUE(Logged(SJIS_TEXT("Error  G_D3D_GetDrawScreenGraphFunction5 　作業用テクスチャサーフェスのロックに失敗しました  Lock  ReturnValue:-2005532242")));
    EXPECT_TRUE(Logged("Error G_D3D_GetDrawScreenGraphFunction1  BltFast ReturnValue:-2005532242"));
    ExpectTexel(plain, 0, 0, 10, 20);
    ExpectTexel(plain, 99, 49, 109, 69);
    EXPECT_EQ(keyApplications, 1);

    // Later plain captures go straight to the kept strategy.
    work->ResetCallCounts();
    TextureOf(plain)->ResetCallCounts();
    const std::size_t logged = LogBytes().size();
    ASSERT_EQ(CaptureDrawTargetD3D(20, 30, 120, 80, &plain, 1), 0);
    EXPECT_EQ(work->CallCounts().lock, 0);
    EXPECT_EQ(TextureOf(plain)->CallCounts().bltFast, 0);
    EXPECT_EQ(LogBytes().size(), logged);
    ExpectTexel(plain, 0, 0, 20, 30);

    // An alpha graphic searches again for its own kind.
    GraphicRecord alpha = Graphic(100, 50, 0x08000003);
    alpha.flags.alphaChannel = 1;
    ASSERT_EQ(DivideImageToTextures(&alpha, 0), 0);
    ASSERT_EQ(CaptureDrawTargetD3D(10, 20, 110, 70, &alpha, 1), 0);
    EXPECT_GT(work->CallCounts().lock, 0);
    EXPECT_EQ(TheDirect3DState().readBackAlpha, 2);
    ExpectTexel(alpha, 5, 5, 15, 25);

    // When the kept one stops working the whole list is tried again from the start: with the
    // textures unlockable, the device-context copy straight into the texture wins.
    g_refuse = [this](const dd::Surface& surface, dd::SurfaceOp op) {
        const bool workLock = &surface == work && op == dd::SurfaceOp::kLock;
        const bool texture = IsTexture(surface) && (op == dd::SurfaceOp::kBltFast || op == dd::SurfaceOp::kLock);
        return workLock || texture ? dd::DDERR_SURFACEBUSY : dd::DD_OK;
    };
    work->ResetCallCounts();
    ASSERT_EQ(CaptureDrawTargetD3D(30, 40, 130, 90, &plain, 1), 0);
    EXPECT_EQ(TheDirect3DState().readBackPlain, 3);
    EXPECT_EQ(work->CallCounts().lock, 1) << "the staged copy was tried again";
    EXPECT_TRUE(Logged(SJIS_TEXT("Error  G_D3D_GetDrawScreenGraphFunction3 　転送先テクスチャサーフェスのロックに失敗しました  Lock  ReturnValue:-2005532242")));
    ExpectTexel(plain, 0, 0, 30, 40);
    DeleteGraphicTextures(&alpha);
}

TEST_F(ScreenReadBack, RectanglesNoStrategyTakes)
{
    struct Case {
        int x1, y1, x2, y2;
    };
    const Case cases[] = {
        {10, 20, 10, 70},   // no width
        {10, 20, 110, 20},  // no height
        {-1, 20, 99, 70},   // starts left of the source
        {10, 20, 111, 70},  // wider than the graphic
        {10, 20, 110, 71},  // taller than the graphic
        {641, 0, 700, 10},  // starts past the source
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2);
        for (const ScreenReadBackStrategy* s = ScreenReadBackStrategies(); *s != nullptr; ++s) {
            EXPECT_EQ((*s)(c.x1, c.y1, c.x2, c.y2, &plain, 1), -1) << s - ScreenReadBackStrategies();
        }
        TheDirect3DState().readBackPlain = 1;
        EXPECT_EQ(CaptureDrawTargetD3D(c.x1, c.y1, c.x2, c.y2, &plain, 1), -1);
        EXPECT_EQ(TheDirect3DState().readBackPlain, -1);
    }
}

TEST_F(ScreenReadBack, FrontScreenOfAWindowReadsTheDesktopUnlessAskedForTheClientArea)
{
    MainWindowState().windowMode = 1;
    drawState_.drawTarget = -4;
    drawState_.windowClientRect = Rect{100, 50, 420, 290};
    drawState_.targetWidth = 320;
    drawState_.targetHeight = 240;
    const ScreenReadBackStrategy* strategies = ScreenReadBackStrategies();
    for (int k = 0; strategies[k] != nullptr; ++k) {
        SCOPED_TRACE(k);
        FillTexture(plain, 0);
        const bool staged = strategies[k] == G_D3D_GetDrawScreenGraphFunction5;
        // clientFlag 0: desktop coordinates, which the staged copy refuses.
        EXPECT_EQ(strategies[k](10, 20, 110, 70, &plain, 0), staged ? -1 : 0);
        if (!staged) {
            ExpectTexel(plain, 0, 0, 10, 20);
            ExpectTexel(plain, 99, 49, 109, 69);
        }
        // clientFlag 1: the client area's origin on the screen.
        EXPECT_EQ(strategies[k](10, 20, 110, 70, &plain, 1), 0);
        ExpectTexel(plain, 0, 0, 110, 70);
        ExpectTexel(plain, 99, 49, 209, 119);
    }
}

TEST_F(ScreenReadBack, ASourceEdgeEndsTheFill)
{
    // Past the right edge: only the columns the source has are written.
    const ScreenReadBackStrategy* strategies = ScreenReadBackStrategies();
    for (int k = 0; strategies[k] != nullptr; ++k) {
        SCOPED_TRACE(k);
        FillTexture(plain, 0x123456);
        ASSERT_EQ(strategies[k](600, 20, 700, 70, &plain, 1), 0);
        ExpectTexel(plain, 0, 0, 600, 20);
        ExpectTexel(plain, 39, 49, 639, 69);
        // The device's whole-texture load brings the work texture's blank rest along.
        if (strategies[k] != G_D3D_GetDrawScreenGraphFunction4) {
            EXPECT_EQ(TextureOf(plain)->PixelAt(40, 0) & 0xFFFFFF, 0x123456u);
        }
    }
    // A rectangle smaller than the graphic fills the graphic as far as the source reaches; the
    // staged copy stages all of that, so no stale work pixel ends up in the texture.
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            work->SetPixel(x, y, 0xABCDEF);
        }
    }
    ASSERT_EQ(G_D3D_GetDrawScreenGraphFunction5(10, 20, 30, 30, &plain, 1), 0);
    ExpectTexel(plain, 50, 40, 60, 60);
    ExpectTexel(plain, 99, 49, 109, 69);
}

TEST_F(ScreenReadBack, TheDeviceLoadRetriesABusyTextureTenTimesAtMost)
{
    gl::TheDirect3DProfile().busyLoads = 3;
    ClearCalls();
    const std::uint64_t sleeps = clock_.SleepCount();
    ASSERT_EQ(G_D3D_GetDrawScreenGraphFunction4(10, 20, 110, 70, &plain, 1), 0);
    EXPECT_EQ(Calls().Count(gl::CallOp::kLoad), 4u);
    EXPECT_EQ(clock_.SleepCount() - sleeps, 3u);
    ExpectTexel(plain, 0, 0, 10, 20);

    gl::TheDirect3DProfile().busyLoads = 50;
    ClearCalls();
    EXPECT_EQ(G_D3D_GetDrawScreenGraphFunction4(10, 20, 110, 70, &plain, 1), -1);
    EXPECT_EQ(Calls().Count(gl::CallOp::kLoad), 10u);
    const std::string log = LogBytes();
    const char* lines[] = {
        "hr:-2005532242  W:640  H:480  FullMode:1  Point x:0 y:0   Rect top:0 bottom:64 left:0 right:128",
        "AlphaCh:0  AlphaTest:0  ColorBitDepth:32",
        ("ScreenColor:32  SizeX:100  SizeY:50  DrawPointX:0  DrawPointY:0  WndRect.left:0  WndRect.top:0  left:10  "
         "top:20"),
    };
    std::size_t at = 0;
    for (const char* line : lines) {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line;
    }
    gl::TheDirect3DProfile().busyLoads = 0;
}

TEST_F(ScreenReadBack, SuspendedOrWithoutDirect3D)
{
    TheDirect3DState().drawingSuspended = 1;
    EXPECT_EQ(CaptureDrawTargetD3D(10, 20, 110, 70, &plain, 1), 0);
    TheDirect3DState().drawingSuspended = 0;
    GraphicRecord empty = Graphic(10, 10, 0x0800000B);
    EXPECT_EQ(CaptureDrawTargetD3D(0, 0, 10, 10, &empty, 1), -1);
    ResetDirect3DState();
    EXPECT_EQ(CaptureDrawTargetD3D(10, 20, 110, 70, &plain, 1), -1);
}

}  // namespace
