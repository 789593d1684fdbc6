// Each font's glyph cache: the cache geometry, the per-code glyph table, the slots reused
// oldest first, and the glyphs rendered into the cache memory in the encodings the text
// drawing reads. Used by the font table and the text drawing.
#pragma once

#include <cstdint>

#include "media/graphics/font_handles.h"

// A character code as the cache keys it: the byte, or the two bytes little-endian.
struct GlyphCode {
    std::uint16_t code;
    std::uint8_t zero;
};

// The memory cache's geometry for a cell size: capacity 327680 / cell² within 20..2024, one
// column of cells.
void SetMemoryCacheGeometry(FontRecord* record);
// Allocates the cache memory of the geometry set; 0 or -1.
int AllocateGlyphCacheMemory(FontRecord* record);
int ResetFontGlyphCache(FontHandle font);
void ResetGlyphCache(FontRecord* record);
// 1 when `byte` opens a two-byte character under the charset kind.
int IsDoubleByteLead(const char* byte, int charsetKind);
// The number of characters in the first `length` bytes of `text` (a lead byte at the end is a
// character alone).
int CountGlyphCodes(const char* text, int length, int charsetKind);
// Writes one code per character of the first `length` bytes into `codes` (room for
// CountGlyphCodes entries) and renders up to min(256, capacity) uncached ones in one batch.
// The character count goes to `count`. 0, or -1 for an invalid font.
int CacheStringGlyphs(FontRecord* record, const char* text, int length, GlyphCode* codes, int* count);
// Renders each listed code into the next slot; the last slot, or null.
GlyphSlot* RenderGlyphsToCache(FontRecord* record, int count, const GlyphCode* codes);
// The disc an edge of size e covers around a pixel: 1 when (dx, dy) is covered.
bool EdgeCovers(int edgeSize, int dx, int dy);
// The address of row `row` of a slot's cell in the cache memory.
std::uint8_t* CellRow(const FontRecord& record, const GlyphSlot& slot, int row);
