// The play buffers and their mixer: each buffer holds PCM in its own format and plays once or
// looping at its own frequency and volume; the mixer resamples every playing buffer to the
// output (44100 Hz stereo 16-bit) and sums them. Sound handles and stream sounds drive buffers
// through these calls under the API lock; the output device pulls Mix() on its own thread, so
// every call here takes the mixer's own lock (never the API lock).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "media/sound/wave_format.h"

inline constexpr std::uint32_t kMixBufferPlaying = 0x1;  // status bits
inline constexpr std::uint32_t kMixBufferLooping = 0x4;
inline constexpr int kMixOutputRate = 44100;
inline constexpr int kSilentVolume = -10000;  // hundredths of a decibel

// Adds further sound (music) into the 32-bit stereo sum; runs under the mixer's lock.
using MixSource = void (*)(void* context, std::int32_t* sum, int frameCount);

class BufferMixer {
public:
    BufferMixer();
    ~BufferMixer();
    BufferMixer(const BufferMixer&) = delete;
    BufferMixer& operator=(const BufferMixer&) = delete;

    // A buffer of `bytes` bytes (a whole number of blocks, at least one) of silence in a
    // playable PCM format: its id, or -1.
    int Create(const WaveFormat& format, std::uint32_t bytes);
    // A buffer sharing the data of `id` with its own cursor, volume and frequency: id or -1.
    int Duplicate(int id);
    // Stops and forgets the buffer; the data goes with its last user. 0 or -1.
    int Release(int id);
    int Play(int id, bool looping);
    int Stop(int id);
    // kMixBufferPlaying / kMixBufferLooping bits (after the output has caught up with the
    // time that passed), or -1 for an unknown id.
    int Status(int id);
    // Writable parts for `bytes` bytes from `offset` (wrapping at the end): 0 or -1. The
    // parts stay valid until Unlock; the mixer never reads what lies ahead of its cursor.
    int Lock(int id, std::uint32_t offset, std::uint32_t bytes, std::uint8_t** part1, std::uint32_t* size1,
             std::uint8_t** part2, std::uint32_t* size2);
    int Unlock(int id);
    // Hz; 0 gives the format's rate; outside 100..100000 -1 and nothing changes.
    int SetFrequency(int id, std::int32_t frequency);
    // Hundredths of a decibel, -10000 (silent) .. 0 (full); outside -1.
    int SetVolume(int id, std::int32_t volume);
    // Play cursor in bytes, moved back to a block boundary; 0 or -1.
    int SetPosition(int id, std::uint32_t bytes);
    // The play cursor in bytes, after the output has caught up with the time that passed.
    int GetPosition(int id, std::uint32_t* playCursor);
    // Makes a looping buffer's cursor stop at `bytes` (moved back to a block boundary) and wait
    // there in silence until the limit moves on: a stream's writer sets it after every write,
    // so a writer that falls behind makes the player wait for new data instead of playing the
    // buffer's previous round. Buffers start without a limit. 0 or -1.
    int SetPlayLimit(int id, std::uint32_t bytes);
    const WaveFormat* FormatOf(int id);
    std::uint32_t SizeOf(int id);

    // Fills `frameCount` stereo 16-bit frames: every playing buffer, resampled with linear
    // interpolation from a 32.32 phase, scaled by its gain, summed in 32 bits, clipped once.
    void Mix(std::int16_t* out, int frameCount);
    // The extra source added to the sum (null: none).
    void SetExtraSource(MixSource source, void* context);
    // Called before a cursor is read, outside the lock: lets a device that renders on demand
    // render the time that passed (the memory device on a virtual clock).
    void SetCatchUp(void (*catchUp)());
    // Runs the catch-up now (outside the lock): waits that read no cursor still see time pass.
    void CatchUp();
    // Forgets every buffer.
    void Reset();

    std::mutex& Guard() { return guard_; }

private:
    struct Voice;
    Voice* Find(int id);
    // Puts `voice` into the first free slot (the lock held); its id.
    int Place(std::unique_ptr<Voice> voice);

    std::mutex guard_;
    std::vector<std::unique_ptr<Voice>> voices_;
    std::vector<std::int32_t> sum_;
    MixSource extra_ = nullptr;
    void* extraContext_ = nullptr;
    void (*catchUp_)() = nullptr;
};

// Linear gain (1.0 = 65536) of a volume in hundredths of a decibel: 10^(v / 2000).
std::int32_t GainOfVolume(std::int32_t volume);
// The mixer behind the sound output.
BufferMixer& TheBufferMixer();
