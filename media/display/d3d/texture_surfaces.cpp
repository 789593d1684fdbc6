// Texture surfaces of surface data.
#include "media/display/d3d/texture_surfaces.h"

#include "media/display/core/display_state.h"
#include "media/display/d3d/direct3d_start.h"
#include "media/display/d3d/direct3d_state.h"
#include "media/image/pixel_format.h"
#include "platform/ddraw/ddraw_object.h"
#include "platform/ddraw/ddraw_surface.h"

namespace dd = platform::ddraw;

namespace {

// Clamps to the 0..255 channel range, so a fill accepts any int: 300 becomes 255 and -5 becomes 0.
std::uint8_t Channel(int value)
{
    return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

}  // namespace

// Only a surface data flagged as a texture gives its surface; any other data gives null, so every
// function below refuses it.
dd::Surface* TextureSurfaceOf(const SurfaceData* data)
{
    return data != nullptr && data->flags.texture != 0 ? static_cast<dd::Surface*>(data->surface) : nullptr;
}

PixelFormat TextureSurfacePixelFormat(const dd::Surface& surface)
{
    const dd::SurfaceFormat& format = surface.Format();
    PixelFormat out{};
    BuildPixelFormatFromMasksImpl(&out, static_cast<int>(format.bitCount), format.redMask, format.greenMask,
                                  format.blueMask, format.alphaMask);
    return out;
}

int CreateTextureSurfaceObject(SurfaceData* data)
{
    dd::DirectDraw* directDraw = GetDirectDrawObject();
    if (data == nullptr || data->flags.texture == 0 || directDraw == nullptr ||
        TheDirect3DState().direct3D == nullptr) {
        return -1;
    }
    // A data that already has a surface keeps it and counts as success, so a second call makes no
    // new one.
    if (data->surface != nullptr) {
        return 0;
    }
    const TextureFormatRequest request{data->flags.texture,   data->flags.alphaChannel, data->flags.drawValid,
                                       data->flags.systemMemory, data->flags.alphaTest, data->flags.colourBitDepth};
    // The format index comes from the data's request flags, and the chosen format must be 16- or
    // 32-bit; any other depth fails before DirectDraw is asked.
    const int index = SelectTextureFormatIndex(request);
    const DDPIXELFORMAT& chosen = TheDirect3DState().textureFormats[index].surfaceFormat;
    if (chosen.rgbBitCount != 16 && chosen.rgbBitCount != 32) {
        return -1;
    }
    dd::SurfaceDesc desc;
    // The 3D-device cap is added only for data that may be drawn on.
    desc.caps = dd::kCapsTexture | (data->flags.drawValid != 0 ? dd::kCaps3DDevice : 0u);
    desc.width = data->width;
    desc.height = data->height;
    desc.hasFormat = true;
    desc.format = dd::SurfaceFormat{chosen.rgbBitCount, chosen.redMask, chosen.greenMask, chosen.blueMask,
                                    chosen.alphaMask, false};
    dd::Surface* surface = nullptr;
    // A zero width or height fails here without calling CreateSurface.
    if (data->width == 0 || data->height == 0 || directDraw->CreateSurface(desc, &surface) != dd::DD_OK) {
        return -1;
    }
    // The surface is stored before the key is applied, because ApplyTextureColourKey finds it
    // through TextureSurfaceOf; the key's own result is not checked.
    data->surface = surface;
    data->formatCode = index;
    ApplyTextureColourKey(data);
    return 0;
}

void ReleaseTextureSurfaceObject(SurfaceData* data)
{
    dd::Surface* surface = TextureSurfaceOf(data);
    if (surface == nullptr) {
        return;
    }
    // Without a DirectDraw object nothing is released, but the pointer is still cleared.
    if (dd::DirectDraw* directDraw = GetDirectDrawObject()) {
        directDraw->ReleaseSurface(surface);
    }
    data->surface = nullptr;
}

int RestoreLostTextureSurface(SurfaceData* data)
{
    dd::Surface* surface = TextureSurfaceOf(data);
    // IsLost returning DD_OK means not lost, so 0; a data without a texture surface also gives 0.
    if (surface == nullptr || surface->IsLost() == dd::DD_OK) {
        return 0;
    }
    // Restore's result is not checked; 1 is returned either way, since the pixels are gone.
    surface->Restore();
    return 1;
}

int FillTextureSurface(SurfaceData* data, int red, int green, int blue, int alpha)
{
    dd::Surface* surface = TextureSurfaceOf(data);
    if (surface == nullptr) {
        return -1;
    }
    const PixelFormat format = TextureSurfacePixelFormat(*surface);
    const std::uint32_t value = PackColourToPixel(&format, Channel(red), Channel(green), Channel(blue), Channel(alpha));
    // Null rectangles fill the whole surface, and the wait flag makes the fill wait until it can
    // be queued.
    return surface->Blt(nullptr, nullptr, nullptr, dd::kBltColourFill | dd::kBltWait, value) == dd::DD_OK ? 0 : -1;
}

int ApplyTextureColourKey(SurfaceData* data)
{
    dd::Surface* surface = TextureSurfaceOf(data);
    if (surface == nullptr) {
        return -1;
    }
    const PixelFormat format = TextureSurfacePixelFormat(*surface);
    const std::uint32_t key = data->transparentColour;
    // The transparent colour holds red in bits 16..23, green in bits 8..15 and blue in bits 0..7;
    // for example 0xFF8000 gives red 255, green 128 and blue 0, packed with alpha 255 into the
    // texture's format.
    return surface->SetColourKey(PackColourToPixel(&format, static_cast<std::uint8_t>(key >> 16),
                                                   static_cast<std::uint8_t>(key >> 8),
                                                   static_cast<std::uint8_t>(key), 255)) == dd::DD_OK
               ? 0
               : -1;
}

int TextureKeyToAlpha(const SurfaceData& data)
{
    return DrawStateFor3D().transparentColourOption != 0 || data.flags.alphaTest != 0 ? 1 : 0;
}
