// The null and memory sound devices.
#include "media/sound/headless_sound_devices.h"

#include <algorithm>

namespace {

bool ValidFormat(const SoundFormat& format)
{
    return format.sampleRate > 0 && format.sampleRate <= 192000 && (format.channels == 1 || format.channels == 2) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16);
}

int NullOpen(const SoundFormat& format, SoundMixer /*mixer*/, void* /*context*/)
{
    return ValidFormat(format) ? 0 : -1;
}

void NullClose() {}

struct MemoryDevice {
    bool open = false;
    SoundFormat format{0, 0, 0};
    SoundMixer mixer = nullptr;
    void* context = nullptr;
};

MemoryDevice& Memory()
{
    static MemoryDevice device;
    return device;
}

int MemoryOpen(const SoundFormat& format, SoundMixer mixer, void* context)
{
    if (!ValidFormat(format) || mixer == nullptr) {
        return -1;
    }
    Memory() = MemoryDevice{true, format, mixer, context};
    return 0;
}

void MemoryClose()
{
    Memory() = MemoryDevice{};
}

}  // namespace

const SoundDevice& NullSoundDevice()
{
    static const SoundDevice device = {"null", NullOpen, NullClose};
    return device;
}

const SoundDevice& MemorySoundDevice()
{
    static const SoundDevice device = {"memory", MemoryOpen, MemoryClose};
    return device;
}

std::vector<std::uint8_t> PullMemorySoundFrames(int frameCount)
{
    const MemoryDevice& device = Memory();
    if (!device.open || frameCount <= 0) {
        return {};
    }
    const int frames = std::min(frameCount, device.format.sampleRate);
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(frames) *
                                      static_cast<std::size_t>(SoundFrameBytes(device.format)));
    device.mixer(device.context, samples.data(), frames);
    return samples;
}

bool MemorySoundDeviceOpen(SoundFormat* format)
{
    if (format != nullptr) {
        *format = Memory().format;
    }
    return Memory().open;
}
