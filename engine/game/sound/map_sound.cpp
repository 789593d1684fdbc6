// The map's music and background sound.
#include "engine/game/sound/map_sound.h"

#include "engine/game/sound/sound_manager.h"

namespace {

constexpr int kMapType = 0;
constexpr int kMapItemMusic = 1;
constexpr int kMapItemBackground = 2;
constexpr std::int32_t kKeepWhatPlays = -2;
constexpr std::int32_t kMapFadeFrames = 20;

}  // namespace

void PlayMapSound(SoundManager& sound, std::int32_t mapNumber)
{
    // In music file mode 1 with no current music (id -1), the music volume is set to 0 before
    // anything else.
    if (sound.Settings().musicFileMode == 1 && sound.CurrentMusicId() == -1) {
        sound.Calls().setMusicVolume(0);
    }
    const GameDatabase& db = sound.SystemDatabase();
    const std::int32_t music = GetDatabaseInt(db, kMapType, mapNumber, kMapItemMusic);
    // The manager is reset only when no sound is busy; a playing or fading sound keeps its state.
    if (!sound.IsSoundBusy()) {
        sound.Reset();
    }
    // The value -2 leaves what plays untouched; every other id, whatever it is, is passed to
    // PlayDatabaseSound with the 20-frame fade.
    if (music != kKeepWhatPlays) {
        sound.PlayDatabaseSound(kSoundKindMusic, music, kMapFadeFrames, 0);
    }
    const std::int32_t background = GetDatabaseInt(db, kMapType, mapNumber, kMapItemBackground);
    if (background != kKeepWhatPlays) {
        sound.PlayDatabaseSound(kSoundKindBackground, background, kMapFadeFrames, 0);
    }
}
