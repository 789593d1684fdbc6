// What the image reader fuzz targets share: one decode of the input through a memory stream,
// a read of every decoded byte (so a buffer shorter than its rows shows), and a check that a
// refused file left no block of the tracked heap behind.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/core/data_streams.h"
#include "media/core/tracked_memory.h"
#include "media/image/graph_image_ops.h"
#include "media/image/image_decoder.h"

namespace fuzz_support {

inline int FuzzImageLoader(const std::uint8_t* data, std::size_t size, ImageLoader loader)
{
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
        volatile std::uint8_t sum = 0;
        const std::int64_t bytes = static_cast<std::int64_t>(image.pitch) * image.height;
        for (std::int64_t i = 0; i < bytes; ++i) sum = static_cast<std::uint8_t>(sum + image.pixels[i]);
    }
    ReleaseGraphImage(&image);
    if (GetTrackedLiveBlocks() != blocks) __builtin_trap();
    return 0;
}

}  // namespace fuzz_support
