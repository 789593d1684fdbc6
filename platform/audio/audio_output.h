// The machine's sound output: one SDL2 audio device that asks for interleaved samples through a
// callback on SDL's audio thread. The sound library's real output device is built on it.
#pragma once

#include <cstdint>

namespace platform {

// Fills `frameCount` frames at `samples`; runs on the audio thread.
using AudioPull = void (*)(void* context, std::uint8_t* samples, int frameCount);

// Opens the default output at `sampleRate` Hz with `channels` channels of signed 16-bit samples
// and starts pulling. 0, or -1 when no device can be opened (or one is open already).
int OpenAudioOutput(int sampleRate, int channels, AudioPull pull, void* context);
// Stops pulling and closes the device; when it returns, `pull` is no longer running. Tolerates
// no open device.
void CloseAudioOutput();
// The name of SDL's audio driver in use, empty while closed.
const char* AudioOutputDriverName();

}  // namespace platform
