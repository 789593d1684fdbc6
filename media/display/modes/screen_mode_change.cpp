// The screen-mode change.
#include "media/display/modes/screen_mode_change.h"

#include <cstdint>
#include <cstring>

#include "media/core/fatal_exit.h"
#include "media/core/log.h"
#include "media/display/core/display_output.h"
#include "media/display/core/display_state.h"
#include "media/display/core/display_upcalls.h"
#include "media/display/core/frame_sink.h"
#include "media/display/core/graphics_core_link.h"
#include "media/display/d3d/direct3d_start.h"
#include "media/display/modes/directdraw_start.h"
#include "media/display/modes/draw_road_choice.h"
#include "media/display/modes/frame_timing.h"
#include "media/display/modes/graphics_restore.h"
#include "media/display/modes/output_surfaces.h"
#include "media/image/pixel_format.h"
#include "media/window/main_window.h"
#include "media/window/message_pump.h"
#include "platform/clock/clock.h"
#include "platform/ddraw/ddraw_object.h"
#include "platform/text/sjis_text.h"

namespace {

namespace dd = platform::ddraw;

// Spacing example: last change at 10000 ms and now 10500 gives a sleep of 10000 + 2060 - 10500 =
// 1560 ms, so the new change starts 2060 ms after the last one. At 13000 ms the sleep is the plain
// 60 ms.
constexpr std::uint32_t kSpacingWindow = 2000;  // ms: a change this soon after the last waits
constexpr std::uint32_t kSpacingTarget = 2060;
constexpr std::uint32_t kPlainSpacing = 60;
constexpr std::uint32_t kCooperativeFullScreen = dd::DDSCL_EXCLUSIVE | dd::DDSCL_FULLSCREEN;

// The defaulted == compares all four fields, so a change of refresh rate alone counts as a new
// mode.
struct Mode {
    int width, height, depth;
    std::uint32_t refresh;
    bool operator==(const Mode&) const = default;
};

// Store and StoredMode read and write the display state's mode block.
Mode StoredMode()
{
    const DisplayModeBlock& block = TheDisplayState().mode;
    return {block.width, block.height, block.colourDepth, block.refreshRate};
}

void Store(const Mode& mode)
{
    DisplayModeBlock& block = TheDisplayState().mode;
    block.width = mode.width;
    block.height = mode.height;
    block.colourDepth = mode.depth;
    block.refreshRate = mode.refresh;
}

bool LibraryIsUp()
{
    const DisplayUpcalls& upcalls = ActiveDisplayUpcalls();
    const bool running = upcalls.libraryStartingOrStarted != nullptr && upcalls.libraryStartingOrStarted() != 0;
    // Up while the library is starting or started by the upcall, or while the DirectDraw start is
    // running.
    return running || IsDirectDrawStarting() != 0;
}

bool DirectDrawDrawing()
{
    // True also while no DirectDraw object exists, so callers check the pointer as well.
    return TheDisplayState().noDirectDraw == 0;
}

void* MainWindow()
{
    return QueryMainWindowHandleImpl();
}

bool Tolerated(dd::Result result)
{
    return result == dd::DD_OK || result == dd::DDERR_EXCLUSIVEMODEALREADYSET || result == dd::DDERR_HWNDALREADYSET ||
           result == dd::DDERR_HWNDSUBCLASSED;
}

[[noreturn]] void CooperativeLevelFailed()
{
    FatalErrorExit(SJIS_TEXT("DirectDrawの協調レベルの設定に失敗しました、ソフトを終了します").c_str());
}

void SetCooperative(std::uint32_t flags)
{
    DisplayState& state = TheDisplayState();
    if (state.multithreaded != 0) {
        // The multithreaded flag is added to every level set, and the stored flags include it.
        flags |= dd::DDSCL_MULTITHREADED;
    }
    state.mode.cooperativeFlags = flags;
    const dd::Result result = state.directDraw->SetCooperativeLevel(MainWindow(), flags);
    const bool windowed = (flags & dd::DDSCL_NORMAL) != 0;
    // The normal level must return exactly DD_OK; the full-screen level also accepts the tolerated
    // results. Any other failure ends the process.
    if (windowed ? result != dd::DD_OK : !Tolerated(result)) {
        CooperativeLevelFailed();
    }
}

// One try of a full-screen mode: DirectDraw's own mode set, or without DirectDraw drawing the
// desktop's display settings (the stand-in object keeps the display's mode either way).
bool TrySetMode(int width, int height, int depth, std::uint32_t refresh)
{
    dd::DirectDraw* ddraw = TheDisplayState().directDraw;
    // False without a DirectDraw object, so every try fails and the fallbacks run down to the
    // fatal exit.
    return ddraw != nullptr && ddraw->SetDisplayMode(width, height, depth, refresh, 0) == dd::DD_OK;
}

void RestoreDesktopMode()
{
    DisplayState& state = TheDisplayState();
    if (state.directDraw != nullptr) {
        state.directDraw->RestoreDisplayMode();
    }
    // Cleared even when there is no object to restore through.
    state.displayModeChanged = 0;
}

// Step 10 of a later change: the full-screen mode in four tries, the last 640 x 480 x 16.
int SetFullScreenModeWithFallback(const Mode& old)
{
    DisplayState& state = TheDisplayState();
    OutputLogText(SJIS_TEXT("画面解像度を変更します... "));
    const Mode wanted = StoredMode();
    int result = 0;
    // Four tries: the wanted mode at its refresh rate, then at refresh 0 (clearing the stored
    // rate), then the old mode, then 640 x 480 x 16. Each fallback stores its mode first, so the
    // block matches the screen. Only the last try answers -2; a fall back to the old mode still
    // answers 0.
    bool set = TrySetMode(wanted.width, wanted.height, wanted.depth, wanted.refresh);
    if (!set) {
        state.mode.refreshRate = 0;
        set = TrySetMode(wanted.width, wanted.height, wanted.depth, 0);
    }
    if (!set) {
        Store({old.width, old.height, old.depth, old.refresh});
        // Under DirectDraw drawing the old mode is retried at refresh 0, otherwise at its own
        // rate.
        set = TrySetMode(old.width, old.height, old.depth, DirectDrawDrawing() ? 0 : old.refresh);
    }
    if (!set) {
        Store({640, 480, 16, 0});
        result = -2;
        set = TrySetMode(640, 480, 16, 0);
    }
    if (!set) {
        // No mode could be set at all, and the process ends.
        FatalErrorExit(SJIS_TEXT("予期せぬ画面モード変更不能現象が起きました2\n").c_str());
    }
    state.displayModeChanged = 1;
    OutputLogText(SJIS_TEXT("成功しました\n"));
    return result;
}

// Step 11: the first mode from the DirectDraw start, with its fallbacks.
int SetFirstMode(const Mode& old)
{
    const bool windowed = IsWindowedMode() != 0;
    if (!windowed) {
        ApplyWindowStyleForMode();
    }
    int desktopWidth = 0, desktopHeight = 0, desktopBits = 0;
    GetDesktopMetrics(&desktopWidth, &desktopHeight, &desktopBits);
    // A desktop size of 0 becomes 640 x 480, so the window-mode size check still has a limit to
    // test against.
    if (desktopWidth == 0) desktopWidth = 640;
    if (desktopHeight == 0) desktopHeight = 480;
    const Mode wanted = StoredMode();
    int depth = wanted.depth;
    // The depth actually used comes back through depth: the desktop's depth in window mode, the
    // asked depth in full screen.
    if (ChangeDisplayMode(desktopWidth, desktopHeight, wanted.width, wanted.height, wanted.depth, &depth) == 0) {
        TheDisplayState().mode.colourDepth = depth;
        return 0;
    }
    Store(old);
    if (!windowed) {
        ApplyWindowStyleForMode();
    }
    // The old mode is skipped when it is the wanted size and depth with refresh 0, since that try
    // has just failed. ChangeDisplayMode reads the refresh rate from the stored block, which now
    // holds old.refresh.
    const bool oldIsWanted = old.width == wanted.width && old.height == wanted.height && old.depth == wanted.depth &&
                             old.refresh == 0;
    if (!oldIsWanted && ChangeDisplayMode(desktopWidth, desktopHeight, old.width, old.height, old.depth, &depth) == 0) {
        TheDisplayState().mode.colourDepth = depth;
        return -1;
    }
    Store({640, 480, 16, 0});
    // In window mode the style is applied again only before the last try; in full screen it was
    // applied before each earlier try.
    if (windowed) {
        ApplyWindowStyleForMode();
    }
    if (ChangeDisplayMode(desktopWidth, desktopHeight, 640, 480, 16, &depth) != 0) {
        FatalErrorExit(SJIS_TEXT("予期せぬ画面モード変更不能現象が起きました\n").c_str());
    }
    TheDisplayState().mode.colourDepth = depth;
    return -2;
}

// The spacing lets a monitor settle after it really switched modes. An output that never
// switches the monitor's mode has nothing to settle, so its changes (two at every start) wait
// for nothing.
void SpaceFromTheLastChange()
{
    DisplayState& state = TheDisplayState();
    // No monitor switch: only the time is recorded, with no sleep.
    if (!ActiveDisplayOutput().switchesMonitorMode) {
        state.lastModeChange = platform::NowMilliseconds();
        return;
    }
    const std::uint32_t now = platform::NowMilliseconds();
    // lastModeChange 0 means no change yet, which takes the plain 60 ms.
    if (state.lastModeChange != 0 && now - state.lastModeChange < kSpacingWindow) {
        platform::SleepMilliseconds(state.lastModeChange + kSpacingTarget - now);
    } else {
        platform::SleepMilliseconds(kPlainSpacing);
    }
    state.lastModeChange = platform::NowMilliseconds();
}

// Step 10.2: the DirectDraw object made anew at the cooperative level of the mode.
void RemakeDirectDrawObject()
{
    DisplayState& state = TheDisplayState();
    OutputLogText(SJIS_TEXT("ＤｉｒｅｃｔＤｒａｗオブジェクトを解放します\n"));
    // Order: back to the normal level, the clipper released, the surface pointers dropped without
    // release, then the object destroyed, which takes the surfaces with it.
    SetCooperative(dd::DDSCL_NORMAL);
    ReleaseDirectDrawClipper();
    ForgetOutputSurfaces();
    DestroyDirectDrawObject(state.directDraw);
    state.directDraw = nullptr;
    OutputLogText(SJIS_TEXT("ＤｉｒｅｃｔＤｒａｗオブジェクトを解放しました\n"));
    // Without the object the change cannot go on: as unrecoverable as a failed first one.
    if (CreateDirectDrawObject(&state.directDraw) != 0) {
        FatalErrorExit(SJIS_TEXT("DirectDrawオブジェクトの作成に失敗しました").c_str());
    }
    // The clipper belonged to the old object.
    RecreateDirectDrawClipper();
    // The new object gets the level for the current window mode.
    SetCooperative(IsWindowedMode() != 0 ? dd::DDSCL_NORMAL : kCooperativeFullScreen);
}

}  // namespace

int ChangeDisplayMode(int desktopWidth, int desktopHeight, int width, int height, int depth, int* outDepth)
{
    DisplayState& state = TheDisplayState();
    AddLogFormat(SJIS_TEXT("画面モードの変更処理を開始します %u x %u  %u bit ").c_str(), static_cast<unsigned>(width),
                 static_cast<unsigned>(height), static_cast<unsigned>(depth));
    IncreaseLogIndent();
    if (state.multithreaded != 0) {
        OutputLogText(SJIS_TEXT("協調レベルはマルチスレッド対応にします\n"));
    }
    if (IsWindowedMode() != 0) {
        OutputLogText(SJIS_TEXT("ウインドウモードにします\n"));
        // The window must fit the desktop: 1024 x 768 on an 800 x 600 desktop ends the process.
        if (width > desktopWidth || height > desktopHeight) {
            FatalErrorExit(SJIS_TEXT("デスクトップ画面のサイズが足りません、ソフトを終了します").c_str());
        }
        if (state.displayModeChanged != 0) {
            OutputLogText(SJIS_TEXT("フルスクリーンモードから抜けます\n"));
            RestoreDesktopMode();
        }
        const int desktopDepth =
            state.directDraw != nullptr ? state.directDraw->Profile().desktopBits : DisplayMachineProfile().desktopBits;
        if (desktopDepth == 24) {
            DecreaseLogIndent();
            return -1;
        }
        if (outDepth != nullptr) *outDepth = desktopDepth;
        if (DirectDrawDrawing() && state.directDraw != nullptr) {
            SetCooperative(dd::DDSCL_NORMAL);
        }
        // Stored as the normal level even when no object set it.
        state.mode.cooperativeFlags = dd::DDSCL_NORMAL;
        DecreaseLogIndent();
        OutputLogText(SJIS_TEXT("画面モードの変更は正常に終了しました \n"));
        return 0;
    }
    // A 24-bit full-screen depth is refused with -1, and nothing is changed.
    if (depth == 24) {
        DecreaseLogIndent();
        return -1;
    }
    OutputLogText(SJIS_TEXT("画面解像度を変更します... "));
    if (DirectDrawDrawing() && state.directDraw != nullptr) {
        SetCooperative(kCooperativeFullScreen);
    }
    // The stored refresh rate is tried first; a failure retries at 0 and clears the stored rate.
    // If both fail, -1 is returned without a fatal exit, and the cooperative level stays full
    // screen.
    bool set = TrySetMode(width, height, depth, state.mode.refreshRate);
    if (!set) {
        state.mode.refreshRate = 0;
        set = TrySetMode(width, height, depth, 0);
    }
    if (!set) {
        OutputLogText(SJIS_TEXT("画面モードの変更に失敗しました\n"));
        DecreaseLogIndent();
        return -1;
    }
    if (outDepth != nullptr) *outDepth = depth;
    state.displayModeChanged = 1;
    OutputLogText(SJIS_TEXT("成功しました\n"));
    DecreaseLogIndent();
    OutputLogText(SJIS_TEXT("画面モードの変更は正常に終了しました \n"));
    return 0;
}

int LogScreenColourFormat()
{
    DisplayState& state = TheDisplayState();
    DisplayModeBlock& block = state.mode;
    if (DirectDrawDrawing() && state.directDraw != nullptr) {
        dd::DisplayModeDesc shown;
        // The mode the display actually shows is read back, so the format below describes the real
        // screen and not the asked mode.
        state.directDraw->GetDisplayMode(&shown);
        const dd::SurfaceFormat& f = shown.format;
        // The same field order as the overlay rows: size 32, the RGB flag, no four-character code,
        // then bit count and the red, green, blue and alpha masks.
        block.screenFormat = DDPIXELFORMAT{32, 0x40, 0, f.bitCount, f.redMask, f.greenMask, f.blueMask, f.alphaMask};
        BuildPixelFormatFromSurfaceFormat(&block.screenFormat, &state.screenFormat);
        OutputLogText(SJIS_TEXT("カラー情報\n"));
        IncreaseLogIndent();
        AddLogFormat("A:%08x  B:%08x  G:%08x  B:%08x", f.alphaMask, f.redMask, f.greenMask, f.blueMask);
        DecreaseLogIndent();
        block.colourDepth = static_cast<int>(f.bitCount);
        // The masks pick the kind: F800/07E0/001F is 5:6:5, 7C00/03E0/001F is 5:5:5,
        // FF0000/00FF00/0000FF is 8:8:8, and anything else is the other kind.
        if (f.redMask == 0xF800 && f.greenMask == 0x07E0 && f.blueMask == 0x001F) {
            block.formatKind = kScreenRgb565;
        } else if (f.redMask == 0x7C00 && f.greenMask == 0x03E0 && f.blueMask == 0x001F) {
            block.formatKind = kScreenRgb555;
        } else if (f.redMask == 0xFF0000 && f.greenMask == 0x00FF00 && f.blueMask == 0x0000FF) {
            block.formatKind = kScreenXrgb8888;
        } else {
            block.formatKind = kScreenOtherFormat;
        }
        return 0;
    }
    // Without DirectDraw only 16 and 32 bits exist, so any other depth, 24 for example, becomes
    // 16.
    if (block.colourDepth != 16 && block.colourDepth != 32) {
        block.colourDepth = 16;
    }
    // The software screens' formats: 5:6:5 masks are the 5:6:5 kind.
    const bool wide = block.colourDepth == 32;
    block.formatKind = wide ? kScreenXrgb8888 : kScreenRgb565;
    state.screenFormat = *GetCachedPixelFormat(wide ? kFormatXrgb8888 : kFormatRgb565, 0, 0);
    block.screenFormat = *GetCachedSurfacePixelFormat(wide ? kFormatXrgb8888 : kFormatRgb565, 0, 0);
    return 0;
}

int ReapplyDisplayMode()
{
    int desktopWidth = 0, desktopHeight = 0;
    GetDesktopMetrics(&desktopWidth, &desktopHeight, nullptr);
    if (desktopWidth == 0) desktopWidth = 640;
    if (desktopHeight == 0) desktopHeight = 480;
    const DisplayModeBlock& block = TheDisplayState().mode;
    // The result is not checked, and the answer is always 0.
    ChangeDisplayMode(desktopWidth, desktopHeight, block.width, block.height, block.colourDepth, nullptr);
    return 0;
}

int LeaveFullScreenDisplayMode()
{
    DisplayState& state = TheDisplayState();
    // Nothing to do in window mode, when no full-screen mode was set, or without an object.
    if (IsWindowedMode() != 0 || state.displayModeChanged == 0 || state.directDraw == nullptr) {
        return 0;
    }
    if (DirectDrawDrawing()) {
        SetCooperative(dd::DDSCL_NORMAL);
    }
    // Both roads: the display is back in the desktop's mode, so nothing is left to undo.
    RestoreDesktopMode();
    return 0;
}

int ChangeScreenMode(int width, int height, int depth, int force, int refreshRate)
{
    DisplayState& state = TheDisplayState();
    const bool directDrawStarted = state.directDrawStarted != 0;
    const std::uint32_t transparent =
        directDrawStarted && LinkedDrawState() != nullptr ? LinkedDrawState()->transparentColour : 0;
    const Mode old = StoredMode();
    // A -1 keeps the current value: (800, -1, -1, 0, -1) from 640 x 480 x 16 asks for 800 x 480 x
    // 16 at the old refresh rate.
    const Mode wanted{width == -1 ? old.width : width, height == -1 ? old.height : height,
                      depth == -1 ? old.depth : depth,
                      refreshRate == -1 ? old.refresh : static_cast<std::uint32_t>(refreshRate)};
    // An unchanged, unforced mode returns before the exit guard exists, so no draw road is chosen.
    if (wanted == old && force == 0) {
        return 0;
    }
    // Every way out, a refusal as well, leaves the road of the mode then in force.
    struct ChooseRoadOnExit {
        ~ChooseRoadOnExit() { ChooseDrawRoad(); }
    } chooseOnExit;
    OutputLogText(SJIS_TEXT("画面モード変更処理を開始します\n"));
    IncreaseLogIndent();
    const DisplayUpcalls& upcalls = ActiveDisplayUpcalls();
    char face[256] = {};
    int fontSize = 0, fontThickness = 0;
    // The default font is noted before the teardown and set again after the graphics manager
    // restarts; only an upcall answer of 1 counts.
    const bool fontNoted = upcalls.noteDefaultFont != nullptr && upcalls.noteDefaultFont(face, &fontSize, &fontThickness) == 1;
    // The mode is stored before the library check, so a call before the start only records the
    // mode that the start will use.
    Store(wanted);
    if (!LibraryIsUp() || (DirectDrawDrawing() && state.directDraw == nullptr)) {
        DecreaseLogIndent();
        return 0;
    }
    state.gdiDisplayModeApplied = -1;
    // Spaced before the teardown, while the old mode still shows.
    SpaceFromTheLastChange();
    // Teardown runs in the reverse order of the rebuild below: graphics, graphics manager,
    // Direct3D, palette, then output surfaces.
    if (upcalls.deleteAllGraphics != nullptr) upcalls.deleteAllGraphics(0);
    EndGraphicsManager();
    TermDirect3D();
    ReleaseScreenPalette();
    ReleaseOutputSurfaces();
    const bool windowed = IsWindowedMode() != 0;
    int result = 0;
    // A change after the DirectDraw start rebuilds the object and restores the desktop mode; the
    // first change sets its mode with SetFirstMode's fallbacks.
    if (directDrawStarted) {
        DeleteEverySurface2D();
        if (DirectDrawDrawing()) {
            RemakeDirectDrawObject();
        }
        // Both roads leave the changed mode: a window shows the desktop's own.
        if (state.displayModeChanged != 0) {
            RestoreDesktopMode();
        }
        // In window mode the display keeps the desktop's mode.
        if (!windowed) {
            result = SetFullScreenModeWithFallback(old);
        }
    } else {
        result = SetFirstMode(old);
    }
    // Logged after the mode is set, so the stored depth and screen format match the real screen.
    LogScreenColourFormat();
    if (windowed || !DirectDrawDrawing()) {
        ApplyWindowStyleForMode();
    }
    // A later change whose Z buffer, Direct3D or frame sink fails keeps its surfaces, runs
    // without Direct3D and goes on to the end, so the graphics manager and the presents find
    // everything they need; it answers -1. The first change answers -1 at once: the start
    // ends DirectDraw and falls back to software drawing.
    bool direct3DAllowed = true;
    if (CreateOutputSurfaces() < 0) {
        if (!directDrawStarted) {
            DecreaseLogIndent();
            OutputLogText(SJIS_TEXT("DirectDrawSurface の初期化に失敗しました\n"));
            return -1;
        }
        OutputLogText(SJIS_TEXT("DirectDrawSurface の初期化に失敗しました\n"));
        result = -1;
        direct3DAllowed = false;
    }
    if (direct3DAllowed && DirectDrawDrawing() && state.noDirect3DOption == 0 &&
        ActiveDisplayOutput().prepareDirect3D != nullptr) {
        // What the devices render through (the window's GL context) exists before they are
        // enumerated; the frame sink starting below finds it up.
        ActiveDisplayOutput().prepareDirect3D();
    }
    if (direct3DAllowed && DirectDrawDrawing() && state.noDirect3DOption == 0 && InitDirect3D() < 0) {
        // A first change that fails in Direct3D releases the surfaces and returns -1.
        if (!directDrawStarted) {
            DecreaseLogIndent();
            ReleaseOutputSurfaces();
            return -1;
        }
        result = -1;
    }
    // The graphics manager starts on the road of the mode now in force.
    ChooseDrawRoad();
    if (StartFrameSink() != 0) {
        if (!directDrawStarted) {
            // A first change whose frame sink fails undoes Direct3D and the surfaces before
            // returning -1.
            DecreaseLogIndent();
            TermDirect3D();
            ReleaseOutputSurfaces();
            return -1;
        }
        result = -1;
    }
    StartGraphicsManager();
    if (fontNoted && upcalls.setDefaultFontSizeThickness != nullptr) {
        upcalls.setDefaultFontSizeThickness(face, fontSize, fontThickness);
    }
    if (upcalls.initScreenLog != nullptr) upcalls.initScreenLog();
    CreateScreenPalette();
    // Copy timing is measured only under DirectDraw drawing; the frame time is measured on every
    // road.
    if (DirectDrawDrawing()) {
        MeasureCopyTiming();
    }
    MeasureFrameTime();
    if (directDrawStarted && LinkedDrawState() != nullptr) {
        LinkedDrawState()->transparentColour = transparent;
    }
    DecreaseLogIndent();
    OutputLogText(SJIS_TEXT("画面モード変更処理は正常に終了しました\n"));
    PumpMainWindow();
    // The frame count starts again from 0 in the new mode.
    state.frameCount = 0;
    // 0, -1 after a failure in a later change, or -2 when only 640 x 480 x 16 could be set.
    return result;
}
