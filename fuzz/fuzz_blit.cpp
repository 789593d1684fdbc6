// The blit kernels get their positions and rectangles from scripts and their sources from
// loaded images; this target drives both kernels with images, run-length planes, draw areas,
// rectangles and draw inputs taken from the input and checks that nothing reads or writes
// outside the images.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "media/image/memimg.h"
#include "media/render/blend_tables.h"
#include "media/render/blit_kernel.h"
#include "media/render/blit_kernel_scaled.h"

namespace {

struct Input : fuzz_support::Input {
    std::int32_t Coordinate()
    {
        // Mostly near the images, now and then anywhere in 32 bits.
        const std::uint8_t pick = Byte();
        if (pick < 16) return static_cast<std::int32_t>(Word());
        return static_cast<std::int32_t>(Byte() % 96) - 40;
    }
};

// An image whose pixel rows are exactly as long as they must be, filled from the input.
void MakeImage(MEMIMG* image, Input& in, int layout, int palette, int alpha, int width,
               int height, bool planes)
{
    SetupMemImg(image, width, height, -1, in.Word(), layout, palette, alpha, planes ? 1 : 0);
    for (std::int64_t i = 0; i < std::int64_t{image->pitch} * height; ++i) image->pixels[i] = in.Byte();
    for (int i = 0; i < 1024; ++i) image->paletteStorage[i] = in.Byte();
    image->paletteCount = 256;
    if (planes && image->runLengthPlane != nullptr) {
        for (std::int64_t i = 0; i < (std::int64_t{width} + 5) * height; ++i)
            image->runLengthPlane[i] = in.Byte();
        image->wholeImageFlag = in.Byte() & 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool tables = (BuildBlendLookupTables(), BuildMaskFactorTable(nullptr, 90, 60), true);
    (void)tables;
    Input in{{data, size}};
    const int layout = in.Byte() % 3;
    const int kind = in.Byte() % 3;
    MEMIMG source, target, plane;
    MakeImage(&source, in, layout, kind == 1, kind == 2, 1 + in.Byte() % 40, 1 + in.Byte() % 40, true);
    MakeImage(&target, in, in.Byte() % 8 == 0 ? 2 : layout, 0, 0, 1 + in.Byte() % 48,
              1 + in.Byte() % 48, false);
    const bool withPlane = in.Byte() & 1;
    if (withPlane) MakeImage(&plane, in, kLayoutSingle8, 0, 0, 1 + in.Byte() % 48, 1 + in.Byte() % 48, false);

    SoftDrawInputs inputs;
    inputs.blendMode = static_cast<std::int8_t>(in.Byte()) % 7;
    inputs.blendParam = static_cast<std::int32_t>(in.Word() % 300) - 20;
    inputs.brightColour = in.Word();
    inputs.drawArea = Rect{in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate()};
    inputs.packedByteLoops = in.Byte() & 1;
    const std::int32_t transparent = in.Byte() % 3;
    const MEMIMG* planeImage = withPlane ? &plane : nullptr;

    BlitSoftImage(&target, &source, in.Coordinate(), in.Coordinate(), transparent, planeImage, inputs);
    const Rect rect{in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate()};
    BlitSoftImageScaled(&target, &source, &rect, transparent, planeImage, inputs);
    return 0;
}
