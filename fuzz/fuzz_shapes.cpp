// The rectangle, line, line-list and rotated kernels take their geometry from scripts and
// their images from loaded files; this target drives them with targets of 3x3 to 40x40 in both
// layouts (now and then a palette, alpha or depth target), random draw areas, blend states,
// rotated sources, mask planes of any size, and angles and scales of any float bit pattern. A
// copy of the target taken before the draws must be unchanged outside the draw area: no kernel
// writes outside it, and the sanitizers catch any read or write outside the images.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "media/image/memimg.h"
#include "media/render/blend_tables.h"
#include "media/render/rotated_blit.h"
#include "media/render/shape_kernels.h"

namespace {

struct Input : fuzz_support::Input {
    std::int32_t Coordinate()
    {
        const std::uint8_t pick = Byte();
        if (pick < 10) return static_cast<std::int32_t>(Word());
        return static_cast<std::int32_t>(Byte() % 72) - 16;
    }
    float Real(float scale)
    {
        if (Byte() < 16) {
            const std::uint32_t bits = Word();
            float f;
            std::memcpy(&f, &bits, 4);
            return f;
        }
        return static_cast<float>(static_cast<std::int16_t>(Word() & 0xFFFF)) / 4096.0f * scale;
    }
};

void MakeImage(MEMIMG* image, Input& in, int layout, int palette, int alpha, int width, int height)
{
    SetupMemImg(image, width, height, -1, in.Byte() % 4 == 0 ? in.Word() : in.Byte(), layout, palette, alpha, 0);
    for (std::int64_t i = 0; i < std::int64_t{image->pitch} * height; ++i) image->pixels[i] = in.Byte();
    for (int i = 0; i < 1024; i += 4) image->paletteStorage[i] = in.Byte();
    image->paletteCount = 256;
}

// The bytes of every pixel outside the draw area (inside the image) must not have changed.
void CheckGuardBand(const MEMIMG& target, const std::vector<std::uint8_t>& before, const Rect& area)
{
    const int bytes = MemImgBytesPerPixel(target.layout, target.paletteFlag, target.alphaFlag);
    const std::int64_t left = std::max(0, area.left), top = std::max(0, area.top);
    const std::int64_t right = std::min(target.width, area.right), bottom = std::min(target.height, area.bottom);
    for (std::int64_t y = 0; y < target.height; ++y)
        for (std::int64_t x = 0; x < target.width; ++x) {
            if (x >= left && x < right && y >= top && y < bottom) continue;
            const std::int64_t at = y * target.pitch + x * bytes;
            if (std::memcmp(target.pixels + at, before.data() + at, static_cast<std::size_t>(bytes)) != 0) std::abort();
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool tables = (BuildBlendLookupTables(), BuildMaskFactorTable(nullptr, 90, 60), true);
    (void)tables;
    Input in{{data, size}};
    const int layout = in.Byte() % 2;
    const std::uint8_t targetKind = in.Byte();
    MEMIMG target;
    const int targetLayout = targetKind % 16 == 0 ? 2 + in.Byte() % 2 : layout;
    MakeImage(&target, in, targetLayout, targetKind % 16 == 1, targetKind % 16 == 2, 3 + in.Byte() % 38,
              3 + in.Byte() % 38);
    const std::vector<std::uint8_t> before(target.pixels, target.pixels + std::size_t(target.pitch) * target.height);

    SoftDrawInputs inputs;
    inputs.blendMode = static_cast<std::int8_t>(in.Byte()) % 7;
    inputs.blendParam = static_cast<std::int32_t>(in.Byte());
    inputs.brightColour = in.Byte() & 1 ? 0xFFFFFF : in.Word();
    inputs.drawArea = in.Byte() % 4 == 0 ? Rect{0, 0, target.width, target.height}
                                         : Rect{in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate()};

    const int draws = 1 + in.Byte() % 4;
    for (int d = 0; d < draws; ++d) {
        const std::uint8_t what = in.Byte() % 5;
        if (what == 0) {
            const Rect r{in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate()};
            FillSoftRect(&target, in.Byte() % 8 == 0 ? nullptr : &r, in.Word(), inputs);
        } else if (what == 1) {
            FillSoftRectCoords(&target, in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Word(),
                               inputs);
        } else if (what == 2) {
            RasterSoftLine(&target, in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Word(),
                           inputs);
        } else if (what == 3) {
            SoftLineRecord records[6];
            const int count = static_cast<int>(in.Byte() % 8) - 1;
            for (auto& r : records)
                r = {in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate(),
                     static_cast<std::int32_t>(in.Word()), static_cast<std::int32_t>(in.Word())};
            RasterSoftLineList(&target, records, std::min(count, 6), inputs);
        } else {
            const int kind = in.Byte() % 3;
            MEMIMG source, plane;
            MakeImage(&source, in, in.Byte() % 8 == 0 ? 1 - layout : layout, kind == 1, kind == 2, 1 + in.Byte() % 24,
                      1 + in.Byte() % 24);
            const bool withPlane = in.Byte() & 1;
            if (withPlane) MakeImage(&plane, in, kLayoutSingle8, 0, 0, 1 + in.Byte() % 26, 1 + in.Byte() % 26);
            const std::int32_t x = in.Coordinate(), y = in.Coordinate();
            const float angle = in.Real(8.0f), scale = in.Real(3.0f);
            const std::int32_t transparent = in.Byte() % 3, turn = in.Byte() % 4 == 0;
            BlitSoftImageRotated(&target, &source, x, y, angle, scale, transparent, turn, withPlane ? &plane : nullptr,
                                 inputs);
        }
    }
    CheckGuardBand(target, before, inputs.drawArea);
    return 0;
}
