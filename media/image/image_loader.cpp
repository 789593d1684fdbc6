// The bounded stream reader and the size checks shared by the image readers.
#include "media/image/image_loader.h"

#include <algorithm>

#include "media/core/tracked_memory.h"

// Sides are checked first, so pitch * height stays below 2^43 and cannot overflow. Width 8192 in
// RGB 24 (pitch 24576) with height 16384 needs 402,653,184 bytes and is refused.
bool ImageSizeAllowed(std::int64_t width, std::int64_t height, std::int64_t pitch)
{
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return false;
    if (pitch < 1 || pitch > kMaxImagePixelBytes) return false;
    return pitch * height <= kMaxImagePixelBytes;
}

std::uint8_t* AllocateImagePixels(std::int64_t bytes, bool zeroed)
{
    // Zero, negative and oversized counts return null before any allocation, so the size_t cast
    // never sees a negative value.
    if (bytes < 1 || bytes > kMaxImagePixelBytes) return nullptr;
    const auto size = static_cast<std::size_t>(bytes);
    return static_cast<std::uint8_t*>(zeroed ? AllocTrackedZeroed(size, "image pixels", 0)
                                             : AllocTracked(size, "image pixels", 0));
}

ImageStreamReader::ImageStreamReader(ImageStream* stream) : stream_(stream)
{
    const DataStreamTable& t = stream_->table;
    // The length comes from seeking to the end and telling; a negative tell counts as size 0, so
    // every later read is refused.
    t.seek(stream_->handle, 0, 2);
    size_ = std::max<std::int64_t>(t.tell(stream_->handle), 0);
    t.seek(stream_->handle, 0, 0);
    position_ = 0;
}

bool ImageStreamReader::Seek(std::int64_t offset)
{
    // An offset equal to the size is allowed. The stream's own position is checked afterwards, so
    // a seek that did not land leaves position_ as it was.
    if (offset < 0 || offset > size_) return false;
    stream_->table.seek(stream_->handle, offset, 0);
    if (stream_->table.tell(stream_->handle) != offset) return false;
    position_ = offset;
    return true;
}

bool ImageStreamReader::Read(void* buffer, std::int64_t bytes)
{
    // Fails before touching the stream when too few bytes remain; a zero-byte read succeeds
    // without reading.
    if (bytes < 0 || bytes > Remaining()) return false;
    if (bytes == 0) return true;
    return ReadSome(buffer, bytes) == bytes;
}

std::int64_t ImageStreamReader::ReadSome(void* buffer, std::int64_t bytes)
{
    bytes = std::min(bytes, Remaining());
    if (bytes <= 0) return 0;
    // One element of the whole length: a stream short of it reports 1 all the same, so the
    // count of bytes is taken from the position afterwards.
    if (stream_->table.read(buffer, bytes, 1, stream_->handle) < 1) return 0;
    const std::int64_t after = stream_->table.tell(stream_->handle);
    // A tell that went backwards counts as 0 bytes and one beyond the request counts as the
    // request, so position_ never passes size_.
    const std::int64_t got = std::clamp<std::int64_t>(after - position_, 0, bytes);
    position_ += got;
    return got;
}

ImagePixels::~ImagePixels()
{
    // Release nulls data_, so a buffer already handed to an image is not freed here.
    if (data_ != nullptr) FreeTracked(data_);
}
