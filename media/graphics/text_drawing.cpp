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
#include "media/window/window_queries.h"
#include "platform/text/sjis_text.h"

namespace {

struct Rgb {
    int red, green, blue;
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

    // Writes the pixel for cache value v (type 0: 0 or 1) at `pixel`.
    void Write(std::uint8_t* pixel, int v) const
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
            if (keep == 0) {
                Store(pixel, 0);
            }
            return;
        }
        switch (form) {
        case PixelForm::Xrgb32:
            Store(pixel, type >= 2 ? (colour & 0xFFFFFFu) | static_cast<std::uint32_t>(alpha) << 24 : colour);
            break;
        case PixelForm::Rgb565Alpha:
            Store(pixel, (colour & 0xFFFFu) | static_cast<std::uint32_t>(alpha) << 16);
            break;
        case PixelForm::Rgb565:
            Store(pixel, colour & 0xFFFFu);
            break;
        case PixelForm::Index8:
            Store(pixel, (v == 2 || (type == 3 && (v & 0x0F) == 0)) ? edgeIndex : textIndex);
            break;
        }
    }

    void Store(std::uint8_t* pixel, std::uint32_t value) const
    {
        switch (form) {
        case PixelForm::Xrgb32:
        case PixelForm::Rgb565Alpha:
            std::memcpy(pixel, &value, 4);
            break;
        case PixelForm::Rgb565: {
            const auto half = static_cast<std::uint16_t>(value);
            std::memcpy(pixel, &half, 2);
            break;
        }
        case PixelForm::Index8:
            *pixel = static_cast<std::uint8_t>(value);
            break;
        }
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

int CacheValue(const FontRecord& record, const GlyphSlot& slot, int x, int y)
{
    const std::uint8_t* row = CellRow(record, slot, y);
    if (record.type == 0) {
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    return row[x];
}

// Draws one cached glyph into the destination; the box is cut to the clip and the image.
void DrawGlyph(const FontRecord& record, const GlyphSlot& slot, const Composer& composer, MEMIMG& destination,
               const Rect& clip, int left, int top, int vertical)
{
    const int width = slot.width, height = slot.height;
    const int boxWidth = vertical != 0 ? height : width;
    const int boxHeight = vertical != 0 ? width : height;
    const int x1 = std::max({left, clip.left, 0});
    const int y1 = std::max({top, clip.top, 0});
    const int x2 = std::min({left + boxWidth, clip.right, destination.width});
    const int y2 = std::min({top + boxHeight, clip.bottom, destination.height});
    for (int dy = y1; dy < y2; ++dy) {
        for (int dx = x1; dx < x2; ++dx) {
            // Vertical text turns the glyph a quarter clockwise: the first source row becomes the
            // rightmost column.
            const int sx = vertical != 0 ? dy - top : dx - left;
            const int sy = vertical != 0 ? boxWidth - 1 - (dx - left) : dy - top;
            composer.Write(MemImgPixelAddress(destination, dx, dy), CacheValue(record, slot, sx, sy));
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
    // Only a texture cache scales; the memory cache draws at the font's own size.
    (void)scale;
    rateX = 1.0;
    rateY = 1.0;
    const double rate = vertical != 0 ? rateY : rateX;
    const TextColour textColour = PrepareColour(colour);
    const TextColour edgeColour = PrepareColour(edge);
    if (text == nullptr || text[0] == '\0') {
        return 0;
    }
    const int textLength = static_cast<int>(std::min<std::size_t>(std::strlen(text), 0x7FFFFFFF));
    if (length < 0 || length > textLength) {
        length = textLength;
    }
    // The code list holds every character of the string, however long.
    std::vector<GlyphCode> codes(static_cast<std::size_t>(CountGlyphCodes(text, length, record->charsetKind)));
    int count = 0;
    CacheStringGlyphs(record, text, length, codes.data(), &count);
    double pen = 0.0;
    if (mode == kTextMeasure || destination == nullptr || clip == nullptr ||
        destination->magic != kMemImgMagic) {
        for (int i = 0; i < count; ++i) {
            const GlyphSlot* slot = SlotFor(record, codes[static_cast<std::size_t>(i)]);
            pen += (slot->advance + record->spacing) * rate;
        }
    } else {
        const Composer composer = MakeComposer(*record, *destination, keep, textColour, edgeColour);
        for (int i = 0; i < count; ++i) {
            const GlyphCode& code = codes[static_cast<std::size_t>(i)];
            const GlyphSlot* slot = SlotFor(record, code);
            if (!IsSpaceCode(code.code) && slot->width > 0 && slot->height > 0) {
                const int along = static_cast<int>(pen) + slot->originX;
                if (vertical != 0) {
                    DrawGlyph(*record, *slot, composer, *destination, *clip,
                              x + record->lineHeight - slot->top - slot->height, y + along, 1);
                } else {
                    DrawGlyph(*record, *slot, composer, *destination, *clip, x + along, y + slot->top, 0);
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

int RenderTextSoft(int x, int y, double rateX, double rateY, int scaled, const char* text, ColorValue colour,
                   FontHandle font, ColorValue edge, int vertical)
{
    FontRecord* record = LookupFont(font);
    if (record == nullptr || CreateFontCacheGraphic(record) != 0) {
        return -1;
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
    CreationFlags flags = data->flags;
    const ObjectHandle piece = AddSurface2D(width, height, 0, 0, -1, scratch, 0, 0, flags);
    if (piece == -1) {
        return -1;
    }
    if (scaled != 0 && Backend().renderStretchedSoft != nullptr) {
        Backend().renderStretchedSoft(x, y, x + static_cast<int>(width * rateX), y + static_cast<int>(height * rateY),
                                      nullptr, 1, 1, piece);
    } else if (Backend().renderGraphicAtIntDD != nullptr) {
        Backend().renderGraphicAtIntDD(x, y, piece, 1);
    }
    DeleteSurface2D(piece);
    return scaled != 0 ? static_cast<int>(extent * (vertical != 0 ? rateY : rateX)) : extent;
}

namespace {

int RenderTextFrontEnd(int x, int y, double rateX, double rateY, int scaled, const char* text, ColorValue colour,
                       FontHandle font, ColorValue edge, int vertical)
{
    DrawState& state = TheDrawState();
    if (text == nullptr || text[0] == '\0' || state.drawingSuppressed != 0) {
        return 0;
    }
    const FontRecord* record = LookupFont(font);
    if (record == nullptr) {
        OutputLogText(SJIS_TEXT("フォントハンドル値が異常です\n"));
        return -1;
    }
    WaitWhileInactive();
    const bool frontSoftware = SoftwareAbove8() && state.drawTarget == -4;
    const bool needsBand = state.maskApplies != 0 || frontSoftware;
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
    if (state.maskApplies != 0 && Backend().beginMaskedDrawForTarget != nullptr) {
        Backend().beginMaskedDrawForTarget(band);
    }
    const int result = RenderTextSoft(x, y, rateX, rateY, scaled, text, colour, font, edge, vertical);
    if (state.maskApplies != 0 && Backend().endMaskedDrawForTarget != nullptr) {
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
