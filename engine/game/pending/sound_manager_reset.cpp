// Nothing to reset yet: see the header.
#include "engine/game/pending/sound_manager_reset.h"

void ResetSoundManager() {}
