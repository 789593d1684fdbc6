// The sound manager's reset, as far as it goes until the sound manager exists.
#include "engine/game/pending/sound_manager_reset.h"

#include "media/media.h"

void ResetSoundManager()
{
    DeleteAllSoundHandles(0);
}
