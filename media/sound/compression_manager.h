// The audio compression manager: converts MS-ADPCM (tag 2), IMA-ADPCM (tag 0x11) and MPEG audio
// (tag 0x55, on libmpg123) to 16-bit PCM a whole block or frame at a time. The compressed-WAVE
// and MP3 readers of the sound decoder use it; every other tag is refused.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "media/sound/wave_format.h"

class CompressionStream {
public:
    virtual ~CompressionStream() = default;
    // Converts whole blocks (frames) of `source` as far as their output fits in `destination`;
    // never nothing while a whole one remains and fits. Returns the bytes of source taken and
    // of PCM written; 0 and 0 when no whole block is left. A damaged block becomes silence.
    virtual void Convert(const std::uint8_t* source, std::uint32_t sourceBytes, std::uint8_t* destination,
                         std::uint32_t destinationBytes, std::uint32_t* sourceUsed, std::uint32_t* destinationUsed) = 0;
    // PCM bytes that `sourceBytes` bytes of whole blocks become.
    virtual std::uint64_t OutputSize(std::uint64_t sourceBytes) const = 0;
};

// The PCM format a compressed format converts to (16 bits, its channels and rate); false when
// the format is not one we convert or its fields do not hold together.
bool SuggestPcmFormat(const std::vector<std::uint8_t>& sourceFormat, WaveFormat* pcm);
// A conversion stream from the stored source format (the whole "fmt " body) to `pcm`; null
// when refused.
std::unique_ptr<CompressionStream> OpenCompressionStream(const std::vector<std::uint8_t>& sourceFormat,
                                                         const WaveFormat& pcm);

// The stored MPEG layer 3 source format the MP3 reader builds from a frame header.
std::vector<std::uint8_t> MakeMpegLayer3Format(int channels, std::uint32_t rate, std::uint32_t bitRateKbps,
                                               int padding, std::uint32_t frameLength);
