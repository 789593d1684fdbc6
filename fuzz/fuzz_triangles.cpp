// The triangle, quad, circle and vertex-array triangle kernels take their vertices, radii and
// draw areas from scripts and their textures from loaded images; this target drives all of them
// with images, blend images, depth images, vertices (any float bit pattern now and then), flags
// and draw inputs taken from the input and checks that nothing reads or writes outside the
// images. Circle radii stay below 4096 here so that one input stays quick; larger radii take
// the same arithmetic.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "media/image/memimg.h"
#include "media/render/blend_tables.h"
#include "media/render/circle_kernel.h"
#include "media/render/triangle_kernel.h"
#include "media/render/vertex_triangle.h"

namespace {

// Adds draws that are mostly small and now and then extreme.
struct Input : fuzz_support::Input {
    std::int32_t Coordinate()
    {
        // 12 of the 256 pick values give any 32-bit coordinate; the rest give -40 to 55 (byte 0
        // gives -40, byte 95 gives 55), so shapes mostly land around and across small images.
        const std::uint8_t pick = Byte();
        if (pick < 12) return static_cast<std::int32_t>(Word());
        return static_cast<std::int32_t>(Byte() % 96) - 40;
    }
    float Real(float scale)
    {
        const std::uint8_t pick = Byte();
        // 10 of the 256 pick values copy raw bits into the float, which may be a NaN, an infinity
        // or a denormal; memcpy does this without breaking aliasing rules.
        if (pick < 10) {
            const std::uint32_t bits = Word();
            float f;
            std::memcpy(&f, &bits, 4);
            return f;
        }
        // Otherwise the low 16 bits are read as a signed value in steps of 1/256 and scaled:
        // 0x0180 is 384, which gives 1.5, and with scale 16 gives 24.
        return (static_cast<float>(static_cast<std::int16_t>(Word() & 0xFFFF)) / 256.0f) * scale;
    }
};

// The pixels and all 1024 palette bytes come from the input, and are zeros once the input runs
// out; all 256 palette entries are marked in use.
void MakeImage(MEMIMG* image, Input& in, int layout, int palette, int alpha, int width, int height)
{
    SetupMemImg(image, width, height, -1, in.Word() % 4 == 0 ? in.Word() : in.Byte(), layout, palette, alpha, 0);
    // Filled up to pitch times height, with the product taken in 64 bits, so the padding past the
    // width also gets bytes.
    for (std::int64_t i = 0; i < std::int64_t{image->pitch} * height; ++i) image->pixels[i] = in.Byte();
    for (int i = 0; i < 1024; ++i) image->paletteStorage[i] = in.Byte();
    image->paletteCount = 256;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The comma expression runs both table builds once, before the static is set.
    static const bool tables = (BuildBlendLookupTables(), BuildMaskFactorTable(nullptr, 90, 60), true);
    (void)tables;
    Input in{{data, size}};
    const int layout = in.Byte() % 3;
    // Kind 1 gives the source a palette, and kind 2 gives it an alpha channel.
    const int kind = in.Byte() % 3;
    MEMIMG source, target, plane, depth;
    MakeImage(&source, in, layout, kind == 1, kind == 2, 1 + in.Byte() % 24, 1 + in.Byte() % 24);
    // One target in eight takes layout 2 whatever the source uses, so mismatched forms are drawn
    // too; targets reach 48 pixels, against 24 for the source.
    MakeImage(&target, in, in.Byte() % 8 == 0 ? 2 : layout, 0, 0, 1 + in.Byte() % 48, 1 + in.Byte() % 48);
    const bool withPlane = in.Byte() & 1;
    if (withPlane) MakeImage(&plane, in, kLayoutSingle8, 0, 0, 1 + in.Byte() % 24, 1 + in.Byte() % 24);
    const int depthKind = in.Byte() % 3;   // none, the target's size, another size
    if (depthKind != 0)
        MakeImage(&depth, in, kLayoutDepth16, 0, 0, depthKind == 1 ? target.width : 1 + in.Byte() % 48,
                  depthKind == 1 ? target.height : 1 + in.Byte() % 48);

    SoftDrawInputs inputs;
    // Casting to int8_t before the % keeps the sign, so modes run from -6 to 6: byte 0xFA is -6
    // and stays -6, while byte 0xF9 is -7 and gives 0.
    inputs.blendMode = static_cast<std::int8_t>(in.Byte()) % 7;
    inputs.blendParam = static_cast<std::int32_t>(in.Byte());
    inputs.brightColour = in.Byte() & 1 ? 0xFFFFFF : in.Word();
    inputs.drawArea = Rect{in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate()};
    const std::int32_t transparent = in.Byte() % 3;
    const MEMIMG* planeImage = withPlane ? &plane : nullptr;
    // For one input in four the triangle and vertex paths get no source image; the quad always
    // gets one.
    const MEMIMG* sourceImage = in.Byte() % 4 == 0 ? nullptr : &source;

    const std::uint8_t what = in.Byte() % 4;
    if (what == 0) {
        SoftTriVertex v[3];
        // The last two values are halved, so their range is half that of the first two.
        for (auto& p : v) p = {in.Coordinate(), in.Coordinate(), in.Coordinate() / 2, in.Coordinate() / 2};
        RasterSoftTriangle(&target, sourceImage, v, transparent, planeImage, in.Word(), inputs);
    } else if (what == 1) {
        std::int32_t corners[8];
        for (auto& c : corners) c = in.Coordinate();
        RasterSoftQuad(&target, &source, corners, transparent, planeImage, inputs);
    } else if (what == 2) {
        // One input in eight takes a radius from -8 to 4087, the rest from -2 to 37, so zero and
        // negative radii are drawn too.
        const std::int32_t r = in.Byte() % 8 == 0 ? static_cast<std::int32_t>(in.Word() % 4096) - 8
                                                  : static_cast<std::int32_t>(in.Byte() % 40) - 2;
        RasterSoftCircle(&target, in.Coordinate(), in.Coordinate(), r, in.Word(), in.Byte() & 1, inputs);
    } else {
        SoftPolyVertex v[3];
        for (auto& p : v) {
            p.x = in.Real(16.0f);
            p.y = in.Real(16.0f);
            p.z = in.Real(0.02f);
            p.rhw = in.Real(0.05f);
            const std::uint32_t colour = in.Word();
            // The colour's four bytes are copied in memory order.
            std::memcpy(p.colour, &colour, 4);
            p.u = in.Real(0.02f);
            p.v = in.Real(0.02f);
        }
        const std::uint8_t flags = in.Byte();
        // Depth is passed only when one was built; flag bits 0 to 2 go in as they are, and the
        // last argument is 1 when bit 3 is set, otherwise bits 4 and 5 as a value from 0 to 3.
        RasterSoftVertexTriangle(&target, depthKind != 0 ? &depth : nullptr, sourceImage, v, transparent,
                                 planeImage, flags & 1, (flags >> 1) & 1, (flags >> 2) & 1,
                                 (flags >> 3) & 1 ? 1 : (flags >> 4) & 3, inputs);
    }
    return 0;
}
