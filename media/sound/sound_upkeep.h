// Sound's share of every message-pump pass (stream refills, music play state, the sequencer's
// end notice), as the table the library start installs into the pump.
#pragma once

#include "media/window/pump_upkeep.h"

PumpUpkeep SoundPumpUpkeep();
