// The stream sounds' buffer claim, play position and refill.
#include "media/sound/stream_buffer.h"

#include <algorithm>
#include <cstring>

#include "media/sound/buffer_mixer.h"

namespace {

BufferMixer& Mixer()
{
    return TheBufferMixer();
}

std::uint8_t SilenceByte(const SoundRecord& record)
{
    return record.format.bitsPerSample == 8 ? 128 : 0;
}

struct LockedParts {
    std::uint8_t* part[2] = {nullptr, nullptr};
    std::uint32_t size[2] = {0, 0};
    std::uint32_t Total() const { return size[0] + size[1]; }
    // The writable run at `offset` bytes into the locked region.
    std::uint8_t* At(std::uint32_t offset, std::uint32_t* room) const
    {
        if (offset < size[0]) {
            *room = size[0] - offset;
            return part[0] + offset;
        }
        *room = size[0] + size[1] - offset;
        return part[1] + (offset - size[0]);
    }
    void Fill(std::uint32_t from, std::uint8_t value) const
    {
        while (from < Total()) {
            std::uint32_t room = 0;
            std::uint8_t* at = At(from, &room);
            std::memset(at, value, room);
            from += room;
        }
    }
};

// An entry ran dry while writing at `written` bytes into the region that starts at `start`.
// Returns false when the data has ended.
bool EndEntry(SoundRecord* record, std::uint32_t start, std::uint32_t written, bool firstFill, bool gaveNothing,
              const LockedParts& parts)
{
    StreamSoundEntry& ended = record->entries[record->currentEntry];
    record->plays += 1;
    bool newEntry = false;
    // An entry that gives nothing is not repeated: a repeat would give nothing again.
    if (gaveNothing || (ended.repeat != -1 && record->plays > static_cast<std::uint32_t>(static_cast<int>(ended.repeat)))) {
        record->currentEntry += 1;
        record->plays = 0;
        newEntry = true;
    }
    record->emptyEnds = gaveNothing ? record->emptyEnds + 1 : 0;
    if (record->currentEntry >= record->entryCount) {
        record->lastEntryReached = true;
        // A looping play wraps, unless a whole round of entries gave nothing.
        if (record->playType != 3 || record->emptyEnds >= record->entryCount) {
            record->dataEnded = true;
            record->currentEntry = record->entryCount - 1;
            record->endMark = (start + written) % record->bufferSize;
            record->cursorAtEnd = firstFill ? 0 : StreamPlayCursor(record);
            parts.Fill(written, SilenceByte(*record));
            return false;
        }
        record->wrapPending = true;
        record->currentEntry = 0;
        record->wrapPoint = (start + written) % record->bufferSize;
    }
    StreamSoundEntry& next = record->entries[record->currentEntry];
    const std::uint32_t blockAlign = record->format.blockAlign;
    record->entryPosition = newEntry ? 0 : next.loopStart * blockAlign;
    SeekSoundDecoder(&next.decoder, record->entryPosition / blockAlign);
    return true;
}

void WriteData(SoundRecord* record, std::uint32_t start, const LockedParts& parts, bool silence, bool firstFill)
{
    if (silence) {
        parts.Fill(0, SilenceByte(*record));
        return;
    }
    std::uint32_t written = 0;
    std::uint32_t thisPlay = 0;
    while (written < parts.Total() && !record->dataEnded) {
        std::uint32_t room = 0;
        std::uint8_t* at = parts.At(written, &room);
        StreamSoundEntry& entry = record->entries[record->currentEntry];
        const std::int64_t read = ReadSoundDecoder(&entry.decoder, at, room);
        if (read > 0) {
            written += static_cast<std::uint32_t>(read);
            thisPlay += static_cast<std::uint32_t>(read);
            record->entryPosition += static_cast<std::uint32_t>(read);
            record->emptyEnds = 0;
            continue;
        }
        // The decoder gives whole blocks, so an entry that ends did so on a block boundary.
        const bool gaveNothing = thisPlay == 0 && record->entryPosition == (record->plays == 0 ? 0 : entry.loopStart * record->format.blockAlign);
        thisPlay = 0;
        if (!EndEntry(record, start, written, firstFill, gaveNothing, parts)) {
            return;
        }
    }
}

bool InCyclicRange(std::int64_t p, std::int64_t from, std::int64_t to)
{
    return from <= to ? (p >= from && p < to) : (p >= from || p < to);
}

}  // namespace

// The record whose buffer `record` plays through (itself, or its source).
SoundRecord* StreamBufferOwner(SoundRecord* record)
{
    return record->source >= 0 ? FindSound(record->source) : record;
}

int StreamBufferOf(SoundRecord* record)
{
    SoundRecord* owner = StreamBufferOwner(record);
    return owner != nullptr ? owner->buffers[0] : -1;
}

// A free buffer, or one this sound holds, is claimed at once; another sound's only by a play.
bool ClaimStreamBuffer(SoundHandle handle, SoundRecord* record, bool takeOver)
{
    SoundRecord* owner = StreamBufferOwner(record);
    if (owner == nullptr || owner->buffers[0] < 0) {
        return false;
    }
    const SoundHandle user = owner->currentUser;
    if (user != -1 && user != handle && FindSound(user) != nullptr) {
        if (!takeOver) {
            return false;
        }
        Mixer().Stop(owner->buffers[0]);
        FindSound(user)->prepared = false;  // its data in the buffer is about to be overwritten
    }
    owner->currentUser = handle;
    return true;
}

std::uint32_t StreamPlayCursor(SoundRecord* record)
{
    std::uint32_t cursor = 0;
    Mixer().GetPosition(StreamBufferOf(record), &cursor);
    return cursor;
}

void UpdateStreamPosition(SoundRecord* record, std::int64_t cursor)
{
    const std::uint32_t p = cursor < 0 ? StreamPlayCursor(record) : static_cast<std::uint32_t>(cursor);
    const std::uint32_t last = record->lastPlayCursor;
    const std::uint32_t size = record->bufferSize;
    if (p == last) {
        return;
    }
    if (record->wrapPending) {
        const std::uint32_t wrap = record->wrapPoint;
        bool restarted = true;
        if (p > last && last < wrap && wrap <= p) {
            record->playedBytes = p - wrap;
        } else if (p < last && wrap > last) {
            record->playedBytes = size - wrap + p;
        } else if (p < last && wrap <= p) {  // a wrap point the cursor lands on counts as passed
            record->playedBytes = p - wrap;
        } else {
            restarted = false;
        }
        if (restarted) {
            record->wrapPending = false;
            record->lastPlayCursor = p;
            return;
        }
    }
    record->playedBytes += p > last ? p - last : size - last + p;
    record->lastPlayCursor = p;
}

int RefillStreamSound(SoundHandle handle)
{
    SoundRecord* record = FindSound(handle);
    if (record == nullptr || record->kind != SoundKind::Stream || !record->prepared || !ClaimStreamBuffer(handle, record, false)) {
        return -1;
    }
    const int buffer = StreamBufferOf(record);
    UpdateStreamPosition(record, -1);
    const std::uint32_t a = record->format.avgBytesPerSec;
    const std::uint32_t b = record->format.blockAlign;
    const std::uint32_t size = record->bufferSize;
    const bool playing = (Mixer().Status(buffer) & static_cast<int>(kMixBufferPlaying)) != 0;
    bool silence = false;
    if (record->dataEnded) {
        const std::uint32_t p = StreamPlayCursor(record);
        const std::uint32_t e = record->endMark;
        const std::uint32_t p0 = record->cursorAtEnd;
        // An end mark on the very cursor that was noted would never be passed: stop now.
        if ((e < p && p0 < e) || (e < p && p < p0 && p0 > e) || e == p0) {
            Mixer().Stop(buffer);
            record->dataEnded = false;
            return 0;
        }
        if (!playing) {
            return 0;
        }
        silence = true;
    }
    std::uint32_t chunk = 0;
    std::uint32_t start = 0;
    const bool firstFill = !playing && record->writeCursor == kFirstFillDue;
    if (!playing) {
        if (!firstFill) {
            return 0;
        }
        chunk = (4 * a / b) * b;
    } else {
        if (record->writeCursor < 0) {
            return -1;
        }
        chunk = (a / 8 / b) * b;
        const std::uint32_t p = StreamPlayCursor(record);
        // A player that caught up with the writer waits at the write cursor with nothing ahead.
        const bool waiting = p == record->writeCursor;
        if (!waiting && !InCyclicRange(p, record->refillMark, record->writeCursor)) {
            return -1;
        }
        if (!silence) {
            const std::uint64_t ahead = (static_cast<std::uint64_t>(record->writeCursor) + size - p) % size;
            const std::uint64_t q = ahead * 128 / a;
            if (q < 384) {
                chunk = static_cast<std::uint32_t>(((384 - q) * a / 128 / b) * b);
            }
        }
        start = static_cast<std::uint32_t>(record->writeCursor);
    }
    chunk = std::min(chunk, size);
    if (chunk == 0) {
        return -1;
    }
    LockedParts parts;
    if (Mixer().Lock(buffer, start, chunk, &parts.part[0], &parts.size[0], &parts.part[1], &parts.size[1]) != 0) {
        return -1;
    }
    WriteData(record, start, parts, silence, firstFill);
    Mixer().Unlock(buffer);
    if (firstFill) {
        record->writeCursor = (4 * a / b) * b % size;
        record->refillMark = 0;
    } else {
        record->writeCursor = (record->writeCursor + chunk) % size;
        record->refillMark = record->writeCursor - 4 * static_cast<std::int64_t>(a);
        if (record->refillMark < 0) {
            record->refillMark += size;
        }
    }
    // The player never passes the data written: a refill that comes late finds it waiting
    // where the data ran out, not a round further on replaying what the buffer held before.
    Mixer().SetPlayLimit(buffer, static_cast<std::uint32_t>(record->writeCursor));
    return 0;
}

