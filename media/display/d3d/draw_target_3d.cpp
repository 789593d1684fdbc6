// Selecting and clearing the Direct3D draw target.
#include "media/display/d3d/draw_target_3d.h"

#include "media/display/core/display_state.h"
#include "media/display/core/graphics_core_link.h"
#include "media/display/d3d/device_state_3d.h"
#include "media/display/d3d/direct3d_start.h"
#include "media/display/d3d/texture_pieces.h"
#include "media/image/pixel_format.h"
#include "platform/ddraw/ddraw_surface.h"
#include "platform/gl3d/d3d_device.h"

namespace dd = platform::ddraw;

// Points the current Direct3D device at a new draw target, and clears a texture-graphic target.
// Both functions flush the vertex batch and end the device scene first, so vertices already queued
// reach the old target. SetDrawTargetD3D then returns the device to its default target and drops
// the stage texture. A target of -4 selects the screen render surface, -2 selects the back
// surface, and any other value must be a one-piece linked graphic. It writes two shared flags that
// the draw code reads: frontScreenTarget, which makes each draw end its scene, and
// drawingSuspended, which stops or reroutes 3D drawing.
int SetDrawTargetD3D(std::int32_t target)
{
    Direct3DState& state = TheDirect3DState();
    if (state.direct3D == nullptr) {
        return 0;
    }
    const int id = state.currentDevice;
    FlushVertexBatch(id);
    EndDeviceScene3D(id);
    Device3DState* record = CurrentDevice3D();
    // Any graphic target is given up first, so each later branch starts from the device's default
    // target.
    if (record != nullptr && record->device != nullptr) {
        if (record->currentTarget != nullptr) {
            FlushVertexBatch(id);
            record->device->SetRenderTarget(record->defaultTarget, 0);
            record->currentTarget = record->defaultTarget;
        }
        // The texture is dropped even when none is set if forceApply is non-zero; blend states are
        // marked dirty only when a texture was actually bound.
        if (record->texture != nullptr || record->forceApply != 0) {
            FlushVertexBatch(id);
            record->textureDirty = 1;
            if (record->texture != nullptr) {
                record->blendStatesDirty = 1;
            }
            record->texture = nullptr;
        }
    }
    // The front screen sets frontScreenTarget to 1, so every later image or primitive draw ends
    // its scene before returning.
    if (target == -4) {
        SetRenderTarget3D(id, GetScreenRenderSurface());
        state.frontScreenTarget = 1;
        state.drawingSuspended = 0;
        return 0;
    }
    if (target == -2) {
        SetRenderTarget3D(id, GetBackSurface());
        state.frontScreenTarget = 0;
        state.drawingSuspended = 0;
        return 0;
    }
    const GraphicRecord* graphic = LinkedGraphic(target);
    if (graphic == nullptr) {
        return -1;
    }
    // A graphic with more than one piece returns 0 with both flags unchanged, and the device stays
    // on its default target.
    if (graphic->pieceCount != 1) {
        return 0;
    }
    if (graphic->flags.texture != 0) {
        const Surface3DData* piece = LookupSurface3DData(graphic->pieces[0]);
        const SurfaceData* data = piece != nullptr ? LinkedSurfaceData(piece->surfaceData) : nullptr;
        // Texture graphics need their drawValid flag to be exactly 1 to become a target.
        if (data == nullptr || data->flags.drawValid != 1) {
            return -1;
        }
        SetRenderTarget3D(id, static_cast<D3DSurface*>(data->surface));
    } else {
        const Surface2D* entry = LinkedSurface2D(graphic->pieces[0]);
        const SurfaceData* data = entry != nullptr ? LinkedSurfaceData(entry->surfaceData) : nullptr;
        if (data == nullptr) {
            return -1;
        }
        // A system-memory, software-image or surfaceless graphic suspends 3D drawing: primitives
        // then go to the software road, and image draws return 0 at once.
        if (data->flags.systemMemory != 0 || data->softwareImage != 0 || data->surface == nullptr) {
            state.drawingSuspended = 1;
            return -1;
        }
        SetRenderTarget3D(id, static_cast<D3DSurface*>(data->surface));
    }
    state.frontScreenTarget = 0;
    state.drawingSuspended = 0;
    return 0;
}

int ClearDrawTargetD3D()
{
    Direct3DState& state = TheDirect3DState();
    if (state.direct3D == nullptr) {
        return -1;
    }
    const DrawState& draw = DrawStateFor3D();
    // While drawing is suppressed nothing is flushed and 0 is returned.
    if (draw.drawingSuppressed != 0) {
        return 0;
    }
    FlushVertexBatch(state.currentDevice);
    EndDeviceScene3D(state.currentDevice);
    const std::int32_t target = draw.drawTarget;
    // Screen targets -4, -3 and -2 are never cleared here.
    if (target == -4 || target == -3 || target == -2) {
        return 0;
    }
    const GraphicRecord* graphic = LinkedGraphic(target);
    if (graphic == nullptr || graphic->flags.texture == 0) {
        return 0;
    }
    // Only the first piece's surface is cleared, at its full width and height.
    const Surface3DData* piece = graphic->pieceCount > 0 ? LookupSurface3DData(graphic->pieces[0]) : nullptr;
    const SurfaceData* data = piece != nullptr ? LinkedSurfaceData(piece->surfaceData) : nullptr;
    if (data == nullptr || data->surface == nullptr) {
        return -1;
    }
    const dd::Rect whole{0, 0, data->width, data->height};
    if (data->zSurface != nullptr) {
        // The depth surface is filled with the value passed here before the colour fill.
        static_cast<dd::Surface*>(data->zSurface)->Blt(&whole, nullptr, nullptr, dd::kBltDepthFill | dd::kBltWait, 0xFFFF);
    }
    // The window's background colour, which nothing in the program changes from black.
    TextureFormatRequest request{data->flags.texture, data->flags.alphaChannel, data->flags.drawValid,
                                 data->flags.systemMemory, data->flags.alphaTest, data->flags.colourBitDepth};
    // The zero colour is packed into the surface's own texture format, so the fill value matches
    // its pixel layout.
    const std::uint32_t fill = PackColourToPixel(GetTextureFormatForRequest(request), 0, 0, 0, 0);
    static_cast<dd::Surface*>(data->surface)->Blt(&whole, nullptr, nullptr, dd::kBltColourFill | dd::kBltWait, fill);
    return 0;
}
