// Graphics manager start and end, 2D surfaces, and the device-loss restore.
#include "media/display/modes/graphics_restore.h"

#include "media/core/fatal_exit.h"
#include "media/display/core/display_state.h"
#include "media/display/core/display_upcalls.h"
#include "media/display/core/graphics_core_link.h"
#include "media/display/d3d/direct3d_start.h"
#include "media/display/modes/directdraw_start.h"
#include "media/display/modes/draw_road_choice.h"
#include "media/display/modes/output_surfaces.h"
#include "media/display/modes/screen_mode_change.h"
#include "platform/text/sjis_text.h"

namespace {

// Set by SetDisplayRestoreHandler; RestoreGraphicsSystem calls it near its end when it is set.
void (*g_restoreHandler)() = nullptr;

// True on the path without DirectDraw, or when a DirectDraw object exists.
bool DisplayPathUp()
{
    const DisplayState& state = TheDisplayState();
    return state.noDirectDraw != 0 || state.directDraw != nullptr;
}

// Visits the used slots below UsedEnd, skipping empty ones, passing each entry's handle and piece;
// without a table nothing is visited.
template <typename Each>
void ForEachSurface2D(Each each)
{
    SlotTable<Surface2D>* table = CoreLink().surfaces2D;
    if (table == nullptr) {
        return;
    }
    for (std::uint32_t slot = 0; slot < table->UsedEnd(); ++slot) {
        if (table->At(slot) != nullptr) {
            each(table->HandleAt(slot), *table->At(slot));
        }
    }
}

// The surface data of a piece whose body is not a software image; software images are left out of
// release and re-creation.
SurfaceData* NonSoftwareData(const Surface2D& piece)
{
    SurfaceData* data = LinkedSurfaceData(piece.surfaceData);
    return data != nullptr && data->softwareImage == 0 ? data : nullptr;
}

void Call(int (*entry)())
{
    if (entry != nullptr) entry();
}

}  // namespace

int StartGraphicsManager()
{
    Call(CoreLink().startGraphicsManager);
    return 0;
}

int EndGraphicsManager()
{
    Call(CoreLink().endGraphicsManager);
    return 0;
}

int DeleteEverySurface2D()
{
    if (!DisplayPathUp()) {
        return -1;
    }
    // Without a delete entry in the core link nothing is deleted, yet the result is 0.
    if (CoreLink().deleteSurface2D == nullptr) {
        return 0;
    }
    ForEachSurface2D([](ObjectHandle handle, const Surface2D&) { CoreLink().deleteSurface2D(handle); });
    return 0;
}

// Releasing a body sets its surface to null, which is what RecreateSurfaces2DObjects looks for, so
// re-creation makes only the bodies that are missing.
int ReleaseSurfaces2DObjects()
{
    const DrawRoad& road = ActiveDrawRoad();
    if (!DisplayPathUp() || road.releaseSurfaceObject == nullptr) {
        return 0;
    }
    ForEachSurface2D([&road](ObjectHandle, const Surface2D& piece) {
        if (SurfaceData* data = NonSoftwareData(piece); data != nullptr && data->surface != nullptr) {
            road.releaseSurfaceObject(data);
            data->surface = nullptr;
        }
    });
    return 0;
}

int RecreateSurfaces2DObjects()
{
    const DrawRoad& road = ActiveDrawRoad();
    if (!DisplayPathUp() || road.createSurfaceObject == nullptr) {
        return 0;
    }
    ForEachSurface2D([&road](ObjectHandle, const Surface2D& piece) {
        if (SurfaceData* data = NonSoftwareData(piece); data != nullptr && data->surface == nullptr) {
            road.createSurfaceObject(data);
        }
    });
    return 0;
}

// With an object already present it returns at once. Otherwise the order is object, display mode,
// 2D bodies, then the clipper, which only the DirectDraw path gets.
int RecreateDirectDrawObject()
{
    DisplayState& state = TheDisplayState();
    if (state.directDraw != nullptr) {
        return 0;
    }
    if (CreateDirectDrawObject(&state.directDraw) != 0) {
        FatalErrorExit(SJIS_TEXT("DirectDraw オブジェクトの作成処理時にエラーが発生しました").c_str());
    }
    ReapplyDisplayMode();
    RecreateSurfaces2DObjects();
    if (state.noDirectDraw == 0) {
        RecreateDirectDrawClipper();
    }
    return 0;
}

// Only for an 8-bit request. The palette copy is saved around CreateScreenPalette and written
// back, so the colours set before the loss replace the built-in ones; they are then loaded into
// the new palette when one was made.
int RestoreScreenPalette()
{
    DisplayState& state = TheDisplayState();
    if (state.mode.requestedDepth != 8) {
        return 0;
    }
    PaletteEntry saved[256];
    std::copy(std::begin(state.paletteCopy), std::end(state.paletteCopy), saved);
    CreateScreenPalette();
    std::copy(std::begin(saved), std::end(saved), state.paletteCopy);
    if (state.palette != nullptr) {
        platform::ddraw::PaletteColour colours[256];
        for (int i = 0; i < 256; ++i) {
            colours[i] = {saved[i].red, saved[i].green, saved[i].blue, saved[i].flags};
        }
        state.palette->SetEntries(0, 256, colours);
    }
    return 0;
}

void SetDisplayRestoreHandler(void (*handler)())
{
    g_restoreHandler = handler;
}

int RestoreGraphicsSystem()
{
    DisplayState& state = TheDisplayState();
    const DisplayUpcalls& upcalls = ActiveDisplayUpcalls();
    // Teardown from the top down: Direct3D, mask screen, output surfaces, input, 2D bodies,
    // clipper.
    ReleaseDirect3DForRestore();
    Call(upcalls.releaseMaskScreen);
    ReleaseOutputSurfaces();
    Call(upcalls.termInput);
    ReleaseSurfaces2DObjects();
    ReleaseDirectDrawClipper();
    // In the GDI display mode the DirectDraw object is kept and only the mode, bodies and clipper
    // are rebuilt; otherwise the object is released and made anew, and RecreateDirectDrawObject
    // rebuilds those in turn.
    if (state.gdiDisplayMode != 0) {
        ReapplyDisplayMode();
        RecreateSurfaces2DObjects();
        RecreateDirectDrawClipper();
    } else {
        ReleaseDirectDraw();
        RecreateDirectDrawObject();
    }
    CreateOutputSurfaces();
    RestoreScreenPalette();
    // The draw target selected again on the new surfaces.
    if (upcalls.drawTarget != nullptr && upcalls.setDrawTarget != nullptr) {
        upcalls.setDrawTarget(upcalls.drawTarget());
    }
    // Direct3D comes back before ChooseDrawRoad, so the Direct3D road is chosen when its device is
    // running again.
    ReacquireDirect3D();
    ChooseDrawRoad();
    Call(upcalls.clearDrawTarget);
    Call(upcalls.presentBackScreen);
    // The handler runs after the screens are cleared and shown, and before the movies and masks
    // return.
    if (g_restoreHandler != nullptr) {
        g_restoreHandler();
    }
    if (upcalls.reopenAllMovies != nullptr) upcalls.reopenAllMovies();
    Call(upcalls.restoreMaskScreen);
    return 0;
}
