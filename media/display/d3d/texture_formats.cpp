// The texture-format table: what the enumeration fills, the copies that fill the gaps, and
// the choice of an entry for a surface data's request.
#include "media/display/core/display_state.h"
#include "media/display/d3d/direct3d_start.h"
#include "media/image/pixel_format.h"

namespace gl = platform::gl3d;

namespace {

// Overwrites slot `index` of the state's format table with the enumerated description and its
// converted pixel format.
void StoreEntry(int index, const gl::PixelFormatDesc& desc, const PixelFormat& format)
{
    TextureFormatEntry& entry = TheDirect3DState().textureFormats[index];
    entry.surfaceFormat = DDPIXELFORMAT{desc.size, desc.flags, desc.fourCC, desc.bitCount,
                                        desc.redMask, desc.greenMask, desc.blueMask, desc.alphaMask};
    entry.format = format;
}

}  // namespace

// Returns 1 on every path. Luminance, bump, FourCC and alpha-only formats are dropped before any
// conversion.
int EnumTextureFormatCallback(const gl::PixelFormatDesc* desc, void* found)
{
    if (desc == nullptr) {
        return 1;
    }
    if ((desc->flags & (gl::DDPF_LUMINANCE | gl::DDPF_BUMPLUMINANCE | gl::DDPF_BUMPDUDV)) != 0 ||
        desc->fourCC != 0 || (desc->flags & gl::DDPF_ALPHA) != 0) {
        return 1;
    }
    const DDPIXELFORMAT record{desc->size, desc->flags, desc->fourCC, desc->bitCount,
                               desc->redMask, desc->greenMask, desc->blueMask, desc->alphaMask};
    PixelFormat format{};
    BuildPixelFormatFromSurfaceFormat(&record, &format);
    if (format.widthA != 0) {
        // The alpha mask chooses the slot: 0xF000 goes to 2, 0xFF000000 to both 3 and 5, 0x8000 to
        // 4, and any other mask is dropped. A later format with the same mask overwrites the
        // earlier one.
        switch (format.maskA) {
        case 0xF000:
            StoreEntry(2, *desc, format);
            break;
        case 0xFF000000u:
            StoreEntry(3, *desc, format);
            StoreEntry(5, *desc, format);
            break;
        case 0x8000:
            StoreEntry(4, *desc, format);
            break;
        default:
            break;
        }
        return 1;
    }
    // Formats without alpha fill slot 0 for depth 16 and slot 1 for depth 32; any other depth is
    // dropped.
    const int index = format.depth == 16 ? 0 : format.depth == 32 ? 1 : -1;
    if (index < 0) {
        return 1;
    }
    const TextureFormatEntry& entry = TheDirect3DState().textureFormats[index];
    // The first format of a depth stays, unless one equal to the screen's follows.
    if (entry.format.depth == 0 || IsSamePixelFormat(&format, GetScreenPixelFormat()) == 1) {
        StoreEntry(index, *desc, format);
        // `found` must point to a std::uint32_t; it is set to 1 only when a 16-bit format is
        // stored.
        if (index == 0) {
            *static_cast<std::uint32_t*>(found) = 1;
        }
    }
    return 1;
}

int SelectTextureFormatIndex(const TextureFormatRequest& request)
{
    // Any depth other than 16 counts as 32-bit here.
    const int d = request.colourBitDepth == 16 ? 0 : 1;
    // Drawable requests use slot 8 when alphaChannel or alphaTest equals exactly 1, and 6 + d
    // otherwise. The other requests use 2 + d with an alpha channel, 4 + d with alpha test only,
    // and d for plain textures. Example: a 32-bit, non-drawable request with alpha test only gives
    // 5.
    if (request.drawValid != 0) {
        return request.alphaChannel == 1 || request.alphaTest == 1 ? 8 : 6 + d;
    }
    if (request.alphaChannel != 0) {
        return 2 + d;
    }
    return request.alphaTest != 0 ? 4 + d : d;
}

const PixelFormat* GetTextureFormatForRequest(const TextureFormatRequest& request)
{
    return &TheDirect3DState().textureFormats[SelectTextureFormatIndex(request)].format;
}

const PixelFormat* GetTextureFormatByFlags(int alpha, int alphaTest, int is32, int drawValid)
{
    TextureFormatRequest request{};
    request.alphaChannel = static_cast<std::uint8_t>(alpha);
    request.alphaTest = static_cast<std::uint8_t>(alphaTest);
    // Any nonzero is32 requests 32 bits.
    request.colourBitDepth = is32 != 0 ? 32 : 16;
    request.drawValid = static_cast<std::uint8_t>(drawValid);
    return GetTextureFormatForRequest(request);
}

// The index is used as given; the caller must pass a valid slot.
const DDPIXELFORMAT* GetTextureDDPixelFormat(int index)
{
    return &TheDirect3DState().textureFormats[index].surfaceFormat;
}

const PixelFormat* GetTextureSurfacePixelFormat(int index)
{
    return &TheDirect3DState().textureFormats[index].format;
}

const DDPIXELFORMAT* GetZBufferPixelFormat()
{
    return &TheDirect3DState().zBufferFormat;
}
