// The image-loader contract: the stream a loader reads, the loader's signature, the bound on a
// decoded image's size, and a bounded reader over the stream. Every image reader uses them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "media/core/data_streams.h"
#include "media/image/graph_image.h"

// What a loader reads: the operations of a data-stream table and the stream they are given.
// Loaders seek, tell and read; they never close the stream.
struct ImageStream {
    DataStreamTable table;
    StreamHandle handle;
};

// 0 when the loader recognised the data and filled the image (format, size, pitch and a new
// pixel buffer from the tracked heap); -1 otherwise, having freed all it allocated. An unknown
// format and a broken file of a known one are not told apart.
using ImageLoader = int (*)(ImageStream* stream, GraphImage* image);

// No decoded image is larger than this: far above any game picture, and small enough that a
// header of a few bytes cannot make the library ask for gigabytes.
constexpr std::int64_t kMaxImagePixelBytes = std::int64_t{256} << 20;
// Neither side of a decoded image exceeds this.
constexpr std::int64_t kMaxImageSide = 32767;

// True when an image of these sides and row pitch stays within both bounds (sides >= 1).
bool ImageSizeAllowed(std::int64_t width, std::int64_t height, std::int64_t pitch);

// A pixel buffer of `bytes` from the tracked heap, zeroed so that no pixel is left
// uninitialised; null above the bound or when the heap refuses. Decoders that write every
// byte themselves (libpng and libjpeg fill whole rows) may ask for it unzeroed.
std::uint8_t* AllocateImagePixels(std::int64_t bytes, bool zeroed = true);

// Reads a stream with the length measured once: every read is checked against what is left,
// so a short stream never leaves bytes unset, and nothing is read past the end.
class ImageStreamReader {
public:
    // Measures the stream from its start and stands at offset 0.
    explicit ImageStreamReader(ImageStream* stream);

    std::int64_t Size() const { return size_; }
    std::int64_t Position() const { return position_; }
    std::int64_t Remaining() const { return size_ - position_; }

    // False (and the position unchanged) for an offset outside 0..size.
    bool Seek(std::int64_t offset);
    // Reads exactly `bytes`; false, with nothing promised of the buffer, when fewer are left
    // or the stream fails.
    bool Read(void* buffer, std::int64_t bytes);
    // Reads up to `bytes`; returns how many were read.
    std::int64_t ReadSome(void* buffer, std::int64_t bytes);

private:
    ImageStream* stream_;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
};

// Little-endian fields of headers read into memory.
inline std::uint16_t ReadLe16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t ReadLe32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Owns a pixel buffer from AllocateImagePixels until it is handed to an image.
class ImagePixels {
public:
    ImagePixels() = default;
    explicit ImagePixels(std::int64_t bytes) : data_(AllocateImagePixels(bytes)) {}
    ImagePixels(const ImagePixels&) = delete;
    ImagePixels& operator=(const ImagePixels&) = delete;
    ImagePixels(ImagePixels&& other) noexcept : data_(other.Release()) {}
    ImagePixels& operator=(ImagePixels&& other) noexcept
    {
        if (this != &other) {
            ImagePixels old(std::move(*this));
            data_ = other.Release();
        }
        return *this;
    }
    ~ImagePixels();

    std::uint8_t* get() const { return data_; }
    explicit operator bool() const { return data_ != nullptr; }
    std::uint8_t* Release()
    {
        std::uint8_t* data = data_;
        data_ = nullptr;
        return data;
    }

private:
    std::uint8_t* data_ = nullptr;
};
