// WAVE and MIDI writers.
#include "tools/lib/wave_writer.h"

#include <cmath>

namespace toolkit {
namespace {

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    // Writes the low `bytes` bytes of `value` least significant first, as RIFF requires; for
    // example, 0x12345678 with 4 gives 78 56 34 12.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    // Same bytes, most significant first, as the MIDI header and track lengths need.
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutId(std::vector<std::uint8_t>& out, const std::string& id)
{
    // Ids shorter than four characters are padded with spaces, and longer ones are cut to four.
    for (std::size_t i = 0; i < 4; ++i) out.push_back(i < id.size() ? static_cast<std::uint8_t>(id[i]) : ' ');
}

}  // namespace

std::vector<std::uint8_t> WriteWaveImage(const std::vector<std::uint8_t>& formatBody, const std::vector<std::uint8_t>& data,
                                         const std::vector<WaveChunk>& extra, std::int64_t dataSizeField)
{
    // The body is built first, so the RIFF size field can be its exact length.
    std::vector<std::uint8_t> body;
    PutId(body, "WAVE");
    PutId(body, "fmt ");
    Put(body, static_cast<std::uint32_t>(formatBody.size()), 4);
    body.insert(body.end(), formatBody.begin(), formatBody.end());
    // An odd chunk gets one zero pad byte, which its size field does not count.
    if (formatBody.size() % 2 != 0) body.push_back(0);
    for (const WaveChunk& chunk : extra) {
        PutId(body, chunk.id);
        Put(body, static_cast<std::uint32_t>(chunk.body.size()), 4);
        body.insert(body.end(), chunk.body.begin(), chunk.body.end());
        if (chunk.body.size() % 2 != 0) body.push_back(0);
    }
    PutId(body, "data");
    // A negative `dataSizeField` writes the true data size. Otherwise the given value is written
    // as is, even when it does not match `data`.
    Put(body, dataSizeField >= 0 ? static_cast<std::uint32_t>(dataSizeField) : static_cast<std::uint32_t>(data.size()), 4);
    body.insert(body.end(), data.begin(), data.end());
    std::vector<std::uint8_t> image;
    PutId(image, "RIFF");
    // The RIFF size counts everything after this field, which is the image length minus 8.
    Put(image, static_cast<std::uint32_t>(body.size()), 4);
    image.insert(image.end(), body.begin(), body.end());
    return image;
}

std::vector<std::uint8_t> PcmFormatBody(int channels, std::uint32_t rate, int bits, bool withExtraSize)
{
    std::vector<std::uint8_t> body;
    // For example, 2 channels at 16 bits give a block align of 4, and at 44100 Hz a byte rate of
    // 176400.
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels * bits / 8);
    Put(body, 1, 2);
    Put(body, static_cast<std::uint32_t>(channels), 2);
    Put(body, rate, 4);
    Put(body, blockAlign * rate, 4);
    Put(body, blockAlign, 2);
    Put(body, static_cast<std::uint32_t>(bits), 2);
    // Writes an extra-size field of zero, which makes the body 18 bytes.
    if (withExtraSize) Put(body, 0, 2);
    return body;
}

std::vector<std::uint8_t> WritePcmWave(int channels, std::uint32_t rate, int bits, const std::vector<std::uint8_t>& pcm)
{
    return WriteWaveImage(PcmFormatBody(channels, rate, bits), pcm);
}

std::vector<std::uint8_t> SinePcm16(int channels, std::uint32_t rate, std::uint32_t frames, double hertz, int amplitude)
{
    std::vector<std::uint8_t> pcm;
    pcm.reserve(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels) * 2);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // The sine phase comes from the frame index, so every channel in a frame shares one value.
        const double value = std::sin(2.0 * 3.14159265358979 * hertz * i / rate) * amplitude;
        for (int c = 0; c < channels; ++c) {
            // Channel 0 gets the full value and every other channel gets half. Samples are rounded
            // to nearest and written interleaved, two bytes each.
            const auto sample = static_cast<std::int16_t>(std::lrint(c == 0 ? value : value / 2));
            Put(pcm, static_cast<std::uint16_t>(sample), 2);
        }
    }
    return pcm;
}

std::vector<std::uint8_t> WriteMidiFile(int notes)
{
    std::vector<std::uint8_t> track;
    // Tempo 500000 us a quarter, program 0.
    track.insert(track.end(), {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xC0, 0x00});
    for (int n = 0; n < notes; ++n) {
        // Pitches rise from 60 to 83, and the 25th note wraps back to 60.
        const auto pitch = static_cast<std::uint8_t>(60 + n % 24);
        track.insert(track.end(), {0x00, 0x90, pitch, 0x64});
        track.insert(track.end(), {0x83, 0x60, 0x80, pitch, 0x40});  // 480 ticks later
    }
    // The end-of-track event closes the track.
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> file;
    PutId(file, "MThd");
    // Header: length 6, format 0, one track, 480 ticks a quarter note.
    PutBigEndian(file, 6, 4);
    PutBigEndian(file, 0, 2);
    PutBigEndian(file, 1, 2);
    PutBigEndian(file, 480, 2);
    PutId(file, "MTrk");
    PutBigEndian(file, static_cast<std::uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

}  // namespace toolkit
