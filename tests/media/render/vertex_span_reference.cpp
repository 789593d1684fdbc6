/*
 * Recomputes, pixel by pixel, what the span loops should write for a rasteriser set-up, so a test
 * can run both over copies of the same images and compare them. DrawSpans walks each span row and
 * evaluates the set-up's planes at each pixel centre. It then applies the depth test, fetches and
 * keys the texel, and passes a filled Pixel to First32 or First16 when vertex colours are off, or
 * to Second when they are on. The blenders share the byte and 5-6-5 field readers and the packed
 * saturating add and subtract helpers, and each returns the word to store.
 */
#include "tests/media/render/vertex_span_reference.h"

#include <cstring>
#include <vector>

#include "media/render/blend_tables.h"

namespace vertex_reference {
namespace {

using i64 = std::int64_t;

// Fills the first bytes of a zeroed word from p, so the unread bytes stay zero and p need not be
// aligned.
std::uint32_t Read(const std::uint8_t* p, int bytes)
{
    std::uint32_t v = 0;
    std::memcpy(&v, p, bytes);
    return v;
}

// B is byte k; F is 5-6-5 field k (0 the low 5 bits, 1 the 6 above, 2 the top 5); W is that
// field's width.
i64 B(std::uint32_t v, int k) { return (v >> (8 * k)) & 0xFF; }
i64 F(std::uint32_t v, int k) { return k == 0 ? v & 31 : k == 1 ? (v >> 5) & 63 : v >> 11 & 31; }
int W(int k) { return k == 1 ? 6 : 5; }

// Saturating add of bytes 0 to 2; byte 3 of both inputs is dropped. Masking the lowest bit of
// bytes 1 and 2 lets each carry land in a free bit. k collects the carries, k - (k >> 8) spreads
// each one into 0xFF over the byte that overflowed, and the OR restores the masked bits.
std::uint32_t Add32(std::uint32_t c, std::uint32_t d)
{
    const std::uint32_t s = (c & 0x00FEFEFF) + (d & 0x00FEFEFF);
    const std::uint32_t k = s & 0x01010100;
    return (k - (k >> 8)) | ((c | d) & 0x00010100) | s;
}
// Computes d minus c per byte, with each of bytes 0 to 2 held at zero instead of wrapping and byte
// 3 cleared. A guard bit sits above each byte of d; a byte that borrows uses it up, and the mask
// keeps only bytes whose guard survived.
std::uint32_t Sub32(std::uint32_t c, std::uint32_t d)
{
    const std::uint32_t x = (d | 0x01010100) - (c & 0xFEFEFEFF);
    const std::uint32_t k = x & 0x01010100;
    return (k - (k >> 8)) & x;
}
// Add32 for 5-6-5 words: carries out of blue, green and red land at bits 5, 11 and 16 and are
// spread into all-ones over their field.
std::uint32_t Add16(std::uint32_t u, std::uint32_t d)
{
    const std::uint32_t t = (d & 0xF7DEF7DF) + (u & 0xF7DEF7DF);
    const std::uint32_t v = t & 0x08210820;
    return (t | (v - (v >> 5)) | ((d | u) & 0x0820)) & 0xFFFF;
}
std::uint32_t Sub16(std::uint32_t u, std::uint32_t d)
{
    const std::uint32_t t = (d | 0x08210820) - (u & 0xF7DEF7DF);
    const std::uint32_t v = t & 0x08210820;
    return (t & (v - (v >> 5))) & 0xFFFF;
}
std::uint32_t Pack16(const i64 x[3]) { return static_cast<std::uint32_t>(x[2] * 2048 + x[1] * 32 + x[0]); }
std::uint32_t Pack32(const i64 x[3], std::uint32_t d)
{
    return (d & 0xFF000000u) | static_cast<std::uint32_t>(x[2] << 16 | x[1] << 8 | x[0]);
}

// One pixel's inputs. br means the brightness bytes scale the texel, m means the blend image's
// factor mf applies, c holds the vertex colour bytes already held to 0..255, and param is the draw
// parameter P.
struct Pixel {
    int layout, mode;
    bool second, palette, br, m, a;   // a: the alpha factor applies to this texel
    std::uint32_t t;                   // texel colour or palette entry
    i64 alpha, mf, c[4];
    std::uint32_t bright, param;
};

std::uint32_t First32(const Pixel& x, std::uint32_t d)
{
    i64 s[3], out[3];
    for (int k = 0; k < 3; ++k) s[k] = x.br ? ProductTable[B(x.bright, k)][B(x.t, k)] : B(x.t, k);
    // G multiplies the g factors that apply, each out of 256, so one shift of 8 * g divides by all
    // of them.
    i64 G = 1;
    int g = 0;
    if (x.m) G *= x.mf, ++g;
    if (x.a) G *= x.alpha, ++g;
    const i64 P = x.param;
    switch (x.mode) {
    case 0:
        // With no factor and no brightness, the texel word goes out unchanged, byte 3 included.
        if (g == 0 && !x.br) return x.t;
        // Moves the target toward the texel by G / 256^g; one factor of 128 with texel 255 over 0
        // gives (255 * 128) >> 8 = 127.
        for (int k = 0; k < 3; ++k)
            out[k] = g == 0 ? s[k] : (B(d, k) * (i64{1} << (8 * g)) + (s[k] - B(d, k)) * G) >> (8 * g);
        return Pack32(out, d);
    case 1:
        for (int k = 0; k < 3; ++k)
            out[k] = (B(d, k) * (i64{1} << (8 * (g + 1))) + (s[k] - B(d, k)) * G * P) >> (8 * (g + 1));
        return Pack32(out, d);
    case 2:
    case 3: {
        // P weighs the texel before the saturating add; Sub32(c, d) yields d - c.
        for (int k = 0; k < 3; ++k) out[k] = g == 0 ? ProductTable[P][s[k]] : (s[k] * G * P) >> (8 * (g + 1));
        const std::uint32_t c = Pack32(out, 0);
        return x.mode == 2 ? Add32(c, d) : Sub32(c, d);
    }
    default:
        for (int k = 0; k < 3; ++k) out[k] = (B(d, k) * s[k] * G) >> (8 * (g + 1));
        return Pack32(out, d);
    }
}

std::uint32_t First16(const Pixel& x, std::uint32_t d)
{
    i64 s[3], out[3];
    const int bx[3] = {0, 1, 2};
    for (int k = 0; k < 3; ++k) s[k] = x.br ? ProductTable[B(x.bright, bx[k])][F(x.t, k)] : F(x.t, k);
    i64 Fp = 1;
    int n = 0;
    if (x.m) Fp *= x.mf, ++n;
    if (x.a) Fp *= x.alpha, ++n;
    const i64 K = i64{1} << (8 * n);
    const i64 P = x.param;
    switch (x.mode) {
    case 0:
        if (n == 0) return x.br ? Pack16(s) : x.t & 0xFFFF;
        for (int k = 0; k < 3; ++k) out[k] = (F(d, k) * K + (s[k] - F(d, k)) * Fp) >> (8 * n);
        return Pack16(out);
    case 1:
        for (int k = 0; k < 3; ++k) {
            const i64 diff = s[k] - F(d, k);
            // With no factor, alpha divides by 255, truncating toward zero. At P 128, field 31
            // over 0 gives 3968 / 255 = 15, and 0 over 31 gives 31 - 15 = 16.
            out[k] = n == 0 ? F(d, k) + diff * P / 255 : (F(d, k) * K * 256 + diff * Fp * P) >> (8 * n + 8);
        }
        return Pack16(out);
    case 2:
    case 3: {
        for (int k = 0; k < 3; ++k) {
            // Here alpha scales the raw field before the brightness lookup, a different rounding
            // order from the general case.
            if (x.a && x.br && !x.m)
                out[k] = ProductTable[P][ProductTable[B(x.bright, k)][(F(x.t, k) * x.alpha) >> 8]];
            else
                out[k] = ProductTable[P][(s[k] * Fp) >> (8 * n)];
        }
        const std::uint32_t u = Pack16(out);
        return x.mode == 2 ? Add16(u, d) : Sub16(u, d);
    }
    default:
        // Multiply divides by the field's range, 32 or 64, plus 8 bits per factor.
        for (int k = 0; k < 3; ++k) out[k] = (s[k] * F(d, k) * Fp) >> (W(k) + 8 * n);
        return Pack16(out);
    }
}

std::uint32_t Second(const Pixel& x, std::uint32_t d)
{
    const bool wide = x.layout == 1;
    i64 out[3];
    // s is the texel modulated by the vertex colour. f lists the weights out of 256: vertex alpha
    // c[3] only in mode 1, then the mask factor and the texel alpha.
    for (int k = 0; k < 3; ++k) {
        const i64 t = wide ? B(x.t, k) : F(x.t, k), dk = wide ? B(d, k) : F(d, k), ck = x.c[k];
        const i64 s = (t * ck) >> 8;
        std::vector<i64> f;
        if (x.mode == 1) f.push_back(x.c[3]);
        if (x.m) f.push_back(x.mf);
        if (x.a) f.push_back(x.alpha);
        i64 prod = 1;
        for (i64 v : f) prod *= v;
        const int n = static_cast<int>(f.size());
        if (x.mode <= 1) {
            // For example, 16-bit field 31 under colour 255 gives s = 30, and vertex alpha 255
            // then gives (30 * 255) >> 8 = 29.
            out[k] = n == 0 ? s : (dk * (i64{1} << (8 * n)) + (s - dk) * prod) >> (8 * n);
        } else if (wide) {
            std::vector<i64> terms = {t, ck, x.mode == 4 ? dk : x.c[3]};
            if (x.m) terms.push_back(x.mf);
            if (x.a) terms.push_back(x.alpha);
            // Five terms take the texel-colour product to 8 bits first: with every term 255 this
            // gives (254 * 255^3) >> 24 = 251, where four terms give 255^4 >> 24 = 252.
            if (terms.size() == 5) {
                out[k] = (((terms[0] * terms[1]) >> 8) * terms[2] * terms[3] * terms[4]) >> 24;
            } else {
                i64 p = 1;
                for (i64 v : terms) p *= v;
                out[k] = p >> (8 * (terms.size() - 1));
            }
        } else if (x.mode == 4) {
            out[k] = n == 2 ? (s * dk * prod) >> (16 + W(k)) : (t * dk * ck * prod) >> (8 + 8 * n + W(k));
        } else {
            out[k] = n == 2 ? (s * x.c[3] * prod) >> 24 : (t * ck * x.c[3] * prod) >> (16 + 8 * n);
        }
    }
    // Only add and subtract lose the target's byte 3.
    if (wide) {
        const std::uint32_t word = Pack32(out, 0);
        if (x.mode == 2) return Add32(word, d);
        if (x.mode == 3) return Sub32(word, d);
        return Pack32(out, d);
    }
    const std::uint32_t u = Pack16(out);
    if (x.mode == 2) return Add16(u, d);
    if (x.mode == 3) return Sub16(u, d);
    return u;
}

i64 Clamp(i64 v, i64 lo, i64 hi) { return v < lo ? lo : v > hi ? hi : v; }

} // namespace

void DrawSpans(const SoftTriangleSetup& s)
{
    const MEMIMG& tex = *s.texture;
    const int layout = tex.layout;
    const bool second = s.vertexColour != 0;
    const bool palette = tex.paletteFlag == 1;
    const bool texAlpha = !palette && tex.alphaFlag == 1;
    const bool key = s.transparent != 0;
    int mode = s.mode;
    if (mode > 4 || mode < 0) return;
    if (!second) {
        // Without vertex colours, P 0 leaves alpha, add and non-palette subtract with nothing to
        // draw, and alpha at P 255 is drawn as a copy.
        if (s.param == 0 && (mode == 1 || mode == 2 || (mode == 3 && !palette))) return;
        if (mode == 1 && s.param == 255) mode = 0;
    }
    // tb is the target and palette-entry size; xb is the texel size, four bytes for a 16-bit
    // texture with alpha, which keeps colour in the low half and alpha in byte 2.
    const int tb = layout == 1 ? 4 : 2;
    const int xb = palette ? 1 : (layout == 1 || texAlpha) ? 4 : 2;
    for (std::size_t i = 0; i < s.spans.size(); ++i) {
        const i64 row = s.firstRow + static_cast<i64>(i);
        const SoftSpanRow span = s.spans[i];
        // Samples the plane at pixel p's centre through dx / 2; the sum wraps modulo 2^32 before
        // being read as signed.
        auto at = [&](const SoftPlane& plane, i64 p) {
            const std::uint32_t r = static_cast<std::uint32_t>(plane.row) + static_cast<std::uint32_t>(plane.dy) * static_cast<std::uint32_t>(i);
            const std::uint32_t x0 = static_cast<std::uint32_t>(span.first + p) * static_cast<std::uint32_t>(plane.dx);
            return static_cast<std::int32_t>(r + x0 + static_cast<std::uint32_t>(plane.dx / 2));
        };
        if (span.count <= 0 || at(s.rhw, 0) == 0) continue;
        for (i64 p = 0; p < span.count; ++p) {
            const i64 x = span.first + p;
            if (s.depth != nullptr) {
                // The pixel passes when the stored depth is not below z, so equal depth passes.
                // The write comes before the texel fetch, so keyed or off-texture pixels still
                // write depth.
                const i64 zz = Clamp(at(s.z, p) >> 8, 0, 65535);
                std::uint8_t* e = s.depth->pixels + row * s.depth->pitch + x * 2;
                if (Read(e, 2) < zz) continue;
                if (s.depthWrite) std::memcpy(e, &zz, 2);
            }
            const std::int32_t q = at(s.rhw, p);
            if (q == 0) continue;
            // w8 = 2^29 / rhw. For example, rhw 1 << 26 gives w8 = 8, and u 1 << 24 then gives
            // (2^14 * 8 * 4) >> 19 = 1 on a 4-wide texture. A negative u wraps to a large value
            // and is rejected below.
            const std::int32_t w8 = 536870912 / q;
            const std::uint32_t tx = (static_cast<std::uint32_t>(at(s.u, p) >> 10) * static_cast<std::uint32_t>(w8) *
                                      static_cast<std::uint32_t>(tex.width)) >> 19;
            const std::uint32_t ty = (static_cast<std::uint32_t>(at(s.v, p) >> 10) * static_cast<std::uint32_t>(w8) *
                                      static_cast<std::uint32_t>(tex.height)) >> 19;
            if (static_cast<i64>(tx) >= tex.width || static_cast<i64>(ty) >= tex.height) continue;
            Pixel px{};
            px.layout = layout;
            px.mode = mode;
            px.second = second;
            px.palette = palette;
            px.br = !second && (s.bright & 0xFFFFFF) != 0xFFFFFF;
            px.m = s.blend != nullptr;
            px.bright = s.bright;
            px.param = s.param;
            if (px.m) {
                if (static_cast<i64>(tx) >= s.blend->width || static_cast<i64>(ty) >= s.blend->height) continue;
                px.mf = MaskFactorTable[s.blend->pixels[ty * s.blend->pitch + tx]];
            }
            const std::uint32_t raw = Read(tex.pixels + ty * tex.pitch + tx * xb, xb);
            px.t = raw;
            if (palette) {
                // For palettes the key is compared with the index, before the palette lookup.
                if (key && raw == tex.transparentColour) continue;
                px.t = Read(tex.palette + raw * tb, tb);
            } else if (texAlpha) {
                px.alpha = layout == 1 ? raw >> 24 : (raw >> 16) & 0xFF;
                px.t = layout == 1 ? raw : raw & 0xFFFF;
                px.a = true;
                if (key && px.alpha == 0 && mode != 4) continue;
                // Keyed alpha 255 drops the alpha factor, so a white 16-bit texel comes out 0xFFFF
                // keyed but 0xF7DE unkeyed.
                if (key && px.alpha == 255) px.a = false;
            } else if (key && raw == tex.transparentColour) {
                continue;
            }
            // Colour planes carry 16384 units per step, so 300 * 16384 becomes 300 and is held to
            // 255.
            for (int k = 0; k < 4; ++k) px.c[k] = Clamp(at(s.colour[k], p) / 16384, 0, 255);
            std::uint8_t* out = s.target->pixels + row * s.target->pitch + x * tb;
            const std::uint32_t d = Read(out, tb);
            const std::uint32_t result = second ? Second(px, d) : layout == 1 ? First32(px, d) : First16(px, d);
            std::memcpy(out, &result, tb);
        }
    }
}

} // namespace vertex_reference
