// DirectDraw start and end.
#include "media/display/modes/directdraw_start.h"

#include <memory>

#include "media/core/fatal_exit.h"
#include "media/core/log.h"
#include "media/core/system_info.h"
#include "media/display/core/display_state.h"
#include "media/display/core/display_upcalls.h"
#include "media/display/core/frame_sink.h"
#include "media/display/core/front_screen_timer.h"
#include "media/display/d3d/direct3d_start.h"
#include "media/display/modes/display_settings.h"
#include "media/display/modes/draw_road_choice.h"
#include "media/display/modes/graphics_restore.h"
#include "media/display/modes/output_surfaces.h"
#include "media/display/modes/overlay_formats.h"
#include "media/display/modes/screen_mode_change.h"
#include "media/display/modes/vertical_blank.h"
#include "media/render/blend_tables.h"
#include "media/window/main_window.h"
#include "platform/text/sjis_text.h"

namespace {

namespace dd = platform::ddraw;

constexpr std::uint32_t kAssumedDesktopRefreshRate = 60;

// Raised for the length of InitDirectDraw and read through IsDirectDrawStarting. It is cleared on
// both the success return and the failed-mode return.
bool g_starting = false;
// A failed first mode set-up ends DirectDraw inside the start; the window's frame sink has
// not been started then and is not ended either.
bool g_endingInsideStart = false;

// The library's default profile, passed through UseLibraryClockForRaster before use.
dd::CapabilityProfile DefaultProfile()
{
    dd::CapabilityProfile profile;
    UseLibraryClockForRaster(&profile);
    return profile;
}

// One profile shared by all callers, built on first use. DisplayMachineProfile exposes it and
// ResetDisplayMachineProfile rebuilds it.
dd::CapabilityProfile& Profile()
{
    static dd::CapabilityProfile profile = DefaultProfile();
    return profile;
}

// Overlay stretch factors (thousandths) from which overlays are not worth trying.
constexpr std::uint32_t kOverlayMinStretchLimit = 1000;
constexpr std::uint32_t kOverlayMaxStretchLimit = 2000;

void ChooseOverlayFormat()
{
    DisplayState& state = TheDisplayState();
    // On Vista, or without an object, overlays are not used: the index is -1 and the caps are not
    // queried.
    if (SystemInfoValues().osCode == kOsCodeVista || state.directDraw == nullptr) {
        state.mode.overlayFormatIndex = -1;
        return;
    }
    // The caps record is zeroed and given its size before GetCaps fills it.
    state.driverCaps = dd::DriverCaps{};
    state.driverCaps.size = dd::kDriverCapsSize;
    state.directDraw->GetCaps(&state.driverCaps);
    int chosen = -1;
    // Probing runs only if the minimum stretch is under 1000 or the maximum under 2000. For
    // example, min 1000 with max 2000 probes nothing and leaves -1.
    const bool worthTrying = state.driverCaps.minOverlayStretch < kOverlayMinStretchLimit ||
                             state.driverCaps.maxOverlayStretch < kOverlayMaxStretchLimit;
    // Rows are tried in order with a 16 x 16 video-memory overlay. The first surface that is
    // created and not placed in system memory picks its row. Each created probe surface is
    // released.
    for (int row = 0; worthTrying && row < kOverlayFormatCount && chosen == -1; ++row) {
        dd::SurfaceDesc desc;
        desc.caps = dd::kCapsOverlay | dd::kCapsVideoMemory;
        desc.width = 16;
        desc.height = 16;
        desc.hasFormat = true;
        desc.format = OverlayFormat(row).standIn;
        dd::Surface* surface = nullptr;
        if (state.directDraw->CreateSurface(desc, &surface) != dd::DD_OK) {
            continue;
        }
        const bool video = (surface->Caps() & dd::kCapsSystemMemory) == 0;
        state.directDraw->ReleaseSurface(surface);
        if (video) {
            chosen = row;
        }
    }
    state.mode.overlayFormatIndex = chosen;
    if (chosen == -1) {
        // Logs the outcome; a chosen format also logs its name.
        OutputLogText(SJIS_TEXT("オーバーレイサーフェスは使用しません\n"));
    } else {
        AddLogFormat(SJIS_TEXT("オーバーレイサーフェスを使用します　　　%s").c_str(), OverlayFormat(chosen).name);
    }
}

void* MainWindow()
{
    return QueryMainWindowHandleImpl();
}

}  // namespace

platform::ddraw::CapabilityProfile& DisplayMachineProfile()
{
    return Profile();
}

void ResetDisplayMachineProfile()
{
    Profile() = DefaultProfile();
}

int IsDirectDrawStarting()
{
    return g_starting ? 1 : 0;
}

int CreateDirectDrawObject(dd::DirectDraw** object)
{
    OutputLogText(SJIS_TEXT("DirectDraw オブジェクトの取得を行います....  "));
    // The desktop the window noted at its creation; unknown (no window yet) reads as 640 x 480.
    dd::CapabilityProfile profile = Profile();
    int width = 0, height = 0;
    GetDesktopMetrics(&width, &height, nullptr);
    // The desktop size is used only when both parts are positive; otherwise the profile's own size
    // stays.
    if (width > 0 && height > 0) {
        profile.desktopWidth = width;
        profile.desktopHeight = height;
    }
    // A machine that reports no rate is taken to run at 60 Hz.
    const int refreshRate = GetDesktopRefreshRate();
    profile.desktopRefreshRate = refreshRate > 0 ? static_cast<std::uint32_t>(refreshRate) : kAssumedDesktopRefreshRate;
    // Creation uses a copy of the shared profile, so the desktop values never change the shared
    // one.
    std::unique_ptr<dd::DirectDraw> made = dd::DirectDraw::Create(profile);
    if (made == nullptr) {
        OutputLogText(SJIS_TEXT("オブジェクトの取得に失敗しました\n"));
        return -1;
    }
    OutputLogText(SJIS_TEXT("成功\n"));
    OutputLogText(SJIS_TEXT("引き続き初期化処理... "));
    OutputLogText(SJIS_TEXT("初期化に成功しました\n"));
    OutputLogText(SJIS_TEXT("ビデオカードの情報\n"));
    // The driver lines are written only while Shift is held at this moment, which a program
    // started from a desktop on Linux never sees: the record keeps an unnamed card of 16 MB.
    *object = made.release();
    return 0;
}

void DestroyDirectDrawObject(dd::DirectDraw* object)
{
    // The unique_ptr deletes the object as the function returns. A null pointer is allowed.
    std::unique_ptr<dd::DirectDraw> owned(object);
}

int CreateDirectDrawClipper(dd::DirectDraw* object, dd::Clipper** clipper, void* window)
{
    // On failure the clipper is neither checked further nor bound to a window.
    if (object == nullptr || object->CreateClipper(clipper) != dd::DD_OK) {
        return OutputLogText(SJIS_TEXT("ＤｉｒｅｃｔＤｒａｗＣｌｉｐｐｅｒオブジェクトの作成に失敗しました\n"));
    }
    (*clipper)->SetWindow(window);
    return 0;
}

void ReleaseDirectDrawClipper()
{
    DisplayState& state = TheDisplayState();
    // Release goes through the object that made the clipper. The pointer is cleared even when no
    // release was possible.
    if (state.clipper != nullptr && state.directDraw != nullptr) {
        state.directDraw->ReleaseClipper(state.clipper);
    }
    state.clipper = nullptr;
}

void RecreateDirectDrawClipper()
{
    DisplayState& state = TheDisplayState();
    if (state.directDraw == nullptr) {
        return;
    }
    // Unlike CreateDirectDrawClipper on its own, a failure here ends the program.
    if (CreateDirectDrawClipper(state.directDraw, &state.clipper, MainWindow()) != 0) {
        FatalErrorExit(SJIS_TEXT("クリッパーオブジェクトの作成失敗しました").c_str());
    }
}

void ReleaseScreenPalette()
{
    DisplayState& state = TheDisplayState();
    if (state.palette != nullptr && state.directDraw != nullptr) {
        state.directDraw->ReleasePalette(state.palette);
    }
    state.palette = nullptr;
}

int ReleaseDirectDraw()
{
    DisplayState& state = TheDisplayState();
    OutputLogText(SJIS_TEXT("ＤｉｒｅｃｔＤｒａｗオブジェクトを解放します\n"));
    // With DirectDraw drawing and no object there is nothing to release. In no-DirectDraw mode the
    // steps run even without an object.
    if (state.noDirectDraw == 0 && state.directDraw == nullptr) {
        OutputLogText(SJIS_TEXT("既に解放されています\n"));
        return 0;
    }
    // Surfaces and the full-screen mode go first, then palette and clipper, which need the object,
    // and the object last.
    ReleaseSurfaces2DObjects();
    LeaveFullScreenDisplayMode();
    ReleaseScreenPalette();
    ReleaseDirectDrawClipper();
    // The object owns every surface it made: the output surfaces go with it.
    ForgetOutputSurfaces();
    DestroyDirectDrawObject(state.directDraw);
    state.directDraw = nullptr;
    OutputLogText(SJIS_TEXT("ＤｉｒｅｃｔＤｒａｗオブジェクトを解放しました\n"));
    return 0;
}

int CreateScreenPalette()
{
    DisplayState& state = TheDisplayState();
    // Acts only for 8-bit modes with an object and no palette yet, so repeated calls do nothing.
    if (state.directDraw == nullptr || state.palette != nullptr || state.mode.colourDepth != 8) {
        return 0;
    }
    // From black to white by rising brightness.
    dd::PaletteColour colours[256];
    // Entry i is grey level i; entry 128 is (128, 128, 128). paletteCopy keeps the same entries in
    // the state.
    for (int i = 0; i < 256; ++i) {
        const auto level = static_cast<std::uint8_t>(i);
        state.paletteCopy[i] = {level, level, level, 0};
        colours[i] = {level, level, level, 0};
    }
    if (state.directDraw->CreatePalette(colours, &state.palette) != dd::DD_OK) {
        FatalErrorExit(SJIS_TEXT("パレットの作成に失敗しました").c_str());
    }
    if (state.primarySurface != nullptr) {
        state.primarySurface->SetPalette(state.palette);
        // The palette is set on the primary and on each surface in its back-buffer chain, then on
        // the separate back surface.
        for (dd::Surface* back = state.primarySurface->BackBuffer(); back != nullptr; back = back->BackBuffer()) {
            back->SetPalette(state.palette);
        }
    }
    if (state.backSurface != nullptr) {
        state.backSurface->SetPalette(state.palette);
    }
    return 0;
}

int InitDirectDraw()
{
    DisplayState& state = TheDisplayState();
    // A second start while an object exists returns -1 and changes nothing.
    if (state.directDraw != nullptr) {
        return -1;
    }
    g_starting = true;
    OutputLogText(SJIS_TEXT("DirectDraw 関連の初期化を行います\n"));
    IncreaseLogIndent();
    // In no-DirectDraw mode the object is still created, but no clipper is made for the window.
    if (state.noDirectDraw != 0) {
        SetUseDirectDrawImpl(0);
    }
    if (CreateDirectDrawObject(&state.directDraw) != 0) {
        FatalErrorExit(SJIS_TEXT("DirectDrawオブジェクトの作成に失敗しました").c_str());
    }
    if (state.noDirectDraw == 0 && CreateDirectDrawClipper(state.directDraw, &state.clipper, MainWindow()) != 0) {
        FatalErrorExit(SJIS_TEXT("DirectDrawClipperオブジェクトの作成時にエラーが発生しました").c_str());
    }
    DisplayModeBlock& mode = state.mode;
    // Missing values default to 640 x 480 at 16 bits. requestedDepth records the depth before the
    // mode change runs.
    if (mode.width == 0) mode.width = 640;
    if (mode.height == 0) mode.height = 480;
    if (mode.colourDepth == 0) mode.colourDepth = 16;
    mode.requestedDepth = mode.colourDepth;
    // A failed first mode change ends DirectDraw here and returns -1. g_endingInsideStart tells
    // TermDirectDraw not to end the frame sink, which was never started.
    if (ChangeScreenMode(-1, -1, -1, 1, -1) < 0) {
        DecreaseLogIndent();
        g_endingInsideStart = true;
        TermDirectDraw();
        g_endingInsideStart = false;
        g_starting = false;
        return -1;
    }
    // Without a window region, draw target -2 is cleared and the target is then set to -4.
    if (HasWindowRegion() == 0) {
        const DisplayUpcalls& upcalls = ActiveDisplayUpcalls();
        if (upcalls.setDrawTarget != nullptr) {
            upcalls.setDrawTarget(-2);
            if (upcalls.clearDrawTarget != nullptr) upcalls.clearDrawTarget();
            upcalls.setDrawTarget(-4);
        }
    }
    state.endSceneBefore2D = 1;
    state.mmxAvailable = SystemInfoValues().mmx ? 1 : 0;
    ChooseOverlayFormat();
    DecreaseLogIndent();
    OutputLogText(SJIS_TEXT("DirectDraw 関連の初期化は正常に終了しました\n"));
    // The blend tables are built only after a successful mode set-up, and directDrawStarted is
    // raised last.
    BuildBlendLookupTables();
    state.directDrawStarted = 1;
    g_starting = false;
    return 0;
}

int TermDirectDraw()
{
    DisplayState& state = TheDisplayState();
    // The front screen timer is stopped first, on every path.
    KillFrontScreenTimer();
    const bool directDrawDrawing = state.noDirectDraw == 0;
    // With DirectDraw drawing but no object, only the frame sink is ended, and not even that
    // inside a failed start.
    if (directDrawDrawing && state.directDraw == nullptr) {
        if (!g_endingInsideStart) {
            EndFrameSink();
        }
        return 0;
    }
    OutputLogText(SJIS_TEXT("DirectDraw 関連の終了処理をおこないます\n"));
    IncreaseLogIndent();
    // Palette, Direct3D and clipper exist only with DirectDraw drawing. The graphics manager ends
    // and the 2D surfaces are deleted before Direct3D and the output surfaces go.
    if (directDrawDrawing) {
        ReleaseScreenPalette();
    }
    EndGraphicsManager();
    DeleteEverySurface2D();
    if (directDrawDrawing) {
        TermDirect3D();
    }
    ReleaseOutputSurfaces();
    if (directDrawDrawing) {
        ReleaseDirectDrawClipper();
    }
    OutputLogText(SJIS_TEXT("ＤｉｒｅｃｔＤｒａｗオブジェクトを解放します\n"));
    if (state.directDraw != nullptr) {
        // Releasing the object gives the display its desktop mode back.
        DestroyDirectDrawObject(state.directDraw);
    }
    // These pointers are cleared even when no object existed.
    state.directDraw = nullptr;
    state.palette = nullptr;
    state.clipper = nullptr;
    OutputLogText(SJIS_TEXT("ＤｉｒｅｃｔＤｒａｗオブジェクトを解放しました\n"));
    if (!directDrawDrawing) {
        // The desktop's own mode, which the stand-in object gave back as it went.
        state.displayModeChanged = 0;
        OutputLogText(SJIS_TEXT("画面モードを元に戻す処理は正常に終了しました\n"));
    }
    DecreaseLogIndent();
    OutputLogText(SJIS_TEXT("DirectDraw 関連の終了処理は正常に終了しました\n"));
    state.directDrawStarted = 0;
    // With directDrawStarted cleared, the draw road is chosen again before the frame sink ends.
    ChooseDrawRoad();
    if (!g_endingInsideStart) {
        EndFrameSink();
    }
    return 0;
}
