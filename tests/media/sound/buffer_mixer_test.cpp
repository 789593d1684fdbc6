// The mixer against a plain per-sample model: resampling, gain, summing and one clip; buffers
// that stop at their end; frequency and volume limits.
#include <cmath>

#include "tests/media/sound/sound_test_support.h"

using namespace sound_test;

namespace {

// One voice for both the mixer and Reference. Volume is in hundredths of a decibel, since
// Reference's gain 10^(v/2000) is v/100 dB; 0 is full and -10000 silent.
struct VoiceSpec {
    int channels, bits;
    std::uint32_t rate;
    std::int32_t frequency;  // 0: the format's
    std::int32_t volume;
    bool looping;
    Bytes data;
};

// Deterministic noise: a seed always yields the same bytes, so the mixer and Reference read
// identical data.
Bytes Pattern(std::size_t bytes, int seed)
{
    Bytes data(bytes);
    std::uint32_t x = static_cast<std::uint32_t>(seed) * 2654435761u + 1;
    for (auto& b : data) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return data;
}

// The model, written from the rules: 32.32 phase, linear interpolation on the top 16 fraction
// bits, gain 10^(v/2000) in 1/65536, sum in 32 bits, one clip.
std::vector<std::int16_t> Reference(const std::vector<VoiceSpec>& voices, int frames)
{
    // Interleaved left and right totals in 64 bits, so no number of voices wraps before the single
    // clamp at the end.
    std::vector<std::int64_t> sum(static_cast<std::size_t>(frames) * 2, 0);
    for (const VoiceSpec& v : voices) {
        const std::uint32_t blockAlign = static_cast<std::uint32_t>(v.channels * v.bits / 8);
        const std::uint64_t count = v.data.size() / blockAlign;
        auto sample = [&](std::uint64_t i, int c) -> std::int64_t {
            const std::size_t at = static_cast<std::size_t>(i * blockAlign) + static_cast<std::size_t>(c * v.bits / 8);
            if (v.bits == 8) return (static_cast<std::int64_t>(v.data[at]) - 128) * 256;
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(v.data[at] | (v.data[at + 1] << 8)));
        };
        // At or below -10000 is silence and any positive volume is full gain; -600 gives
        // lround(65536 × 0.50119) = 32846, and -2000 gives 6554.
        const std::int64_t gain = v.volume <= -10000 ? 0 : v.volume >= 0 ? 65536 : std::lround(65536.0 * std::pow(10.0, v.volume / 2000.0));
        // Source frames per 44100 Hz output frame in 32.32 fixed point: 22050 gives 2^31, half a
        // frame, and 48000 about 1.088; a frequency of 0 takes the format's rate.
        const std::uint64_t step = (static_cast<std::uint64_t>(v.frequency == 0 ? v.rate : static_cast<std::uint32_t>(v.frequency)) << 32) / 44100;
        std::uint64_t phase = 0;
        for (int f = 0; f < frames; ++f) {
            const std::uint64_t i = phase >> 32;
            const std::int64_t fraction = static_cast<std::int64_t>((phase >> 16) & 0xFFFF);
            // The last frame interpolates toward frame 0 when looping and toward itself otherwise,
            // so reads stay inside the data.
            const std::uint64_t next = i + 1 < count ? i + 1 : (v.looping ? 0 : i);
            for (int c = 0; c < 2; ++c) {
                const int channel = v.channels == 2 ? c : 0;
                const std::int64_t s0 = sample(i, channel);
                const std::int64_t s1 = sample(next, channel);
                // With s0 1000, s1 2000 and fraction 0x8000 the value is 1500; a gain of 65536
                // then leaves it unchanged.
                const std::int64_t value = s0 + (((s1 - s0) * fraction) >> 16);
                sum[static_cast<std::size_t>(2 * f + c)] += (value * gain) >> 16;
            }
            phase += step;
            // A one-shot voice stops here, leaving its remaining frames silent; a looping one
            // wraps but keeps its overshoot, so over 500 frames a phase of 501.25 becomes 1.25.
            if ((phase >> 32) >= count) {
                if (!v.looping) break;
                phase %= count << 32;
            }
        }
    }
    std::vector<std::int16_t> out;
    for (std::int64_t s : sum) out.push_back(static_cast<std::int16_t>(std::clamp<std::int64_t>(s, -32768, 32767)));
    return out;
}

}  // namespace

TEST(BufferMixer, MixesExactlyAsThePlainModel)
{
    // Each entry is one set of voices mixed together. Bytes of 0x7F make samples of 32639, and two
    // of them sum to 65278, so clipping between voices would differ from the single clip wherever
    // the third voice is negative. The last voice is muted and must add nothing.
    const std::vector<std::vector<VoiceSpec>> cases = {
        {{1, 16, 44100, 0, 0, false, Pattern(2000, 1)}},
        {{2, 8, 22050, 0, -600, true, Pattern(1000, 2)}},
        {{2, 16, 48000, 0, 0, true, Pattern(4000, 3)}, {1, 8, 11025, 32000, -1500, false, Pattern(700, 4)}},
        // Loud voices together: summed in 32 bits, clipped once at the end.
        {{1, 16, 44100, 0, 0, true, Bytes(400, 0x7F)}, {1, 16, 44100, 0, 0, true, Bytes(400, 0x7F)},
         {2, 16, 44100, 100000, 0, true, Pattern(4000, 5)}},
        {{1, 16, 8000, 100, -10000, true, Pattern(64, 6)}},
    };
    for (std::size_t n = 0; n < cases.size(); ++n) {
        BufferMixer mixer;
        for (const VoiceSpec& v : cases[n]) {
            const int id = mixer.Create(MakePcmFormat(v.rate, v.channels, v.bits), static_cast<std::uint32_t>(v.data.size()));
            ASSERT_GE(id, 0);
            std::uint8_t* part1 = nullptr;
            std::uint32_t size1 = 0;
            ASSERT_EQ(mixer.Lock(id, 0, static_cast<std::uint32_t>(v.data.size()), &part1, &size1, nullptr, nullptr), 0);
            std::copy(v.data.begin(), v.data.end(), part1);
            mixer.Unlock(id);
            ASSERT_EQ(mixer.SetFrequency(id, v.frequency), 0);
            ASSERT_EQ(mixer.SetVolume(id, v.volume), 0);
            mixer.Play(id, v.looping);
        }
        std::vector<std::int16_t> out(3000 * 2);
        mixer.Mix(out.data(), 3000);
        const std::vector<std::int16_t> expected = Reference(cases[n], 3000);
        // Bit-for-bit agreement with the model, with no tolerance; the message names the first
        // differing sample.
        const auto mismatch = std::mismatch(out.begin(), out.end(), expected.begin());
        EXPECT_EQ(mismatch.first, out.end()) << "case " << n << " differs at sample " << (mismatch.first - out.begin());
    }
}

TEST(BufferMixer, ABufferPlayedOnceStopsAtItsEndWithItsCursorAtZero)
{
    BufferMixer mixer;
    // 400 bytes of stereo 16-bit are 100 frames; position 200 is frame 50, and at the output rate
    // each output frame moves one source frame.
    const int id = mixer.Create(MakePcmFormat(44100, 2, 16), 400);
    mixer.SetPosition(id, 200);
    mixer.Play(id, false);
    std::vector<std::int16_t> out(200);
    // 49 frames reach frame 99, byte 396, the last frame, so it still plays; 2 more carry it past
    // the end, where it stops with its cursor back at 0.
    mixer.Mix(out.data(), 49);
    std::uint32_t cursor = 0;
    mixer.GetPosition(id, &cursor);
    EXPECT_EQ(cursor, 396u);
    EXPECT_EQ(mixer.Status(id), static_cast<int>(kMixBufferPlaying));
    mixer.Mix(out.data(), 2);
    EXPECT_EQ(mixer.Status(id), 0);
    mixer.GetPosition(id, &cursor);
    EXPECT_EQ(cursor, 0u);
}

TEST(BufferMixer, ALoopingBufferWaitsAtItsPlayLimitUntilItMovesOn)
{
    // 1000 mono 16-bit frames, none silent; the cursor starts at 900 and may play on to 100,
    // across the buffer's end. Faster frequencies step more than one frame per output frame.
    for (const std::int32_t frequency : {8000, 44100, 100000}) {
        SCOPED_TRACE(frequency);
        BufferMixer mixer;
        // 1000 mono 16-bit frames, each sample 0x1111 after the fill, so any played frame is
        // heard. Position 1800 is frame 900 and the limit 200 is frame 100.
        const int id = mixer.Create(MakePcmFormat(44100, 1, 16), 2000);
        std::uint8_t* part1 = nullptr;
        std::uint32_t size1 = 0;
        ASSERT_EQ(mixer.Lock(id, 0, 2000, &part1, &size1, nullptr, nullptr), 0);
        std::fill(part1, part1 + size1, std::uint8_t{0x11});
        mixer.Unlock(id);
        ASSERT_EQ(mixer.SetFrequency(id, frequency), 0);
        mixer.SetPosition(id, 1800);
        ASSERT_EQ(mixer.SetPlayLimit(id, 200), 0);
        mixer.Play(id, true);
        std::uint32_t cursor = 0;
        std::vector<std::int16_t> out(2 * 2000);
        // Even at 8000 Hz, about 0.18 source frames per output frame, a pass of 2000 covers 363
        // frames, more than the 200 from frame 900 to the limit, so each pass ends waiting.
        for (int pass = 0; pass < 3; ++pass) {
            mixer.Mix(out.data(), 2000);
            mixer.GetPosition(id, &cursor);
            EXPECT_EQ(cursor, 200u) << "pass " << pass << ": the cursor waits at the limit, never past it";
            EXPECT_EQ(mixer.Status(id), static_cast<int>(kMixBufferPlaying | kMixBufferLooping));
        }
        EXPECT_EQ(out.back(), 0) << "waiting is silent";
        // The limit moves to frame 600, so play resumes at the first frame mixed and out[0]
        // sounds.
        ASSERT_EQ(mixer.SetPlayLimit(id, 1200), 0);
        mixer.Mix(out.data(), 100);
        mixer.GetPosition(id, &cursor);
        EXPECT_GT(cursor, 200u) << "it plays on from where it waited";
        EXPECT_NE(out[0], 0);
    }
}

TEST(BufferMixer, LimitsOfFrequencyVolumeAndLocks)
{
    BufferMixer mixer;
    const int id = mixer.Create(MakePcmFormat(22050, 1, 16), 100);
    const struct {
        std::int32_t frequency;
        int result;
    } frequencies[] = {{99, -1}, {100, 0}, {100000, 0}, {100001, -1}, {0, 0}, {-1, -1}};
    // Frequencies from 100 to 100000 Hz are accepted and 0 restores the format's rate; 99, 100001
    // and negative values are refused.
    for (const auto& c : frequencies) EXPECT_EQ(mixer.SetFrequency(id, c.frequency), c.result) << c.frequency;
    EXPECT_EQ(mixer.SetVolume(id, 1), -1);
    EXPECT_EQ(mixer.SetVolume(id, -10001), -1);
    EXPECT_EQ(GainOfVolume(-10000), 0);
    EXPECT_EQ(GainOfVolume(0), 65536);
    EXPECT_EQ(GainOfVolume(-2000), 6554);
    std::uint8_t* p1 = nullptr;
    std::uint8_t* p2 = nullptr;
    std::uint32_t s1 = 0;
    std::uint32_t s2 = 0;
    // 60 bytes from offset 60 in a 100-byte buffer wrap: 40 up to the end, then 20 from the start.
    ASSERT_EQ(mixer.Lock(id, 60, 60, &p1, &s1, &p2, &s2), 0);
    EXPECT_EQ(s1, 40u);
    EXPECT_EQ(s2, 20u);
    EXPECT_EQ(mixer.Lock(id, 0, 10, &p1, &s1, &p2, &s2), -1) << "locked already";
    mixer.Unlock(id);
    EXPECT_EQ(mixer.Lock(id, 100, 10, &p1, &s1, &p2, &s2), -1);
    EXPECT_EQ(mixer.Lock(id, 0, 101, &p1, &s1, &p2, &s2), -1);
    EXPECT_EQ(mixer.Create(MakePcmFormat(44100, 2, 24), 600), -1);
    EXPECT_EQ(mixer.Create(MakePcmFormat(44100, 2, 16), 0), -1);
    const int copy = mixer.Duplicate(id);
    EXPECT_EQ(mixer.Release(id), 0);
    EXPECT_EQ(mixer.SizeOf(copy), 100u) << "a duplicate keeps the shared data";
}
