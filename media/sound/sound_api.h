// The public functions of sounds and music.
#pragma once

#include <cstdint>

#include "media/core/core_api.h"

// Sound and music.
int DeleteAllSoundHandles(int log);
// Takes a file image and its size in bytes.
SoundHandle CreateSoundFromMemory(const void* image, std::int64_t size, int bufferCount,
                                  SoundHandle streamShare);
SoundHandle CreateSoundFromMemorySingle(const void* image, std::int64_t size,
                                        SoundHandle streamShare);
int DeleteSoundHandle(SoundHandle sound, int log);
int PlaySoundHandle(SoundHandle sound, int playType, int fromTheTop);  // 0 wait, 1 back, 3 loop
int StopSoundHandle(SoundHandle sound);
int CheckSoundPlaying(SoundHandle sound);
int SetSoundVolume(int volume, SoundHandle sound);
int SetSoundFrequency(int frequency, SoundHandle sound);
int SetSoundPlayPositionMs(int milliseconds, SoundHandle sound);
int GetSoundPlayPositionMs(SoundHandle sound);
int GetSoundLengthMs(SoundHandle sound);
int SetSoundLoopStartMs(int milliseconds, SoundHandle sound);
int SetSoundStorageMode(int mode);
int PlayMusicFile(const char* fileName, int playType);
int SetMusicVolume(int volume);
int StopCurrentMusic();
// Selects one of the MIDI play modes that the music table uses.
int SetMidiPlayMode(int mode);
