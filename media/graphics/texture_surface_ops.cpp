// The surface-data operations the display's texture pieces make their textures with: the
// graphics core's own surface data, so a texture graphic's pieces hold real bodies.
#include "media/display/d3d/texture_pieces.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_system.h"

void InstallTextureSurfaceOps()
{
    SurfaceDataOps ops;
    ops.createTextureSurfaceData = [](int width, int height, std::uint32_t transparentColour,
                                      const CreationFlags& request) {
        if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) {
            return ObjectHandle{-1};
        }
        CreationFlags flags = request;
        flags.texture = 1;
        return CreateSurfaceData(1, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                                 transparentColour, flags);
    };
    ops.addRef = AddSurfaceDataRef;
    ops.releaseRef = ReleaseSurfaceDataRef;
    ops.deleteSurfaceData = DeleteSurfaceData;
    ops.releaseObjects = ReleaseSurfaceDataObjects;
    ops.createObjects = CreateSurfaceDataObjects;
    ops.applyColourKey = ApplySurfaceColourKey;
    InstallSurfaceDataOps(ops);
}
