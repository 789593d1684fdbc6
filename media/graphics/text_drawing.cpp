// Strings measured and drawn glyph by glyph from the glyph cache, the software text road and
// the text front ends.
#include "media/graphics/text_drawing.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "media/core/fatal_exit.h"
#include "media/core/log.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/glyph_cache.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_backend.h"
#include "media/graphics/text_texture_road.h"
#include "media/window/window_queries.h"
#include "platform/text/sjis_text.h"

namespace {

struct Rgb {
    int red, green, blue;

    bool operator==(const Rgb&) const = default;
};

// A text or edge colour after the bright colour: the three components and the screen value.
struct TextColour {
    Rgb rgb;
    std::uint32_t screen;  // the screen value of the nearest colour, without black's bits
};

TextColour PrepareColour(ColorValue colour)
{
    Rgb rgb{0, 0, 0};
    if (Backend().getColourComponents != nullptr) {
        Backend().getColourComponents(colour, &rgb.red, &rgb.green, &rgb.blue);
    } else {
        rgb = Rgb{static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>(colour & 0xFF)};
    }
    const std::uint32_t bright = TheDrawState().brightColour;
    rgb.red = rgb.red * static_cast<int>((bright >> 16) & 0xFF) / 255;
    rgb.green = rgb.green * static_cast<int>((bright >> 8) & 0xFF) / 255;
    rgb.blue = rgb.blue * static_cast<int>(bright & 0xFF) / 255;
    std::uint32_t screen = static_cast<std::uint32_t>(rgb.red << 16 | rgb.green << 8 | rgb.blue);
    if (Backend().getNearestColorValue != nullptr) {
        const std::uint32_t black = Backend().getNearestColorValue(0, 0, 0);
        screen = Backend().getNearestColorValue(rgb.red, rgb.green, rgb.blue) & ~black;
    }
    return TextColour{rgb, screen};
}

// The colour as the Direct3D road's bright colour takes it: 0xFF000000 | red, green, blue.
std::uint32_t Opaque32(const TextColour& colour)
{
    return 0xFF000000u | static_cast<std::uint32_t>(colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue);
}

// How glyph pixels are written into a destination image.
enum class PixelForm { Xrgb32, Rgb565Alpha, Rgb565, Index8 };

PixelForm FormOf(const MEMIMG& image)
{
    const int bytes = image.format != nullptr ? image.format->bytesPerPixel : 0;
    if (image.layout == kLayoutXrgb8888 && bytes == 4) {
        return PixelForm::Xrgb32;
    }
    if (image.layout == kLayoutRgb565 && bytes == 4) {
        return PixelForm::Rgb565Alpha;
    }
    return bytes == 2 ? PixelForm::Rgb565 : PixelForm::Index8;
}

// The composition of one glyph pixel, in 8-bit (32-bit target) or 5/6/5 (16-bit) components.
struct Composer {
    int type;
    PixelForm form;
    int keep;
    Rgb text, edge;          // components in the target's widths
    std::uint32_t textValue;  // the packed colour in the target's form
    std::uint32_t edgeValue;
    std::uint32_t textIndex, edgeIndex;

    std::uint32_t Pack(const Rgb& c) const
    {
        return form == PixelForm::Xrgb32 ? static_cast<std::uint32_t>(c.red << 16 | c.green << 8 | c.blue)
                                         : static_cast<std::uint32_t>(c.red << 11 | c.green << 5 | c.blue);
    }

    // The pixel for cache value v (type 0: 0 or 1) in the target's form, or empty (nothing to
    // draw there).
    bool Resolve(int v, std::uint32_t* out) const
    {
        bool empty = false;
        std::uint32_t colour = 0;
        int alpha = 255;
        switch (type) {
        case 0:
        case 1:
            if (v == 1) {
                colour = textValue;
            } else if (v == 2) {
                colour = edgeValue;
            } else {
                empty = true;
            }
            break;
        case 2:
            if (v > 0) {
                colour = textValue;
                alpha = v * 16;
            } else {
                empty = true;
            }
            break;
        default: {
            const int g = v & 0x0F;
            const int e = v >> 4;
            if (g == 15) {
                colour = textValue;
            } else if (g == 0 && e > 0) {
                colour = edgeValue;
                alpha = e * 16;
            } else if (g == 0) {
                empty = true;
            } else {
                alpha = ((15 - g) * e + 16 * g) % 256;
                const int t = g * 4096 / alpha;
                const Rgb mixed{edge.red + (text.red - edge.red) * t / 256,
                                edge.green + (text.green - edge.green) * t / 256,
                                edge.blue + (text.blue - edge.blue) * t / 256};
                colour = Pack(mixed);
            }
            break;
        }
        }
        if (empty) {
            *out = 0;
            return false;
        }
        switch (form) {
        case PixelForm::Xrgb32:
            *out = type >= 2 ? (colour & 0xFFFFFFu) | static_cast<std::uint32_t>(alpha) << 24 : colour;
            break;
        case PixelForm::Rgb565Alpha:
            *out = (colour & 0xFFFFu) | static_cast<std::uint32_t>(alpha) << 16;
            break;
        case PixelForm::Rgb565:
            *out = colour & 0xFFFFu;
            break;
        case PixelForm::Index8:
            *out = (v == 2 || (type == 3 && (v & 0x0F) == 0)) ? edgeIndex : textIndex;
            break;
        }
        return true;
    }
};

Composer MakeComposer(const FontRecord& record, const MEMIMG& destination, int keep, const TextColour& text,
                      const TextColour& edge)
{
    Composer composer{};
    composer.type = record.type;
    composer.form = FormOf(destination);
    composer.keep = keep;
    if (composer.form == PixelForm::Xrgb32) {
        composer.text = text.rgb;
        composer.edge = edge.rgb;
    } else {
        composer.text = Rgb{text.rgb.red >> 3, text.rgb.green >> 2, text.rgb.blue >> 3};
        composer.edge = Rgb{edge.rgb.red >> 3, edge.rgb.green >> 2, edge.rgb.blue >> 3};
    }
    composer.textValue = composer.Pack(composer.text);
    composer.edgeValue = composer.Pack(composer.edge);
    composer.textIndex = text.screen & 0xFF;
    composer.edgeIndex = edge.screen & 0xFF;
    return composer;
}

// Every cache value's destination pixel, worked out once for a string (and kept while strings
// come with the same colours and target form, as a message drawn one character per call does),
// so that drawing a pixel is a look-up and a store.
// A value left empty is 0 with a mask of 0, a drawn one has the mask all ones: a pixel is then
// written as (old & ~mask) | value, or as value alone where empty pixels are cleared.
struct PixelTable {
    std::uint32_t value[256];
    std::uint32_t mask[256];
};

struct PixelTableKey {
    int type;
    PixelForm form;
    Rgb text, edge;
    std::uint32_t textValue, edgeValue, textIndex, edgeIndex;

    bool operator==(const PixelTableKey&) const = default;
};

// A few tables are kept, the oldest replaced first: text drawn one character per call with its
// shadow alternates two colours, which would otherwise remake the table on every call.
const PixelTable& PixelTableFor(const Composer& composer)
{
    constexpr int kKept = 4;
    static PixelTable tables[kKept];
    static PixelTableKey keys[kKept];
    static bool made[kKept] = {};
    static int oldest = 0;
    const PixelTableKey key{composer.type,      composer.form,      composer.text,      composer.edge,
                            composer.textValue, composer.edgeValue, composer.textIndex, composer.edgeIndex};
    for (int i = 0; i < kKept; ++i) {
        if (made[i] && keys[i] == key) {
            return tables[i];
        }
    }
    PixelTable& table = tables[oldest];
    // A bit cache holds 0 and 1 only; a byte cache may hold any byte.
    const int values = composer.type == 0 ? 2 : 256;
    for (int v = 0; v < values; ++v) {
        table.mask[v] = composer.Resolve(v, &table.value[v]) ? ~0u : 0u;
    }
    keys[oldest] = key;
    made[oldest] = true;
    oldest = (oldest + 1) % kKept;
    return table;
}

int CacheValue(const FontRecord& record, const std::uint8_t* row, int x)
{
    if (record.type == 0) {
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    return row[x];
}

// Writes cache value v's pixel without a branch, which glyph edges would mispredict; `clear`
// is all ones where empty pixels become 0.
template <typename Pixel>
void StorePixel(std::uint8_t* pixel, const PixelTable& table, int v, std::uint32_t clear)
{
    Pixel old;
    std::memcpy(&old, pixel, sizeof old);
    const auto mask = static_cast<Pixel>(table.mask[v] | clear);
    const auto written = static_cast<Pixel>((old & static_cast<Pixel>(~mask)) | static_cast<Pixel>(table.value[v]));
    std::memcpy(pixel, &written, sizeof written);
}

// The visible part of a glyph's box in the destination.
struct GlyphArea {
    int x1, y1, x2, y2;
};

// Horizontal text: each cell row runs along a destination row.
template <typename Pixel, bool BitCache>
void DrawRows(const FontRecord& record, const GlyphSlot& slot, const PixelTable& table, bool keep,
              MEMIMG& destination, const GlyphArea& area, int left, int top)
{
    const std::uint32_t clear = keep ? 0u : ~0u;
    const bool skipEmpty = keep && table.mask[0] == 0;
    const int step = destination.format->bytesPerPixel;
    const std::uint8_t* cell = CellRow(record, slot, 0);
    const std::size_t rowBytes = static_cast<std::size_t>(record.cacheRowBytes);
    for (int dy = area.y1; dy < area.y2; ++dy) {
        const std::uint8_t* row = cell + static_cast<std::size_t>(dy - top) * rowBytes;
        std::uint8_t* pixel = MemImgPixelAddress(destination, area.x1, dy);
        const int end = area.x2 - left;
        int sx = area.x1 - left;
        if (!BitCache && skipEmpty) {
            // Where empty pixels are kept, eight empty cache bytes leave eight pixels alone.
            for (; sx + 8 <= end; sx += 8, pixel += 8 * step) {
                std::uint64_t eight;
                std::memcpy(&eight, row + sx, sizeof eight);
                if (eight != 0) {
                    for (int i = 0; i < 8; ++i) {
                        StorePixel<Pixel>(pixel + i * step, table, row[sx + i], clear);
                    }
                }
            }
        }
        for (; sx < end; ++sx, pixel += step) {
            const int v = BitCache ? (row[sx >> 3] >> (7 - (sx & 7))) & 1 : row[sx];
            StorePixel<Pixel>(pixel, table, v, clear);
        }
    }
}

// Vertical text turns the glyph a quarter clockwise: the first cell row becomes the rightmost
// column.
template <typename Pixel>
void DrawTurned(const FontRecord& record, const GlyphSlot& slot, const PixelTable& table, bool keep,
                MEMIMG& destination, const GlyphArea& area, int left, int top, int boxWidth)
{
    const std::uint32_t clear = keep ? 0u : ~0u;
    for (int dy = area.y1; dy < area.y2; ++dy) {
        for (int dx = area.x1; dx < area.x2; ++dx) {
            const int sy = boxWidth - 1 - (dx - left);
            const int v = CacheValue(record, CellRow(record, slot, sy), dy - top);
            StorePixel<Pixel>(MemImgPixelAddress(destination, dx, dy), table, v, clear);
        }
    }
}

template <typename Pixel>
void DrawGlyphAs(const FontRecord& record, const GlyphSlot& slot, const PixelTable& table, bool keep,
                 MEMIMG& destination, const GlyphArea& area, int left, int top, int vertical, int boxWidth)
{
    if (vertical != 0) {
        DrawTurned<Pixel>(record, slot, table, keep, destination, area, left, top, boxWidth);
    } else if (record.type == 0) {
        DrawRows<Pixel, true>(record, slot, table, keep, destination, area, left, top);
    } else {
        DrawRows<Pixel, false>(record, slot, table, keep, destination, area, left, top);
    }
}

// Draws one cached glyph into the destination; the box is cut to the clip and the image.
void DrawGlyph(const FontRecord& record, const GlyphSlot& slot, const Composer& composer, const PixelTable& table,
               MEMIMG& destination, const Rect& clip, int left, int top, int vertical)
{
    const int width = slot.width, height = slot.height;
    const int boxWidth = vertical != 0 ? height : width;
    const int boxHeight = vertical != 0 ? width : height;
    const GlyphArea area{std::max({left, clip.left, 0}), std::max({top, clip.top, 0}),
                         std::min({left + boxWidth, clip.right, destination.width}),
                         std::min({top + boxHeight, clip.bottom, destination.height})};
    const bool keep = composer.keep != 0;
    switch (composer.form) {
    case PixelForm::Xrgb32:
    case PixelForm::Rgb565Alpha:
        DrawGlyphAs<std::uint32_t>(record, slot, table, keep, destination, area, left, top, vertical, boxWidth);
        break;
    case PixelForm::Rgb565:
        DrawGlyphAs<std::uint16_t>(record, slot, table, keep, destination, area, left, top, vertical, boxWidth);
        break;
    case PixelForm::Index8:
        DrawGlyphAs<std::uint8_t>(record, slot, table, keep, destination, area, left, top, vertical, boxWidth);
        break;
    }
}

// Bounds on the target in 64 bits, right and bottom exclusive.
struct WideBounds {
    std::int64_t left, top, right, bottom;
};

// The composed text blended straight onto a 32-bit target, as the copy blit of the composed
// alpha image does it: alpha 0 keeps the pixel, 255 writes the whole pixel, any other alpha
// moves each colour byte to (s * a + d * (256 - a)) >> 8 and keeps the fourth byte.
void BlendGlyph(const FontRecord& record, const GlyphSlot& slot, const PixelTable& table, MEMIMG& target,
                const WideBounds& clip, std::int64_t left, std::int64_t top)
{
    const std::int64_t x1 = std::max(left, clip.left), y1 = std::max(top, clip.top);
    const std::int64_t x2 = std::min(left + slot.width, clip.right), y2 = std::min(top + slot.height, clip.bottom);
    const std::uint8_t* cell = CellRow(record, slot, 0);
    const auto rowBytes = static_cast<std::size_t>(record.cacheRowBytes);
    for (std::int64_t dy = y1; dy < y2; ++dy) {
        const std::uint8_t* row = cell + static_cast<std::size_t>(dy - top) * rowBytes;
        std::uint8_t* pixel = MemImgPixelAddress(target, x1, dy);
        for (std::int64_t dx = x1; dx < x2; ++dx, pixel += 4) {
            const int v = row[dx - left];
            if (table.mask[v] == 0) {
                continue;
            }
            const std::uint32_t s = table.value[v];
            const std::uint32_t a = s >> 24;
            if (a == 0) {
                continue;
            }
            std::uint32_t d;
            std::memcpy(&d, pixel, sizeof d);
            std::uint32_t out = s;
            if (a != 255) {
                out = d & 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    const std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                    out |= ((sc * a + dc * (256 - a)) >> 8) << shift;
                }
            }
            std::memcpy(pixel, &out, sizeof out);
        }
    }
}

GlyphSlot* SlotFor(FontRecord* record, const GlyphCode& code)
{
    const GlyphCacheEntry& entry = record->table[code.code];
    if (entry.cached != 0 && entry.slot != nullptr) {
        return entry.slot;
    }
    GlyphSlot* slot = RenderGlyphsToCache(record, 1, &code);
    if (slot == nullptr) {
        FatalErrorExit(SJIS_TEXT("テキストキャッシュの作成に失敗しました").c_str());
    }
    return slot;
}

bool IsSpaceCode(std::uint16_t code)
{
    return code == 0x20 || code == 0x4081;
}

}  // namespace

int ProcessCachedText(int mode, int x, int y, int scale, double rateX, double rateY, const char* text,
                      ColorValue colour, MEMIMG* destination, const Rect* clip, int keep, FontHandle font,
                      ColorValue edge, int length, int vertical, int* size)
{
    if (TheDrawState().drawingSuppressed != 0 || !GraphicsPathUp()) {
        return -1;
    }
    FontRecord* record = LookupFont(font);
    if (record == nullptr) {
        return -1;
    }
    // Only a texture cache scales (when measuring, or drawing with the scale flag); the memory
    // cache draws at the font's own size.
    if (record->textureCache == 0 || (mode != kTextMeasure && scale == 0)) {
        scale = 0;
        rateX = 1.0;
        rateY = 1.0;
    }
    const double rate = vertical != 0 ? rateY : rateX;
    if (text == nullptr || text[0] == '\0') {
        return 0;
    }
    const int textLength = static_cast<int>(std::min<std::size_t>(std::strlen(text), 0x7FFFFFFF));
    if (length < 0 || length > textLength) {
        length = textLength;
    }
    // The code list holds every character of the string, however long; the short strings the
    // engine draws a character at a time fit the list on the stack (a string has no more
    // characters than bytes).
    constexpr int kShortText = 64;
    GlyphCode shortCodes[kShortText];
    std::vector<GlyphCode> longCodes;
    GlyphCode* codes = shortCodes;
    if (length > kShortText) {
        longCodes.resize(static_cast<std::size_t>(CountGlyphCodes(text, length, record->charsetKind)));
        codes = longCodes.data();
    }
    int count = 0;
    CacheStringGlyphs(record, text, length, codes, &count);
    double pen = 0.0;
    if (mode != kTextMeasure && record->textureCache != 0) {
        const TextColour text32 = PrepareColour(colour);
        const TextColour edge32 = (record->type & kFontEdge) != 0 ? PrepareColour(edge) : TextColour{};
        TextureGlyphPlace place{x, y, 0.0, rateX, rateY, scale != 0, vertical != 0, Opaque32(text32), Opaque32(edge32)};
        for (int i = 0; i < count; ++i) {
            const GlyphCode& code = codes[i];
            const GlyphSlot* slot = SlotFor(record, code);
            if (!IsSpaceCode(code.code) && slot->width > 0 && slot->height > 0) {
                place.pen = pen;
                DrawTextureGlyph(*record, *slot, place);
            }
            pen += (slot->advance + record->spacing) * rate;
        }
    } else if (mode == kTextMeasure || destination == nullptr || clip == nullptr ||
        destination->magic != kMemImgMagic) {
        for (int i = 0; i < count; ++i) {
            const GlyphSlot* slot = SlotFor(record, codes[i]);
            pen += (slot->advance + record->spacing) * rate;
        }
    } else {
        // Colours and the pixel table are made once for the whole string. The edge colour
        // shows only in the edged types, and on 8-bit targets, whose index rule reads it.
        const bool edgeShows = record->type == 1 || record->type == 3 ||
                               (record->type == 2 && FormOf(*destination) == PixelForm::Index8);
        const Composer composer = MakeComposer(*record, *destination, keep, PrepareColour(colour),
                                               edgeShows ? PrepareColour(edge) : TextColour{});
        const PixelTable& table = PixelTableFor(composer);
        for (int i = 0; i < count; ++i) {
            const GlyphCode& code = codes[i];
            const GlyphSlot* slot = SlotFor(record, code);
            if (!IsSpaceCode(code.code) && slot->width > 0 && slot->height > 0) {
                const int along = static_cast<int>(pen) + slot->originX;
                if (vertical != 0) {
                    DrawGlyph(*record, *slot, composer, table, *destination, *clip,
                              x + record->lineHeight - slot->top - slot->height, y + along, 1);
                } else {
                    DrawGlyph(*record, *slot, composer, table, *destination, *clip, x + along, y + slot->top, 0);
                }
            }
            pen += (slot->advance + record->spacing) * rate;
        }
    }
    const int extent = static_cast<int>(pen);
    if (size != nullptr) {
        size[0] = vertical != 0 ? record->lineHeight : extent;
        size[1] = vertical != 0 ? extent : record->lineHeight;
    }
    return extent;
}

namespace {

// The 32-bit software target a horizontal text of a smooth font may be composed straight onto:
// drawing the composed image there would be a plain copy of its pixels by their alpha (blend
// mode 0, or 1 at full strength; a white bright colour; no blend graphic and no mask). Null
// when the text must go through its composed image.
MEMIMG* DirectTextTarget(const FontRecord& record, const MEMIMG& scratch)
{
    const DrawState& state = TheDrawState();
    const bool copy = state.blendMode == 0 || (state.blendMode == 1 && state.blendParam >= 255);
    if (record.textureCache != 0 || (record.type & kFontAntialias) == 0 || !copy ||
        (state.brightColour & 0xFFFFFF) != 0xFFFFFF || state.blendGraphic != -1 || state.maskApplies != 0 ||
        Backend().softDrawTargetImage == nullptr || scratch.layout != kLayoutXrgb8888 || scratch.alphaFlag == 0 ||
        FormOf(scratch) != PixelForm::Xrgb32) {
        return nullptr;
    }
    MEMIMG* target = Backend().softDrawTargetImage();
    if (target == nullptr || !MemImgHasPixels(target) || target->layout != kLayoutXrgb8888 || target->alphaFlag != 0 ||
        target->paletteFlag != 0 || FormOf(*target) != PixelForm::Xrgb32) {
        return nullptr;
    }
    return target;
}

// Draws a horizontal text as composing it into the font's scratch image and drawing that would,
// without either: each glyph is blended onto the target within the composed image's bounds.
// False (nothing drawn) where that does not give the same pixels: another target or draw
// state, or glyph boxes that overlap (the composed image keeps only the later glyph there).
bool DrawTextOntoTarget(FontRecord* record, const MEMIMG& scratch, int x, int y, const char* text, ColorValue colour,
                        ColorValue edge, int* extent)
{
    MEMIMG* target = DirectTextTarget(*record, scratch);
    if (target == nullptr || TheDrawState().drawingSuppressed != 0) {
        return false;
    }
    const int textLength = static_cast<int>(std::min<std::size_t>(std::strlen(text), 0x7FFFFFFF));
    constexpr int kShortText = 64;
    GlyphCode shortCodes[kShortText];
    std::vector<GlyphCode> longCodes;
    GlyphCode* codes = shortCodes;
    if (textLength > kShortText) {
        longCodes.resize(static_cast<std::size_t>(CountGlyphCodes(text, textLength, record->charsetKind)));
        codes = longCodes.data();
    }
    int count = 0;
    CacheStringGlyphs(record, text, textLength, codes, &count);
    struct Placed {
        const GlyphSlot* slot;
        int along;
    };
    constexpr int kShortPlaces = 64;
    Placed shortPlaces[kShortPlaces];
    std::vector<Placed> longPlaces;
    Placed* places = shortPlaces;
    if (count > kShortPlaces) {
        longPlaces.resize(static_cast<std::size_t>(count));
        places = longPlaces.data();
    }
    int drawn = 0;
    double pen = 0.0;
    std::int64_t reached = INT64_MIN;
    for (int i = 0; i < count; ++i) {
        const GlyphSlot* slot = SlotFor(record, codes[i]);
        if (!IsSpaceCode(codes[i].code) && slot->width > 0 && slot->height > 0) {
            const int along = static_cast<int>(pen) + slot->originX;
            if (along < reached) {
                return false;
            }
            reached = std::max(reached, std::int64_t{along} + slot->width);
            places[drawn++] = Placed{slot, along};
        }
        pen += slot->advance + record->spacing;
    }
    *extent = static_cast<int>(pen);
    const int width = std::min(*extent, scratch.width);
    const int height = std::min(record->lineHeight, scratch.height);
    if (*extent <= 0 || width <= 0 || height <= 0 || drawn == 0) {
        return true;
    }
    const bool edgeShows = record->type == 3;
    const Composer composer =
        MakeComposer(*record, scratch, 1, PrepareColour(colour), edgeShows ? PrepareColour(edge) : TextColour{});
    const PixelTable& table = PixelTableFor(composer);
    const Rect& area = TheDrawState().drawArea;
    const WideBounds clip{std::max<std::int64_t>({x, area.left, 0}), std::max<std::int64_t>({y, area.top, 0}),
                        std::min<std::int64_t>({std::int64_t{x} + width, area.right, target->width}),
                        std::min<std::int64_t>({std::int64_t{y} + height, area.bottom, target->height})};
    if (clip.left >= clip.right || clip.top >= clip.bottom) {
        return true;
    }
    for (int i = 0; i < drawn; ++i) {
        BlendGlyph(*record, *places[i].slot, table, *target, clip, std::int64_t{x} + places[i].along,
                   std::int64_t{y} + places[i].slot->top);
    }
    return true;
}

}  // namespace

int RenderTextSoft(int x, int y, double rateX, double rateY, int scaled, const char* text, ColorValue colour,
                   FontHandle font, ColorValue edge, int vertical)
{
    FontRecord* record = LookupFont(font);
    if (record == nullptr) {
        return -1;
    }
    // A font cached in a texture is drawn from its texture, whichever road the call came by.
    if (record->textureCache != 0) {
        return scaled != 0 ? RenderScaledTextByCacheKind(x, y, rateX, rateY, text, colour, font, edge, vertical)
                           : RenderTextByCacheKind(x, y, text, colour, font, edge, vertical);
    }
    if (CreateFontCacheGraphic(record) != 0) {
        return -1;
    }
    if (scaled == 0 && vertical == 0) {
        const Surface2D* scratch = LookupSurface2D(record->scratchSurface);
        SurfaceData* data = scratch != nullptr ? LookupSurfaceData(scratch->surfaceData) : nullptr;
        int extent = 0;
        if (data != nullptr && MemImgHasPixels(&data->image) &&
            DrawTextOntoTarget(record, data->image, x, y, text, colour, edge, &extent)) {
            return extent;
        }
    }
    int size[2] = {0, 0};
    const int extent = ProcessCachedText(kTextMeasure, 0, 0, 0, 1.0, 1.0, text, colour, nullptr, nullptr, 0, font,
                                         edge, -1, vertical, size);
    Surface2D* scratch = LookupSurface2D(record->scratchSurface);
    SurfaceData* data = scratch != nullptr ? LookupSurfaceData(scratch->surfaceData) : nullptr;
    if (extent <= 0 || data == nullptr) {
        return extent;
    }
    if (CreateSurfaceDataObjects(scratch->surfaceData) != 0 || !MemImgHasPixels(&data->image)) {
        return -1;
    }
    MEMIMG& image = data->image;
    const int width = std::min(size[0], image.width);
    const int height = std::min(size[1], image.height);
    if (width <= 0 || height <= 0) {
        return extent;
    }
    // Empty pixels become the image's transparent colour (alpha 0 in an alpha image), so the
    // draw below skips them.
    const Rect area{0, 0, width, height};
    FillMemImgRect(&image, &area, image.alphaFlag != 0 ? 0u : image.transparentColour);
    ProcessCachedText(kTextDraw, 0, 0, 0, 1.0, 1.0, text, colour, &image, &area, 1, font, edge, -1, vertical,
                      nullptr);
    // The drawn area as a piece of the scratch body, which holds a reference on the body while
    // it is drawn; the draw gets the body and the area straight, as found here.
    CreationFlags flags = data->flags;
    const ObjectHandle piece = AddSurface2D(width, height, 0, 0, -1, scratch, 0, 0, flags);
    if (piece == -1) {
        return -1;
    }
    const PieceSource source{data, 0, 0, width, height};
    if (scaled != 0 && Backend().renderStretchedSoft != nullptr) {
        Backend().renderStretchedSoft(x, y, x + static_cast<int>(width * rateX), y + static_cast<int>(height * rateY),
                                      nullptr, 1, 1, &source);
    } else if (Backend().renderGraphicAtIntDD != nullptr) {
        Backend().renderGraphicAtIntDD(x, y, source, 1);
    }
    DeleteSurface2D(piece);
    return scaled != 0 ? static_cast<int>(extent * (vertical != 0 ? rateY : rateX)) : extent;
}

namespace {

// Fills the band white with the bright colour white and then sets the blend mode, so that on
// the Direct3D road subtracting becomes inverting, adding and inverting back.
void InvertBandThenSetMode(const Rect& band, int modeAfter)
{
    DrawState& state = TheDrawState();
    const std::uint32_t white = Backend().getNearestColorValue != nullptr ? Backend().getNearestColorValue(255, 255, 255)
                                                                          : 0xFFFFFFu;
    const std::uint32_t bright = state.brightColour;
    const int parameter = state.blendParam;
    SetTextColourAsBright(0xFFFFFF);
    if (modeAfter == 3) {
        SetBlendModeImpl(3, parameter);
    }
    BACKEND_DO(renderFilledBoxD3D, band.left, band.top, band.right, band.bottom, white);
    if (modeAfter != 3) {
        SetBlendModeImpl(modeAfter, parameter);
    }
    SetTextColourAsBright(bright);
}

int RenderTextFrontEnd(int x, int y, double rateX, double rateY, int scaled, const char* text, ColorValue colour,
                       FontHandle font, ColorValue edge, int vertical)
{
    DrawState& state = TheDrawState();
    if (text == nullptr || text[0] == '\0' || state.drawingSuppressed != 0) {
        return 0;
    }
    const bool direct3D = state.textureGraphics != 0 && Direct3DActive();
    const FontRecord* record = LookupFont(font);
    if (record == nullptr) {
        OutputLogText(SJIS_TEXT("フォントハンドル値が異常です\n"));
        return -1;
    }
    WaitWhileInactive();
    const bool subtract = direct3D && state.blendMode == 3;
    const bool frontSoftware = SoftwareAbove8() && state.drawTarget == -4;
    const bool needsBand = subtract || state.maskApplies != 0 || frontSoftware;
    const int s = static_cast<int>(record->size * (scaled != 0 ? rateY : 1.0));
    const Rect band = vertical != 0 ? Rect{x, y, x + s + 3, state.drawArea.bottom}
                                    : Rect{x, y, state.drawArea.right, y + s + 3};
    if (needsBand && x >= state.drawArea.right) {
        return 0;
    }
    if (frontSoftware && Backend().isFrontImageStale != nullptr && Backend().isFrontImageStale() != 0 &&
        Backend().readWindowToFrontMemImg != nullptr) {
        Backend().readWindowToFrontMemImg();
    }
    const bool maskStep = record->textureCache == 0 && state.maskApplies != 0;
    if (maskStep && Backend().beginMaskedDrawForTarget != nullptr) {
        Backend().beginMaskedDrawForTarget(band);
    }
    const auto draw = [&] {
        if (!direct3D) {
            return RenderTextSoft(x, y, rateX, rateY, scaled, text, colour, font, edge, vertical);
        }
        return scaled != 0 ? RenderScaledTextByCacheKind(x, y, rateX, rateY, text, colour, font, edge, vertical)
                           : RenderTextByCacheKind(x, y, text, colour, font, edge, vertical);
    };
    int result = 0;
    if (subtract) {
        InvertBandThenSetMode(band, 5);
        result = draw();
        InvertBandThenSetMode(band, 3);
    } else {
        result = draw();
    }
    if (maskStep && Backend().endMaskedDrawForTarget != nullptr) {
        Backend().endMaskedDrawForTarget(band);
    }
    if (frontSoftware && Backend().updateFrontScreenRect != nullptr) {
        Backend().updateFrontScreenRect(band);
    }
    return result;
}

}  // namespace

int RenderTextWithFontImpl(int x, int y, const char* text, ColorValue colour, FontHandle font, ColorValue edge,
                           int vertical)
{
    return RenderTextFrontEnd(x, y, 1.0, 1.0, 0, text, colour, font, edge, vertical);
}

int RenderScaledTextWithFontImpl(int x, int y, double rateX, double rateY, const char* text, ColorValue colour,
                                 FontHandle font, ColorValue edge, int vertical)
{
    return RenderTextFrontEnd(x, y, rateX, rateY, 1, text, colour, font, edge, vertical);
}

int RenderTextDefaultFontImpl(int x, int y, const char* text, ColorValue colour, ColorValue edge)
{
    RefreshDefaultFont();
    return RenderTextWithFontImpl(x, y, text, colour, GetDefaultFontHandle(), edge, 0);
}

int GetTextWidthWithFontImpl(const char* text, int length, FontHandle font, int vertical)
{
    return ProcessCachedText(kTextMeasure, 0, 0, 0, 1.0, 1.0, text, 0, nullptr, nullptr, 0, font, 0, length,
                             vertical, nullptr);
}

int GetTextWidthDefaultFontImpl(const char* text, int length, int vertical)
{
    RefreshDefaultFont();
    return GetTextWidthWithFontImpl(text, length, GetDefaultFontHandle(), vertical);
}
