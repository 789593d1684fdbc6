// The font table: making, deleting, rebuilding and refreshing fonts, and the default font's
// settings.
#include "media/graphics/font_handles.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "media/core/log.h"
#include "media/core/tracked_memory.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/glyph_cache.h"
#include "media/graphics/glyph_texture_cache.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_backend.h"
#include "platform/text/sjis_text.h"

namespace {

// The settings the default font is made from; the Set…Default… calls change one and remake the
// font through RefreshDefaultFont.
struct DefaultFontSettings {
    char face[128] = {};
    int size = 16;
    int thickness = 6;
    int type = 0;
    int charsetKind = 1;
    int edgeSize = 1;
    int italic = 0;
    int spacing = 0;
};

// Each slot owns its record; a handle carries the slot and a check value that LookupFont must find
// in the record.
FontRecord* g_fonts[kFontSlots] = {};
// Next check value for a new handle; it wraps to 0 at kHandleCheckLimit.
std::uint32_t g_checkCounter = 0;
DefaultFontSettings g_defaults;
FontHandle g_defaultFont = -1;
platform::FontService* g_service = nullptr;

FontHandle HandleOf(std::uint32_t check, int slot)
{
    return MakeObjectHandle(HandleKind::Font, check, static_cast<std::uint32_t>(slot));
}

// A negative value, or one whose kind bits are not those of a font, yields -1, as does a slot past
// the table.
int SlotOf(FontHandle font)
{
    if (font < 0 || (static_cast<std::uint32_t>(font) & 0x78000000u) != 0x20000000u) {
        return -1;
    }
    const std::uint32_t slot = HandleSlotOf(font);
    return slot < static_cast<std::uint32_t>(kFontSlots) ? static_cast<int>(slot) : -1;
}

// Frees everything the record owns, then sets 1 through the caller's lost flag, if any, so the
// caller can tell the handle is gone.
void FreeRecord(FontRecord* record)
{
    if (record->scratchSurface != -1) {
        DeleteSurface2D(record->scratchSurface);
        record->scratchSurface = -1;
    }
    DeleteTextureCacheGraphics(record);
    FreeTracked(record->cacheMemory);
    record->cacheMemory = nullptr;
    FreeTracked(record->glyphBuffer);
    record->glyphBuffer = nullptr;
    if (record->lostFlag != nullptr) {
        *record->lostFlag = 1;
    }
    delete record;
}

// Cell size and line height from the face's metrics.
void SetCellGeometry(FontRecord* record, const platform::FontMetrics& metrics)
{
    // An edged font widens the cell by twice the edge size; without the edge bit the edge size is
    // ignored.
    const int edge = (record->type & kFontEdge) != 0 ? record->edgeSize * 2 : 0;
    record->ascent = metrics.ascent;
    int cell = metrics.maxCharWidth + 2 + edge;
    cell = (cell + 7) / 8 * 8;
    int line = metrics.height + edge;
    line += line & 1;
    record->lineHeight = line;
    record->cellSize = std::max(cell, line);
}

// The face as the service makes it; the record's face name decides which failure is logged.
bool MakeFace(FontRecord* record)
{
    // Without an installed service no face is asked for, and the check below decides on the font
    // the record already holds.
    if (g_service != nullptr) {
        platform::FontRequest request;
        request.face = record->face;
        request.height = record->size;
        request.weight = record->thickness * 100;
        request.italic = record->italic != 0;
        request.charsetKind = record->charsetKind;
        record->font = g_service->CreateFace(request);
    }
    if (record->font == nullptr) {
        OutputLogText(record->face[0] != '\0' ? SJIS_TEXT("指定のフォントの作成に失敗しました\n")
                                              : SJIS_TEXT("フォントの作成に失敗しました\n"));
        return false;
    }
    return true;
}

// Text is drawn on the Direct3D road: textures are used for new graphics, Direct3D is on and
// the library does not render in software.
bool TexturesDrawText()
{
    return TheDrawState().textureGraphics != 0 && Direct3DActive() && !SoftwareRenderMode();
}

// Makes the texture cache: its geometry and cache graphics, then its glyph buffer. The record
// keeps the memory cache's kind (textureCache 0) when the graphics cannot be made; -1 only when
// the glyph buffer cannot be allocated.
int SetupTextureCache(FontRecord* record)
{
    if (!SetTextureCacheGeometry(record)) {
        return 0;
    }
    // The flags are set as if the cache graphics were live before they are made; on failure they
    // are put back to the memory-cache kind so CreateFontCacheGraphic takes the scratch-surface
    // branch later.
    record->textureCache = 1;
    record->scratchSurfaceLost = 0;
    record->cacheGraphicLost = 1;
    if (CreateFontCacheGraphic(record) != 0) {
        DeleteTextureCacheGraphics(record);
        record->textureCache = 0;
        record->scratchSurfaceLost = 1;
        record->cacheGraphicLost = 0;
        return 0;
    }
    return AllocateGlyphBuffer(record);
}

}  // namespace

void InstallFontService(platform::FontService* service)
{
    g_service = service;
}

platform::FontService* InstalledFontService()
{
    return g_service;
}

// Returns null when the slot is empty or the record's check, shifted into the handle's check bits,
// differs from the handle's, so a handle whose slot was reused by a font with another check no
// longer resolves.
FontRecord* LookupFont(FontHandle font)
{
    const int slot = SlotOf(font);
    if (slot < 0 || g_fonts[slot] == nullptr) {
        return nullptr;
    }
    FontRecord* record = g_fonts[slot];
    return (record->check << 16) == (static_cast<std::uint32_t>(font) & kHandleCheckMask) ? record : nullptr;
}

int IsFontHandleValid(FontHandle font)
{
    return LookupFont(font) != nullptr ? 1 : 0;
}

FontHandle GetDefaultFontHandle()
{
    return g_defaultFont;
}

// Makes sure the record's drawing resource exists: the cache graphics for a texture cache, the
// screen-sized scratch surface otherwise. Either is kept when its lost flag is clear and it still
// resolves; returns 0 then or after a remake, -1 on failure.
int CreateFontCacheGraphic(FontRecord* record)
{
    if (record == nullptr) {
        return -1;
    }
    if (record->textureCache != 0) {
        if (record->cacheGraphicLost == 0 && LookupGraphic(record->cacheGraphic) != nullptr) {
            return 0;
        }
        // The lost flag is cleared before the remake so the new graphic's loss can set it again.
        record->cacheGraphicLost = 0;
        if (CreateTextureCacheGraphics(record) != 0) {
            return -1;
        }
        // The glyphs went with the old graphic.
        ResetGlyphCache(record);
        return 0;
    }
    if (record->scratchSurfaceLost == 0 && LookupSurface2D(record->scratchSurface) != nullptr) {
        return 0;
    }
    record->scratchSurfaceLost = 0;
    if (record->scratchSurface != -1) {
        DeleteSurface2D(record->scratchSurface);
        record->scratchSurface = -1;
    }
    int width = 0, height = 0;
    ScreenSize(&width, &height);
    // Before a screen mode is known the scratch surface is made 640x480.
    if (width <= 0 || height <= 0) {
        width = 640;
        height = 480;
    }
    const int depth = ScreenDepth();
    CreationFlags flags{};
    // The scratch surface has an alpha channel only for antialiased fonts and always sits in
    // system memory.
    flags.alphaChannel = (record->type & kFontAntialias) != 0 ? 1 : 0;
    flags.systemMemory = 1;
    flags.colourBitDepth = static_cast<std::uint8_t>(depth != 0 ? depth : 16);
    record->scratchSurface = AddSurface2D(width, height, 0, 0, -1, nullptr, 0, 0, flags);
    if (record->scratchSurface == -1) {
        return -1;
    }
    // The surface writes its loss into scratchSurfaceLost, which makes the next call here remake
    // it.
    SetSurface2DLostFlag(record->scratchSurface, &record->scratchSurfaceLost);
    return 0;
}

// Makes a font in the given slot, or the first free one when slot is -1, and returns its handle or
// -1. Texture caching is tried first when text goes down the Direct3D road; if its graphics cannot
// be made the font falls back to the memory cache. A checkCount of 0 or more fixes the handle's
// check value, so RebuildAllFonts can hand back the same handle.
FontHandle CreateFontToHandleImpl(const char* face, int size, int thickness, int fontType, int charSet,
                                  int edgeSize, int italic, int slot, int checkCount)
{
    if (!GraphicsPathUp()) {
        return -1;
    }
    // -1 in type, size, thickness, edge or charset means its default; an edge size above 1 also
    // sets the edge bit before the range checks.
    if (fontType == -1) {
        fontType = 0;
    }
    if (edgeSize > 1) {
        fontType |= kFontEdge;
    }
    size = size == -1 ? 16 : size;
    thickness = thickness == -1 ? 6 : thickness;
    edgeSize = edgeSize == -1 ? 1 : edgeSize;
    if (charSet == -1) {
        // The default charset kind depends on the OEM code page: 2 for code page 949, 1 otherwise.
        charSet = platform::kOemCodePage == 949 ? 2 : 1;
    }
    // A type outside 0..3 has no cache encoding, and a face of 256 bytes or more does not fit
    // the record: both are refused rather than cut.
    if (fontType < 0 || fontType > 3 || (face != nullptr && std::strlen(face) >= kFontFaceBytes)) {
        return -1;
    }
    // Sizes, edges and charsets outside what a cell can hold are refused too.
    if (size < 1 || size > 1024 || edgeSize < 0 || edgeSize > 64 || thickness < 0 || charSet < 0 || charSet > 2) {
        return -1;
    }
    if (slot == -1) {
        slot = static_cast<int>(std::find(g_fonts, g_fonts + kFontSlots, nullptr) - g_fonts);
        if (slot == kFontSlots) {
            AddLogFormat(SJIS_TEXT("作成できるフォントハンドル数 %d の限界を超えました").c_str(), kFontSlots);
            return -1;
        }
    } else if (slot < 0 || slot >= kFontSlots || g_fonts[slot] != nullptr) {
        return -1;
    }
    FontRecord* record = new (std::nothrow) FontRecord();
    if (record == nullptr) {
        OutputLogText(SJIS_TEXT("フォント管理用メモリ領域の確保に失敗しました\n"));
        return -1;
    }
    // Antialiasing is dropped on an 8-bit screen, so the stored type can differ from the type
    // asked for.
    if (ScreenDepth() == 8) {
        fontType &= ~kFontAntialias;
    }
    record->edgeSize = edgeSize;
    record->type = fontType;
    record->size = size;
    record->thickness = thickness;
    record->italic = italic;
    record->spacing = 0;
    record->charsetKind = charSet;
    // A given check is masked to 11 bits; otherwise the counter supplies it and moves on.
    if (checkCount >= 0) {
        record->check = static_cast<std::uint32_t>(checkCount) & 0x7FFu;
    } else {
        record->check = g_checkCounter;
        g_checkCounter = g_checkCounter + 1 >= kHandleCheckLimit ? 0 : g_checkCounter + 1;
    }
    if (face != nullptr) {
        std::strcpy(record->face, face);
    }
    // The record is entered in the table before its face and caches are made, so every failure
    // below goes through fail, which empties the slot again.
    g_fonts[slot] = record;
    const auto fail = [&] {
        g_fonts[slot] = nullptr;
        // The lost flag is cleared so that freeing a half-made record writes through no caller
        // pointer.
        record->lostFlag = nullptr;
        FreeRecord(record);
        return -1;
    };
    if (!MakeFace(record)) {
        return fail();
    }
    SetCellGeometry(record, record->font->Metrics());
    if (TexturesDrawText() && TextureCacheFormatsOffered()) {
        if (SetupTextureCache(record) != 0) {
            OutputLogText(SJIS_TEXT("文字キャッシュ処理用メモリの確保に失敗しました\n"));
            return fail();
        }
        // Zero from SetupTextureCache also covers the fallback, so textureCache tells whether the
        // texture cache was kept.
        if (record->textureCache != 0) {
            ResetGlyphCache(record);
            record->lostFlag = nullptr;
            return HandleOf(record->check, slot);
        }
        // After this log the code falls through to the memory cache.
        OutputLogText(SJIS_TEXT("テクスチャ文字キャッシュの作成に失敗しました\n"));
    }
    SetMemoryCacheGeometry(record);
    if (AllocateGlyphCacheMemory(record) != 0) {
        OutputLogText(SJIS_TEXT("フォントのキャッシュ用メモリの確保に失敗しました in CreateFontToHandle"));
        return fail();
    }
    if (CreateFontCacheGraphic(record) != 0) {
        OutputLogText(SJIS_TEXT("フォント用描画スクリーンの作成に失敗しました\n"));
        return fail();
    }
    ResetGlyphCache(record);
    record->lostFlag = nullptr;
    return HandleOf(record->check, slot);
}

int DeleteFontHandleImpl(FontHandle font)
{
    FontRecord* record = LookupFont(font);
    if (record == nullptr) {
        return -1;
    }
    g_fonts[HandleSlotOf(font)] = nullptr;
    FreeRecord(record);
    return 0;
}

int DeleteAllFonts()
{
    // Each slot is emptied before its record is freed.
    for (FontRecord*& record : g_fonts) {
        if (record != nullptr) {
            FontRecord* gone = record;
            record = nullptr;
            FreeRecord(gone);
        }
    }
    return 0;
}

int SetFontLostFlagPointerImpl(FontHandle font, int* lostFlag)
{
    FontRecord* record = LookupFont(font);
    if (record == nullptr) {
        return -1;
    }
    // A registered flag is set to 0 now and to 1 when the font is freed.
    record->lostFlag = lostFlag;
    if (lostFlag != nullptr) {
        *lostFlag = 0;
    }
    return 0;
}

int GetFontHandleInfoImpl(char* face, int* size, int* thickness, FontHandle font)
{
    const FontRecord* record = LookupFont(font);
    if (record == nullptr) {
        return -1;
    }
    if (face != nullptr) {
        // The caller's face buffer receives the whole stored name and must hold kFontFaceBytes
        // bytes.
        std::strcpy(face, record->face);
    }
    if (size != nullptr) {
        *size = record->size;
    }
    if (thickness != nullptr) {
        *thickness = record->thickness;
    }
    return 0;
}

int GetFontHandleSizeImpl(FontHandle font)
{
    const FontRecord* record = LookupFont(font);
    return record != nullptr ? record->size : -1;
}

int SetFontSpacing(int spacing, FontHandle font)
{
    FontRecord* record = LookupFont(font);
    if (record == nullptr) {
        return -1;
    }
    record->spacing = spacing;
    return 0;
}

// Remakes every font in its own slot with its own check value, so handles held by callers stay
// valid; the record's settings are copied out first because deleting frees it. A font that cannot
// be remade leaves its slot empty.
int RebuildAllFonts()
{
    for (int slot = 0; slot < kFontSlots; ++slot) {
        const FontRecord* record = g_fonts[slot];
        if (record == nullptr) {
            continue;
        }
        char face[kFontFaceBytes];
        std::memcpy(face, record->face, sizeof(face));
        const int size = record->size, thickness = record->thickness, type = record->type;
        const int charset = record->charsetKind, edge = record->edgeSize, italic = record->italic;
        const int spacing = record->spacing;
        const std::uint32_t check = record->check;
        DeleteFontHandleImpl(HandleOf(check, slot));
        const FontHandle again = CreateFontToHandleImpl(face, size, thickness, type, charset, edge, italic, slot,
                                                        static_cast<int>(check));
        // Spacing is not a creation argument, so it is set again on the new handle; a failed
        // remake makes this a no-op returning -1.
        SetFontSpacing(spacing, again);
    }
    return 0;
}

// Keeps the default font when its settings match the defaults, otherwise deletes it and makes a
// new one. Deleting the -1 handle of a missing default font just returns -1.
int RefreshDefaultFont()
{
    const FontRecord* record = LookupFont(g_defaultFont);
    if (record != nullptr && std::strcmp(record->face, g_defaults.face) == 0 && record->type == g_defaults.type &&
        record->size == g_defaults.size && record->thickness == g_defaults.thickness &&
        record->charsetKind == g_defaults.charsetKind && record->edgeSize == g_defaults.edgeSize &&
        record->italic == g_defaults.italic) {
        return 0;
    }
    DeleteFontHandleImpl(g_defaultFont);
    // The edge size is passed only when the default type has the edge bit; otherwise -1 makes it
    // 1.
    g_defaultFont = CreateFontToHandleImpl(g_defaults.face, g_defaults.size, g_defaults.thickness, g_defaults.type,
                                           g_defaults.charsetKind,
                                           (g_defaults.type & kFontEdge) != 0 ? g_defaults.edgeSize : -1,
                                           g_defaults.italic, -1, -1);
    SetFontSpacing(g_defaults.spacing, g_defaultFont);
    return 0;
}

// Remakes the font table from scratch, keeping only the default font's settings: they are read
// before DeleteAllFonts frees the record, and a missing default font is remade from the built-in
// values instead.
int InitFontSystemImpl()
{
    if (!GraphicsPathUp()) {
        return -1;
    }
    OutputLogText(SJIS_TEXT("フォントの初期化を行います\n"));
    IncreaseLogIndent();
    const FontRecord* record = LookupFont(g_defaultFont);
    char face[kFontFaceBytes] = {};
    int size = 16, thickness = 6, type = -1, charset = -1, edge = -1, italic = 0;
    if (record != nullptr) {
        std::memcpy(face, record->face, sizeof(face));
        size = record->size;
        thickness = record->thickness;
        type = record->type;
        charset = record->charsetKind;
        edge = record->edgeSize;
        italic = record->italic;
    }
    DeleteAllFonts();
    g_defaultFont = CreateFontToHandleImpl(face, size, thickness, type, charset, edge, italic, -1, -1);
    DecreaseLogIndent();
    OutputLogText(SJIS_TEXT("フォントの初期化は正常に終了しました\n"));
    return 0;
}

// Unlike InitFontSystemImpl, leaves no default font and forgets the default settings and the check
// counter too.
void ResetFontSystem()
{
    DeleteAllFonts();
    g_checkCounter = 0;
    g_defaults = DefaultFontSettings{};
    g_defaultFont = -1;
}

// The next check value, taken modulo kHandleCheckLimit.
void SetNextFontCheck(std::uint32_t check)
{
    g_checkCounter = check % kHandleCheckLimit;
}

int SetDefaultFontSizeImpl(int size)
{
    g_defaults.size = size == -1 ? 16 : size;
    return RefreshDefaultFont();
}

int SetDefaultFontThicknessImpl(int thickness)
{
    g_defaults.thickness = thickness == -1 ? 6 : thickness;
    return RefreshDefaultFont();
}

int SetDefaultFontTypeImpl(int fontType)
{
    g_defaults.type = fontType == -1 ? 0 : fontType;
    return RefreshDefaultFont();
}

// The face argument is ignored; only size and thickness change, and nothing happens before the
// graphics path is up.
int SetDefaultFontSizeThickness(const char* /*face*/, int size, int thickness)
{
    if (!GraphicsPathUp()) {
        return -1;
    }
    g_defaults.size = size == -1 ? 16 : size;
    g_defaults.thickness = thickness == -1 ? 6 : thickness;
    return RefreshDefaultFont();
}
