// The MPEG audio frame header.
#include "media/sound/mp3_frame_header.h"

namespace {

// kbit/s by index 1..14 (index 0 free format, 15 bad).
constexpr std::uint32_t kMpeg1Rates[3][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
};
// Row 0 is for layer I; row 1 is shared by layers II and III.
constexpr std::uint32_t kMpeg2Rates[2][15] = {
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},  // layers II and III
};
constexpr std::uint32_t kMpeg1SampleRates[3] = {44100, 48000, 32000};
constexpr std::uint32_t kMpeg2SampleRates[3] = {22050, 24000, 16000};

}  // namespace

bool ParseMp3FrameHeader(const std::uint8_t bytes[4], Mp3FrameHeader* header)
{
    // Sync is 0xFF, then a byte whose top four bits are set; the next bit chooses MPEG-1 when set,
    // MPEG-2 otherwise.
    if (bytes[0] != 0xFF || (bytes[1] & 0xF0) != 0xF0) {
        return false;
    }
    Mp3FrameHeader h;
    h.mpeg1 = (bytes[1] & 0x08) != 0;
    const int layerBits = (bytes[1] >> 1) & 3;
    if (layerBits == 0) {
        return false;
    }
    // Layer bits 3, 2 and 1 become 0, 1 and 2, the rows of the MPEG-1 rate table.
    h.layer = 3 - layerBits;
    const int rateIndex = bytes[2] >> 4;
    // Index 0 is free format: no length can be worked out, and a length of 0 or 1 byte would
    // never move the frame scan on.
    if (rateIndex == 0 || rateIndex == 15) {
        return false;
    }
    const int sampleIndex = (bytes[2] >> 2) & 3;
    if (sampleIndex == 3) {
        return false;
    }
    h.bitRateKbps = h.mpeg1 ? kMpeg1Rates[h.layer][rateIndex] : kMpeg2Rates[h.layer == 0 ? 0 : 1][rateIndex];
    h.sampleRate = h.mpeg1 ? kMpeg1SampleRates[sampleIndex] : kMpeg2SampleRates[sampleIndex];
    h.padding = (bytes[2] >> 1) & 1;
    // Channel mode 3 is a single channel; every other mode counts as two.
    h.channels = (bytes[3] >> 6) == 3 ? 1 : 2;
    const std::uint32_t padding = static_cast<std::uint32_t>(h.padding);
    if (h.layer == 0) {
        h.frameLength = (12 * h.bitRateKbps * 1000 / h.sampleRate + padding) * 4;
        h.samplesPerFrame = 384;
    } else if (h.layer == 2 && !h.mpeg1) {
        h.frameLength = 72 * h.bitRateKbps * 1000 / h.sampleRate + padding;
        h.samplesPerFrame = 576;
    } else {
        // For MPEG-1 Layer III at 128 kbps and 44100 Hz: 144 * 128000 / 44100 = 417 bytes, or 418
        // with padding.
        h.frameLength = 144 * h.bitRateKbps * 1000 / h.sampleRate + padding;
        h.samplesPerFrame = 1152;
    }
    *header = h;
    return true;
}
