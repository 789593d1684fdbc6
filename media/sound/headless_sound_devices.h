// The two sound devices that need no sound card: "null" plays nothing and never asks for
// samples; "memory" mixes into memory when a test pulls frames and hands them over.
#pragma once

#include <cstdint>
#include <vector>

#include "media/sound/sound_device.h"

const SoundDevice& NullSoundDevice();
const SoundDevice& MemorySoundDevice();

// Pulls `frameCount` frames (at most one second of sound per call) from the memory device's
// mixer: the bytes it mixed, or nothing while the device is closed.
std::vector<std::uint8_t> PullMemorySoundFrames(int frameCount);
// True while the memory device is open; `format` (may be null) receives its format.
bool MemorySoundDeviceOpen(SoundFormat* format);
