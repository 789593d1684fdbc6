// Stream sounds: a sound whose 6-second looping buffer is refilled while it plays from up to
// three entries, each decoded as it goes, with repeats and a loop start. Used by the sound
// handles (loads in a storage mode other than 0, loop starts), the pump and the music.
#pragma once

#include <cstdint>

#include "media/core/core_api.h"
#include "media/core/data_streams.h"
#include "media/sound/sound_decoder.h"

// Adds an entry over `stream` (kinds 0 decoded whole, 2 file image, 3 the caller's stream,
// which then must stay open): 0 or -1. `*streamKept` is 1 when the stream is no longer needed.
int AddSreamSound(const SoundStream& stream, int repeat, SoundHandle handle, int dataKind, int* streamKept,
                  SoundHandle source);
int AddStreamSoundFromFile(const char* name, int repeat, SoundHandle handle, int storageMode, SoundHandle source);
int AddStreamSoundFromMemory(const void* image, std::uint64_t size, int repeat, SoundHandle handle, int storageMode,
                             SoundHandle source);
int PrepareStreamPlayback(SoundHandle handle);
int PlayStreamSound(SoundHandle handle, int playType, int fromTop);
int StopStreamSound(SoundHandle handle);
int StreamSoundPlaying(SoundHandle handle);
int StreamSoundPositionMs(SoundHandle handle);
int SeekStreamSoundMs(int milliseconds, SoundHandle handle);
int SetLoopPositionSamples(std::uint32_t samples, SoundHandle handle);
// The stream share of deleting: 0 when the record may go, 1 when it stays (others use it).
int ReleaseStreamSound(SoundHandle handle);
// Refills every stream sound in the list, most recently added first. 0, -1 without sound.
int UpdateStreamSounds();
