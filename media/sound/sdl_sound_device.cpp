// The SDL2 sound device.
#include "media/sound/sdl_sound_device.h"

#include "platform/audio/audio_output.h"

namespace {

int SdlOpen(const SoundFormat& format, SoundMixer mixer, void* context)
{
    // SDL converts from signed 16-bit for any card; the mixer produces nothing else.
    if (format.bitsPerSample != 16 || mixer == nullptr) {
        return -1;
    }
    return platform::OpenAudioOutput(format.sampleRate, format.channels, mixer, context);
}

void SdlClose()
{
    platform::CloseAudioOutput();
}

}  // namespace

const SoundDevice& SdlSoundDevice()
{
    static const SoundDevice device = {"sdl", SdlOpen, SdlClose, nullptr};
    return device;
}
