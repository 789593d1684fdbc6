// The live cycle's sound manager.
#include "engine/game/game_sound.h"

#include "engine/game/game_session.h"
#include "engine/game/project_settings.h"
#include "engine/game/settings_file.h"

SoundSettings SoundSettingsInForce()
{
    // The size checks make a setting-byte list too short to hold a mode read as 0 for that mode;
    // the music-file mode is 1 only for a byte of exactly 1, so a byte of 2 gives 0, while the
    // MIDI byte passes through unchanged.
    const std::vector<std::uint8_t>& bytes = GetProjectSettings().settingBytes;
    SoundSettings settings;
    settings.seAndBgm = EngineSettings().seAndBgm;
    settings.musicFileMode = bytes.size() > kSettingMusicFileMode && bytes[kSettingMusicFileMode] == 1 ? 1 : 0;
    settings.midiMode = bytes.size() > kSettingMidiMode ? bytes[kSettingMidiMode] : 0;
    return settings;
}

void PlayDatabaseSound(int kind, std::int32_t id, std::int32_t fade, std::int32_t position)
{
    // The cycle is looked up on each call, so the sound reaches whichever cycle is live at that
    // moment.
    if (GameCycle* cycle = LiveGameCycle()) {
        cycle->sound.PlayDatabaseSound(kind, id, fade, position);
    }
}

void ResetSoundManager()
{
    if (GameCycle* cycle = LiveGameCycle()) {
        cycle->sound.Reset();
    }
}
