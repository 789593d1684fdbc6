// Sound start and end over the sound device, with a mixer that has nothing to mix yet.
#include "media/sound/sound_system.h"

#include <cstring>

#include "media/sound/sound_device.h"

namespace {

// The output format: CD quality, as every sound is converted to it when mixed.
constexpr SoundFormat kOutputFormat{44100, 2, 16};

void MixSilence(void* /*context*/, std::uint8_t* samples, int frameCount)
{
    if (frameCount > 0) {
        std::memset(samples, 0, static_cast<std::size_t>(frameCount) * static_cast<std::size_t>(SoundFrameBytes(kOutputFormat)));
    }
}

}  // namespace

int InitDirectSound()
{
    return ActiveSoundDevice().open(kOutputFormat, MixSilence, nullptr) == 0 ? 0 : -1;
}

void TermDirectSound()
{
    ActiveSoundDevice().close();
}

int StopCurrentMusicImpl()
{
    return 0;
}
