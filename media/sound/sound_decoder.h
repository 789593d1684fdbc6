// The sound decoder: turns a data stream (a file, or a file image in memory) holding PCM WAVE,
// compressed WAVE (MS-ADPCM, IMA-ADPCM), Ogg Vorbis or MP3 into PCM, read in pieces, sought by
// sample, or decoded whole. Memory sounds decode whole at creation; stream sounds keep one open
// and read from it while they play. The decoder neither owns nor closes its stream.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "media/core/data_streams.h"
#include "media/sound/compression_manager.h"
#include "media/sound/wave_format.h"

// A data stream as its six operations and its handle.
struct SoundStream {
    DataStreamTable table{};
    StreamHandle handle = 0;
};

// A stream over a file image in memory (no handle when it cannot be opened); the caller closes
// it through its table.
SoundStream MemoryStreamOver(const void* image, std::uint64_t size);

// The largest PCM a whole decode makes (a bound against lying sizes).
inline constexpr std::uint32_t kMaxWholeDecodeBytes = 0x0FFFFFFF;

enum class DecodeMethod { Pcm = 0, Compressed = 1, Ogg = 2 };

struct OggSource;
// Frees an Ogg Vorbis reader's state (its file is cleared first when open).
struct OggSourceDeleter {
    void operator()(OggSource* source) const;
};

struct SoundDecoder {
    SoundDecoder();
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    bool valid = false;
    bool atEnd = false;
    DecodeMethod method = DecodeMethod::Pcm;
    SoundStream stream;
    std::uint64_t dataPosition = 0;
    std::uint32_t dataSize = 0;
    WaveFormat output;

    // Compressed WAVE and MP3: the whole source kept in memory, a main and a spare conversion.
    std::vector<std::uint8_t> sourceFormat;
    std::vector<std::uint8_t> sourceData;
    std::unique_ptr<CompressionStream> mainConversion;
    std::unique_ptr<CompressionStream> spareConversion;
    std::uint32_t sourcePosition = 0;
    std::int64_t totalSamples = -1;  // MP3: the sum over its frames; compressed WAVE: -1
    std::uint32_t spareSourcePosition = 0;
    std::uint32_t spareOutput = 0;
    std::vector<std::uint8_t> scratch;

    // Ogg Vorbis.
    std::unique_ptr<OggSource, OggSourceDeleter> ogg;

    std::vector<std::uint8_t> decodeBuffer;
    std::uint32_t buffered = 0;
    std::uint32_t bufferOffset = 0;
    std::uint32_t outputPosition = 0;  // PCM bytes delivered from the start of the sound
    std::uint32_t lookAheadTarget = 0;  // PCM byte offset the spare conversion runs ahead to
};

// Stream helpers over the decoder's stream copy.
std::int64_t StreamRead(const SoundStream& stream, void* buffer, std::uint64_t bytes);
bool StreamSeek(const SoundStream& stream, std::uint64_t position);
std::int64_t StreamTell(const SoundStream& stream);
// The stream's length (it is left at position 0), -1 when it cannot be found.
std::int64_t StreamLength(const SoundStream& stream);

// Tries the PCM WAVE, compressed WAVE, Ogg Vorbis and MP3 readers in that order: 0, or -1 when
// none takes the stream.
int OpenSoundDecoder(const SoundStream& stream, SoundDecoder* decoder);
// Up to `bytes` bytes of PCM: the count delivered (0 at the end), -1 when not open.
std::int64_t ReadSoundDecoder(SoundDecoder* decoder, void* destination, std::uint32_t bytes);
// Moves to `sample`; a move of under 16 bytes does nothing. 0.
int SeekSoundDecoder(SoundDecoder* decoder, std::uint32_t sample);
// 0, or -1 when not open.
int CloseSoundDecoder(SoundDecoder* decoder);
// Expected PCM bytes of the whole sound (exact for Ogg; clamped to what the stream can hold).
std::uint32_t GetSoundDecoderPcmSize(const SoundDecoder& decoder);
// Decodes from the start into one block: its format and bytes (whole blocks). 0, or -1 when
// the size is over the bound or cannot be allocated.
int DecodeWholeSound(SoundDecoder* decoder, WaveFormat* format, std::vector<std::uint8_t>* pcm);
// A RIFF WAVE file image of `formatBytes` format bytes and the PCM: 28 + both sizes long.
std::vector<std::uint8_t> BuildRiffWaveImage(const std::uint8_t* formatBytes, std::uint32_t formatSize,
                                             const std::uint8_t* pcm, std::uint32_t pcmSize);
