// The software and DirectDraw roads' tables.
#include "media/display/soft/soft_roads.h"

#include "media/display/core/display_state.h"
#include "media/display/soft/draw_paths_dd.h"
#include "media/display/soft/draw_road.h"
#include "media/display/soft/draw_target_dd.h"
#include "media/display/soft/front_screen_image.h"
#include "media/display/soft/movie_frame_transfer.h"
#include "media/display/soft/soft_draw_pass.h"
#include "media/display/soft/soft_front_ends.h"
#include "media/display/soft/software_triangles.h"
#include "media/display/soft/surface_transfers.h"
#include "platform/ddraw/ddraw_object.h"

namespace dd = platform::ddraw;

const DrawRoad& SoftwareRoadTable()
{
    // Built once by the lambda on the first call. Later calls return the same table.
    static const DrawRoad road = [] {
        DrawRoad table{};
        table.name = "software";
        // No Direct3D on this road: its queries about Direct3D answer "absent".
        FillDisplayQueries(table);
        // The kernels straight on software images in software rendering, inside the software
        // draw pass on DirectDraw surfaces: each entry tells the two apart itself.
        table.setDrawTargetDD = SetDrawTargetDD;
        table.renderGraphicDD = RenderGraphicDD;
        table.renderGraphicAtIntDD = RenderGraphicAtIntDD;
        // Gives no image when drawing is refused or the road is not in software rendering. Callers
        // then cannot draw past the pass onto a DirectDraw surface.
        table.softDrawTargetImage = []() -> MEMIMG* {
            return SoftDrawRefused() || !SoftwareDrawRoad() ? nullptr : SoftDrawTargetImage();
        };
        table.renderStretchedSoft = RenderStretchedSoft;
        table.renderRotatedSoft = RenderRotatedSoft;
        table.renderCornersSoftF = RenderCornersSoftArray;
        table.renderGraphicDeformedDD = RenderGraphicDeformedDD;
        table.renderLineSoft = RenderLineSoft;
        table.renderFilledBoxSoft = RenderFilledBoxSoft;
        table.renderFrameSoft = RenderFrameSoft;
        table.renderCircleSoft = RenderCircleSoft;
        table.clearDrawTargetDD = ClearDrawTargetDD;
        table.captureDrawTargetDD = CaptureDrawTargetDD;
        table.beginMaskedDrawForTarget = BeginMaskedDrawForTarget;
        table.endMaskedDrawForTarget = EndMaskedDrawForTarget;
        table.readWindowToFrontMemImg = [] { ReadWindowToFrontMemImg(); };
        table.updateFrontScreenRect = [](Rect area) { UpdateFrontScreenRect(area); };
        table.getBlendGraphicMemImg = GetBlendGraphicMemImg;
        table.deleteGraphicSurfaces = DeleteGraphicSurfaces;
        table.bltImageToGraphicSurfaces = BltImageToGraphicSurfaces;
        table.loadImageToGraphicSurfaces = LoadImageToGraphicSurfaces;
        table.movieFrameToSurface = MovieFrameToSurface;
        return table;
    }();
    return road;
}

const DrawRoad& DirectDrawRoadTable()
{
    static const DrawRoad road = [] {
        // Every software entry is copied, and the software table is built first if needed. Only
        // the name and the two surface-object hooks differ.
        DrawRoad table = SoftwareRoadTable();
        table.name = "directdraw";
        table.createSurfaceObject = CreateStandInSurfaceObject;
        table.releaseSurfaceObject = ReleaseStandInSurfaceObject;
        return table;
    }();
    return road;
}

int CreateStandInSurfaceObject(SurfaceData* data)
{
    dd::DirectDraw* directDraw = TheDisplayState().directDraw;
    dd::SurfaceDesc desc;
    // Always offscreen plain. The system-memory cap is added only when the data's flag is nonzero.
    desc.caps = dd::kCapsOffscreenPlain | (data->flags.systemMemory != 0 ? dd::kCapsSystemMemory : 0u);
    desc.width = data->width;
    desc.height = data->height;
    dd::Surface* surface = nullptr;
    // A missing DirectDraw object or a failed creation returns -1 and leaves data->surface as it
    // was.
    if (directDraw == nullptr || directDraw->CreateSurface(desc, &surface) != dd::DD_OK) {
        return -1;
    }
    data->surface = surface;
    return 0;
}

void ReleaseStandInSurfaceObject(SurfaceData* data)
{
    dd::DirectDraw* directDraw = TheDisplayState().directDraw;
    // Released only when both the object and a surface exist. The pointer is cleared either way,
    // so a second call does nothing.
    if (directDraw != nullptr && data->surface != nullptr) {
        directDraw->ReleaseSurface(static_cast<dd::Surface*>(data->surface));
    }
    data->surface = nullptr;
}
