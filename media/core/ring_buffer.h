// A growable byte ring buffer on the tracked heap, used by the stream readers and sockets.
#pragma once

#include <cstdint>

struct RingBufferRecord {
    unsigned char* storage = nullptr;  // tracked block of `capacity` bytes
    std::uint32_t readPosition = 0;
    std::uint32_t writePosition = 0;
    std::uint32_t held = 0;
    std::uint32_t capacity = 0;
};

// Frees the storage and zeroes the record. 0.
int FreeRingBuffer(RingBufferRecord* record);

// Makes room for `extra` more bytes: when capacity < held + extra, the capacity becomes
// held + extra + 1000 and the held bytes move to the start of the new storage in order.
// -1 when that size does not fit in 32 bits (the record is left unchanged) or the storage
// cannot be allocated (the old storage is freed and the record zeroed, as the callers expect);
// both are logged.
int ResizeRingBuffer(std::uint32_t extra, RingBufferRecord* record);
