// Graphics start and end over the display back end.
#include "media/graphics/graphics_system.h"

#include "media/core/log.h"
#include "media/display/core/display_output.h"
#include "media/display/core/graphics_core_link.h"
#include "media/display/modes/directdraw_start.h"
#include "media/display/modes/display_settings.h"
#include "media/display/modes/graphics_restore.h"
#include "media/display/soft/software_display.h"
#include "media/graphics/draw_front_ends.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/font_handles.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_backend.h"
#include "media/graphics/graphics_from_images.h"
#include "media/graphics/mask_screen.h"
#include "media/graphics/movies.h"
#include "media/image/graph_image_ops.h"
#include "platform/text/sjis_text.h"

namespace {

constexpr int kPrimeSide = 256;
constexpr std::int32_t kFrontScreenTarget = -4;
constexpr std::int32_t kBackScreenTarget = -2;

void (*g_restoreHandler)() = nullptr;

// A graphic of kPrimeSide squared made from an image of black with alpha 0; -1 on failure.
GraphicHandle MakeBlackGraphic()
{
    GraphImage image{};
    if (CreateGraphImage(kPrimeSide, kPrimeSide, &image) != 0) {
        return -1;
    }
    FillGraphImage(&image, 0, 0, 0, 0);
    const GraphicHandle handle = CreateGraphicFromGraphImage(&image);
    ReleaseGraphImage(&image);
    return handle;
}

void RunDefaultRestore()
{
    RestoreGraphicsFromFiles();
}

void RunGraphicsRestoreThunk()
{
    RunGraphicsRestore();
}

const GraphicsCoreLink kLink = {
    &g_graphicTable,
    &g_surface2DTable,
    &g_surfaceDataTable,
    &g_drawState,
    DeleteSurface2D,
    GetMaskImage,
    BeginMaskedDraw,
    EndMaskedDraw,
    InitGraphicsManager,
    TermGraphicsManager,
};

}  // namespace

void InstallGraphicsCore()
{
    InstallGraphicsCoreLink(&kLink);
    InstallTextureSurfaceOps();
}

void SelectDefaultGraphicsRestoreHandler()
{
    InstallGraphicsCore();
    SetGraphicsRestoreHandlerImpl(nullptr);
}

int SetGraphicsRestoreHandlerImpl(void (*handler)())
{
    g_restoreHandler = handler != nullptr ? handler : RunDefaultRestore;
    SetDisplayRestoreHandler(RunGraphicsRestoreThunk);
    return 0;
}

int HasGraphicsRestoreHandler()
{
    return g_restoreHandler != nullptr ? 1 : 0;
}

int StartGraphicsSystem()
{
    InstallGraphicsCore();
    if (InitDirectDraw() != 0) {
        OutputLogText(SJIS_TEXT("ソフトウエアレンダリングモードに変更します\n"));
        SetUseDirectDrawImpl(0);
        if (InitDirectDraw() != 0) {
            // The library start fails and ends what it began, rather than ending the process.
            return OutputLogText(SJIS_TEXT("DirectDraw の初期化に失敗しました\n"));
        }
    }
    TheDrawState().started = 1;
    return 0;
}

void EndGraphicsSystem()
{
    TermDirectDraw();
    TheDrawState().started = 0;
}

int InitGraphicsManager()
{
    DrawState& state = TheDrawState();
    if (state.started != 0) {
        return 0;
    }
    OutputLogText(SJIS_TEXT("グラフィック管理系の初期化を行います\n"));
    IncreaseLogIndent();
    GraphicTable().Clear();
    Surface2DTable().Clear();
    SurfaceDataTable().Clear();
    DeleteAllMasks();
    ResetDrawState();
    state.started = 1;
    OutputLogText(Direct3DActive() ? SJIS_TEXT("３Ｄグラフィック描画機能を使用します\n")
                                   : SJIS_TEXT("３Ｄグラフィック描画機能は使用しません\n"));
    SetDrawTargetImpl(-4);
    int width = 0, height = 0;
    QueryGraphicSizeImpl(state.drawTarget, &width, &height);
    SetClipArea(0, 0, width, height);
    state.drawingSuppressed = 0;
    ResetFontSystem();
    InitFontSystemImpl();
    DecreaseLogIndent();
    OutputLogText(SJIS_TEXT("グラフィック管理系の初期化は正常に終了しました\n"));
    return 0;
}

int TermGraphicsManager()
{
    DrawState& state = TheDrawState();
    if (state.started == 0) {
        return 0;
    }
    FreeMaskScreen();
    DeleteAllMasks();
    DeleteAllFonts();
    DeleteAllGraphicsImpl(0);
    // Movies whose graphic could not be made stay open until here.
    CloseAllMovies();
    Surface2DTable().Clear();
    SurfaceDataTable().Clear();
    state.started = 0;
    OutputLogText(SJIS_TEXT("グラフィック管理系の終了処理は正常に終了しました\n"));
    return 0;
}

int RunGraphicsRestore()
{
    // The rebuilt display gets the movies' stream objects back at their saved positions.
    ReopenAllMovies();
    MarkAllGraphicsLost();
    if (g_restoreHandler != nullptr) {
        g_restoreHandler();
    }
    RebuildAllFonts();
    return 0;
}

void PrimeDrawingAndClearScreens()
{
    if (TheDrawState().started == 0) {
        return;
    }
    SetDrawTargetImpl(kBackScreenTarget);
    SetDrawTargetImpl(kFrontScreenTarget);
    // A drawable graphic made the target once, so the drawing-target road has been taken.
    SetDrawableGraphicModeImpl(1);
    const GraphicHandle drawable = CreateBlankGraphicImpl(kPrimeSide, kPrimeSide, 0);
    SetDrawableGraphicModeImpl(0);
    if (drawable != -1) {
        SetDrawTargetImpl(drawable);
        SetDrawTargetImpl(kFrontScreenTarget);
        DeleteGraphicImpl(drawable, 0);
    }
    // An image graphic through the blended and the plain road.
    SetDrawTargetImpl(kBackScreenTarget);
    GraphicHandle black = MakeBlackGraphic();
    SetBlendModeImpl(3, 128);
    RenderGraphicImpl(0, 0, black, 1);
    SetBlendModeImpl(0, 0);
    SetDrawTargetImpl(kFrontScreenTarget);
    RenderGraphicImpl(0, 0, black, 1);
    DeleteGraphicImpl(black, 0);
    // The stretched road, which also clears the front screen.
    black = MakeBlackGraphic();
    int screenWidth = 0, screenHeight = 0;
    ScreenSize(&screenWidth, &screenHeight);
    RenderGraphicStretchedImpl(0, 0, screenWidth, screenHeight, black, 1);
    DeleteGraphicImpl(black, 0);
    // The software display shows what it is given: the back screen, cleared, is shown once so
    // that the window starts black.
    MEMIMG* back = SoftwareScreenImage(kBackScreenTarget);
    if (back == nullptr) {
        return;
    }
    FillMemImgRect(back, nullptr, 0);
    const DisplayFrame frame{back->pixels, back->width, back->height, back->pitch, back->format->bytesPerPixel};
    if (ActiveDisplayOutput().present != nullptr) {
        ActiveDisplayOutput().present(frame);
    }
}
