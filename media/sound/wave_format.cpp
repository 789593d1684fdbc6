// The WAVE format record.
#include "media/sound/wave_format.h"

namespace {

// Reads a little-endian value of `width` bytes starting at `at`. Bytes past `size` count as zero,
// so a short record gives zero fields instead of a read past its end. Example: bytes 44 AC 00 00
// read as 44100.
std::uint32_t ReadLittle(const std::uint8_t* bytes, std::uint32_t size, std::uint32_t at, int width)
{
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i) {
        if (at + static_cast<std::uint32_t>(i) < size) {
            value |= static_cast<std::uint32_t>(bytes[at + static_cast<std::uint32_t>(i)]) << (8 * i);
        }
    }
    return value;
}

// Writes the lowest byte first; bits above `width` bytes are dropped.
void WriteLittle(std::uint8_t* out, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

// blockAlign and avgBytesPerSec are derived from the inputs. For example, 44100 Hz, 2 channels and
// 16 bits give blockAlign 2 × 16 / 8 = 4 and avgBytesPerSec 4 × 44100 = 176400.
WaveFormat MakePcmFormat(std::uint32_t rate, int channels, int bits)
{
    WaveFormat format;
    format.formatTag = kWaveFormatPcm;
    format.channels = static_cast<std::uint16_t>(channels);
    format.samplesPerSec = rate;
    format.bitsPerSample = static_cast<std::uint16_t>(bits);
    format.blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    format.avgBytesPerSec = format.blockAlign * rate;
    format.extraSize = 0;
    return format;
}

// Besides mono or stereo, 8 or 16 bits and a rate within range, the two derived fields must agree
// with the others exactly, as MakePcmFormat computes them.
bool IsPlayablePcm(const WaveFormat& format)
{
    return format.formatTag == kWaveFormatPcm && (format.channels == 1 || format.channels == 2) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16) && format.samplesPerSec >= kMinSampleRate &&
           format.samplesPerSec <= kMaxSampleRate && format.blockAlign == format.channels * format.bitsPerSample / 8 &&
           format.avgBytesPerSec == format.blockAlign * format.samplesPerSec;
}

// Uses the same offsets and widths as WriteWaveFormat, so a written record reads back unchanged.
WaveFormat ReadWaveFormat(const std::uint8_t* bytes, std::uint32_t size)
{
    WaveFormat format;
    format.formatTag = static_cast<std::uint16_t>(ReadLittle(bytes, size, 0, 2));
    format.channels = static_cast<std::uint16_t>(ReadLittle(bytes, size, 2, 2));
    format.samplesPerSec = ReadLittle(bytes, size, 4, 4);
    format.avgBytesPerSec = ReadLittle(bytes, size, 8, 4);
    format.blockAlign = static_cast<std::uint16_t>(ReadLittle(bytes, size, 12, 2));
    format.bitsPerSample = static_cast<std::uint16_t>(ReadLittle(bytes, size, 14, 2));
    format.extraSize = static_cast<std::uint16_t>(ReadLittle(bytes, size, 16, 2));
    return format;
}

void WriteWaveFormat(const WaveFormat& format, std::uint8_t out[kWaveFormatBytes])
{
    WriteLittle(out + 0, format.formatTag, 2);
    WriteLittle(out + 2, format.channels, 2);
    WriteLittle(out + 4, format.samplesPerSec, 4);
    WriteLittle(out + 8, format.avgBytesPerSec, 4);
    WriteLittle(out + 12, format.blockAlign, 2);
    WriteLittle(out + 14, format.bitsPerSample, 2);
    WriteLittle(out + 16, format.extraSize, 2);
}
