// Pixel-format descriptors: builders, single-pixel operations and the standard-format cache.
#include "media/image/pixel_format.h"

#include <cstring>

namespace {

// The bits a pixel of this depth holds. Depths come from file headers too, so anything
// outside 1..32 is kept from shifting out of range.
std::uint32_t DepthBits(int depth)
{
    // Depths come from headers, so each end is cut off before shifting: 16 gives 0xFFFF, while 0
    // or below gives 0. At 32 or above every bit is set, because 1u << 32 would be out of range.
    if (depth <= 0) return 0;
    if (depth >= 32) return 0xFFFFFFFFu;
    return (1u << depth) - 1u;
}

// A mask with its lowest set bit and the length of the run of ones from there, as
// GetMaskLocationWidth finds them.
struct ChannelShape {
    std::uint32_t mask;
    std::uint8_t location;
    std::uint8_t width;
};

ChannelShape Shape(std::uint32_t mask)
{
    ChannelShape shape{mask, 0, 0};
    GetMaskLocationWidth(mask, &shape.location, &shape.width);
    return shape;
}

// A channel value moved from one width to another by plain shifts.
std::uint64_t ShiftToWidth(std::uint64_t value, int fromWidth, int toWidth)
{
    // Plain shifts, with no rescaling. Widening 5-bit 31 to 8 bits gives 248, not 255, since the
    // new low bits stay 0. Narrowing 8-bit 255 to 5 bits gives 31.
    if (toWidth > fromWidth) return value << (toWidth - fromWidth);
    return value >> (fromWidth - toWidth);
}

// Cuts an 8-bit component to a channel width; widths above 8 move the component up instead.
std::uint32_t CutComponent(std::uint8_t component, int width)
{
    // Width 5 keeps the top bits: 200 >> 3 gives 25. Width 0 shifts by 8 and gives 0. Width 10
    // moves 255 up to 1020.
    if (width <= 8) return static_cast<std::uint32_t>(component) >> (8 - width);
    return static_cast<std::uint32_t>(component) << (width - 8);
}

// Sets depth, bytes, masks, their locations and widths, and the no-mask bits: the fixed formats
// and the formats built from masks.
void SetFixedFormat(PixelFormat* format, int depth, std::uint32_t maskR, std::uint32_t maskG,
                    std::uint32_t maskB, std::uint32_t maskA, std::uint32_t noMaskBits)
{
    format->depth = static_cast<std::uint16_t>(depth);
    // Depth 24 gives 3 bytes, and depths below 8 give 0. The noMaskLocation and noMaskWidth fields
    // and the palette are not written here.
    format->bytesPerPixel = static_cast<std::uint16_t>(depth / 8);
    format->maskR = maskR;
    format->maskG = maskG;
    format->maskB = maskB;
    format->maskA = maskA;
    GetMaskLocationWidth(maskR, &format->locationR, &format->widthR);
    GetMaskLocationWidth(maskG, &format->locationG, &format->widthG);
    GetMaskLocationWidth(maskB, &format->locationB, &format->widthB);
    GetMaskLocationWidth(maskA, &format->locationA, &format->widthA);
    format->noMaskBits = noMaskBits;
}

// Kinds 2 and 3: one channel read through all four masks.
void SetSingleChannelFormat(PixelFormat* format, int depth)
{
    const std::uint32_t mask = DepthBits(depth);
    // The memset clears the palette and the no-mask location and width, which SetFixedFormat
    // leaves alone. Depth 8 makes all four masks 0xFF.
    std::memset(format, 0, sizeof(*format));
    SetFixedFormat(format, depth, mask, mask, mask, mask, 0);
}

// The ten cached slots: eight colour kinds (kind 0 and 1, alpha, palette), then kinds 2, 3.
int CacheSlot(std::uint32_t kind, int alpha, int palette)
{
    // Kinds 2 and 3 ignore alpha and palette and map to slots 8 and 9. For kinds 0 and 1, kind 0
    // with alpha and no palette is slot 2, and kind 1 with both is slot 7. Callers keep kind at 3
    // or below.
    if (kind >= 2) return static_cast<int>(8 + (kind - 2));
    return static_cast<int>(kind * 4 + (alpha ? 2 : 0) + (palette ? 1 : 0));
}

struct ColourKind {
    int depth;
    std::uint32_t maskR, maskG, maskB, maskA;
};

ColourKind ColourKindOf(int slot)
{
    // Bit 2 of the slot picks the 565 family, bit 1 alpha and bit 0 palette. In the 565 family,
    // alpha puts an 8-bit mask at 0xFF0000 and raises the depth to 32. Palette then forces depth 8
    // but keeps the masks, so slot 3 is depth 8 with 565 masks plus that alpha mask.
    const bool rgb565 = slot < 4;
    const bool alpha = (slot & 2) != 0;
    const bool palette = (slot & 1) != 0;
    ColourKind kind{};
    if (rgb565) {
        kind = {16, 0xF800, 0x07E0, 0x001F, alpha ? 0xFF0000u : 0u};
        if (alpha) kind.depth = 32;
    } else {
        kind = {32, 0xFF0000, 0xFF00, 0xFF, alpha ? 0xFF000000u : 0u};
    }
    if (palette) kind.depth = 8;
    return kind;
}

struct FormatCache {
    // Both arrays are indexed by CacheSlot, so a format and its surface record share a slot.
    PixelFormat formats[10];
    DDPIXELFORMAT surfaceFormats[10];
};

// Every slot is filled the first time any is asked for; the contents are what building each
// on its own first request would give, and nothing changes afterwards.
const FormatCache& Cache()
{
    // The function-local static is built once, on the first call, under the language's rule for
    // initialising such statics. The memset leaves every unfilled field, including the palettes,
    // at zero.
    static const FormatCache cache = [] {
        FormatCache built;
        std::memset(&built, 0, sizeof(built));
        for (int slot = 0; slot < 8; ++slot) {
            const ColourKind kind = ColourKindOf(slot);
            BuildPixelFormatFromMasksImpl(&built.formats[slot], kind.depth, kind.maskR,
                                          kind.maskG, kind.maskB, kind.maskA);
            BuildCompactPixelFormatImpl(&built.surfaceFormats[slot],
                                        static_cast<std::uint32_t>(kind.depth), kind.maskR,
                                        kind.maskG, kind.maskB, kind.maskA);
        }
        SetSingleChannelFormat(&built.formats[8], 8);
        SetSingleChannelFormat(&built.formats[9], 16);
        // The surface records of the single-channel kinds carry only bit count and masks.
        built.surfaceFormats[8] = DDPIXELFORMAT{0, 0, 0, 8, 0xFF, 0xFF, 0xFF, 0xFF};
        built.surfaceFormats[9] = DDPIXELFORMAT{0, 0, 0, 16, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
        return built;
    }();
    return cache;
}

} // namespace

void GetMaskLocationWidth(std::uint32_t mask, std::uint8_t* location, std::uint8_t* width)
{
    // The location is the lowest set bit, and the width counts only the unbroken run from there,
    // so 0xF0F gives location 0 and width 4. A zero mask gives 0 and 0. The bound at 32 stops the
    // run at bit 31, so 0xFF000000 gives location 24 and width 8.
    std::uint8_t at = 0;
    std::uint8_t run = 0;
    if (mask != 0) {
        while (((mask >> at) & 1u) == 0) ++at;
        while (at + run < 32 && ((mask >> (at + run)) & 1u) != 0) ++run;
    }
    *location = at;
    *width = run;
}

int BuildPixelFormatFromMasksImpl(PixelFormat* format, int depth, std::uint32_t maskR,
                                  std::uint32_t maskG, std::uint32_t maskB, std::uint32_t maskA)
{
    // The no-mask bits are the depth's bits outside every mask. Depth 32 with 565 masks and no
    // alpha gives 0xFFFF0000, so noMaskLocation becomes 16 and noMaskWidth 16.
    SetFixedFormat(format, depth, maskR, maskG, maskB, maskA,
                   DepthBits(depth) & ~(maskR | maskG | maskB | maskA));
    GetMaskLocationWidth(format->noMaskBits, &format->noMaskLocation, &format->noMaskWidth);
    return 0;
}

int BuildPixelFormatFromMasks(PixelFormat* format, int depth, std::uint32_t maskR,
                              std::uint32_t maskG, std::uint32_t maskB, std::uint32_t maskA)
{
    return BuildPixelFormatFromMasksImpl(format, depth, maskR, maskG, maskB, maskA);
}

int BuildPixelFormatFromSurfaceFormat(const DDPIXELFORMAT* record, PixelFormat* format)
{
    // Bit counts are capped at 64, and DepthBits already treats anything from 32 up as all ones.
    const int depth = static_cast<int>(record->rgbBitCount > 64 ? 64 : record->rgbBitCount);
    BuildPixelFormatFromMasksImpl(format, depth, record->redMask, record->greenMask,
                                  record->blueMask, record->alphaMask);
    format->bytesPerPixel = static_cast<std::uint16_t>(depth >> 3);
    return 0;
}

int BuildCompactPixelFormatImpl(DDPIXELFORMAT* record, std::uint32_t bitCount,
                                std::uint32_t maskR, std::uint32_t maskG, std::uint32_t maskB,
                                std::uint32_t maskA)
{
    // The memset zeroes every field not written below.
    std::memset(record, 0, sizeof(*record));
    record->size = 32;
    record->flags = 0x40;  // RGB only: the alpha-pixels flag is never set
    record->rgbBitCount = bitCount;
    record->redMask = maskR;
    record->greenMask = maskG;
    record->blueMask = maskB;
    record->alphaMask = maskA;
    return 0;
}

int BuildCompactPixelFormat(DDPIXELFORMAT* record, std::uint32_t bitCount, std::uint32_t maskR,
                            std::uint32_t maskG, std::uint32_t maskB, std::uint32_t maskA)
{
    return BuildCompactPixelFormatImpl(record, bitCount, maskR, maskG, maskB, maskA);
}

int BuildPalettePixelFormat(PixelFormat* format)
{
    // The masks describe the 32-bit palette entries, not the 8-bit index. The no-mask bits
    // 0xFF000000 lie above the index's depth. The palette itself is not written.
    SetFixedFormat(format, 8, 0xFF0000, 0xFF00, 0xFF, 0, 0xFF000000);
    return 0;
}

int BuildGreyPalettePixelFormat(PixelFormat* format)
{
    SetFixedFormat(format, 8, 0xFF0000, 0xFF00, 0xFF, 0, 0xFF000000);
    // Entry i repeats i in all three colour bytes, so 128 becomes 0x808080, and its top byte stays
    // 0.
    for (std::uint32_t i = 0; i < 256; ++i) format->palette[i] = (i << 16) | (i << 8) | i;
    return 0;
}

int BuildRgb24PixelFormat(PixelFormat* format)
{
    SetFixedFormat(format, 24, 0xFF0000, 0xFF00, 0xFF, 0, 0);
    return 0;
}

int BuildArgb32PixelFormat(PixelFormat* format)
{
    SetFixedFormat(format, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0);
    return 0;
}

void UpdateNoMaskBits(PixelFormat* format)
{
    // When the channel widths add up to the depth, as 5+6+5 does at 16, there are no padding bits.
    // The no-mask location and width are not refreshed on either branch.
    const int widths = format->widthR + format->widthG + format->widthB + format->widthA;
    if (widths == format->depth) {
        format->noMaskBits = 0;
        return;
    }
    format->noMaskBits = DepthBits(format->depth) &
                         ~(format->maskR | format->maskG | format->maskB | format->maskA);
}

int IsSamePixelFormat(const PixelFormat* a, const PixelFormat* b)
{
    // Only the depth and the four masks are compared. The palette and the no-mask bits are
    // ignored, so two 8-bit palette formats match whatever their entries hold.
    return a->depth == b->depth && a->maskR == b->maskR && a->maskG == b->maskG &&
                   a->maskB == b->maskB && a->maskA == b->maskA
               ? 1
               : 0;
}

std::uint32_t PackColourToPixel(const PixelFormat* format, std::uint8_t r, std::uint8_t g,
                                std::uint8_t b, std::uint8_t a)
{
    // In 565, r=200, g=100 and b=50 become 25 << 11, 25 << 5 and 6, giving 0xCB26. The no-mask
    // bits are ored in so padding reads as set, and alpha is added only when the format has an
    // alpha channel.
    std::uint32_t value = (CutComponent(r, format->widthR) << format->locationR) |
                          (CutComponent(g, format->widthG) << format->locationG) |
                          (CutComponent(b, format->widthB) << format->locationB) |
                          format->noMaskBits;
    if (format->widthA != 0) value |= CutComponent(a, format->widthA) << format->locationA;
    return value;
}

std::uint32_t ConvertPixelValue(const PixelFormat* dst, const PixelFormat* src,
                                std::uint32_t value)
{
    // Shapes come from the masks themselves rather than from the stored location and width fields.
    // Channels move by plain shifts, so 565 red 31 becomes 248 in 888.
    const ChannelShape from[4] = {Shape(src->maskR), Shape(src->maskG), Shape(src->maskB),
                                  Shape(src->maskA)};
    const ChannelShape to[4] = {Shape(dst->maskR), Shape(dst->maskG), Shape(dst->maskB),
                                Shape(dst->maskA)};
    std::uint64_t out = 0;
    for (int channel = 0; channel < 4; ++channel) {
        std::uint64_t c = 0;
        if (channel == 3 && from[3].width == 0) {
            // The destination alpha is filled with all ones. If the destination has no alpha, its
            // mask is 0 and nothing is added.
            c = to[3].mask >> to[3].location;  // no source alpha: fully opaque
        } else {
            c = ShiftToWidth((value & from[channel].mask) >> from[channel].location,
                             from[channel].width, to[channel].width);
        }
        // Masking with the destination mask drops any bits widened past the channel.
        out |= (c << to[channel].location) & to[channel].mask;
    }
    return static_cast<std::uint32_t>(out) | dst->noMaskBits;
}

int GetPixelComponents(const PixelFormat* format, std::uint32_t value, std::uint32_t* r,
                       std::uint32_t* g, std::uint32_t* b, std::uint32_t* a)
{
    // A channel of width 0 has no bits to scale; it reads as 0 instead of dividing by 0.
    auto component = [value](std::uint32_t mask, int location, int width) -> std::uint32_t {
        if (width == 0) return 0;
        const std::uint64_t c = (value & mask) >> location;
        // The value is rescaled to 0..255 and rounded down: 5-bit 31 gives 255, and 16 gives 4080
        // / 31 = 131. The 64-bit product keeps a 32-bit channel times 255 from overflowing.
        return static_cast<std::uint32_t>(c * 255u / ((std::uint64_t{1} << width) - 1u));
    };
    if (r) *r = component(format->maskR, format->locationR, format->widthR);
    if (g) *g = component(format->maskG, format->locationG, format->widthG);
    if (b) *b = component(format->maskB, format->locationB, format->widthB);
    if (a) *a = component(format->maskA, format->locationA, format->widthA);
    return 0;
}

const PixelFormat* GetCachedPixelFormat(std::uint32_t kind, int alpha, int palette)
{
    // Any kind above 3 gives null, and alpha and palette matter only for kinds 0 and 1.
    if (kind > 3) return nullptr;
    return &Cache().formats[CacheSlot(kind, alpha, palette)];
}

const DDPIXELFORMAT* GetCachedSurfacePixelFormat(std::uint32_t kind, int alpha, int palette)
{
    if (kind > 3) return nullptr;
    return &Cache().surfaceFormats[CacheSlot(kind, alpha, palette)];
}
