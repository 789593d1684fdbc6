// The font table: up to 40 fonts, each with its face from the font service, the metrics text
// layout needs and its glyph cache. The text functions and the on-screen log use it.
#pragma once

#include <cstdint>
#include <memory>

#include "media/graphics/graphics_api.h"
#include "platform/fonts/font_service.h"

constexpr int kFontSlots = 40;
constexpr int kGlyphSlots = 2025;  // the cache's slots, the last one ending the run
constexpr int kGlyphCodes = 65536;
constexpr int kMaxGlyphCapacity = 2024;
constexpr int kFontFaceBytes = 256;

struct GlyphSlot;

struct GlyphCacheEntry {
    std::uint32_t cached;  // 1 while a slot holds the glyph
    GlyphSlot* slot;
};

struct GlyphSlot {
    std::uint16_t inUse;
    std::int16_t originX;
    std::int16_t top;       // from the cell's top to the black box
    std::int16_t advance;
    std::int32_t index;     // the slot's number; -1 after the last used slot
    std::int16_t width, height;
    GlyphCacheEntry* entry;
};

// Font type bits.
constexpr int kFontEdge = 1;
constexpr int kFontAntialias = 2;

struct FontRecord {
    std::uint32_t check = 0;
    int* lostFlag = nullptr;
    GlyphSlot slots[kGlyphSlots] = {};
    GlyphCacheEntry table[kGlyphCodes] = {};
    std::int32_t nextSlot = 0;
    std::int32_t capacity = 0;
    std::uint8_t* cacheMemory = nullptr;  // tracked block
    std::int32_t cacheRowBytes = 0;
    std::int32_t cacheBits = 0;
    char face[kFontFaceBytes] = {};
    std::int32_t thickness = 0;
    std::int32_t size = 0;
    std::int32_t lineHeight = 0;
    std::int32_t italic = 0;
    std::int32_t spacing = 0;
    std::int32_t cellSize = 0;
    std::unique_ptr<platform::FontFace> font;
    std::int32_t type = 0;
    std::int32_t charsetKind = 0;
    std::int32_t edgeSize = 1;
    std::int32_t cacheWidth = 0, cacheHeight = 0;
    std::int32_t cacheRows = 0;
    ObjectHandle scratchSurface = -1;
    std::int32_t scratchSurfaceLost = 1;
    GraphicHandle cacheGraphic = -1;      // texture cache: glyphs left, edges right
    GraphicHandle edgeCacheGraphic = -1;  // the right half of an edged font's cache graphic
    std::int32_t cacheGraphicLost = 0;
    PixelFormat textureFormat = {};
    // The texture cache's composition buffer: one glyph (and its edge) as texels.
    std::int32_t glyphBufferWidth = 0, glyphBufferHeight = 0, glyphBufferPitch = 0;
    std::uint8_t* glyphBuffer = nullptr;  // tracked block
    std::int32_t textureCache = 0;        // 1: glyphs cached in a texture graphic
    std::int32_t ascent = 0;
};

// Installs the font service fonts are made with (null: none, and no font can be made). The
// library installs the FreeType one at its start; tests install their own.
void InstallFontService(platform::FontService* service);
platform::FontService* InstalledFontService();

// Makes a font (null or empty face: the default face; -1 picks each default; slot and check
// -1 for a new handle); a FontHandle, or -1 when none can be made.
FontHandle CreateFontToHandleImpl(const char* face, int size, int thickness, int fontType,
                                  int charSet, int edgeSize, int italic, int slot, int checkCount);
// Frees a font and sets its owner's lost flag to 1; 0, or -1 for an invalid handle.
int DeleteFontHandleImpl(FontHandle font);
// Clears `lostFlag` now and sets it to 1 when the font is deleted or lost with its glyph cache,
// so that its owner makes it again before the next drawing; 0, or -1 for an invalid handle.
int SetFontLostFlagPointerImpl(FontHandle font, int* lostFlag);

FontRecord* LookupFont(FontHandle font);
int IsFontHandleValid(FontHandle font);
FontHandle GetDefaultFontHandle();
// The face name (at most 256 bytes with its zero), size and thickness a font was made with;
// each out may be null. 0, or -1 for an invalid handle.
int GetFontHandleInfoImpl(char* face, int* size, int* thickness, FontHandle font);
// The font's character size, or -1 for an invalid handle.
int GetFontHandleSizeImpl(FontHandle font);
int SetFontSpacing(int spacing, FontHandle font);
int InitFontSystemImpl();
int RebuildAllFonts();
int RefreshDefaultFont();
int DeleteAllFonts();
// Makes whatever the font's cache is missing: the scratch surface of a memory cache, the cache
// graphics of a texture cache (which empties the glyph cache); 0 or -1.
int CreateFontCacheGraphic(FontRecord* record);
// The graphics start's reset: an empty table, check counter 0 and the default settings.
void ResetFontSystem();
// Sets the check the next new font takes (taken modulo the limit of 2048), so a test reaches the
// counter's wrap without making two thousand fonts.
void SetNextFontCheck(std::uint32_t check);
int SetDefaultFontSizeImpl(int size);
int SetDefaultFontThicknessImpl(int thickness);
int SetDefaultFontTypeImpl(int fontType);
int SetDefaultFontSizeThickness(const char* face, int size, int thickness);
