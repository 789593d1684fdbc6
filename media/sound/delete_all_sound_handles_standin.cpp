// Stand-in for DeleteAllSoundHandles until the sound handles exist: there is no sound handle
// to delete yet. The sound service's own definition replaces this file.
#include "media/sound/sound_api.h"

int DeleteAllSoundHandles(int /*log*/)
{
    return 0;
}
