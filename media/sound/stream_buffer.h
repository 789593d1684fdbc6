// The buffer side of stream sounds: which sound's buffer a stream sound plays through and who
// holds it, the play position, and the refill that keeps the buffer 3 to 4 seconds ahead of the
// player. Used by the stream sounds' operations and the pump.
#pragma once

#include <cstdint>

#include "media/core/core_api.h"
#include "media/sound/sound_record.h"

// -800 in the write cursor: the first fill is due.
inline constexpr std::int64_t kFirstFillDue = -800;

// The record whose buffer `record` plays through (itself, or its source); null when gone.
SoundRecord* StreamBufferOwner(SoundRecord* record);
// That buffer's mixer id, -1 when none.
int StreamBufferOf(SoundRecord* record);
// A free buffer, or one this sound holds, is claimed at once; another sound's only by a play
// (`takeOver`), which stops that sound first.
bool ClaimStreamBuffer(SoundHandle handle, SoundRecord* record, bool takeOver);
std::uint32_t StreamPlayCursor(SoundRecord* record);
// Brings the played bytes up to date with the play cursor (`cursor`, or -1 to read it).
void UpdateStreamPosition(SoundRecord* record, std::int64_t cursor);
// One refill: 0, or -1 when none was due.
int RefillStreamSound(SoundHandle handle);
