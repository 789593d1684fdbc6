// Pixel formats reach the converter from image file headers (any depth, any masks) and
// rectangles from callers; this target drives the converter and the software-image transfers
// with both taken from the input and checks that nothing reads or writes outside the buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "media/image/memimg.h"
#include "media/image/pixel_converter.h"
#include "media/image/pixel_format.h"

namespace {

using fuzz_support::Input;

// Depths 8, 16, 24 and 32 each appear twice among the thirteen entries, so they come up more often
// than 0, 4, 12, 40 and 64. The masks come from three input words. An alpha mask is read only when
// a byte is odd. Each palette entry then gains the byte times 0x010101, kept to its low 24 bits: a
// byte of 2 adds 0x020202.
PixelFormat ReadFormat(Input& in)
{
    static const int kDepths[] = {8, 16, 24, 32, 8, 16, 24, 32, 0, 4, 12, 40, 64};
    PixelFormat f{};
    const int depth = kDepths[in.Small(13)];
    BuildPixelFormatFromMasks(&f, depth, in.Word(), in.Word(), in.Word(), in.Byte() & 1 ? in.Word() : 0);
    for (auto& e : f.palette) e = 0x00FFFFFFu & (e + in.Byte() * 0x010101u);
    return f;
}

// A buffer of exactly the bytes its rows need, so that ASan sees any overrun.
struct Image {
    PixelFormat format;
    int width, height, pitch;
    std::vector<std::uint8_t> bytes;
    Image(const PixelFormat& f, int w, int h, Input& in) : format(f), width(w), height(h)
    {
        // Depths from 1 to 32 round up to whole bytes: 12 gives 2 and 24 gives 3. Depths 0, 40 and
        // 64 fall to 4. The one byte past the rows keeps the buffer non-empty.
        const int bpp = f.depth > 0 && f.depth <= 32 ? (f.depth + 7) / 8 : 4;
        pitch = w * bpp;
        bytes.resize(static_cast<std::size_t>(pitch) * h + 1);
        for (auto& b : bytes) b = in.Byte();
    }
};

void FuzzConverter(Input& in)
{
    const PixelFormat srcFormat = ReadFormat(in);
    const PixelFormat dstFormat = ReadFormat(in);
    const int w = 1 + in.Small(12), h = 1 + in.Small(4);
    Image src(srcFormat, w + 2, h + 1, in);
    Image dst(dstFormat, w + 3, h + 2, in);
    Image alpha(ReadFormat(in), w + 2, h + 1, in);
    // The caller's promise: the rectangle lies inside every buffer.
    const Rect rect{in.Small(3), in.Small(2), 0, 0};
    // With left at most 2 and width w, right is at most w+2, the width of src and alpha. With top
    // at most 1, bottom is at most h+1. For example, w=5 and left=2 give right=7, the width of
    // src.
    const Rect inside{rect.left, rect.top, rect.left + w, rect.top + h};
    // Without alpha, both the alpha pixels and the alpha format go as null, but alpha.pitch is
    // passed either way.
    const bool withAlpha = in.Byte() & 1;
    ConvertImageFormat(dst.bytes.data(), dst.pitch, &dst.format, src.bytes.data(), src.pitch,
                       &src.format, withAlpha ? alpha.bytes.data() : nullptr, alpha.pitch,
                       withAlpha ? &alpha.format : nullptr, in.Small(4), in.Small(3), &inside,
                       in.Byte() & 1, in.Byte() & 1, in.Word(), in.Small(4), in.Byte() & 1,
                       in.Byte() & 1, in.Byte() & 1);
}

void FuzzMemImg(Input& in)
{
    MEMIMG image;
    // Gives layouts -1 to 3, so one value below zero reaches SetupMemImg. A nonzero return skips
    // the rest.
    const int layout = in.Small(5) - 1;
    if (SetupMemImg(&image, 1 + in.Small(40), 1 + in.Small(20), in.Byte() & 1 ? -1 : in.Small(200),
                    in.Word(), layout, in.Byte() & 1, in.Byte() & 1, in.Byte() & 1) != 0)
        return;
    GraphImage decoded{};
    decoded.format = ReadFormat(in);
    decoded.width = in.Small(48);
    decoded.height = in.Small(24);
    // Unlike Image, this truncates: depth 12 gives 1 byte and depth 4 gives 0. Any depth outside 1
    // to 32 gives pitch 0, and so do a width or height of 0. The extra byte keeps pixels.data()
    // valid then.
    const int bpp = decoded.format.depth > 0 && decoded.format.depth <= 32 ? decoded.format.depth / 8 : 0;
    decoded.pitch = decoded.width * bpp;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(decoded.pitch) * decoded.height + 1);
    for (auto& b : pixels) b = in.Byte();
    decoded.pixels = pixels.data();
    // The coordinates are signed input values, so they can lie before or past both images. The
    // same decoded image is written into and then read back.
    ConvertGraphImageToMemImg(&decoded, nullptr, &image, in.Signed(50), in.Signed(30),
                              in.Signed(60), in.Signed(30), in.Signed(50), in.Signed(30), in.Byte() & 1);
    CopyMemImgToGraphImage(&decoded, &image, in.Signed(50), in.Signed(30), in.Signed(60),
                           in.Signed(30), in.Signed(50), in.Signed(30), in.Word(), in.Byte() & 1);
    MEMIMG view;
    // The view comes from image with a rectangle from the input. The fill and the conversion then
    // run between the two. Only image is released.
    DeriveMemImg(&view, &image, in.Signed(50), in.Signed(30), in.Signed(60), in.Signed(30));
    const Rect fill{in.Signed(50), in.Signed(30), in.Signed(60), in.Signed(30)};
    FillMemImgRect(&view, &fill, in.Word());
    const Rect from{in.Signed(50), in.Signed(30), in.Signed(60), in.Signed(30)};
    ConvertMemImgToMemImg(&image, &view, &from, in.Signed(50), in.Signed(30));
    ReleaseMemImg(&image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in{data, size};
    // The first byte's low bit picks one path, and that path reads the rest of the input.
    if (in.Byte() & 1)
        FuzzConverter(in);
    else
        FuzzMemImg(in);
    return 0;
}
