// The map sound's stand-in: see the header.
#include "engine/game/pending/map_sound.h"

void PlayMapSound(CurrentMap&) {}
