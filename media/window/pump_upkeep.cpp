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
