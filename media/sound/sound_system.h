// Sound's share of the library start and end, and the one sound-system state every sound unit
// reads: started or not, the MIDI play mode, the storage mode of later loads and the list of
// stream sounds the pump refills.
#pragma once

#include <vector>

#include "media/core/core_api.h"

struct SoundSystemState {
    bool started = false;
    int midiPlayMode = 0;     // 0 the sequencer, 1 the music performance
    int storageMode = 0;      // 0 memory sounds; 2, 3 (and 1, taken as 2) stream sounds
    int decodedSampleWidth = 2;
    int masterVolumeBase = 0;  // hundredths of a decibel
    std::vector<SoundHandle> streamList;  // most recently added first
};

SoundSystemState& TheSoundSystem();
inline bool SoundStarted()
{
    return TheSoundSystem().started;
}

// Opens the output device and brings sound up in the current MIDI play mode: 0, or -1 when it
// is running already or no device opens (the library then runs without sound).
int InitDirectSound();
// Deletes every sound and music and closes the device: 0, or -1 when sound is not started.
int TermDirectSound();
// 0 or 1; the mode in force does nothing; while sound runs, a change restarts it (every sound
// and music handle goes) and gives the start's result. Other modes: -1.
int SetMidiPlayModeImpl(int mode);
// Stops and deletes the music of PlayMusicFile, if any. 0.
int StopCurrentMusicImpl();
// Where the music soundfont is read from (tests point it elsewhere); null: the default.
void SetMusicSoundFontPath(const char* path);
const char* MusicSoundFontPath();
