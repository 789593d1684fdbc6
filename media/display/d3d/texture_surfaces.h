// The texture surfaces behind texture pieces: made in the format the surface data's request
// selects, filled, keyed, released at device loss and restored. The graphics core reaches them
// through the display table's surface-object entries; the uploads use them directly.
#pragma once

#include <cstdint>

#include "media/display/core/graphics_records.h"
#include "media/image/image_api.h"

namespace platform::ddraw {
class Surface;
}

// The texture surface of a surface data, null when it has none.
platform::ddraw::Surface* TextureSurfaceOf(const SurfaceData* data);
// The pixel format of a texture surface as its memory holds it.
PixelFormat TextureSurfacePixelFormat(const platform::ddraw::Surface& surface);

// Makes data->surface: a texture in the format chosen for the data's request (a 3D-device
// texture when it may be drawn on), its format index kept in data->formatCode. 0, or -1
// without Direct3D, without that format or when the surface cannot be made.
int CreateTextureSurfaceObject(SurfaceData* data);
// Releases the texture surface (the record stays).
void ReleaseTextureSurfaceObject(SurfaceData* data);
// 1 when the surface was lost (it is restored now, its pixels gone), else 0.
int RestoreLostTextureSurface(SurfaceData* data);
// Fills the whole texture with the colour (each channel 0..255, cut to the format): 0 or -1.
int FillTextureSurface(SurfaceData* data, int red, int green, int blue, int alpha);
// The texture's colour key from the data's transparent colour: 0 or -1.
int ApplyTextureColourKey(SurfaceData* data);
// 1 when a transfer into the data's texture turns its transparent colour into alpha 0 and every
// other pixel of a source without alpha into full alpha: when the draw state's transparent-colour
// option asks for it, and always for alpha-test data, whose transparency is its alpha alone (a
// format with alpha takes no colour key). Left clear there, a keyed picture would load with no
// pixel drawn.
int TextureKeyToAlpha(const SurfaceData& data);
