// The null and memory sound devices.
#include "media/sound/headless_sound_devices.h"

#include <algorithm>
#include <mutex>

#include "platform/clock/clock.h"

namespace {

// Accepts rates from 1 to 192000 Hz, mono or stereo, and 8 or 16 bits; both devices refuse any
// other format with -1.
bool ValidFormat(const SoundFormat& format)
{
    return format.sampleRate > 0 && format.sampleRate <= 192000 && (format.channels == 1 || format.channels == 2) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16);
}

// Keeps neither the mixer nor the context, so the null device can never ask for samples; only the
// format is checked.
int NullOpen(const SoundFormat& format, SoundMixer /*mixer*/, void* /*context*/)
{
    return ValidFormat(format) ? 0 : -1;
}

void NullClose() {}

// Every access goes through g_memoryGuard; closing resets it to the defaults, so `open` turns
// false and the capture is dropped.
struct MemoryDevice {
    bool open = false;
    SoundFormat format{0, 0, 0};
    SoundMixer mixer = nullptr;
    void* context = nullptr;
    std::uint64_t startMicroseconds = 0;
    std::uint64_t renderedFrames = 0;
    std::vector<std::uint8_t> capture;
};

std::mutex g_memoryGuard;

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
    std::lock_guard<std::mutex> hold(g_memoryGuard);
    // A new open replaces the whole state: the render count restarts at 0 and the clock start at
    // now, so catching up counts only time since this open.
    Memory() = MemoryDevice{true, format, mixer, context, platform::NowMicroseconds(), 0, {}};
    return 0;
}

void MemoryClose()
{
    std::lock_guard<std::mutex> hold(g_memoryGuard);
    Memory() = MemoryDevice{};
}

// The caller holds g_memoryGuard. The mixer fills a zeroed buffer of frames times the frame size,
// and the frames count as rendered, which is why pulled frames reduce what MemoryCatchUp still
// owes.
std::vector<std::uint8_t> RenderLocked(MemoryDevice& device, int frames)
{
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(frames) *
                                      static_cast<std::size_t>(SoundFrameBytes(device.format)));
    device.mixer(device.context, samples.data(), frames);
    device.renderedFrames += static_cast<std::uint64_t>(frames);
    return samples;
}

void MemoryCatchUp()
{
    std::lock_guard<std::mutex> hold(g_memoryGuard);
    MemoryDevice& device = Memory();
    if (!device.open) {
        return;
    }
    const std::uint64_t elapsed = platform::NowMicroseconds() - device.startMicroseconds;
    // Frames due since open; for example, 250000 microseconds at 44100 Hz gives 250000 * 44100 /
    // 1000000 = 11025.
    const std::uint64_t due = elapsed * static_cast<std::uint64_t>(device.format.sampleRate) / 1000000;
    // One minute of frames in bytes; the capture keeps only its newest bytes up to this size.
    const std::size_t captureLimit =
        static_cast<std::size_t>(device.format.sampleRate) * 60 * static_cast<std::size_t>(SoundFrameBytes(device.format));
    while (device.renderedFrames < due) {
        // At most one second per mixer call, so a long gap is filled by several calls.
        const int frames = static_cast<int>(std::min<std::uint64_t>(due - device.renderedFrames,
                                                                    static_cast<std::uint64_t>(device.format.sampleRate)));
        std::vector<std::uint8_t> samples = RenderLocked(device, frames);
        device.capture.insert(device.capture.end(), samples.begin(), samples.end());
        // Drops the oldest bytes first, so the capture never stays over the limit.
        if (device.capture.size() > captureLimit) {
            device.capture.erase(device.capture.begin(),
                                 device.capture.begin() + static_cast<std::ptrdiff_t>(device.capture.size() - captureLimit));
        }
    }
}

}  // namespace

const SoundDevice& NullSoundDevice()
{
    static const SoundDevice device = {"null", NullOpen, NullClose, nullptr};
    return device;
}

const SoundDevice& MemorySoundDevice()
{
    static const SoundDevice device = {"memory", MemoryOpen, MemoryClose, MemoryCatchUp};
    return device;
}

std::vector<std::uint8_t> PullMemorySoundFrames(int frameCount)
{
    std::lock_guard<std::mutex> hold(g_memoryGuard);
    MemoryDevice& device = Memory();
    if (!device.open || frameCount <= 0) {
        return {};
    }
    // Asking for 100000 frames at 44100 Hz renders only 44100.
    return RenderLocked(device, std::min(frameCount, device.format.sampleRate));
}

bool MemorySoundDeviceOpen(SoundFormat* format)
{
    std::lock_guard<std::mutex> hold(g_memoryGuard);
    if (format != nullptr) {
        *format = Memory().format;
    }
    return Memory().open;
}

std::vector<std::uint8_t> TakeMemorySoundCapture()
{
    std::lock_guard<std::mutex> hold(g_memoryGuard);
    std::vector<std::uint8_t> taken;
    // The swap leaves the device's capture empty, so the next take holds only what was rendered
    // after this one.
    taken.swap(Memory().capture);
    return taken;
}
