// The pump's table of upkeep functions of the services above the window.
#include "media/window/pump_upkeep.h"

namespace {
PumpUpkeep installedUpkeep;
}

void InstallPumpUpkeep(const PumpUpkeep& upkeep)
{
    installedUpkeep = upkeep;
}

const PumpUpkeep& ActivePumpUpkeep()
{
    return installedUpkeep;
}

void RunSoundUpkeep()
{
    if (installedUpkeep.updateStreamSounds != nullptr) {
        installedUpkeep.updateStreamSounds();
    }
    if (installedUpkeep.updateMusicPlayState != nullptr) {
        installedUpkeep.updateMusicPlayState();
    }
}
