// Writes RIFF WAVE file images (PCM, or any stored format with its data) and small standard
// MIDI files, for the sound tests, fuzz seeds and benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace toolkit {

struct WaveChunk {
    std::string id;  // four characters
    std::vector<std::uint8_t> body;
};

// RIFF, WAVE, a "fmt " chunk with `formatBody`, the `extra` chunks (odd sizes padded), then
// "data" with `data`. `dataSizeField` (when not -1) is written instead of the true data size.
std::vector<std::uint8_t> WriteWaveImage(const std::vector<std::uint8_t>& formatBody, const std::vector<std::uint8_t>& data,
                                         const std::vector<WaveChunk>& extra = {}, std::int64_t dataSizeField = -1);
// The 16-byte PCM "fmt " body (18 with `withExtraSize`).
std::vector<std::uint8_t> PcmFormatBody(int channels, std::uint32_t rate, int bits, bool withExtraSize = false);
// A PCM WAVE image.
std::vector<std::uint8_t> WritePcmWave(int channels, std::uint32_t rate, int bits, const std::vector<std::uint8_t>& pcm);
// `frames` frames of 16-bit PCM: a sine of `hertz` at `amplitude` (the right channel at half).
std::vector<std::uint8_t> SinePcm16(int channels, std::uint32_t rate, std::uint32_t frames, double hertz, int amplitude);

// A format-0 MIDI file: `notes` quarter notes (480 ticks, 120 beats a minute) one after the
// other on channel 0 at pitch 60 upwards, each held for its whole quarter.
std::vector<std::uint8_t> WriteMidiFile(int notes);

}  // namespace toolkit
