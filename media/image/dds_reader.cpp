// The DDS reader: uncompressed 16-, 24- and 32-bit RGB images with an alpha mask, whose pixel
// format the header's masks describe. Only the main image is read; mipmaps are not.
#include <cstring>

#include "media/image/image_decoder.h"
#include "media/image/pixel_format.h"

namespace {

// This is the header size after the 4-byte magic. The field offsets below count from the header's
// start.
constexpr std::int64_t kHeaderBytes = 124;
constexpr std::uint32_t kPitchValid = 0x8;
constexpr std::uint32_t kPixelRgb = 0x40;
constexpr std::uint32_t kPixelAlpha = 0x01;

} // namespace

int LoadDdsImage(ImageStream* stream, GraphImage* image)
{
    ImageStreamReader in(stream);
    std::uint8_t magic[4];
    std::uint8_t h[kHeaderBytes];
    // Only the first three magic bytes are compared.
    if (!in.Read(magic, 4) || std::memcmp(magic, "DDS", 3) != 0) return -1;
    if (!in.Read(h, kHeaderBytes)) return -1;

    const std::uint32_t flags = ReadLe32(h + 4);
    const std::int64_t height = ReadLe32(h + 8);
    const std::int64_t width = ReadLe32(h + 12);
    const std::int64_t headerPitch = ReadLe32(h + 16);
    const std::uint32_t pixelFlags = ReadLe32(h + 76);
    const std::uint32_t bitCount = ReadLe32(h + 84);
    const std::uint32_t maskR = ReadLe32(h + 88), maskG = ReadLe32(h + 92);
    const std::uint32_t maskB = ReadLe32(h + 96), maskA = ReadLe32(h + 100);

    // Both the RGB flag and the alpha flag must be set. An image lacking either one is refused.
    if ((pixelFlags & (kPixelRgb | kPixelAlpha)) != (kPixelRgb | kPixelAlpha)) return -1;
    if (bitCount != 16 && bitCount != 24 && bitCount != 32) return -1;
    if (maskR == 0 || maskG == 0 || maskB == 0) return -1;
    const std::int64_t rowBytes = bitCount / 8 * width;
    // The header's pitch is used only when its flag is set, and it must cover a row. For example,
    // 24-bit width 10 gives rowBytes 30, so 32 passes and 28 fails.
    const std::int64_t pitch = flags & kPitchValid ? headerPitch : rowBytes;
    if (pitch < rowBytes || !ImageSizeAllowed(width, height, pitch)) return -1;
    // The whole pixel block must be present before anything is allocated.
    if (in.Remaining() < pitch * height) return -1;

    ImagePixels pixels(pitch * height);
    if (!pixels || !in.Read(pixels.get(), pitch * height)) return -1;
    // The image is zeroed before the format is built, so any fields not set below stay 0.
    std::memset(image, 0, sizeof(*image));
    BuildPixelFormatFromMasksImpl(&image->format, static_cast<int>(bitCount), maskR, maskG, maskB,
                                  maskA);
    image->width = static_cast<std::int32_t>(width);
    image->height = static_cast<std::int32_t>(height);
    image->pitch = static_cast<std::int32_t>(pitch);
    image->pixels = pixels.Release();
    return 0;
}
