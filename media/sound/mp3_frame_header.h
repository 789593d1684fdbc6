// The MPEG audio frame header (12-bit sync: MPEG-1 and MPEG-2, layers I to III): its rates,
// channels, frame length and samples per frame. Used by the MP3 reader and the MP3 conversion.
#pragma once

#include <cstdint>

struct Mp3FrameHeader {
    bool mpeg1 = false;
    int layer = 0;  // 0 Layer I, 1 Layer II, 2 Layer III
    std::uint32_t bitRateKbps = 0;
    std::uint32_t sampleRate = 0;
    int padding = 0;
    int channels = 0;
    std::uint32_t frameLength = 0;  // bytes, header included
    std::uint32_t samplesPerFrame = 0;
};

// Parses the 4 header bytes; false for no sync, layer bits 00, bit-rate index 15, sample-rate
// index 3, and the free-format index 0 (its frame length is not in the header).
bool ParseMp3FrameHeader(const std::uint8_t bytes[4], Mp3FrameHeader* header);
