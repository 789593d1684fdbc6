// The real sound output: SDL2's audio device, pulling the mixer on SDL's audio thread.
#pragma once

#include "media/sound/sound_device.h"

const SoundDevice& SdlSoundDevice();
