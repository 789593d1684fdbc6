// The sound manager's calls into the library.
#include "engine/game/sound/sound_library_calls.h"

namespace {

// The initializer is positional: each function fills the pointer declared at its place in
// SoundLibraryCalls, so both orders must match.
constexpr SoundLibraryCalls kLibraryCalls{
    DeleteAllSoundHandles, CreateSoundFromMemory,  CreateSoundFromMemorySingle, DeleteSoundHandle,
    PlaySoundHandle,       StopSoundHandle,        CheckSoundPlaying,           SetSoundVolume,
    SetSoundFrequency,     SetSoundPlayPositionMs, GetSoundPlayPositionMs,      GetSoundLengthMs,
    SetSoundLoopStartMs,   SetSoundStorageMode,    PlayMusicFile,               SetMusicVolume,
    StopCurrentMusic,      SetMidiPlayMode,        GetSystemMilliseconds,       ReadWholeDataFile,
};

}  // namespace

// A static table, so the reference a manager keeps stays valid for the program's whole run.
const SoundLibraryCalls& LibrarySoundCalls()
{
    return kLibraryCalls;
}
