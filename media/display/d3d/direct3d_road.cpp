// The Direct3D road's table.
#include "media/display/d3d/direct3d_road.h"

#include "media/display/d3d/device_state_3d.h"
#include "media/display/d3d/direct3d_start.h"
#include "media/display/d3d/draw_target_3d.h"
#include "media/display/d3d/image_draws_3d.h"
#include "media/display/d3d/primitives_3d.h"
#include "media/display/d3d/quad_draws_3d.h"
#include "media/display/d3d/screen_read_back_3d.h"
#include "media/display/d3d/texture_pieces.h"
#include "media/display/d3d/texture_surfaces.h"
#include "media/display/d3d/texture_uploads.h"
#include "media/display/soft/soft_roads.h"

namespace {

// Texture bodies are the device's; every other body is the DirectDraw road's.
bool IsTexture(const SurfaceData* data)
{
    // A null surface data counts as not a texture, so it takes the DirectDraw road's side in each
    // helper below.
    return data != nullptr && data->flags.texture != 0;
}

// Texture-flagged data gets a device texture object; any other data, null included, is handed to
// CreateStandInSurfaceObject.
int CreateBody(SurfaceData* data)
{
    return IsTexture(data) ? CreateTextureSurfaceObject(data) : CreateStandInSurfaceObject(data);
}

void ReleaseBody(SurfaceData* data)
{
    if (IsTexture(data)) {
        ReleaseTextureSurfaceObject(data);
    } else {
        ReleaseStandInSurfaceObject(data);
    }
}

// Only texture bodies are restored here; any other body returns 0 at once, leaving its restore to
// the DirectDraw road's own steps.
int RestoreBody(SurfaceData* data)
{
    return IsTexture(data) ? RestoreLostTextureSurface(data) : 0;
}

// Fills only texture bodies; a fill asked of a 2D surface through this entry gives -1.
int FillBody(SurfaceData* data, int red, int green, int blue, int alpha)
{
    return IsTexture(data) ? FillTextureSurface(data, red, green, blue, alpha) : -1;
}

}  // namespace

const DrawRoad& Direct3DRoadTable()
{
    // Built once, on the first call, by copying the DirectDraw road's table and overwriting
    // entries; later calls return that same table, so a later change to the DirectDraw table is
    // not seen here.
    static const DrawRoad road = [] {
        DrawRoad table = DirectDrawRoadTable();
        table.name = "direct3d";
        // Nothing here draws straight onto a software image: text goes through its composed image.
        table.softDrawTargetImage = nullptr;
        table.isDirect3DActive = [] { return TheDirect3DState().direct3D != nullptr ? 1 : 0; };
        table.hasDirect3DDevice = [] {
            // Needs both a current record and its device, so after ReleaseDevice3D (device loss)
            // this reads 0 while isDirect3DActive can still read 1.
            return CurrentDevice3D() != nullptr && CurrentDevice3D()->device != nullptr ? 1 : 0;
        };
        // The table's second target argument is dropped; only the first reaches SetDrawTargetD3D.
        table.setDrawTargetD3D = [](DrawTargetValue target, DrawTargetValue) { return SetDrawTargetD3D(target); };
        table.clearDrawTargetD3D = ClearDrawTargetD3D;
        table.captureDrawTargetD3D = CaptureDrawTargetD3D;
        table.renderGraphicD3D = RenderGraphicD3D;
        table.renderGraphicStretchedD3D = RenderGraphicStretchedD3D;
        table.renderGraphicRotatedD3D = RenderGraphicRotatedD3D;
        // Spreads the eight-float array over RenderGraphicQuadD3D's separate arguments in index
        // order c[0] to c[7].
        table.renderGraphicQuadD3D = [](const float c[8], GraphicRecord* graphic, int transparent) {
            return RenderGraphicQuadD3D(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], graphic, transparent);
        };
        // The last two int arguments of the table's signature are ignored.
        table.renderGraphicDeformedD3D = [](const TexturedVertex* triangles, int count, GraphicRecord* graphic,
                                            int transparent, int, int) {
            return RenderGraphicDeformedD3D(triangles, count, graphic, transparent);
        };
        table.renderLineD3D = RenderLineD3D;
        table.renderFilledBoxD3D = RenderFilledBoxD3D;
        table.renderBoxOutlineD3D = RenderBoxOutlineD3D;
        table.drawCircleD3D = G_D3D_DrawCircle;
        // These wrappers discard the called functions' results, because the table entries return
        // nothing.
        table.endCurrentScene3D = [] { EndCurrentScene3D(); };
        table.flushCurrentVertexBatch = [] { FlushCurrentVertexBatch(); };
        table.updateDrawDiffuseColour = [] { UpdateDrawDiffuseColour(); };
        table.setTextureFilterD3D = [](int filter) { SetTextureFilterD3D(filter); };
        table.setBlendGraphicTextureD3D = [](GraphicRecord* graphic, int border, int range) {
            SetBlendGraphicTextureD3D(graphic, border, range);
        };
        table.setViewportFromRect = SetViewportFromRect;
        table.setWorldTransformD3D = [](const float matrix[16]) { SetWorldTransformD3D(matrix); };
        table.setViewTransformD3D = [](const float matrix[16]) { SetViewTransformD3D(matrix); };
        table.setProjectionTransformD3D = [](const float matrix[16]) { SetProjectionTransformD3D(matrix); };
        // The table entry has no second argument; 0 is always passed to DivideImageToTextures.
        table.divideImageToTextures = [](GraphicRecord* graphic) { return DivideImageToTextures(graphic, 0); };
        table.deriveSurface3DData = [](GraphicRecord* graphic, int x, int y, int width, int height,
                                       GraphicRecord* parent) {
            return DeriveSurface3DData(graphic, x, y, width, height, parent);
        };
        table.deleteGraphicTextures = DeleteGraphicTextures;
        table.loadImageToGraphicTextures = LoadImageToGraphicTextures;
        table.bltImageToGraphicTextures = BltImageToGraphicTextures;
        table.movieFrameToTextures = MovieFrameToTextures;
        table.fillGraphicTextures = FillGraphicTextures;
        table.restoreLostGraphicTextures = RestoreLostGraphicTextures;
        table.restoreAllLostTextures = RestoreAllLostTextures;
        // Body creation, release, restore and fill all split on the texture flag through the
        // helpers above.
        table.createSurfaceObject = CreateBody;
        table.releaseSurfaceObject = ReleaseBody;
        table.restoreLostSurface = RestoreBody;
        table.fillSurfaceObject = FillBody;
        return table;
    }();
    return road;
}
