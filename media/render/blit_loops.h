// The generated inner loops of the plain and scaled blit kernels: one walk over the pixels per
// case of BlitConfig, and the tables that pick a case once per call. Included by the two
// kernels, which build the baseline tables, and by blit_loops_avx2.cpp, which builds the same
// tables again for AVX2 inside its own namespace (BLIT_LOOP_SET_AVX2 defined), so the two
// copies of every loop never share a symbol.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "media/core/block_copy.h"
#include "media/image/pixel_access.h"
#include "media/render/blit_loop_sets.h"
#include "media/render/blit_rows_fast.h"
#include "media/render/soft_blend.h"

// Everything one call's loop needs, set up once per call.
struct BlitJob {
    std::uint8_t* target;           // first drawn target pixel
    std::int64_t targetPitch;
    const std::uint8_t* source;     // general and whole-image walks: first drawn source pixel;
                                    // scaled walk: the source's pixel buffer
    std::int64_t sourcePitch;
    const std::uint8_t* plane;      // addressed like the source, one byte per pixel; or null
    std::int64_t planePitch;
    std::int32_t width, height;     // drawn pixels per row, drawn rows
    std::uint32_t key;
    const std::uint8_t* palette;
    const std::uint8_t* runs;       // whole-image walk: the run-length plane and its end
    const std::uint8_t* runsEnd;
    // Scaled walk: first source column and row used (mirroring applied), their steps (+1 or
    // -1), the 16.16 ratios and the error each row and the first row start with.
    std::int64_t column0, row0, columnStep, rowStep;
    std::int64_t ratioX, ratioY, firstColumnError, firstRowError;
    BlendContext blend;
};

using BlitLoop = void (*)(const BlitJob&);

namespace blit_loops {
#if defined(BLIT_LOOP_SET_AVX2)
inline namespace avx2 {
#else
inline namespace baseline {
#endif

template <BlitConfig C>
struct SourcePixel {
    static constexpr int kBytes = C.source == BlitSource::kPalette ? 1
                                  : (C.layout == 1 || C.source == BlitSource::kAlpha) ? 4 : 2;

    static std::uint32_t Raw(const std::uint8_t* p)
    {
        if constexpr (kBytes == 1) return p[0];
        else if constexpr (kBytes == 2) return LoadPixel16(p);
        else return LoadPixel32(p);
    }
    static std::uint32_t Colour(std::uint32_t raw, const std::uint8_t* palette)
    {
        if constexpr (C.source == BlitSource::kPalette)
            return C.layout == 1 ? LoadPixel32(palette + raw * 4) : LoadPixel16(palette + raw * 2);
        else if constexpr (C.layout == 0 && C.source == BlitSource::kAlpha)
            return raw & 0xFFFF;
        else
            return raw;
    }
    static std::uint32_t Alpha(std::uint32_t raw)
    {
        return C.layout == 1 ? raw >> 24 : (raw >> 16) & 0xFF;
    }
};

template <int L>
struct TargetPixel {
    static constexpr int kBytes = L == 1 ? 4 : 2;
    static std::uint32_t Load(const std::uint8_t* p)
    {
        if constexpr (L == 1) return LoadPixel32(p);
        else return LoadPixel16(p);
    }
    static void Store(std::uint8_t* p, std::uint32_t v)
    {
        if constexpr (L == 1) StorePixel32(p, v);
        else StorePixel16(p, v);
    }
};

// One pixel with its key or alpha test.
template <BlitConfig C>
inline void DrawOne(std::uint8_t* d, const std::uint8_t* s, const std::uint8_t* plane,
                    const BlitJob& job)
{
    using Src = SourcePixel<C>;
    using Dst = TargetPixel<C.layout>;
    const std::uint32_t raw = Src::Raw(s);
    const std::uint32_t f = C.plane ? job.blend.factors[*plane] : 0;
    if constexpr (C.source == BlitSource::kAlpha) {
        const std::uint32_t a = Src::Alpha(raw);
        if constexpr (C.transparent) {
            if (a == 0) return;
            if (a == 255) {
                Dst::Store(d, BlendPixel<C, false>(Dst::Load(d), Src::Colour(raw, job.palette), a,
                                                   f, job.blend));
                return;
            }
        }
        Dst::Store(d, BlendPixel<C, true>(Dst::Load(d), Src::Colour(raw, job.palette), a, f,
                                          job.blend));
    } else {
        if constexpr (C.transparent)
            if (raw == job.key) return;
        Dst::Store(d, BlendPixel<C, false>(Dst::Load(d), Src::Colour(raw, job.palette), 255, f,
                                           job.blend));
    }
}

// A run of the whole-image walk: no key test; Weighted per the run's kind.
template <BlitConfig C, bool Weighted>
inline void DrawRun(std::uint8_t* d, const std::uint8_t* s, const std::uint8_t* plane,
                    std::int64_t count, const BlitJob& job)
{
    using Src = SourcePixel<C>;
    using Dst = TargetPixel<C.layout>;
    if constexpr (C.mode == 0 && !C.plane && !C.bright && !Weighted && Src::kBytes == Dst::kBytes &&
                  C.source != BlitSource::kPalette) {
        // An image drawn onto itself (or onto a view sharing its pixels) hands the same bytes
        // in as source and target, which only the overlapping copy allows.
        std::memmove(d, s, static_cast<std::size_t>(count) * Dst::kBytes);
    } else {
        std::int64_t i = 0;
        if constexpr (HasFastWeightedRun<C, Weighted>()) i = FastWeightedRun(d, s, count);
        if constexpr (HasFastOpaqueRun<C, Weighted>()) i = FastOpaqueRun<C>(d, s, count, job.blend);
        if constexpr (HasFastTonedRun<C, Weighted>())
            i = FastRow<GeneralRowOf<C>()>(d, s, count, job.key, job.blend);
        for (; i < count; ++i) {
            const std::uint32_t raw = Src::Raw(s + i * Src::kBytes);
            const std::uint32_t f = C.plane ? job.blend.factors[plane[i]] : 0;
            const std::uint32_t a = C.source == BlitSource::kAlpha ? Src::Alpha(raw) : 255;
            std::uint8_t* p = d + i * Dst::kBytes;
            Dst::Store(p, BlendPixel<C, Weighted>(Dst::Load(p), Src::Colour(raw, job.palette), a,
                                                  f, job.blend));
        }
    }
}

// 16-bit add and subtract at full strength: the row's pixels in pairs from the first drawn one,
// each pair of drawn pixels combined as one word; a pair with a skipped pixel and the last
// pixel of an odd row take the single-pixel form.
template <BlitConfig C>
inline void DrawPairRow(std::uint8_t* d, const std::uint8_t* s, std::int64_t width,
                        const BlitJob& job)
{
    using Src = SourcePixel<C>;
    std::int64_t i = 0;
    for (; i + 1 < width; i += 2) {
        const std::uint32_t raw0 = Src::Raw(s + i * Src::kBytes);
        const std::uint32_t raw1 = Src::Raw(s + (i + 1) * Src::kBytes);
        const bool skip0 = C.transparent && raw0 == job.key;
        const bool skip1 = C.transparent && raw1 == job.key;
        if (!skip0 && !skip1) {
            const std::uint32_t pair = Src::Colour(raw0, job.palette) |
                                       Src::Colour(raw1, job.palette) << 16;
            const std::uint32_t dd = LoadPixel32(d + i * 2);
            StorePixel32(d + i * 2, C.mode == 2 ? soft_blend::PairAdd565(dd, pair)
                                                : soft_blend::PairSubtract565(dd, pair));
        } else {
            if (!skip0) DrawOne<C>(d + i * 2, s + i * Src::kBytes, nullptr, job);
            if (!skip1) DrawOne<C>(d + (i + 1) * 2, s + (i + 1) * Src::kBytes, nullptr, job);
        }
    }
    if (i < width) DrawOne<C>(d + i * 2, s + i * Src::kBytes, nullptr, job);
}

template <BlitConfig C>
void WalkGeneral(const BlitJob& job)
{
    using Src = SourcePixel<C>;
    using Dst = TargetPixel<C.layout>;
    if constexpr (HasFastRow<C>() && Src::kBytes == Dst::kBytes) {
        // Whole rows of equal pitch without gaps: one long row.
        const std::int64_t rowBytes = std::int64_t{job.width} * Dst::kBytes;
        const std::int64_t total = rowBytes * job.height;
        const auto target = reinterpret_cast<std::uintptr_t>(job.target);
        const auto source = reinterpret_cast<std::uintptr_t>(job.source);
        const bool apart = target + total <= source || source + total <= target;
        if (job.sourcePitch == rowBytes && job.targetPitch == rowBytes && apart) {
            if constexpr (IsBlockCopy<C>()) {
                MoveBytes(job.target, job.source, static_cast<std::size_t>(total));
                return;
            }
            const std::int64_t count = std::int64_t{job.width} * job.height;
            for (std::int64_t i = FastRow<C>(job.target, job.source, count, job.key, job.blend);
                 i < count; ++i)
                DrawOne<C>(job.target + i * Dst::kBytes, job.source + i * Src::kBytes, nullptr, job);
            return;
        }
    }
    for (std::int64_t y = 0; y < job.height; ++y) {
        std::uint8_t* d = job.target + y * job.targetPitch;
        const std::uint8_t* s = job.source + y * job.sourcePitch;
        if constexpr (C.layout == 0 && C.form == BlitForm::kUnscaled) {
            DrawPairRow<C>(d, s, job.width, job);
        } else {
            std::int64_t i = 0;
            const std::uint8_t* p = C.plane ? job.plane + y * job.planePitch : nullptr;
            if constexpr (HasFastRow<C>()) i = FastRow<C>(d, s, job.width, job.key, job.blend);
            if constexpr (HasFastPlaneRow<C>()) i = FastPlaneRow<C>(d, s, p, job.width, job.key, job.blend);
            for (; i < job.width; ++i)
                DrawOne<C>(d + i * Dst::kBytes, s + i * Src::kBytes, C.plane ? p + i : nullptr, job);
        }
    }
}

template <BlitConfig C>
void WalkWholeImage(const BlitJob& job)
{
    using Src = SourcePixel<C>;
    using Dst = TargetPixel<C.layout>;
    const std::uint8_t* run = job.runs;
    for (std::int64_t y = 0; y < job.height; ++y) {
        std::uint8_t* d = job.target + y * job.targetPitch;
        const std::uint8_t* s = job.source + y * job.sourcePitch;
        const std::uint8_t* p = C.plane ? job.plane + y * job.planePitch : nullptr;
        std::int64_t x = 0;
        for (;;) {
            // A plane that ends early or describes more than a row stops at the image's edge.
            if (run >= job.runsEnd) return;
            const std::uint8_t code = *run++;
            const int kind = code >> 6;
            if (kind == 3) break;
            const std::int64_t count = std::min<std::int64_t>((code & 0x3F) + 1, job.width - x);
            if (kind == 1)
                DrawRun<C, false>(d + x * Dst::kBytes, s + x * Src::kBytes, C.plane ? p + x : nullptr,
                                  count, job);
            else if (kind == 2)
                DrawRun<C, C.source == BlitSource::kAlpha>(d + x * Dst::kBytes, s + x * Src::kBytes,
                                                           C.plane ? p + x : nullptr, count, job);
            x += count;
        }
    }
}

template <BlitConfig C>
void WalkScaled(const BlitJob& job)
{
    using Src = SourcePixel<C>;
    using Dst = TargetPixel<C.layout>;
    // Every row visits the same source columns: step through them once per call, on the stack
    // for any width a screen has.
    constexpr std::int64_t kStackColumns = 4096;
    std::int32_t stackColumns[kStackColumns];
    std::vector<std::int32_t> heapColumns;
    std::int32_t* columns = stackColumns;
    if (job.width > kStackColumns) {
        heapColumns.resize(static_cast<std::size_t>(job.width));
        columns = heapColumns.data();
    }
    std::int64_t column = job.column0;
    std::int64_t columnError = job.firstColumnError;
    for (std::int64_t i = 0;;) {
        columns[i] = static_cast<std::int32_t>(column);
        if (++i == job.width) break;
        columnError -= 65536;
        while (columnError <= 0) {
            column += job.columnStep;
            columnError += job.ratioX;
        }
    }
    const std::int32_t* const at = columns;
    std::int64_t row = job.row0;
    std::int64_t rowError = job.firstRowError;
    for (std::int64_t y = 0; y < job.height; ++y) {
        std::uint8_t* d = job.target + y * job.targetPitch;
        const std::uint8_t* s = job.source + row * job.sourcePitch;
        const std::uint8_t* p = C.plane ? job.plane + row * job.planePitch : nullptr;
        std::int64_t i = 0;
        if constexpr (HasFastScaledRow<C>()) i = FastScaledRow<C>(d, s, at, job.width, job.key);
        for (; i < job.width; ++i)
            DrawOne<C>(d + i * Dst::kBytes, s + std::int64_t{at[i]} * Src::kBytes,
                       C.plane ? p + at[i] : nullptr, job);
        rowError -= 65536;
        while (rowError <= 0) {
            row += job.rowStep;
            rowError += job.ratioY;
        }
    }
}

template <BlitConfig C>
void RunBlit(const BlitJob& job)
{
    if constexpr (C.walk == BlitWalk::kGeneral) WalkGeneral<C>(job);
    else if constexpr (C.walk == BlitWalk::kWholeImage) WalkWholeImage<C>(job);
    else WalkScaled<C>(job);
}

// The table of one walk: layout x source x mode x plane x bright x transparent x form.
constexpr int kTableSize = 2 * 3 * 5 * 2 * 2 * 2 * 5;

constexpr int TableIndex(int layout, BlitSource source, int mode, bool plane, bool bright,
                         bool transparent, BlitForm form)
{
    return (((((layout * 3 + static_cast<int>(source)) * 5 + mode) * 2 + plane) * 2 + bright) * 2 +
            transparent) * 5 + static_cast<int>(form);
}

constexpr BlitConfig DecodeIndex(BlitWalk walk, int index)
{
    BlitConfig c{};
    c.walk = walk;
    c.form = static_cast<BlitForm>(index % 5);
    index /= 5;
    c.transparent = index % 2;
    index /= 2;
    c.bright = index % 2;
    index /= 2;
    c.plane = index % 2;
    index /= 2;
    c.mode = index % 5;
    index /= 5;
    c.source = static_cast<BlitSource>(index % 3);
    c.layout = index / 3;
    return c;
}

// Which cases exist: the special forms only where the kernels take them.
constexpr bool IsGenerated(const BlitConfig& c)
{
    const bool unmodified = !c.plane && !c.bright && c.source != BlitSource::kAlpha;
    if (c.walk == BlitWalk::kWholeImage && (!c.transparent || c.form != BlitForm::kPlain))
        return false;
    switch (c.form) {
    case BlitForm::kPlain: return true;
    case BlitForm::kHalve: return c.walk == BlitWalk::kGeneral && c.mode == 1 && unmodified;
    case BlitForm::kMix:
        return c.walk == BlitWalk::kGeneral && c.layout == 0 && c.mode == 1 && unmodified;
    case BlitForm::kUnscaled:
        return c.walk == BlitWalk::kGeneral && (c.mode == 2 || c.mode == 3) && unmodified;
    case BlitForm::kUnscaledBytes:
        return c.layout == 1 && unmodified &&
               ((c.walk == BlitWalk::kGeneral && (c.mode == 2 || c.mode == 3)) ||
                (c.walk == BlitWalk::kScaled && c.mode == 3));
    }
    return false;
}

template <BlitWalk Walk, int I>
constexpr BlitLoop Entry()
{
    constexpr BlitConfig c = DecodeIndex(Walk, I);
    if constexpr (IsGenerated(c)) return &RunBlit<c>;
    else return nullptr;
}

template <BlitWalk Walk, std::size_t... I>
constexpr std::array<BlitLoop, kTableSize> MakeTable(std::index_sequence<I...>)
{
    return {Entry<Walk, static_cast<int>(I)>()...};
}

template <BlitWalk Walk>
inline constexpr std::array<BlitLoop, kTableSize> kLoops =
    MakeTable<Walk>(std::make_index_sequence<kTableSize>{});

} // inline namespace

// The AVX2 set's table of a walk (blit_loops_avx2.cpp); null in a build without it.
const BlitLoop* Avx2Loops(BlitWalk walk);

// Whether the kernels draw with the AVX2 set (blit_loop_sets.cpp).
extern bool drawWithAvx2;

#if !defined(BLIT_LOOP_SET_AVX2)
// The generated loop of a case in the chosen set; null when the case is not generated or the
// layout not drawn.
template <BlitWalk Walk>
inline BlitLoop FindLoop(int layout, BlitSource source, int mode, bool plane, bool bright,
                         bool transparent, BlitForm form)
{
    if (layout != 0 && layout != 1) return nullptr;
    const int index = TableIndex(layout, source, mode, plane, bright, transparent, form);
    return drawWithAvx2 ? Avx2Loops(Walk)[index] : baseline::kLoops<Walk>[index];
}
#endif

} // namespace blit_loops
