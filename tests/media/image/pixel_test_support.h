// Helpers of the pixel tests: small pixel buffers in any format, and a plain per-pixel
// reference of the converter's general path written straight from its formulas.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "media/image/pixel_format.h"

namespace pixeltest {

// Builds the pixel formats the converter tests use from channel masks, holds test images in
// Buffer, and recomputes the converter's general path in ReferenceGeneral, so a test can compare
// its own output buffer with one filled here. A Buffer starts as random bytes, with three extra
// padding bytes at the end of each row. Pixels the reference leaves alone keep their random value,
// and a write past a row changes the padding. ReferenceGeneral reads source colours through
// Buffer::Colour, which goes through the palette for 8-bit buffers, and writes packed pixels
// through Buffer::Set. ReferenceOptions chooses mirroring, colour keys, dithering and where alpha
// comes from.
inline PixelFormat MakeFormat(int depth, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                              std::uint32_t a)
{
    PixelFormat format{};
    BuildPixelFormatFromMasks(&format, depth, r, g, b, a);
    return format;
}

// Each helper gives the depth, then the red, green, blue and alpha masks. A zero alpha mask means
// the format has no alpha, and ReferenceGeneral tests exactly that through maskA.
inline PixelFormat Format565() { return MakeFormat(16, 0xF800, 0x07E0, 0x001F, 0); }
inline PixelFormat Format555() { return MakeFormat(16, 0x7C00, 0x03E0, 0x001F, 0); }
inline PixelFormat FormatA1555() { return MakeFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000); }
inline PixelFormat FormatA4444() { return MakeFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000); }
inline PixelFormat Format888() { return MakeFormat(24, 0xFF0000, 0xFF00, 0xFF, 0); }
inline PixelFormat FormatX888() { return MakeFormat(32, 0xFF0000, 0xFF00, 0xFF, 0); }
inline PixelFormat FormatA8888() { return MakeFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000); }
// The masks of the 8-bit format apply to palette entries, because Colour hands ReferenceGeneral
// the entry rather than the index.
inline PixelFormat FormatPalette8() { return MakeFormat(8, 0xFF0000, 0xFF00, 0xFF, 0); }

// A pixel buffer whose rows carry padding, so that a write past a row shows.
struct Buffer {
    PixelFormat format{};
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::vector<std::uint8_t> bytes;

    Buffer(const PixelFormat& f, int w, int h, std::mt19937& rng) : format(f), width(w), height(h)
    {
        // Each row is w pixels plus three bytes; for example, 5 pixels of 16 bits give a pitch of
        // 13.
        pitch = w * (f.depth / 8) + 3;
        bytes.resize(static_cast<std::size_t>(pitch) * h);
        // The random fill makes untouched bytes unlikely to match anything written, which is how
        // stray or missing writes show.
        for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    }
    int Bytes() const { return format.depth / 8; }
    std::uint8_t* At(int x, int y) { return bytes.data() + y * pitch + x * Bytes(); }
    const std::uint8_t* At(int x, int y) const { return bytes.data() + y * pitch + x * Bytes(); }
    std::uint32_t Get(int x, int y) const
    {
        std::uint32_t v = 0;
        // Bytes are assembled low byte first, so pixels are stored little-endian: a 24-bit pixel
        // 0x112233 is the bytes 33 22 11.
        for (int i = 0; i < Bytes(); ++i) v |= static_cast<std::uint32_t>(At(x, y)[i]) << (8 * i);
        return v;
    }
    void Set(int x, int y, std::uint32_t v)
    {
        for (int i = 0; i < Bytes(); ++i) At(x, y)[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    // The colour a pixel stands for: its palette entry in an 8-bit buffer.
    std::uint32_t Colour(int x, int y) const
    {
        // At depth 8 the stored byte indexes the 256-entry palette; every other depth returns the
        // stored value itself.
        return format.depth == 8 ? format.palette[Get(x, y)] : Get(x, y);
    }
};

inline void RandomPalette(PixelFormat& format, std::mt19937& rng)
{
    // Entries are 24-bit 0xRRGGBB values with the top byte cleared.
    for (auto& e : format.palette) e = static_cast<std::uint32_t>(rng()) & 0xFFFFFF;
}

struct ReferenceOptions {
    bool mirror = false;
    bool keyToAlpha = false;
    // Key colour as 0xRRGGBB. It is packed into the destination format for keyToAlpha, and
    // compared with the source pixel for skipKey.
    std::uint32_t key = 0;
    // 1 picks the ordered 4x4 threshold dither and 2 the carried-error dither; any other value
    // leaves dithering off.
    int dither = 0;
    bool colourToZero = false;
    // Copies red, already rescaled to the destination red width, into alpha.
    bool alphaFromRed = false;
    // Leaves a destination pixel untouched where the source pixel equals the key.
    bool skipKey = false;
    // An image whose red field supplies alpha when the source has none. It is read at the same
    // coordinates as the source.
    const Buffer* alpha = nullptr;
};

inline std::uint64_t Field(std::uint32_t value, std::uint32_t mask, int location)
{
    // The 64-bit result lets a field be shifted to its destination location without losing bits
    // before the mask clamp.
    return (static_cast<std::uint64_t>(value) & mask) >> location;
}

// c * (2^dw - 1) / (2^sw - 1) rounded down when widening; plain shift when narrowing.
inline std::uint64_t Rescale(std::uint64_t c, int sw, int dw)
{
    // Narrowing drops low bits, so 8-bit 255 becomes 31 at 5 bits. Widening scales, so 5-bit 31
    // gives 255 and 16 gives 131 (4080 / 31, rounded down).
    if (dw <= sw) return c >> (sw - dw);
    if (sw == 0) return 0;
    return c * ((std::uint64_t{1} << dw) - 1) / ((std::uint64_t{1} << sw) - 1);
}

// The converter's general path, one pixel at a time, for the rectangle (left, top, w, h) of
// src to (dx, dy) of dst.
inline void ReferenceGeneral(Buffer& dst, const Buffer& src, int left, int top, int w, int h,
                             int dx, int dy, ReferenceOptions o)
{
    const PixelFormat& S = src.format;
    const PixelFormat& D = dst.format;
    const bool dstAlpha = D.maskA != 0;
    const bool srcAlpha = S.maskA != 0;
    // Alpha is written from a real source only when the destination has an alpha mask and either
    // the source or the alpha image supplies one.
    const bool alphaOut = dstAlpha && (o.alpha || srcAlpha);
    const bool fromImage = dstAlpha && o.alpha && !srcAlpha;
    // Key-to-alpha applies only when the destination has alpha that nothing else fills. Skipping
    // keyed pixels is dropped whenever alpha is written or the output is mirrored.
    if (alphaOut || !dstAlpha || o.alphaFromRed) o.keyToAlpha = false;
    if (alphaOut || o.mirror) o.skipKey = false;

    // Threshold table indexed by (i & 3) + (j & 3) * 4, the pixel's place in a 4x4 tile.
    static const int matrix[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    // Dithering runs only in modes 1 and 2, and only when the red or green width changes or the
    // alpha image's red width differs from the destination alpha width. Blue or source-alpha
    // widths alone do not turn it on.
    const bool ditherOn = (o.dither == 1 || o.dither == 2) &&
                          (S.widthR != D.widthR || S.widthG != D.widthG ||
                           (fromImage && o.alpha->format.widthR != D.widthA));
    // Error carried per channel for mode 2. It is never reset, so it runs on from row to row as
    // well as along each row.
    std::uint64_t carried[4] = {0, 0, 0, 0};

    // The key with full alpha in the destination format; only its colour bits are compared below.
    const std::uint32_t keyPixel = PackColourToPixel(
        &D, static_cast<std::uint8_t>(o.key >> 16), static_cast<std::uint8_t>(o.key >> 8),
        static_cast<std::uint8_t>(o.key), 255);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const std::uint32_t v = src.Colour(left + i, top + j);
            if (o.skipKey) {
                std::uint32_t key = o.key;
                // The key is cut to the source depth, so 0x12345678 against a 16-bit source
                // becomes 0x5678. With keyToAlpha the key is kept whole.
                if (!o.keyToAlpha && S.depth < 32) key &= (1u << S.depth) - 1;
                const std::uint32_t compared =
                    S.depth == 8 && !o.keyToAlpha ? src.Get(left + i, top + j) : v;
                if (compared == key) continue;
            }
            std::uint64_t c[4];
            // Per-channel source pixel, location and width for the dither. For alpha, these switch
            // to the alpha image's red field below.
            std::uint32_t sourceOf[4] = {v, v, v, v};
            int srcLoc[4] = {S.locationR, S.locationG, S.locationB, S.locationA};
            int srcWidth[4] = {S.widthR, S.widthG, S.widthB, S.widthA};
            const int dstLoc[4] = {D.locationR, D.locationG, D.locationB, D.locationA};
            const int dstWidth[4] = {D.widthR, D.widthG, D.widthB, D.widthA};
            const std::uint32_t dstMask[4] = {D.maskR, D.maskG, D.maskB, D.maskA};
            c[0] = Rescale(Field(v, S.maskR, S.locationR), S.widthR, D.widthR);
            c[1] = Rescale(Field(v, S.maskG, S.locationG), S.widthG, D.widthG);
            c[2] = Rescale(Field(v, S.maskB, S.locationB), S.widthB, D.widthB);
            bool alphaDither = false;
            if (fromImage) {
                const PixelFormat& A = o.alpha->format;
                const std::uint32_t av = o.alpha->Colour(left + i, top + j);
                c[3] = Rescale(Field(av, A.maskR, A.locationR), A.widthR, D.widthA);
                sourceOf[3] = av;
                srcLoc[3] = A.locationR;
                srcWidth[3] = A.widthR;
                alphaDither = true;
            } else if (srcAlpha) {
                c[3] = dstAlpha ? Rescale(Field(v, S.maskA, S.locationA), S.widthA, D.widthA) : 0;
                alphaDither = dstAlpha;
            } else {
                // With no alpha source, the destination alpha field is all ones: 0x8000 >> 15
                // gives 1 for A1555, and 0xFF000000 >> 24 gives 255 for A8888.
                c[3] = dstAlpha ? D.maskA >> D.locationA : 0;
            }
            if (o.alphaFromRed) {
                // Red replaces alpha and alpha is not dithered; the clamp below keeps the value
                // within the alpha mask.
                c[3] = c[0];
                alphaDither = false;
            }
            if (o.colourToZero) c[0] = c[1] = c[2] = 0;
            std::uint64_t p[4];
            // Channels move to their destination location before dithering, so rounding up adds
            // one unit at that location.
            for (int k = 0; k < 4; ++k) p[k] = c[k] << dstLoc[k];
            if (ditherOn) {
                for (int k = 0; k < 4; ++k) {
                    if (k < 3 && o.colourToZero) continue;
                    if (k == 3 && !alphaDither) continue;
                    // d counts the low source bits lost in narrowing; equal or wider destinations
                    // need no dither.
                    const int d = srcWidth[k] - dstWidth[k];
                    if (d <= 0) continue;
                    const std::uint64_t dropMask = ((std::uint64_t{1} << d) - 1) << srcLoc[k];
                    // The dropped bits stay at their place in the source pixel, so the thresholds
                    // are shifted by the same location.
                    const std::uint64_t dropped = sourceOf[k] & dropMask;
                    if (o.dither == 1) {
                        // The threshold is 2^d times the table entry over 16. With d = 3 and entry
                        // 8 it is 4, so dropped bits worth 5 round up.
                        const std::uint64_t threshold =
                            (((std::uint64_t{1} << d) * matrix[(i & 3) + (j & 3) * 4]) >> 4)
                            << srcLoc[k];
                        if (dropped > threshold) p[k] += std::uint64_t{1} << dstLoc[k];
                    } else {
                        // Dropped bits accumulate; once past dropMask they add one unit and keep
                        // the remainder. With d = 3, 5 then 5 gives 10, which exceeds 7, so the
                        // pixel rounds up and 2 is carried.
                        carried[k] += dropped;
                        if (carried[k] > dropMask) {
                            p[k] += std::uint64_t{1} << dstLoc[k];
                            carried[k] &= dropMask;
                        }
                    }
                }
            }
            // Rounding up can pass a channel's top value (5-bit 31 plus one), so each field is
            // capped at its destination mask.
            for (int k = 0; k < 4; ++k) p[k] = p[k] > dstMask[k] ? dstMask[k] : p[k];
            if (o.keyToAlpha) {
                const std::uint32_t rgbMask = D.maskR | D.maskG | D.maskB;
                // Alpha is 0 where the written colour equals the packed key, and full everywhere
                // else.
                p[3] = (p[0] | p[1] | p[2]) == (keyPixel & rgbMask) ? 0 : D.maskA;
            }
            std::uint32_t out = static_cast<std::uint32_t>(p[0] | p[1] | p[2] | p[3]);
            // Bits outside every channel are set in 16- and 32-bit destinations.
            if (D.depth == 16 || D.depth == 32) out |= D.noMaskBits;
            // Mirroring sends source column 0 to destination column dx + w - 1.
            const int column = o.mirror ? dx + (w - 1 - i) : dx + i;
            dst.Set(column, dy + j, out);
        }
    }
}

} // namespace pixeltest
