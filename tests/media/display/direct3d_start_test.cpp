/*
 * Checks Direct3D start-up, shutdown, device loss and re-creation against a profile that can be
 * configured. The tests look at which device and texture formats are chosen, which log lines are
 * written, and whether each failure releases what it built. gl::TheDirect3DProfile describes what
 * the emulated device offers and where it fails. A test edits the profile before InitDirect3D and
 * reads the outcome through TheDirect3DState, GetTextureSurfacePixelFormat and the log.
 */
#include "media/display/direct3d_test_support.h"

#include "platform/gl3d/d3d_device.h"

namespace {

namespace gl = platform::gl3d;
using Start = Direct3DFixture;

TEST_F(Start, StartsWithTheProfileAndLogs)
{
    ASSERT_EQ(InitDirect3D(), 0);
    const Direct3DState& state = TheDirect3DState();
    EXPECT_EQ(state.started, 1u);
    EXPECT_EQ(state.frontScreenTarget, 1u);
    EXPECT_EQ(state.minTextureSize, 1u);
    EXPECT_EQ(state.maxTextureSize, 2048u);
    EXPECT_EQ(state.readBackPlain, -1);
    EXPECT_EQ(state.zBufferFormat.rgbBitCount, 16u);
    ASSERT_NE(GetDirect3DDevice(), nullptr);
    // The device renders straight to the screen surface.
    EXPECT_EQ(GetDirect3DDevice()->RenderTarget(), screen_);
    // Entries: 0 R5G6B5, 1 X8R8G8B8, 2 A4R4G4B4, 3 and 5 A8R8G8B8, 4 A1R5G5B5; 6, 7, 8 copies.
    const std::uint32_t alphaMasks[9] = {0, 0, 0xF000, 0xFF000000u, 0x8000, 0xFF000000u, 0, 0, 0xFF000000u};
    // Copies 6, 7 and 8 take the depths of entries 0, 1 and 3.
    const std::uint16_t depths[9] = {16, 32, 16, 32, 16, 32, 16, 32, 32};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(GetTextureSurfacePixelFormat(i)->maskA, alphaMasks[i]) << i;
        EXPECT_EQ(GetTextureSurfacePixelFormat(i)->depth, depths[i]) << i;
    }
    // 0x07E0 is the six-bit green field of R5G6B5.
    EXPECT_EQ(GetTextureSurfacePixelFormat(0)->maskG, 0x07E0u);
    const std::string log = LogBytes();
    EXPECT_NE(log.find(SJIS_TEXT("Direct3D 関連の初期化を行います")), std::string::npos);
    EXPECT_NE(log.find(SJIS_TEXT("テクスチャ最大幅:2048 最小幅:1 ")), std::string::npos);
    EXPECT_NE(log.find("\t\t ALPHA:ff000000 RED:00ff0000 GREEN:0000ff00 BLUE:000000ff "), std::string::npos);
    EXPECT_NE(log.find(SJIS_TEXT("Direct3D 関連の初期化は正常に終了しました")), std::string::npos);

    // A second start fails without a word.
    const std::size_t before = LogBytes().size();
    // A second InitDirect3D while started returns -1 and adds nothing to the log.
    EXPECT_EQ(InitDirect3D(), -1);
    EXPECT_EQ(LogBytes().size(), before);

    EXPECT_EQ(TermDirect3D(), 0);
    EXPECT_EQ(TheDirect3DState().direct3D, nullptr);
    // A second TermDirect3D also returns -1.
    EXPECT_EQ(TermDirect3D(), -1);
    EXPECT_NE(LogBytes().find(SJIS_TEXT("３Ｄデバイスの削除は正常に終了しました")), std::string::npos);
}

TEST_F(Start, EachFailedStepReleasesAndSays)
{
    struct Case {
        const char* name;
        void (*arrange)();
        const char* line;  // null: no log line of its own
    };
    const Case cases[] = {
        {"no Direct3D", [] { gl::TheDirect3DProfile().available = false; }, "Direct3Dオブジェクトの作成に失敗しました"},
        {"24-bit screen", [] { TheDisplayState().mode.requestedDepth = 24; },
         "現在の画面モードで使用できる描画デバイスが見つかりませんでした"},
        {"no 32-bit rendering",
         [] { gl::TheDirect3DProfile().devices[0].renderBitDepth = gl::DDBD_16; },
         "現在の画面モードで使用できる描画デバイスが見つかりませんでした"},
        {"only a software device (a machine without a graphics card)",
         [] { gl::TheDirect3DProfile().devices[0].kind = gl::DeviceKind::kRgb; },
         "現在の画面モードで使用できる描画デバイスが見つかりませんでした"},
        {"enumeration fails", [] { gl::TheDirect3DProfile().failEnumDevices = true; },
         "現在の画面モードで使用できる描画デバイスが見つかりませんでした"},
        {"no Z16", [] { gl::TheDirect3DProfile().depthFormats.clear(); }, "使用可能なＺバッファが見つかりませんでした"},
        {"no device", [] { gl::TheDirect3DProfile().failCreateDevice = true; }, "３Ｄデバイスの作成に失敗しました"},
        {"no 16-bit plain texture",
         [] {
             auto& formats = gl::TheDirect3DProfile().textureFormats;
             formats.erase(formats.begin());
         },
         "使用可能なテクスチャフォーマットが見つかりませんでした"},
        {"stage 0 address refused",
         [] {
             gl::TheDirect3DProfile().failCall = [](const gl::CallRecord& call) {
                 // Only stage 0's texture address state is refused. This case has no log line of
                 // its own to look for, just the -1 and the release.
                 return call.op == gl::CallOp::kSetTextureStageState && call.a == 0 && call.b == gl::kTssAddress;
             };
         },
         nullptr},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh profile, with Direct3D available and a 32-bit screen, and
        // then breaks one thing, so no failure carries over into the next case.
        gl::ResetDirect3DProfile();
        gl::TheDirect3DProfile().available = true;
        TheDisplayState().mode.requestedDepth = 32;
        c.arrange();
        // Restarting the log leaves only this attempt's lines to search.
        InitLogFile();
        EXPECT_EQ(InitDirect3D(), -1) << c.name;
        EXPECT_EQ(TheDirect3DState().direct3D, nullptr) << c.name;
        // Slot 0 is unused again after every failure, so nothing is left half built.
        EXPECT_EQ(TheDirect3DState().devices[0].used, 0u) << c.name;
        if (c.line != nullptr) {
            EXPECT_NE(LogBytes().find(platform::SjisLiteral(c.line)), std::string::npos) << c.name;
        }
    }
}

TEST_F(Start, DeviceChoiceAndTextureLimits)
{
    // A HAL device before the TnLHal device gives way to it; the TnLHal one is kept.
    gl::DeviceDesc hal;
    hal.kind = gl::DeviceKind::kHal;
    hal.maxTextureWidth = 4096;
    gl::DeviceDesc tnl;
    tnl.maxTextureWidth = 2048;
    tnl.maxTextureHeight = 1024;
    gl::DeviceDesc later = tnl;
    later.maxTextureHeight = 512;
    // The order is a software RGB device, the HAL device, then tnl and later, which keep the
    // default kind.
    gl::TheDirect3DProfile().devices = {gl::DeviceDesc{gl::DeviceKind::kRgb}, hal, tnl, later};
    ASSERT_EQ(InitDirect3D(), 0);
    // 1024 is the smaller of tnl's 2048 width and 1024 height. Neither hal's 4096 nor later's 512
    // shows up, so tnl was kept.
    EXPECT_EQ(TheDirect3DState().maxTextureSize, 1024u);
    ASSERT_EQ(TermDirect3D(), 0);

    gl::DeviceDesc zero;
    zero.minTextureWidth = zero.minTextureHeight = 0;
    zero.maxTextureWidth = zero.maxTextureHeight = 0;
    gl::TheDirect3DProfile().devices = {zero};
    ASSERT_EQ(InitDirect3D(), 0);
    EXPECT_EQ(TheDirect3DState().minTextureSize, 32u);
    // Zero limits fall back to 32 and 256.
    EXPECT_EQ(TheDirect3DState().maxTextureSize, 256u);
}

TEST_F(Start, FormatGapsAndRequests)
{
    // Without a 0xF000-alpha format, entries 2 and 8 stay empty; 3, 5 come from 0xFF000000 and
    // 4 from 0x8000.
    gl::TheDirect3DProfile().textureFormats = {gl::kTexR5G6B5, gl::kTexA8R8G8B8, gl::kTexA1R5G5B5,
                                               gl::PixelFormatDesc{32, gl::DDPF_LUMINANCE, 0, 8, 0xFF, 0, 0, 0}};
    ASSERT_EQ(InitDirect3D(), 0);
    // With no X8R8G8B8 offered, entry 1 and its copy 7 get 16 bits.
    const std::uint16_t depths[9] = {16, 16, 0, 32, 16, 32, 16, 16, 32};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(GetTextureSurfacePixelFormat(i)->depth, depths[i]) << i;
    }
    ASSERT_EQ(TermDirect3D(), 0);
    gl::TheDirect3DProfile().textureFormats = {gl::kTexR5G6B5, gl::kTexX8R8G8B8};
    ASSERT_EQ(InitDirect3D(), 0);
    // With only R5G6B5 and X8R8G8B8 offered, every entry that needs alpha stays empty.
    for (int i : {2, 3, 4, 5, 8}) {
        EXPECT_EQ(GetTextureSurfacePixelFormat(i)->depth, 0) << i;
    }

    struct Case {
        std::uint8_t alpha, drawValid, alphaTest, depth;
        int index;
    };
    // Selection doesn't depend on which entries are filled: it runs while 2, 3, 4, 5 and 8 are
    // empty and still returns them. Plain requests pick 0 or 1 by depth, and drawable ones pick 6
    // or 7. A drawable request with alpha 1 or an alpha test picks 8.
    const Case cases[] = {
        {0, 0, 0, 16, 0}, {0, 0, 0, 32, 1}, {1, 0, 0, 16, 2}, {2, 0, 0, 32, 3}, {0, 0, 1, 16, 4},
        {0, 0, 5, 24, 5}, {0, 1, 0, 16, 6}, {0, 1, 0, 32, 7}, {1, 1, 0, 16, 8}, {0, 1, 1, 32, 8},
        {2, 1, 0, 16, 6},  // the drawable rule tests for the value 1
    };
    for (const Case& c : cases) {
        TextureFormatRequest request{1, c.alpha, c.drawValid, 0, c.alphaTest, c.depth};
        EXPECT_EQ(SelectTextureFormatIndex(request), c.index) << int(c.alpha) << int(c.drawValid) << int(c.alphaTest);
    }
}

TEST_F(Start, DeviceLossAndReacquire)
{
    ASSERT_EQ(InitDirect3D(), 0);
    Device3DState& record = TheDirect3DState().devices[0];
    // Blend and filter states are set before the loss, so re-creation can be checked for sending
    // them again.
    SetBlendState3D(0, 1, 0, 0);
    SetTextureFilter3D(0, 1);
    // The release drops the device and the Direct3D object but keeps the slot marked used, so the
    // slot can be re-created.
    ASSERT_EQ(ReleaseDirect3DForRestore(), 0);
    EXPECT_EQ(record.device, nullptr);
    EXPECT_EQ(record.used, 1u);
    EXPECT_EQ(TheDirect3DState().direct3D, nullptr);
    // Releasing twice is not an error: it returns 0 and writes a log line.
    EXPECT_EQ(ReleaseDirect3DForRestore(), 0) << "already released";
    EXPECT_NE(LogBytes().find(SJIS_TEXT("Ｄｉｒｅｃｔ３Ｄオブジェクトは既に解放されています")), std::string::npos);

    // While the device is missing, device operations fail and send nothing.
    gl::TheDirect3DProfile().failCreateDevice = true;
    // Reacquire returns 0 even when device creation fails, and the device stays null.
    ASSERT_EQ(ReacquireDirect3D(), 0);
    EXPECT_EQ(record.device, nullptr);
    EXPECT_EQ(SetZEnable3D(0, 0), -1);
    EXPECT_EQ(FlushVertexBatch(0), -1);
    EXPECT_EQ(PrepareDrawStates3D(nullptr, 0), -1);
    EXPECT_EQ(ReserveVertices3D(gl::kPrimTriangleList, 6), nullptr);
    // Reacquiring twice also returns 0 and writes a log line.
    EXPECT_EQ(ReacquireDirect3D(), 0);
    EXPECT_NE(LogBytes().find(SJIS_TEXT("Ｄｉｒｅｃｔ３Ｄオブジェクトは既に取得されていますn")), std::string::npos);

    // A later re-creation sends the cached states again, all of them.
    gl::TheDirect3DProfile().failCreateDevice = false;
    ClearCalls();
    ASSERT_EQ(Create3DDevice(0), 0);
    ASSERT_NE(record.device, nullptr);
    // forceApply is cleared once the cached states have been sent.
    EXPECT_EQ(record.forceApply, 0u);
    EXPECT_GE(Calls().Count(gl::CallOp::kSetViewport), 1u);
    EXPECT_EQ(record.device->State().renderStates[gl::kRsCullMode], gl::kCullNone);
    bool sentSrcBlend = false;
    // SrcBlend at SrcAlpha was set by SetBlendState3D before the loss, so finding it among the new
    // calls shows that the cached states were sent again.
    for (const auto& [state, value] : Calls().RenderStates()) {
        sentSrcBlend = sentSrcBlend || (state == gl::kRsSrcBlend && value == gl::kBlendSrcAlpha);
    }
    EXPECT_TRUE(sentSrcBlend);
}

}  // namespace
