// The installed sound device.
#include "media/sound/sound_device.h"

#include "media/sound/headless_sound_devices.h"

namespace {
// Null until InstallSoundDevice runs; the pointer is borrowed, not owned.
const SoundDevice* g_soundDevice = nullptr;
}

const SoundDevice& ActiveSoundDevice()
{
    return g_soundDevice != nullptr ? *g_soundDevice : NullSoundDevice();
}

void InstallSoundDevice(const SoundDevice* device)
{
    g_soundDevice = device;
}

int SoundFrameBytes(const SoundFormat& format)
{
    // Whole bytes per sample times channels: 16-bit stereo gives 2 * 2 = 4.
    return format.channels * (format.bitsPerSample / 8);
}
