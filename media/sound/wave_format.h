// The PCM and compressed sound formats as WAVE files store them ("fmt " chunk: tag, channels,
// rate, byte rate, block align, bits, extra size), with the checks every PCM user relies on.
// Used by the decoders, the play buffers and the WAVE image writer.
#pragma once

#include <cstdint>

inline constexpr std::uint16_t kWaveFormatPcm = 1;
inline constexpr std::uint16_t kWaveFormatMsAdpcm = 2;
inline constexpr std::uint16_t kWaveFormatImaAdpcm = 0x11;
inline constexpr std::uint16_t kWaveFormatMpegLayer3 = 0x55;
inline constexpr int kWaveFormatBytes = 18;  // the stored form with its extra-size field
inline constexpr std::uint32_t kMinSampleRate = 100;
inline constexpr std::uint32_t kMaxSampleRate = 100000;

struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;

    bool operator==(const WaveFormat&) const = default;
};

// A PCM format with 1 or 2 channels of 8 or 16 bits at 100..100000 Hz.
WaveFormat MakePcmFormat(std::uint32_t rate, int channels, int bits);
// True for a format the play buffers take: PCM, 1-2 channels, 8/16 bits, 100..100000 Hz,
// block align channels x bits / 8 and byte rate block align x rate.
bool IsPlayablePcm(const WaveFormat& format);
// Reads the first min(size, 18) bytes of a stored format (missing fields read 0).
WaveFormat ReadWaveFormat(const std::uint8_t* bytes, std::uint32_t size);
// Writes the 18-byte stored form.
void WriteWaveFormat(const WaveFormat& format, std::uint8_t out[kWaveFormatBytes]);
