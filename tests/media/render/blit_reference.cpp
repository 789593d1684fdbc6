// The slow model of the blit kernels and the random images they are compared on.
#include "tests/media/render/blit_reference.h"

#include <algorithm>
#include <utility>

#include "media/image/pixel_access.h"

namespace blit_reference {

namespace {

// Bytes per source pixel: a palette index takes 1 byte, and a layout 1 or alpha pixel takes 4. For
// a layout 0 alpha pixel, the 4 bytes hold the 16-bit colour in the low half and the alpha in bits
// 16 to 23.
int SourceBytes(const MEMIMG& image)
{
    if (image.paletteFlag) return 1;
    return image.layout == 1 || image.alphaFlag ? 4 : 2;
}

// The blend after the parameter rules; false when the draw draws nothing.
bool ChooseCase(const SoftDrawInputs& in, const MEMIMG& source, Case* k)
{
    // A blend mode outside 0 to 4 draws nothing.
    if (in.blendMode < 0 || in.blendMode > 4) return false;
    k->layout = source.layout;
    k->palette = source.paletteFlag != 0;
    k->alpha = source.alphaFlag != 0 && !k->palette;
    k->mode = in.blendMode;
    // The parameter is clamped, so 300 acts as 255 and -5 acts as 0.
    k->p = std::clamp(in.blendParam, 0, 255);
    k->brightColour = in.brightColour;
    // Only the low 24 bits decide whether the bright colour darkens; the top byte is ignored.
    k->bright = (in.brightColour & 0xFFFFFF) != 0xFFFFFF;
    k->packedBytes = in.packedByteLoops == 1;
    // An alpha blend at full strength is a plain copy, so mode 1 with P 255 is modelled as mode 0.
    if (k->mode == 1 && k->p == 255) k->mode = 0;
    // At P 0, the alpha blend and the add change nothing, so the whole draw is dropped.
    if (k->p == 0 && (k->mode == 1 || k->mode == 2)) return false;
    // A subtract at P 0 is dropped only for non-palette sources; a palette source still draws.
    if (k->p == 0 && k->mode == 3 && !k->palette) return false;
    return true;
}

// Source and target must share a layout, and the target must be a plain layout 0 or 1 image. A
// plane is read at source coordinates, so its pitch (one byte per pixel) and height must cover the
// source.
bool ImagesFit(const MEMIMG& target, const MEMIMG& source, const MEMIMG* plane)
{
    if (source.layout != target.layout || target.paletteFlag || target.alphaFlag) return false;
    if (target.layout != 0 && target.layout != 1) return false;
    return plane == nullptr || (plane->pitch >= source.width && plane->height >= source.height);
}

// Whether a source pixel is skipped, and whether its alpha weighs it.
bool Skipped(const Case& k, const MEMIMG& source, std::uint32_t raw, bool* weighted)
{
    *weighted = false;
    // An alpha source without the transparent flag weighs every pixel by its alpha, even alpha 0
    // and 255. With the flag, alpha 0 is skipped, 255 is drawn opaque and anything else is
    // weighted.
    if (k.alpha) {
        const std::int64_t a = SourceAlpha(source, raw);
        if (!k.transparent) {
            *weighted = true;
            return false;
        }
        if (a == 0) return true;
        *weighted = a != 255;
        return false;
    }
    // Without alpha, a pixel is skipped only for a transparent draw whose raw value equals the
    // key; for a palette source the key is compared with the index.
    return k.transparent && raw == source.transparentColour;
}

void DrawAt(const Case& k, MEMIMG& target, const MEMIMG& source, const MEMIMG* plane,
            std::int64_t tx, std::int64_t ty, std::int64_t sx, std::int64_t sy)
{
    const std::uint32_t raw = SourceRaw(source, sx, sy);
    bool weighted;
    if (Skipped(k, source, raw, &weighted)) return;
    // The plane byte is taken at the source position, not the target position. It is 0 without a
    // plane, which DrawPixel ignores because k.plane is false.
    const std::uint8_t g = plane ? plane->pixels[sy * plane->pitch + sx] : 0;
    SetTargetPixel(target, tx, ty,
                   DrawPixel(k, TargetPixel(target, tx, ty), SourceColour(source, raw),
                             SourceAlpha(source, raw), g, weighted));
}

// A half-open rectangle: left and top are inside it, right and bottom are not.
struct Area {
    std::int64_t left, top, right, bottom;
    bool Contains(std::int64_t x, std::int64_t y) const
    {
        return x >= left && x < right && y >= top && y < bottom;
    }
};

// The draw area is clipped to the target; a draw area of 0,0,30,5 on a 48 by 5 target gives
// columns 0 to 29 and rows 0 to 4.
Area VisibleArea(const MEMIMG& target, const SoftDrawInputs& in)
{
    return {std::max<std::int64_t>(in.drawArea.left, 0), std::max<std::int64_t>(in.drawArea.top, 0),
            std::min<std::int64_t>(in.drawArea.right, target.width),
            std::min<std::int64_t>(in.drawArea.bottom, target.height)};
}

} // namespace

// Reads the undecoded pixel with no bounds check, so callers must keep x and y inside the image.
std::uint32_t SourceRaw(const MEMIMG& image, std::int64_t x, std::int64_t y)
{
    const std::uint8_t* p = image.pixels + y * image.pitch + x * SourceBytes(image);
    switch (SourceBytes(image)) {
    case 1: return p[0];
    case 2: return LoadPixel16(p);
    default: return LoadPixel32(p);
    }
}

std::uint32_t SourceColour(const MEMIMG& image, std::uint32_t raw)
{
    // A palette source looks the index up in entries of 4 bytes (layout 1) or 2 bytes (layout 0).
    if (image.paletteFlag)
        return image.layout == 1 ? LoadPixel32(image.palette + raw * 4)
                                 : LoadPixel16(image.palette + raw * 2);
    // A layout 0 alpha pixel keeps only its low 16 bits as colour, dropping the alpha byte.
    if (image.layout == 0 && image.alphaFlag) return raw & 0xFFFF;
    return raw;
}

std::int64_t SourceAlpha(const MEMIMG& image, std::uint32_t raw)
{
    // Sources without alpha, and palette sources, count as fully opaque.
    if (!image.alphaFlag || image.paletteFlag) return 255;
    return image.layout == 1 ? raw >> 24 : (raw >> 16) & 0xFF;
}

std::uint32_t TargetPixel(const MEMIMG& image, std::int64_t x, std::int64_t y)
{
    const std::uint8_t* p = image.pixels + y * image.pitch + x * (image.layout == 1 ? 4 : 2);
    return image.layout == 1 ? LoadPixel32(p) : LoadPixel16(p);
}

void SetTargetPixel(MEMIMG& image, std::int64_t x, std::int64_t y, std::uint32_t value)
{
    std::uint8_t* p = image.pixels + y * image.pitch + x * (image.layout == 1 ? 4 : 2);
    if (image.layout == 1) StorePixel32(p, value);
    else StorePixel16(p, value);
}

void Blit(MEMIMG& target, const MEMIMG& source, std::int32_t x, std::int32_t y,
          std::int32_t transparent, const MEMIMG* plane, const SoftDrawInputs& inputs)
{
    Case k;
    // When the images do not fit or the case draws nothing, the target is left untouched.
    if (!ImagesFit(target, source, plane) || !ChooseCase(inputs, source, &k)) return;
    k.plane = plane != nullptr;
    k.transparent = transparent != 0;
    const Area area = VisibleArea(target, inputs);
    // The whole-image walk needs every source pixel inside the visible area, a transparent value
    // of exactly 1, the whole-image flag and a run-length plane. Otherwise the general walk is
    // modelled.
    bool allVisible = true;
    for (std::int64_t sy = 0; sy < source.height; ++sy)
        for (std::int64_t sx = 0; sx < source.width; ++sx)
            allVisible = allVisible && area.Contains(x + sx, y + sy);
    k.walk = transparent == 1 && source.wholeImageFlag == 1 && source.runLengthPlane != nullptr &&
                     allVisible
                 ? Walk::kWholeImage
                 : Walk::kGeneral;

    for (std::int64_t sy = 0; sy < source.height; ++sy) {
        // Lists the visible source columns of this row. The area is a rectangle, so the columns
        // are consecutive, and row[j + 1] lands on the target pixel right after row[j].
        std::vector<std::int64_t> row;
        for (std::int64_t sx = 0; sx < source.width; ++sx)
            if (area.Contains(x + sx, y + sy)) row.push_back(sx);
        std::size_t j = 0;
        // Only full-strength add and subtract on 16-bit pixels go through the paired word. The
        // pairing starts at the first visible column, which matters because PairWord's carries
        // differ from two single-pixel draws.
        if (k.layout == 0 && Unscaled(k)) {
            // Pairs from the first drawn pixel of the row, combined when neither is skipped.
            for (; j + 1 < row.size(); j += 2) {
                const std::uint32_t raw0 = SourceRaw(source, row[j], sy);
                const std::uint32_t raw1 = SourceRaw(source, row[j + 1], sy);
                bool w0, w1;
                if (!Skipped(k, source, raw0, &w0) && !Skipped(k, source, raw1, &w1)) {
                    const std::int64_t tx = x + row[j], ty = y + sy;
                    const std::uint32_t d = TargetPixel(target, tx, ty) |
                                            TargetPixel(target, tx + 1, ty) << 16;
                    const std::uint32_t s = SourceColour(source, raw0) |
                                            SourceColour(source, raw1) << 16;
                    // Mode 2 adds and the other unscaled mode (3) subtracts, both as two
                    // saturating pixels in one word.
                    const std::uint32_t out = PairWord(k.mode == 2, d, s);
                    SetTargetPixel(target, tx, ty, out & 0xFFFF);
                    SetTargetPixel(target, tx + 1, ty, out >> 16);
                } else {
                    DrawAt(k, target, source, plane, x + row[j], y + sy, row[j], sy);
                    DrawAt(k, target, source, plane, x + row[j + 1], y + sy, row[j + 1], sy);
                }
            }
        }
        // Draws the last pixel of an odd count, or every pixel when pairing does not apply.
        for (; j < row.size(); ++j) DrawAt(k, target, source, plane, x + row[j], y + sy, row[j], sy);
    }
}

void BlitScaled(MEMIMG& target, const MEMIMG& source, const Rect& destination,
                std::int32_t transparent, const MEMIMG* plane, const SoftDrawInputs& inputs)
{
    std::int64_t left = destination.left, right = destination.right;
    std::int64_t top = destination.top, bottom = destination.bottom;
    // A reversed edge mirrors the image; the test's rectangle {1 + width, 7, 1, 0} mirrors both
    // ways.
    const bool mirrorX = left > right, mirrorY = top > bottom;
    if (mirrorX) std::swap(left, right);
    if (mirrorY) std::swap(top, bottom);
    const std::int64_t w = right - left, h = bottom - top;
    if (w == 0 || h == 0) return;
    // The fit is checked first without the plane, because the same-size path below hands the plane
    // to Blit, which checks it there.
    if (!ImagesFit(target, source, nullptr)) return;
    if (w == source.width && h == source.height && !mirrorX && !mirrorY) {
        Blit(target, source, static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
             transparent, plane, inputs);
        return;
    }
    Case k;
    if (!ImagesFit(target, source, plane) || !ChooseCase(inputs, source, &k)) return;
    k.plane = plane != nullptr;
    k.transparent = transparent != 0;
    k.walk = Walk::kScaled;
    // Scale factors are in 16.16 fixed point. With a source width of 3 stretched to 6, ratioX is
    // 131072, so target offset 5 maps to source column 5 * 65536 / 131072 = 2.
    const std::int64_t ratioX = w * 65536 / source.width;
    const std::int64_t ratioY = h * 65536 / source.height;
    const Area area = VisibleArea(target, inputs);
    for (std::int64_t ty = top; ty < bottom; ++ty) {
        for (std::int64_t tx = left; tx < right; ++tx) {
            if (!area.Contains(tx, ty)) continue;
            std::int64_t sx = (tx - left) * 65536 / ratioX;
            std::int64_t sy = (ty - top) * 65536 / ratioY;
            // Mirroring reads columns from the far end, so offset 0 takes the source's last
            // column.
            if (mirrorX) sx = source.width - 1 - sx;
            if (mirrorY) sy = source.height - 1 - sy;
            DrawAt(k, target, source, plane, tx, ty, sx, sy);
        }
    }
}

void MakeSource(MEMIMG* image, std::mt19937& rng, int layout, bool palette, bool alpha,
                std::int32_t width, std::int32_t height, bool runLengthPlane)
{
    // The key is a palette index 0 to 255, a full 32-bit value, or the low 16 bits, to match the
    // pixel size.
    const std::uint32_t key = palette ? rng() % 256 : layout == 1 ? rng() : rng() & 0xFFFF;
    SetupMemImg(image, width, height, -1, key, layout, palette, alpha, runLengthPlane ? 1 : 0);
    image->paletteCount = 256;
    // All 256 palette entries are random, whatever the layout.
    for (int i = 0; i < 256; ++i) {
        if (layout == 1) StorePixel32(image->palette + i * 4, rng());
        else StorePixel16(image->palette + i * 2, rng());
    }
    const int bytes = SourceBytes(*image);
    for (std::int64_t y = 0; y < height; ++y) {
        for (std::int64_t x = 0; x < width; ++x) {
            std::uint8_t* p = image->pixels + y * image->pitch + x * bytes;
            std::uint32_t v = rng();
            if (image->alphaFlag) {
                const std::uint32_t pick = rng() % 4;
                // About a quarter of alpha pixels are transparent, a quarter opaque and the rest
                // random, which can also be 0 or 255.
                const std::uint32_t a = pick == 0 ? 0 : pick == 1 ? 255 : rng() & 0xFF;
                // For layout 0 this writes the alpha into bits 16 to 23 and keeps the random top
                // byte.
                v = layout == 1 ? (v & 0xFFFFFF) | a << 24 : (v & 0xFF00FFFFu) | a << 16;
            } else if (rng() % 4 == 0) {
                v = key;
            }
            if (bytes == 1) p[0] = static_cast<std::uint8_t>(v);
            else if (bytes == 2) StorePixel16(p, v);
            else StorePixel32(p, v);
        }
    }
    if (runLengthPlane) EncodeRuns(image);
}

void MakeTarget(MEMIMG* image, std::mt19937& rng, int layout, std::int32_t width,
                std::int32_t height)
{
    SetupMemImg(image, width, height, -1, 0, layout, 0, 0, 0);
    // Random bytes fill the whole pitch, padding included.
    for (std::int64_t i = 0; i < std::int64_t{image->pitch} * height; ++i)
        image->pixels[i] = static_cast<std::uint8_t>(rng());
}

void MakePlane(MEMIMG* image, std::mt19937& rng, std::int32_t width, std::int32_t height)
{
    SetupMemImg(image, width, height, -1, 0, kLayoutSingle8, 0, 0, 0);
    for (std::int64_t i = 0; i < std::int64_t{image->pitch} * height; ++i)
        image->pixels[i] = static_cast<std::uint8_t>(rng());
}

// Each byte holds a kind in its top two bits and the run length minus one in its low six bits, so
// a run is at most 64 long. For example, a row of 70 key pixels then 3 drawn pixels gives 0x3F,
// 0x05, 0x42.
void EncodeRuns(MEMIMG* image)
{
    std::uint8_t* out = image->runLengthPlane;
    for (std::int64_t y = 0; y < image->height; ++y) {
        int previous = -1, count = 0;
        // The loop goes one step past the width with kind -1, which forces the last run to be
        // written.
        for (std::int64_t x = 0; x <= image->width; ++x) {
            int kind = -1;
            if (x < image->width) {
                const std::uint32_t raw = SourceRaw(*image, x, y);
                if (image->alphaFlag) {
                    const std::int64_t a = SourceAlpha(*image, raw);
                    kind = a == 0 ? 0 : a == 255 ? 1 : 2;
                } else {
                    kind = raw == image->transparentColour ? 0 : 1;
                }
            }
            // A run is closed when the kind changes or it reaches 64.
            if (count > 0 && (kind != previous || count == 64)) {
                *out++ = static_cast<std::uint8_t>(previous << 6 | (count - 1));
                count = 0;
            }
            previous = kind;
            ++count;
        }
        *out++ = 0xC0;
    }
    // Marks the image as having a fresh run-length plane, which the whole-image walk requires.
    image->wholeImageFlag = 1;
}

} // namespace blit_reference
