// Ring buffer growth.
#include "media/core/ring_buffer.h"

#include <cstring>
#include <string>

#include "media/core/log.h"
#include "media/core/tracked_ptr.h"
#include "platform/text/sjis_text.h"

// Frees the storage, resets every field to its default, and always returns 0.
int FreeRingBuffer(RingBufferRecord* record)
{
    FreeTracked(record->storage);
    *record = RingBufferRecord{};
    return 0;
}

int ResizeRingBuffer(std::uint32_t extra, RingBufferRecord* record)
{
    const std::string& kFailed = SJIS_TEXT("リングバッファの再確保に失敗しました(確保しようとしたサイズ %llu byte)");
    // A position at the very end wraps to 0, so the copy below starts from an offset inside the
    // buffer.
    if (record->readPosition == record->capacity) {
        record->readPosition = 0;
    }
    if (record->writePosition == record->capacity) {
        record->writePosition = 0;
    }
    // Summed in 64 bits, so held + extra cannot wrap. For example, held 100, extra 50 and capacity
    // 120 need 150 bytes, so the new capacity is 1150.
    std::uint64_t needed = static_cast<std::uint64_t>(record->held) + extra;
    if (record->capacity >= needed) {
        return 0;
    }
    std::uint64_t newCapacity = needed + 1000;
    if (newCapacity > UINT32_MAX) {
        // The 32-bit sum would wrap to a small buffer that the caller then overruns.
        return AddLogFormat(kFailed.c_str(), static_cast<unsigned long long>(newCapacity));
    }
    auto* storage = static_cast<unsigned char*>(AllocTrackedFrom(static_cast<std::size_t>(newCapacity)));
    // On allocation failure, the old buffer and the data it held are dropped.
    if (storage == nullptr) {
        FreeRingBuffer(record);
        return AddLogFormat(kFailed.c_str(), static_cast<unsigned long long>(newCapacity));
    }
    if (record->held > 0) {
        // Held data that wraps is copied in two pieces. For example, with capacity 10, read
        // position 7 and held 5, the first 3 bytes come from offsets 7-9 and the last 2 from
        // offsets 0-1.
        std::uint32_t firstPiece = record->capacity - record->readPosition;
        if (firstPiece >= record->held) {
            std::memcpy(storage, record->storage + record->readPosition, record->held);
        } else {
            std::memcpy(storage, record->storage + record->readPosition, firstPiece);
            std::memcpy(storage + firstPiece, record->storage, record->held - firstPiece);
        }
    }
    FreeTracked(record->storage);
    record->storage = storage;
    record->capacity = static_cast<std::uint32_t>(newCapacity);
    record->readPosition = 0;
    // The data now starts at 0, so the next write goes right after it.
    record->writePosition = record->held;
    return 0;
}
