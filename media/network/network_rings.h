// The byte rings that queue a connection's received and unsent bytes: appending, reading in
// order and the wrap of a position that reached the end. Used by the connection layer.
#pragma once

#include <cstdint>

#include "media/core/ring_buffer.h"

// A read or write position equal to the capacity is taken as 0.
void WrapRingBuffer(RingBufferRecord* ring);

// Grows the ring as needed and copies `length` bytes in at the write position: 0, or -1 when
// the ring cannot grow (logged by the growth).
int AppendRingBuffer(RingBufferRecord* ring, const void* data, std::uint32_t length);

// Copies `length` bytes from the read position into `out`; unless `peek`, they leave the ring.
// -1 (nothing copied) when fewer are held.
int ReadRingBuffer(RingBufferRecord* ring, void* out, std::uint32_t length, bool peek);
