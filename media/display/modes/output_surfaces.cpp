// Output surfaces.
#include "media/display/modes/output_surfaces.h"

#include "media/core/fatal_exit.h"
#include "media/core/log.h"
#include "media/display/core/display_state.h"
#include "media/display/core/screen_colours.h"
#include "media/image/pixel_format.h"
#include "media/window/main_window.h"
#include "platform/ddraw/ddraw_object.h"
#include "platform/text/sjis_text.h"

namespace {

namespace dd = platform::ddraw;

// The clears use the window's background colour, which nothing in the program changes.
constexpr std::uint8_t kBackgroundRed = 0;
constexpr std::uint8_t kBackgroundGreen = 0;
constexpr std::uint8_t kBackgroundBlue = 0;

// Declared noreturn, so every caller's surface pointer is known to be set once a creation check
// passes.
[[noreturn]] void Fatal(const std::string& message)
{
    FatalErrorExit(message.c_str());
}

// Creates a surface with the given caps, screen-sized unless screenSized is false; a failure ends
// the process with the message, so the result is never null. Needs state.directDraw to be set.
dd::Surface* MakeSurface(std::uint32_t caps, const std::string& failure, bool screenSized = true)
{
    DisplayState& state = TheDisplayState();
    dd::SurfaceDesc desc;
    desc.caps = caps;
    if (screenSized) {
        GetScreenResolution(&desc.width, &desc.height);
    }
    dd::Surface* surface = nullptr;
    if (state.directDraw->CreateSurface(desc, &surface) != dd::DD_OK) {
        Fatal(failure);
    }
    return surface;
}

// Colour-fills the whole surface (null rectangles) with the screen value nearest to the background
// colour, waiting for the blit.
void FillWithBackground(dd::Surface* surface)
{
    const std::uint32_t value = GetNearestColorValueImpl(kBackgroundRed, kBackgroundGreen, kBackgroundBlue);
    surface->Blt(nullptr, nullptr, nullptr, dd::kBltColourFill | dd::kBltWait, value);
}

// Log text for where a surface lives; a null surface reads as system memory.
const char* Placement(const dd::Surface* surface)
{
    return surface != nullptr && (surface->Caps() & dd::kCapsVideoMemory) != 0 ? "VIDEOMEMORY" : "SYSTEMMEMORY";
}

// The software path's screens are memory images, so the DirectDraw work and Z buffer pointers are
// cleared; softwareScreens = 1 tells ReleaseOutputSurfaces to free the images.
void CreateSoftwareScreens()
{
    DisplayState& state = TheDisplayState();
    int width = 0, height = 0;
    GetScreenResolution(&width, &height);
    state.workSurface1 = state.workSurface2 = nullptr;
    state.zBufferSurface = nullptr;
    // A 16-bit request gets 5:6:5 pixels; every other depth gets X8R8G8B8.
    const std::int32_t kind = state.mode.requestedDepth == 16 ? kLayoutRgb565 : kLayoutXrgb8888;
    if (CreateScreenMemImg(&state.primaryImage, width, height, kind) != 0) {
        Fatal(SJIS_TEXT("プライマリサーフェス用の MEMIMG の作成に失敗しました\n"));
    }
    if (CreateScreenMemImg(&state.backImage, width, height, kind) != 0) {
        Fatal(SJIS_TEXT("バックサーフェス用の MEMIMG の作成に失敗しました\n"));
    }
    state.zBufferClearPending = 0;
    if (CreateZBufferMemImg(&state.zBufferImage, width, height) != 0) {
        Fatal(SJIS_TEXT("Ｚバッファサーフェス用の MEMIMG の作成に失敗しました\n"));
    }
    for (MEMIMG* screen : {&state.primaryImage, &state.backImage}) {
        FillMemImgRect(screen, nullptr,
                       PackColourToPixel(screen->format, kBackgroundRed, kBackgroundGreen, kBackgroundBlue, 255));
    }
    state.softwareScreens = 1;
}

// -1 when the Z buffer cannot be made; every other failure ends the process.
int CreateDirectDrawSurfaces()
{
    DisplayState& state = TheDisplayState();
    // From here the requested depth follows the depth actually in force.
    state.mode.requestedDepth = state.mode.colourDepth;
    // Windowed: the primary is made with no size of its own, and a separate screen-sized back
    // surface is drawn to. Full screen: a flip chain with one back buffer, whose back surface is
    // taken from the primary.
    if (IsWindowedMode() != 0) {
        state.primarySurface = MakeSurface(dd::kCapsPrimary | dd::kCaps3DDevice,
                                           SJIS_TEXT("プライマリサーフェスの作成に失敗しました"), false);
        state.backSurface = MakeSurface(dd::kCapsOffscreenPlain | dd::kCaps3DDevice,
                                        SJIS_TEXT("バックサーフェスの作成に失敗しました"));
        FillWithBackground(state.backSurface);
    } else {
        dd::SurfaceDesc desc;
        desc.caps = dd::kCapsPrimary | dd::kCapsFlip | dd::kCapsComplex | dd::kCaps3DDevice;
        desc.backBufferCount = 1;
        if (state.directDraw->CreateSurface(desc, &state.primarySurface) != dd::DD_OK) {
            Fatal(SJIS_TEXT("プライマリサーフェスの作成に失敗しました"));
        }
        state.backSurface = state.primarySurface->BackBuffer();
        if (state.backSurface == nullptr) {
            Fatal(SJIS_TEXT("バックバッファのポインタ取得に失敗しました"));
        }
        // Every buffer of the chain starts in the background colour.
        for (int i = 0; i < 3; ++i) {
            FillWithBackground(state.backSurface);
            state.primarySurface->Flip(dd::kFlipNoVSync);
        }
    }
    // The temporary primary exists only when useTempPrimary is set; MeasureCopyTiming then copies
    // from it instead of the primary.
    if (state.useTempPrimary != 0) {
        state.tempPrimarySurface = MakeSurface(dd::kCapsOffscreenPlain | dd::kCaps3DDevice,
                                               SJIS_TEXT("テンポラリプライマリサーフェスの作成に失敗しました"));
        FillWithBackground(state.tempPrimarySurface);
    }
    // Both work surfaces live in system memory with colour key 0.
    state.workSurface1 = MakeSurface(dd::kCapsOffscreenPlain | dd::kCapsSystemMemory,
                                     SJIS_TEXT("作業用サーフェスの作成に失敗しました"));
    state.workSurface1->SetColourKey(0);
    state.workSurface2 = MakeSurface(dd::kCapsOffscreenPlain | dd::kCapsSystemMemory,
                                     SJIS_TEXT("作業用サーフェス２の作成に失敗しました"));
    state.workSurface2->SetColourKey(0);
    // A 16-bit Z buffer the size of the screen, attached to the back surface; unlike the other
    // surfaces its failure is logged and returned as -1, with the pointer left null.
    dd::SurfaceDesc zDesc;
    zDesc.caps = dd::kCapsZBuffer;
    GetScreenResolution(&zDesc.width, &zDesc.height);
    zDesc.hasFormat = true;
    zDesc.format = dd::kFormatZ16;
    if (state.directDraw->CreateSurface(zDesc, &state.zBufferSurface) != dd::DD_OK) {
        state.zBufferSurface = nullptr;
        OutputLogText(SJIS_TEXT("Ｚバッファの作成に失敗しました\n"));
        return -1;
    }
    state.backSurface->AddAttachedSurface(state.zBufferSurface);
    return 0;
}

// Releases through the object only when both exist; the pointer is cleared in every case, even
// with no object to release it.
void ReleaseSurface(dd::Surface*& surface)
{
    DisplayState& state = TheDisplayState();
    if (surface != nullptr && state.directDraw != nullptr) {
        state.directDraw->ReleaseSurface(surface);
    }
    surface = nullptr;
}

}  // namespace

// Any earlier image is released first, even when the size is then refused. Example: width 100
// gives 200 + 15 = 215, masked to 208 bytes per row; width 8 gives 16.
int CreateZBufferMemImg(MEMIMG* image, int width, int height)
{
    ReleaseMemImg(image);
    // Rows of 2 x width bytes rounded up to a multiple of 16; the pixels start at depth 0.
    const std::int32_t pitch = (2 * width + 15) & ~15;
    if (width < 1 || height < 1 || SetupMemImg(image, width, height, pitch, 0, kLayoutDepth16, 0, 0, 0) != 0) {
        return -1;
    }
    FillMemImgRect(image, nullptr, 0);
    return 0;
}

int CreateOutputSurfaces()
{
    DisplayState& state = TheDisplayState();
    const bool directDrawDrawing = state.noDirectDraw == 0;
    // On the DirectDraw path it returns -1 without an object or when a primary already exists, so
    // a second call before ReleaseOutputSurfaces does nothing.
    if (directDrawDrawing && (state.directDraw == nullptr || state.primarySurface != nullptr)) {
        return -1;
    }
    OutputLogText(SJIS_TEXT("出力画面用の DirectDrawSurface を作成します\n"));
    IncreaseLogIndent();
    // An 8-bit screen goes through DirectDraw surfaces even when software rendering is on.
    const bool softwareScreens = state.softwareRender != 0 && state.mode.colourDepth != 8;
    if (softwareScreens) {
        CreateSoftwareScreens();
    } else if (CreateDirectDrawSurfaces() != 0) {
        // The indent is taken back before the early return so the log indentation stays balanced.
        DecreaseLogIndent();
        return -1;
    }
    OutputLogText(SJIS_TEXT("各スクリーンメモリの配置位置\n"));
    IncreaseLogIndent();
    if (softwareScreens) {
        OutputLogText("PrimaryBuffer : SYSTEMMEMORY( MEMIMG ) ");
        OutputLogText("BaskBuffer : SYSTEMMEMORY( MEMIMG ) ");
    } else {
        AddLogFormat("PrimaryBuffer : %s  ", Placement(state.primarySurface));
        AddLogFormat("BaskBuffer : %s  ", Placement(state.backSurface));
    }
    DecreaseLogIndent();
    DecreaseLogIndent();
    OutputLogText(SJIS_TEXT("出力画面用の DirectDrawSurface の作成は正常に終了しました\n"));
    return 0;
}

int ReleaseOutputSurfaces()
{
    DisplayState& state = TheDisplayState();
    // Returns -1 only on the DirectDraw path without an object; the path without DirectDraw always
    // goes on.
    if (!(state.noDirectDraw == 0 && state.directDraw != nullptr) && state.noDirectDraw == 0) {
        return -1;
    }
    if (state.zBufferSurface != nullptr) {
        ReleaseSurface(state.zBufferSurface);
    }
    if (state.primarySurface != nullptr) {
        OutputLogText(SJIS_TEXT("メインサーフェスを破棄をします... 完了しました\n"));
        state.primarySurface->SetClipper(nullptr);
        // A flip chain's back buffer goes with its front surface.
        if (state.backSurface != nullptr && state.backSurface != state.primarySurface->BackBuffer()) {
            ReleaseSurface(state.backSurface);
        }
        state.backSurface = nullptr;
        ReleaseSurface(state.primarySurface);
    }
    // Reached also when there was no primary, for a back surface left on its own.
    ReleaseSurface(state.backSurface);
    ReleaseSurface(state.tempPrimarySurface);
    ReleaseSurface(state.workSurface1);
    ReleaseSurface(state.workSurface2);
    // The draw target pointer is only cleared here, not released.
    state.drawTargetSurface = nullptr;
    // The memory images are freed only when CreateSoftwareScreens made them.
    if (state.softwareScreens != 0) {
        ReleaseMemImg(&state.primaryImage);
        ReleaseMemImg(&state.backImage);
        ReleaseMemImg(&state.zBufferImage);
        state.zBufferClearPending = 0;
        state.softwareScreens = 0;
    }
    return 0;
}

// Drops every surface pointer without releasing any; the memory images and softwareScreens are
// left as they are.
void ForgetOutputSurfaces()
{
    DisplayState& state = TheDisplayState();
    state.primarySurface = state.backSurface = state.tempPrimarySurface = nullptr;
    state.workSurface1 = state.workSurface2 = state.zBufferSurface = state.drawTargetSurface = nullptr;
}
