// The sound output device as one table of operations: the library opens it with a format, and
// the device pulls mixed samples through a callback whenever it needs more. The library start
// installs one device; the sound code reaches the output only through it.
#pragma once

#include <cstdint>

struct SoundFormat {
    int sampleRate;     // frames per second
    int channels;       // 1 or 2
    int bitsPerSample;  // 8 or 16
};

// Fills `frameCount` frames of interleaved samples in the opened format at `samples`.
using SoundMixer = void (*)(void* context, std::uint8_t* samples, int frameCount);

struct SoundDevice {
    const char* name;
    // Opens the output: 0, or -1 when it cannot be opened. From then on the device may call
    // `mixer` with `context` at any time until `close` returns.
    int (*open)(const SoundFormat& format, SoundMixer mixer, void* context);
    // Closes the output; tolerates one never opened.
    void (*close)();
    // Renders the time that passed since the last call, for a device that mixes only when
    // asked (the memory device on the program's clock); null for a device with its own thread.
    void (*catchUp)() = nullptr;
};

// The device in use: the one the library start installed, the null device before that.
const SoundDevice& ActiveSoundDevice();
// Installs `device` (null: the null device). The caller keeps it alive.
void InstallSoundDevice(const SoundDevice* device);

// Bytes of one frame in `format`.
int SoundFrameBytes(const SoundFormat& format);
