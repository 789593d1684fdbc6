// The raw BGRA reader: "BGRA", a channel-size word, width and height, then rows of 8- or
// 16-bit channels in the order blue, green, red, alpha, top row first. Gives ARGB 32.
#include <cstring>

#include "media/image/image_decoder.h"
#include "media/image/pixel_format.h"

namespace {

constexpr std::uint32_t kChannels8 = 0x08080808;
constexpr std::uint32_t kChannels16 = 0x10101010;
constexpr std::int64_t kHeaderBytes = 16;

} // namespace

int LoadRawBgraImage(ImageStream* stream, GraphImage* image)
{
    ImageStreamReader in(stream);
    std::uint8_t header[kHeaderBytes];
    if (!in.Read(header, kHeaderBytes) || std::memcmp(header, "BGRA", 4) != 0) return -1;
    const std::uint32_t channels = ReadLe32(header + 4);
    if (channels != kChannels8 && channels != kChannels16) return -1;
    const std::int64_t width = ReadLe32(header + 8);
    const std::int64_t height = ReadLe32(header + 12);
    if (width > kMaxImageSide || height > kMaxImageSide) return -1;

    std::memset(image, 0, sizeof(*image));
    BuildArgb32PixelFormat(&image->format);
    image->width = static_cast<std::int32_t>(width);
    image->pitch = static_cast<std::int32_t>(4 * width);
    // A file without rows is an empty image, as it always was.
    if (width == 0 || height == 0) return 0;

    const std::int64_t pitch = 4 * width;
    const std::int64_t fileRow = channels == kChannels8 ? pitch : 2 * pitch;
    if (!ImageSizeAllowed(width, height, pitch) || in.Remaining() < fileRow * height) return -1;
    ImagePixels pixels(pitch * height);
    if (!pixels) return -1;
    if (channels == kChannels8) {
        if (!in.Read(pixels.get(), pitch * height)) return -1;
    } else {
        ImagePixels row(fileRow);
        if (!row) return -1;
        for (std::int64_t y = 0; y < height; ++y) {
            if (!in.Read(row.get(), fileRow)) return -1;
            std::uint8_t* to = pixels.get() + y * pitch;
            // Each 16-bit channel keeps its high byte.
            for (std::int64_t i = 0; i < pitch; ++i) to[i] = row.get()[2 * i + 1];
        }
    }
    image->height = static_cast<std::int32_t>(height);
    image->pixels = pixels.Release();
    return 0;
}
