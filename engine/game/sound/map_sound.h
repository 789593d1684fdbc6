// The music and background sound of a map, started when the map is entered: the map's row of
// system database type 0 names them (item 1 music, item 2 background sound, -2 for "leave what
// plays"). Called by the map change.
#pragma once

#include <cstdint>

class SoundManager;

// Fades to map `mapNumber`'s music and background sound over 20 frames. When nothing plays or
// fades at all, every sound is deleted and the manager reset first.
void PlayMapSound(SoundManager& sound, std::int32_t mapNumber);
