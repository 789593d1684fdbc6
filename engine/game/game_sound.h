// The live cycle's sound manager as the rest of the game reaches it: the settings each new
// manager takes, plays by database id and the sound reset.
#pragma once

#include <cstdint>

#include "engine/game/sound/sound_manager.h"

// SEandBGM of the settings in force, and the project's music-file and MIDI modes.
SoundSettings SoundSettingsInForce();
// Plays sound `id` of `kind` (0 music, 1 background sound, 2 effect) through the live cycle's
// manager; nothing while there is no cycle.
void PlayDatabaseSound(int kind, std::int32_t id, std::int32_t fade, std::int32_t position);
// Deletes every library sound and resets the live cycle's manager in place, so a frame that
// holds the manager goes on with the same object.
void ResetSoundManager();
