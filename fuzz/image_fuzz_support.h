// What the image reader fuzz targets share: one decode of the input through a memory stream,
// a check that every byte of the decoded image lies inside its buffer (so a buffer shorter than
// its rows shows), and a check that a refused file left no block of the tracked heap behind.
// Inputs whose headers declare a large image the readers would take are passed over (see
// kFuzzMaxPixels).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "media/core/data_streams.h"
#include "media/core/tracked_memory.h"
#include "media/image/graph_image_ops.h"
#include "media/image/image_decoder.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define KELVARIN_FUZZ_ASAN 1
#endif
#endif

namespace fuzz_support {

// The largest image a fuzz input may declare and still be decoded. A few hundred bytes of
// run-length data, or a JPEG cut short, declare up to the readers' own bound (256 MB of pixels),
// which takes seconds under the sanitizers and, on a loaded machine, longer than a fuzz run
// lasts; no branch of a reader needs more than a few rows and columns to be reached. Sizes past
// what a reader could take still go through, so the readers' refusals stay under the fuzzer. The
// largest legal images are decoded once in the readers' unit tests instead, and the program's
// own bound is untouched.
inline constexpr std::int64_t kFuzzMaxPixels = std::int64_t{1024} * 1024;

// A header's width and height as a reader takes them; 0 x 0 where the bytes are not its format.
struct DeclaredSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// The bytes of the input, and past its end what the JPEG reader's source inserts there: an end
// marker, again and again.
inline std::uint8_t JpegStreamByte(const std::uint8_t* data, std::size_t size, std::size_t at)
{
    return at < size ? data[at] : ((at - size) % 2 == 0 ? 0xFF : 0xD9);
}

inline std::uint32_t Le(const std::uint8_t* p, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

inline std::uint32_t Be(const std::uint8_t* p, int bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
    return v;
}

// Each reader's header fields, at the offsets it reads them from.
inline DeclaredSize BmpSize(const std::uint8_t* data, std::size_t size)
{
    if (size < 26 || data[0] != 'B' || data[1] != 'M') return {};
    const auto height = static_cast<std::int64_t>(static_cast<std::int32_t>(Le(data + 22, 4)));
    return {static_cast<std::int32_t>(Le(data + 18, 4)), height < 0 ? -height : height};
}

inline DeclaredSize TgaSize(const std::uint8_t* data, std::size_t size)
{
    if (size < 18 || (data[2] != 1 && data[2] != 2 && data[2] != 9 && data[2] != 10)) return {};
    return {Le(data + 12, 2), Le(data + 14, 2)};
}

inline DeclaredSize DdsSize(const std::uint8_t* data, std::size_t size)
{
    if (size < 20 || std::memcmp(data, "DDS", 3) != 0) return {};
    return {Le(data + 16, 4), Le(data + 12, 4)};
}

inline DeclaredSize RawBgraSize(const std::uint8_t* data, std::size_t size)
{
    if (size < 16 || std::memcmp(data, "BGRA", 4) != 0) return {};
    return {Le(data + 8, 4), Le(data + 12, 4)};
}

inline DeclaredSize PngSize(const std::uint8_t* data, std::size_t size)
{
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 24 || std::memcmp(data, kSignature, 8) != 0) return {};
    return {Be(data + 16, 4), Be(data + 20, 4)};
}

// Whether the image a header declares is one the readers could take (its sides and its area at
// one byte a pixel inside their bounds) and yet above kFuzzMaxPixels.
inline bool TooLargeToFuzz(DeclaredSize s)
{
    if (s.width < 1 || s.height < 1 || s.width > kMaxImageSide || s.height > kMaxImageSide) return false;
    const std::int64_t area = s.width * s.height;
    return area > kFuzzMaxPixels && area <= kMaxImagePixelBytes;
}

// libjpeg takes the first frame header it meets between the segments it skips, so every frame
// header marker anywhere in the bytes counts. A header cut off by the input's end reads on into
// the inserted end markers, as the reader's does.
inline bool JpegFrameTooLargeToFuzz(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) return false;
    for (std::size_t at = 2; at + 1 < size; ++at) {
        const std::uint8_t code = data[at + 1];
        if (data[at] != 0xFF || code < 0xC0 || code > 0xCF || code == 0xC4 || code == 0xC8 || code == 0xCC)
            continue;
        std::uint8_t field[4];
        for (int i = 0; i < 4; ++i) field[i] = JpegStreamByte(data, size, at + 5 + static_cast<std::size_t>(i));
        if (TooLargeToFuzz({Be(field + 2, 2), Be(field, 2)})) return true;
    }
    return false;
}

// The input read as the header of what `loader` reads, or of every format when it is null (the
// decoder offers the bytes to every reader).
inline bool DeclaresTooLargeAnImage(const std::uint8_t* data, std::size_t size, ImageLoader loader)
{
    using Check = bool (*)(const std::uint8_t*, std::size_t);
    struct Reader {
        ImageLoader loader;
        Check tooLarge;
    };
    static constexpr Reader kReaders[] = {
        {LoadBmpImage, [](const std::uint8_t* d, std::size_t n) { return TooLargeToFuzz(BmpSize(d, n)); }},
        {LoadJpegImage, JpegFrameTooLargeToFuzz},
        {LoadPngImage, [](const std::uint8_t* d, std::size_t n) { return TooLargeToFuzz(PngSize(d, n)); }},
        {LoadRawBgraImage, [](const std::uint8_t* d, std::size_t n) { return TooLargeToFuzz(RawBgraSize(d, n)); }},
        {LoadTgaImage, [](const std::uint8_t* d, std::size_t n) { return TooLargeToFuzz(TgaSize(d, n)); }},
        {LoadDdsImage, [](const std::uint8_t* d, std::size_t n) { return TooLargeToFuzz(DdsSize(d, n)); }},
    };
    return std::any_of(std::begin(kReaders), std::end(kReaders), [&](const Reader& r) {
        return (loader == nullptr || loader == r.loader) && r.tooLarge(data, size);
    });
}

// Every byte of the rows inside the buffer. Under AddressSanitizer its shadow answers for the
// whole range at once: a loop that read each byte cost some 40 ns a byte with the coverage hooks,
// seconds for a large image.
inline void CheckRowsInsideBuffer(const GraphImage& image)
{
    const std::int64_t bytes = static_cast<std::int64_t>(image.pitch) * image.height;
#ifdef KELVARIN_FUZZ_ASAN
    if (__asan_region_is_poisoned(image.pixels, static_cast<std::size_t>(bytes)) != nullptr) __builtin_trap();
#else
    volatile std::uint8_t sum = 0;
    for (std::int64_t i = 0; i < bytes; i += image.pitch)
        sum = static_cast<std::uint8_t>(sum + image.pixels[i] + image.pixels[i + image.pitch - 1]);
#endif
}

inline int FuzzImageLoader(const std::uint8_t* data, std::size_t size, ImageLoader loader)
{
    if (DeclaresTooLargeAnImage(data, size, loader)) return 0;
    const std::uint32_t blocks = GetTrackedLiveBlocks();
    MemoryStreamRecord* record = OpenMemoryStream(data, size);
    if (record == nullptr) return 0;
    ImageStream stream{MemoryStreamTable(), reinterpret_cast<StreamHandle>(record)};
    GraphImage image{};
    const int result = loader != nullptr ? loader(&stream, &image) : DecodeImageStream(&stream, &image);
    CloseMemoryStream(stream.handle);
    if (result == 0 && image.pixels != nullptr) {
        if (image.width < 1 || image.height < 1 || image.pitch < image.width * image.format.bytesPerPixel)
            __builtin_trap();
        // A larger image means a header above was read otherwise than its reader reads it.
        if (std::int64_t{image.width} * image.height > kFuzzMaxPixels) __builtin_trap();
        CheckRowsInsideBuffer(image);
    }
    ReleaseGraphImage(&image);
    if (GetTrackedLiveBlocks() != blocks) __builtin_trap();
    return 0;
}

}  // namespace fuzz_support
