// Ring appends and reads, in one or two pieces around the end of the storage.
#include "media/network/network_rings.h"

#include <cstring>

void WrapRingBuffer(RingBufferRecord* ring)
{
    // This runs before every copy. A position that the last append or read left exactly at the
    // capacity starts the next copy at offset 0.
    if (ring->readPosition >= ring->capacity) {
        ring->readPosition = 0;
    }
    if (ring->writePosition >= ring->capacity) {
        ring->writePosition = 0;
    }
}

int AppendRingBuffer(RingBufferRecord* ring, const void* data, std::uint32_t length)
{
    if (length == 0) {
        return 0;
    }
    // The ring is grown for `length` more bytes before anything is copied, so a growth that fails
    // copies nothing.
    if (ResizeRingBuffer(length, ring) != 0) {
        return -1;
    }
    WrapRingBuffer(ring);
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Example: capacity 16, write position 12, length 10. `first` is 4, bytes 4..9 go to offsets
    // 0..5, and the write position ends at 6.
    const std::uint32_t first = ring->capacity - ring->writePosition < length ? ring->capacity - ring->writePosition
                                                                               : length;
    std::memcpy(ring->storage + ring->writePosition, bytes, first);
    std::memcpy(ring->storage, bytes + first, length - first);
    ring->writePosition = first == length ? ring->writePosition + length : length - first;
    ring->held += length;
    return 0;
}

int ReadRingBuffer(RingBufferRecord* ring, void* out, std::uint32_t length, bool peek)
{
    // This is checked before the zero-length case, so a read is refused whenever fewer bytes are
    // held than asked. A peek copies the same way but moves neither position nor the count.
    if (ring->held < length) {
        return -1;
    }
    if (length == 0) {
        return 0;
    }
    WrapRingBuffer(ring);
    auto* bytes = static_cast<unsigned char*>(out);
    const std::uint32_t first = ring->capacity - ring->readPosition < length ? ring->capacity - ring->readPosition
                                                                              : length;
    std::memcpy(bytes, ring->storage + ring->readPosition, first);
    std::memcpy(bytes + first, ring->storage, length - first);
    if (!peek) {
        ring->readPosition = first == length ? ring->readPosition + length : length - first;
        ring->held -= length;
    }
    return 0;
}
