// The library calls the sound manager makes, as one table: the game plays through the library's
// own functions, and tests install a recorder that answers on a virtual clock, so every request,
// fade and queued effect can be checked call by call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/data_file_reader.h"
#include "media/media.h"

struct SoundLibraryCalls {
    int (*deleteAllSoundHandles)(int log);
    SoundHandle (*createSoundFromMemory)(const void* image, std::int64_t size, int bufferCount,
                                         SoundHandle streamShare);
    SoundHandle (*createSoundFromMemorySingle)(const void* image, std::int64_t size, SoundHandle streamShare);
    int (*deleteSoundHandle)(SoundHandle sound, int log);
    int (*playSoundHandle)(SoundHandle sound, int playType, int fromTheTop);
    int (*stopSoundHandle)(SoundHandle sound);
    int (*checkSoundPlaying)(SoundHandle sound);
    int (*setSoundVolume)(int volume, SoundHandle sound);
    int (*setSoundFrequency)(int frequency, SoundHandle sound);
    int (*setSoundPlayPositionMs)(int milliseconds, SoundHandle sound);
    int (*getSoundPlayPositionMs)(SoundHandle sound);
    int (*getSoundLengthMs)(SoundHandle sound);
    int (*setSoundLoopStartMs)(int milliseconds, SoundHandle sound);
    int (*setSoundStorageMode)(int mode);
    int (*playMusicFile)(const char* fileName, int playType);
    int (*setMusicVolume)(int volume);
    int (*stopCurrentMusic)();
    int (*setMidiPlayMode)(int mode);
    std::uint32_t (*systemMilliseconds)();
    // A sound file read whole (bounded, through the file layer and its archives).
    DataFileReadResult (*readWholeFile)(const std::string& path, std::vector<std::uint8_t>& bytes);
};

// The library's own functions and the engine's bounded file read.
const SoundLibraryCalls& LibrarySoundCalls();
