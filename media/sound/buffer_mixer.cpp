// The play buffers and the mixer.
#include "media/sound/buffer_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

// Per-buffer state, owned by voices_ and changed only under guard_; the sample bytes may be shared
// with duplicates, everything else belongs to this voice alone.
struct BufferMixer::Voice {
    // Shared so Duplicate can point a second voice at the same samples; the bytes live until the
    // last voice holding them is released or reset.
    std::shared_ptr<std::vector<std::uint8_t>> data;
    WaveFormat format;
    // Whole frames in data: Create rounds the byte size down to a multiple of blockAlign, so
    // data->size() equals frames * blockAlign.
    std::uint32_t frames = 0;
    std::uint64_t phase = 0;  // frame index in the high 32 bits, fraction in the low 32
    // Source frames per second; divided by kMixOutputRate it gives the phase step in Mix.
    std::uint32_t frequency = 0;
    std::int32_t volume = 0;
    // Linear factor with 65536 as 1.0, cached from GainOfVolume so Mix multiplies per sample
    // instead of calling pow.
    std::int32_t gain = 65536;
    bool playing = false;
    bool looping = false;
    // Set by Lock and cleared by Unlock; a second Lock fails while it is set.
    bool locked = false;
    bool limited = false;        // the cursor waits at limitFrame (a stream's write cursor)
    std::uint32_t limitFrame = 0;
};

namespace {

// One sample of `channel` of frame `index`, as a signed 16-bit value.
inline std::int32_t SampleAt(const std::uint8_t* data, const WaveFormat& format, std::uint32_t index, int channel)
{
    // Frames are blockAlign bytes apart; the channels sit side by side inside a frame, 1 byte each
    // for 8-bit and 2 for 16-bit.
    const std::size_t at = static_cast<std::size_t>(index) * format.blockAlign;
    if (format.bitsPerSample == 8) {
        // 8-bit PCM is unsigned around 128: 0 maps to -32768, 128 to 0 and 255 to 32512, matching
        // the 16-bit range.
        return (static_cast<std::int32_t>(data[at + static_cast<std::size_t>(channel)]) - 128) * 256;
    }
    const std::size_t byte = at + static_cast<std::size_t>(channel) * 2;
    // 16-bit PCM is little-endian; the cast through int16 restores the sign, so bytes 0xFF 0xFF
    // give -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(data[byte] | (data[byte + 1] << 8)));
}

// Moves from s0 toward s1 by fraction16/65536: s0 = 1000, s1 = 2000 and fraction 32768 give 1500.
inline std::int32_t Interpolate(std::int32_t s0, std::int32_t s1, std::uint32_t fraction16)
{
    // The difference spans 17 bits and the fraction 16: the product needs 64.
    return s0 + static_cast<std::int32_t>((static_cast<std::int64_t>(s1 - s0) * fraction16) >> 16);
}

}  // namespace

// Clamps first: -10000 or below is silence, 0 or above is full; between, -600 gives 65536 *
// 10^-0.3, about 32846, and -2000 gives 6554.
std::int32_t GainOfVolume(std::int32_t volume)
{
    if (volume <= kSilentVolume) {
        return 0;
    }
    if (volume >= 0) {
        return 65536;
    }
    return static_cast<std::int32_t>(std::lround(65536.0 * std::pow(10.0, volume / 2000.0)));
}

BufferMixer::BufferMixer() = default;
BufferMixer::~BufferMixer() = default;

// Null for an out-of-range id and for a released slot; it takes no lock, so every caller holds
// guard_.
BufferMixer::Voice* BufferMixer::Find(int id)
{
    if (id < 0 || static_cast<std::size_t>(id) >= voices_.size()) {
        return nullptr;
    }
    return voices_[static_cast<std::size_t>(id)].get();
}

// Reuses the lowest empty slot before growing, so an id freed by Release may be handed to a later
// buffer.
int BufferMixer::Place(std::unique_ptr<Voice> voice)
{
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i] == nullptr) {
            voices_[i] = std::move(voice);
            return static_cast<int>(i);
        }
    }
    voices_.push_back(std::move(voice));
    return static_cast<int>(voices_.size() - 1);
}

int BufferMixer::Create(const WaveFormat& format, std::uint32_t bytes)
{
    if (!IsPlayablePcm(format) || bytes < format.blockAlign) {
        return -1;
    }
    auto voice = std::make_unique<Voice>();
    // Allocation and fill happen before guard_ is taken, so a large buffer does not hold up Mix;
    // running out of memory returns -1 instead of throwing.
    try {
        // Silence is the midpoint: 128 for unsigned 8-bit, 0 for signed 16-bit.
        const std::uint8_t silence = format.bitsPerSample == 8 ? 128 : 0;
        // bytes = 1001 with blockAlign 4 gives 1000 bytes and 250 frames.
        voice->data = std::make_shared<std::vector<std::uint8_t>>(bytes - bytes % format.blockAlign, silence);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    voice->format = format;
    voice->frames = bytes / format.blockAlign;
    voice->frequency = format.samplesPerSec;
    std::lock_guard<std::mutex> hold(guard_);
    return Place(std::move(voice));
}

int BufferMixer::Duplicate(int id)
{
    std::lock_guard<std::mutex> hold(guard_);
    const Voice* source = Find(id);
    if (source == nullptr) {
        return -1;
    }
    // The copy starts stopped at phase 0 with full gain and the format's rate; only the data,
    // format and length come from the source.
    auto voice = std::make_unique<Voice>();
    voice->data = source->data;
    voice->format = source->format;
    voice->frames = source->frames;
    voice->frequency = source->format.samplesPerSec;
    return Place(std::move(voice));
}

int BufferMixer::Release(int id)
{
    // Declared before the guard, so it is destroyed after guard_ unlocks: when this was the last
    // holder, the bytes are freed without blocking Mix.
    std::shared_ptr<std::vector<std::uint8_t>> last;  // freed outside the lock
    std::lock_guard<std::mutex> hold(guard_);
    Voice* voice = Find(id);
    if (voice == nullptr) {
        return -1;
    }
    last = std::move(voice->data);
    voices_[static_cast<std::size_t>(id)].reset();
    return 0;
}

int BufferMixer::Play(int id, bool looping)
{
    std::lock_guard<std::mutex> hold(guard_);
    Voice* voice = Find(id);
    if (voice == nullptr) {
        return -1;
    }
    // The cursor is not moved: Play after Stop resumes where it stopped, and a finished one-shot
    // starts from 0 because Mix rewound it.
    voice->playing = true;
    voice->looping = looping;
    return 0;
}

int BufferMixer::Stop(int id)
{
    std::lock_guard<std::mutex> hold(guard_);
    Voice* voice = Find(id);
    if (voice == nullptr) {
        return -1;
    }
    voice->playing = false;
    return 0;
}

int BufferMixer::Status(int id)
{
    // Runs before locking: the callback may mix, Mix takes guard_, and a std::mutex must not be
    // locked twice by one thread.
    CatchUp();
    std::lock_guard<std::mutex> hold(guard_);
    const Voice* voice = Find(id);
    if (voice == nullptr) {
        return -1;
    }
    // The looping bit shows only while playing; a stopped looping buffer returns 0.
    return (voice->playing ? static_cast<int>(kMixBufferPlaying) : 0) |
           (voice->playing && voice->looping ? static_cast<int>(kMixBufferLooping) : 0);
}

int BufferMixer::Lock(int id, std::uint32_t offset, std::uint32_t bytes, std::uint8_t** part1, std::uint32_t* size1,
                      std::uint8_t** part2, std::uint32_t* size2)
{
    std::lock_guard<std::mutex> hold(guard_);
    Voice* voice = Find(id);
    // One Lock at a time per buffer; part2 and size2 may be null, but then the wrapped remainder
    // is not handed out.
    if (voice == nullptr || voice->locked || part1 == nullptr || size1 == nullptr) {
        return -1;
    }
    const std::uint32_t size = static_cast<std::uint32_t>(voice->data->size());
    if (offset >= size || bytes > size || bytes == 0) {
        return -1;
    }
    // The parts point into data, so they stay usable only while the buffer is not released.
    voice->locked = true;
    *part1 = voice->data->data() + offset;
    *size1 = std::min(bytes, size - offset);
    // Size 1000, offset 900, bytes 300: part1 is 100 bytes at 900, and the 200 that wrap start at
    // byte 0.
    const std::uint32_t rest = bytes - *size1;
    if (part2 != nullptr && size2 != nullptr) {
        *part2 = rest > 0 ? voice->data->data() : nullptr;
        *size2 = rest;
    }
    return 0;
}

int BufferMixer::Unlock(int id)
{
    std::lock_guard<std::mutex> hold(guard_);
    Voice* voice = Find(id);
    if (voice == nullptr || !voice->locked) {
        return -1;
    }
    voice->locked = false;
    return 0;
}

int BufferMixer::SetFrequency(int id, std::int32_t frequency)
{
    std::lock_guard<std::mutex> hold(guard_);
    Voice* voice = Find(id);
    if (voice == nullptr) {
        return -1;
    }
    // 0 restores the format's rate rather than being rejected.
    if (frequency == 0) {
        voice->frequency = voice->format.samplesPerSec;
        return 0;
    }
    if (frequency < static_cast<std::int32_t>(kMinSampleRate) || frequency > static_cast<std::int32_t>(kMaxSampleRate)) {
        return -1;
    }
    voice->frequency = static_cast<std::uint32_t>(frequency);
    return 0;
}

int BufferMixer::SetVolume(int id, std::int32_t volume)
{
    std::lock_guard<std::mutex> hold(guard_);
    Voice* voice = Find(id);
    if (voice == nullptr || volume < kSilentVolume || volume > 0) {
        return -1;
    }
    voice->volume = volume;
    voice->gain = GainOfVolume(volume);
    return 0;
}

int BufferMixer::SetPosition(int id, std::uint32_t bytes)
{
    std::lock_guard<std::mutex> hold(guard_);
    Voice* voice = Find(id);
    if (voice == nullptr) {
        return -1;
    }
    // Rounds down to a frame: blockAlign 4 and bytes 1003 give frame 250; a frame past the end
    // becomes 0, and the fraction is cleared.
    const std::uint32_t frame = bytes / voice->format.blockAlign;
    voice->phase = static_cast<std::uint64_t>(frame < voice->frames ? frame : 0) << 32;
    return 0;
}

void BufferMixer::CatchUp()
{
    // The pointer is read under the lock and called after it is dropped, so the callback itself
    // may lock guard_.
    void (*catchUp)() = nullptr;
    {
        std::lock_guard<std::mutex> hold(guard_);
        catchUp = catchUp_;
    }
    if (catchUp != nullptr) {
        catchUp();
    }
}

int BufferMixer::GetPosition(int id, std::uint32_t* playCursor)
{
    CatchUp();
    std::lock_guard<std::mutex> hold(guard_);
    const Voice* voice = Find(id);
    // The cursor is the whole frame times blockAlign; the fraction in phase's low 32 bits is
    // dropped.
    if (voice == nullptr || playCursor == nullptr) {
        return -1;
    }
    *playCursor = static_cast<std::uint32_t>(voice->phase >> 32) * voice->format.blockAlign;
    return 0;
}

int BufferMixer::SetPlayLimit(int id, std::uint32_t bytes)
{
    std::lock_guard<std::mutex> hold(guard_);
    Voice* voice = Find(id);
    if (voice == nullptr) {
        return -1;
    }
    // Same rounding as SetPosition; a limit past the last frame becomes frame 0.
    const std::uint32_t frame = bytes / voice->format.blockAlign;
    voice->limited = true;
    voice->limitFrame = frame < voice->frames ? frame : 0;
    return 0;
}

const WaveFormat* BufferMixer::FormatOf(int id)
{
    std::lock_guard<std::mutex> hold(guard_);
    const Voice* voice = Find(id);
    // The pointer refers into the voice: after the lock is dropped it stays valid only until
    // Release or Reset destroys that voice.
    return voice != nullptr ? &voice->format : nullptr;
}

std::uint32_t BufferMixer::SizeOf(int id)
{
    std::lock_guard<std::mutex> hold(guard_);
    const Voice* voice = Find(id);
    // 0 also answers an unknown id, since Create never makes an empty buffer.
    return voice != nullptr ? static_cast<std::uint32_t>(voice->data->size()) : 0;
}

void BufferMixer::Mix(std::int16_t* out, int frameCount)
{
    if (frameCount <= 0) {
        return;
    }
    std::lock_guard<std::mutex> hold(guard_);
    // Keeps the member's capacity, so a steady frameCount allocates only once; each output frame
    // has a left and a right slot.
    sum_.assign(static_cast<std::size_t>(frameCount) * 2, 0);
    std::int32_t* sum = sum_.data();
    for (const std::unique_ptr<Voice>& slot : voices_) {
        Voice* voice = slot.get();
        if (voice == nullptr || !voice->playing || voice->frames == 0) {
            continue;
        }
        const std::uint8_t* data = voice->data->data();
        const WaveFormat& format = voice->format;
        const bool stereo = format.channels == 2;
        // Source frames per output frame in 32.32: 22050 Hz gives 0x80000000, half a frame each;
        // 88200 Hz gives 2 << 32.
        const std::uint64_t step = (static_cast<std::uint64_t>(voice->frequency) << 32) / kMixOutputRate;
        const std::uint64_t end = static_cast<std::uint64_t>(voice->frames) << 32;
        const std::int64_t gain = voice->gain;
        for (int f = 0; f < frameCount; ++f) {
            const std::uint32_t index = static_cast<std::uint32_t>(voice->phase >> 32);
            // At the limit this voice adds nothing for the rest of the call; dropping the fraction
            // keeps the cursor exactly on the limit.
            if (voice->limited && index == voice->limitFrame) {
                voice->phase = static_cast<std::uint64_t>(index) << 32;  // waits for the writer
                break;
            }
            // Only the top 16 fraction bits are used, the width Interpolate takes.
            const std::uint32_t fraction = static_cast<std::uint32_t>(voice->phase >> 16) & 0xFFFFu;
            std::uint32_t next = index + 1;
            if (next >= voice->frames) {
                // At the last frame a loop blends toward frame 0 and a one-shot holds its last
                // sample.
                next = voice->looping ? 0 : index;
            }
            if (voice->limited && next == voice->limitFrame) {
                next = index;  // the frame at the limit is not written yet
            }
            const std::int32_t left = Interpolate(SampleAt(data, format, index, 0), SampleAt(data, format, next, 0), fraction);
            const std::int32_t right =
                stereo ? Interpolate(SampleAt(data, format, index, 1), SampleAt(data, format, next, 1), fraction) : left;
            // Left 20000 at gain 32768 adds 10000; the sum may exceed 16 bits until the final
            // clamp.
            sum[2 * f] += static_cast<std::int32_t>((left * gain) >> 16);
            sum[2 * f + 1] += static_cast<std::int32_t>((right * gain) >> 16);
            voice->phase += step;
            if (voice->limited) {
                // A step of more than one frame must not jump over the limit.
                const std::uint64_t advanced = (voice->phase >> 32) - index;
                // Frames left before the limit, counting across the wrap: 100 frames, index 98 and
                // limit 2 give room 4.
                const std::uint64_t room = (static_cast<std::uint64_t>(voice->limitFrame) + voice->frames - index) % voice->frames;
                if (advanced > room) {
                    voice->phase = static_cast<std::uint64_t>(voice->limitFrame) << 32;
                }
            }
            if (voice->phase >= end) {
                if (voice->looping) {
                    // The fraction survives the wrap: with 100 frames, phase 100.25 becomes 0.25.
                    voice->phase %= end;
                } else {
                    // A buffer played once stops at its end with its cursor back at the start.
                    voice->playing = false;
                    voice->phase = 0;
                    break;
                }
            }
        }
    }
    if (extra_ != nullptr) {
        // The extra source adds into the unclipped sum while guard_ is still held, so it must not
        // call mixer methods that lock.
        extra_(extraContext_, sum, frameCount);
    }
    for (int i = 0; i < frameCount * 2; ++i) {
        // out receives 2 * frameCount interleaved samples, left first.
        out[i] = static_cast<std::int16_t>(std::clamp(sum[i], -32768, 32767));
    }
}

void BufferMixer::SetExtraSource(MixSource source, void* context)
{
    std::lock_guard<std::mutex> hold(guard_);
    extra_ = source;
    extraContext_ = context;
}

void BufferMixer::SetCatchUp(void (*catchUp)())
{
    std::lock_guard<std::mutex> hold(guard_);
    catchUp_ = catchUp;
}

void BufferMixer::Reset()
{
    // Declared before the guard, so the old voices and any data they last held are destroyed after
    // guard_ unlocks.
    std::vector<std::unique_ptr<Voice>> old;
    std::lock_guard<std::mutex> hold(guard_);
    old.swap(voices_);
}

BufferMixer& TheBufferMixer()
{
    // Built on first call; C++ makes this initialisation thread-safe, and the instance lives until
    // program exit.
    static BufferMixer mixer;
    return mixer;
}
