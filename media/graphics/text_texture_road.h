// Text on the Direct3D road: glyphs drawn as parts of a font's texture cache graphic through the
// graphic front ends, and the routing of a text draw by the font's cache kind. Used by the text
// drawing core and the text front ends.
#pragma once

#include <cstdint>

#include "media/graphics/font_handles.h"

// Where and how one glyph goes: the string's start, the pen along it, the rates and the two
// colours as 0xFFRRGGBB.
struct TextureGlyphPlace {
    int x, y;
    double pen;
    double rateX, rateY;
    bool scaled;
    bool vertical;
    std::uint32_t text32, edge32;
};

// Draws one cached glyph from the texture cache (its edge first on an edged font), with the
// blend graphic cleared and the bright colour set to each colour, both restored afterwards.
void DrawTextureGlyph(FontRecord& record, const GlyphSlot& slot, const TextureGlyphPlace& place);

// A font with a texture cache draws through the texture road (its cache graphics made first)
// clipped to the draw area; any other font through the software text road.
int RenderTextByCacheKind(int x, int y, const char* text, ColorValue colour, FontHandle font, ColorValue edge,
                          int vertical);
int RenderScaledTextByCacheKind(int x, int y, double rateX, double rateY, const char* text, ColorValue colour,
                                FontHandle font, ColorValue edge, int vertical);
