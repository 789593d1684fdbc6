// The glyph cache kept in a texture graphic, for fonts drawn on the Direct3D road: its geometry,
// its texture formats, the cache graphics, and each glyph composed as texels and copied into its
// cell. Used by the font table and the glyph cache.
#pragma once

#include <cstdint>

#include "media/graphics/font_handles.h"
#include "platform/fonts/font_service.h"

// 1 when the display offers both texture formats the cache needs: 16-bit with 4 bits each of
// alpha, red, green and blue, and 16-bit with 1 bit of alpha and 5 bits each of colour.
bool TextureCacheFormatsOffered();
// The format a font of this type keeps its glyphs in (4444 anti-aliased, else 1555).
const PixelFormat* TextureCacheFormat(int fontType);
// The geometry from a 512 x 512 image, doubled until 10 glyphs fit; capacity at most 2024.
// False when not one cell fits a texture.
bool SetTextureCacheGeometry(FontRecord* record);
// The composition buffer of one glyph; 0, or -1 when it cannot be allocated.
int AllocateGlyphBuffer(FontRecord* record);
// Makes the cache graphic (twice as wide for an edged font, with the edge graphic derived from
// its right half), filled with white of alpha 0; 0 or -1.
int CreateTextureCacheGraphics(FontRecord* record);
void DeleteTextureCacheGraphics(FontRecord* record);
// The texel of coverage level 0..16 in `format`: the colour masks, with alpha from the level.
std::uint16_t GlyphTexel(const PixelFormat& format, int level);
// The top-left pixel of a slot's cell in the cache graphic.
void SlotCellPosition(const FontRecord& record, const GlyphSlot& slot, int* x, int* y);
// Composes one rendered glyph (with its edge on an edged font) as texels and copies it into the
// slot's cell; every write stays inside the cell.
void WriteGlyphTexels(FontRecord& record, const GlyphSlot& slot, const platform::GlyphImage& glyph);
