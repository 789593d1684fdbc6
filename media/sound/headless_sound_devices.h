// The two sound devices that need no sound card: "null" plays nothing and never asks for
// samples; "memory" mixes into memory when a test pulls frames, or when the sound code reads a
// cursor and the program's clock (a virtual one in tests) has moved on.
#pragma once

#include <cstdint>
#include <vector>

#include "media/sound/sound_device.h"

const SoundDevice& NullSoundDevice();
const SoundDevice& MemorySoundDevice();

// Pulls `frameCount` frames (at most one second of sound per call) from the memory device's
// mixer: the bytes it mixed, or nothing while the device is closed. Pulled frames count as
// time already rendered.
std::vector<std::uint8_t> PullMemorySoundFrames(int frameCount);
// True while the memory device is open; `format` (may be null) receives its format.
bool MemorySoundDeviceOpen(SoundFormat* format);
// The bytes the memory device rendered while catching up with the clock since the last call
// (the last minute at most), taken out.
std::vector<std::uint8_t> TakeMemorySoundCapture();
