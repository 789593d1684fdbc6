// Stand-in sound start and end: there is no device to open or close yet.
#include "media/sound/sound_system.h"

int InitDirectSound()
{
    return 0;
}

void TermDirectSound() {}

int StopCurrentMusicImpl()
{
    return 0;
}
