// The PCM WAVE, compressed WAVE and MP3 readers.
#include <algorithm>
#include <cstring>

#include "media/sound/mp3_frame_header.h"
#include "media/sound/sound_readers.h"

namespace {

// Caps the "fmt " chunk body that WalkWaveChunks will load, so a stored size can never make the
// resize grow past 64 KiB.
constexpr std::uint32_t kMaxFormatChunk = 64 * 1024;
// The largest MP3 stream OpenMp3Source loads whole into memory; it also keeps every offset and
// range it derives within the 32-bit sizes it hands on.
constexpr std::int64_t kMaxCompressedSource = 0x0FFFFFFF;

// Little-endian decode; for example the bytes 10 00 00 00 give 16.
std::uint32_t Le32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// True only when StreamRead returned exactly the count asked for, so a short read and a negative
// result both fail.
bool ReadExact(const SoundStream& stream, void* buffer, std::uint64_t bytes)
{
    return StreamRead(stream, buffer, bytes) == static_cast<std::int64_t>(bytes);
}

// What WalkWaveChunks finds: the raw "fmt " body, the stream offset of the first data byte, and
// the data size clamped to the stream.
struct WaveLayout {
    std::vector<std::uint8_t> formatChunk;
    std::uint64_t dataPosition = 0;
    std::uint32_t dataSize = 0;
};

// RIFF, WAVE, "fmt " first, then chunks up to "data". Every header read must be whole, every
// size is 64-bit against the stream's length, and a skip past the end fails.
bool WalkWaveChunks(const SoundStream& stream, WaveLayout* layout)
{
    const std::int64_t length = StreamLength(stream);
    if (length < 12) {
        return false;
    }
    std::uint8_t header[12];
    if (!ReadExact(stream, header, 12) || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) {
        return false;
    }
    std::uint8_t chunk[8];
    if (!ReadExact(stream, chunk, 8) || std::memcmp(chunk, "fmt ", 4) != 0) {
        return false;
    }
    const std::uint32_t formatSize = Le32(chunk + 4);
    // 20 is the 12-byte RIFF header plus the 8-byte "fmt " header, so the whole body must lie
    // inside the stream before anything is allocated.
    if (formatSize < 16 || formatSize > kMaxFormatChunk || 20 + static_cast<std::int64_t>(formatSize) > length) {
        return false;
    }
    layout->formatChunk.resize(formatSize);
    if (!ReadExact(stream, layout->formatChunk.data(), formatSize)) {
        return false;
    }
    // Chunk bodies are padded to even length: a 17-byte body puts the next chunk at 20 + 17 + 1 =
    // 38, and an 18-byte body puts it at 38 as well.
    std::uint64_t position = 20 + static_cast<std::uint64_t>(formatSize) + (formatSize & 1u);
    while (true) {
        // The 8-byte header must fit before seeking, so a skip that lands past the end stops the
        // walk here rather than reading beyond it.
        if (position + 8 > static_cast<std::uint64_t>(length) || !StreamSeek(stream, position) || !ReadExact(stream, chunk, 8)) {
            return false;
        }
        const std::uint64_t size = Le32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0) {
            // For example, a data size of 1000 with 500 bytes left after the header gives dataSize
            // 500.
            layout->dataPosition = position + 8;
            // A lying size is clamped to what the stream holds.
            layout->dataSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, static_cast<std::uint64_t>(length) - layout->dataPosition));
            // Leaves the stream at the first data byte for the caller.
            return StreamSeek(stream, layout->dataPosition);
        }
        // Any other chunk is skipped. Its size is at most 32 bits, so the 64-bit position cannot
        // wrap, and an overshoot fails the next check.
        position += 8 + size + (size & 1u);
    }
}

// Reads up to bytes of source from the current stream position into memory. It then opens two
// conversion streams, main and spare, from the same source format to the suggested PCM format. If
// either conversion fails to open, both are dropped, the buffers are emptied and the result is
// false. Nothing is read when SuggestPcmFormat offers no PCM format.
bool OpenCompressedSource(SoundDecoder* decoder, std::uint32_t bytes)
{
    WaveFormat pcm;
    if (!SuggestPcmFormat(decoder->sourceFormat, &pcm)) {
        return false;
    }
    decoder->sourceData.resize(bytes);
    const std::int64_t read = StreamRead(decoder->stream, decoder->sourceData.data(), bytes);
    // A short read shrinks the buffer and dataSize to what arrived, and a negative result leaves
    // both empty.
    decoder->sourceData.resize(static_cast<std::size_t>(std::max<std::int64_t>(read, 0)));
    decoder->dataSize = static_cast<std::uint32_t>(decoder->sourceData.size());
    // Puts the stream back at the data start, where the caller left it before this read.
    StreamSeek(decoder->stream, decoder->dataPosition);
    decoder->mainConversion = OpenCompressionStream(decoder->sourceFormat, pcm);
    decoder->spareConversion = OpenCompressionStream(decoder->sourceFormat, pcm);
    if (decoder->mainConversion == nullptr || decoder->spareConversion == nullptr) {
        decoder->mainConversion.reset();
        decoder->spareConversion.reset();
        decoder->sourceData.clear();
        decoder->sourceFormat.clear();
        return false;
    }
    decoder->output = pcm;
    decoder->method = DecodeMethod::Compressed;
    decoder->sourcePosition = 0;
    decoder->spareSourcePosition = 0;
    decoder->spareOutput = 0;
    return true;
}

}  // namespace

// Returns 0 or -1. On success the output format is the stored PCM format, made consistent, and the
// buffer size is one second of bytes.
int OpenPcmWaveSource(SoundDecoder* decoder, std::uint32_t* bufferSize)
{
    WaveLayout layout;
    if (!WalkWaveChunks(decoder->stream, &layout)) {
        return -1;
    }
    const auto size = static_cast<std::uint32_t>(layout.formatChunk.size());
    WaveFormat format = ReadWaveFormat(layout.formatChunk.data(), std::min<std::uint32_t>(size, kWaveFormatBytes));
    // The zero-channel check also guards the division by channels below.
    if (format.formatTag != kWaveFormatPcm || format.channels == 0) {
        return -1;
    }
    // For a 16-byte chunk the bits come from block align and not from the stored field: block
    // align 4 with 2 channels gives 4 / 2 * 8 = 16.
    if (size == 16) {
        format.bitsPerSample = static_cast<std::uint16_t>(format.blockAlign / format.channels * 8);
    }
    format.extraSize = 0;
    // What the play buffers take; the byte rate is worked out, not believed.
    format.avgBytesPerSec = format.blockAlign * format.samplesPerSec;
    // IsPlayablePcm requires block align to equal channels times bits over 8, so it is nonzero in
    // the modulo below.
    if (!IsPlayablePcm(format)) {
        return -1;
    }
    decoder->output = format;
    decoder->dataPosition = layout.dataPosition;
    // The data is trimmed to whole blocks: 1003 bytes with block align 4 give 1000.
    decoder->dataSize = layout.dataSize - layout.dataSize % format.blockAlign;
    decoder->method = DecodeMethod::Pcm;
    *bufferSize = format.avgBytesPerSec;
    return 0;
}

// Hands the stored format to the conversion streams, with no tag check here, and decodes to the
// PCM format that OpenCompressedSource picks.
int OpenAcmWaveSource(SoundDecoder* decoder, std::uint32_t* bufferSize)
{
    WaveLayout layout;
    if (!WalkWaveChunks(decoder->stream, &layout)) {
        return -1;
    }
    // The raw chunk goes over whole, including any bytes after the 18-byte form.
    decoder->sourceFormat = std::move(layout.formatChunk);
    decoder->dataPosition = layout.dataPosition;
    // The length in samples stays unknown (-1) for this reader, unlike the MP3 reader, which
    // counts its frames.
    decoder->totalSamples = -1;
    if (!OpenCompressedSource(decoder, layout.dataSize)) {
        return -1;
    }
    *bufferSize = decoder->output.avgBytesPerSec;
    // A zeroed scratch area of one second of output bytes.
    decoder->scratch.assign(*bufferSize, 0);
    return 0;
}

// Loads the whole stream and leaves out a leading ID3 tag and a trailing 128-byte "TAG" block. It
// then walks the frames to find the first frame, the end of the data and the total of
// samplesPerFrame. The first frame's header supplies the source format for the whole stream.
int OpenMp3Source(SoundDecoder* decoder, std::uint32_t* bufferSize)
{
    const SoundStream& stream = decoder->stream;
    const std::int64_t length = StreamLength(stream);
    if (length <= 128 || length > kMaxCompressedSource) {
        return -1;  // a stream of 128 bytes or less holds no frame before its tail
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    const std::int64_t read = StreamRead(stream, bytes.data(), bytes.size());
    if (read <= 0) {
        return -1;
    }
    bytes.resize(static_cast<std::size_t>(read));
    const std::uint64_t size = bytes.size();

    std::uint64_t tagLength = 0;
    if (size >= 10 && std::memcmp(bytes.data(), "ID3", 3) == 0) {
        const std::uint8_t* b = bytes.data() + 6;
        // Each of the four size bytes is a base-128 digit, and 10 more covers the tag header. For
        // example, 00 00 02 01 gives 2 * 128 + 1 + 10 = 267.
        tagLength = ((static_cast<std::uint64_t>(b[0]) * 128 + b[1]) * 128 + b[2]) * 128 + b[3] + 10;
        // A version-4 tag with flag bit 0x10 has a 10-byte footer after it.
        if (bytes[3] == 4 && (bytes[5] & 0x10) != 0) {
            tagLength += 10;  // footer
        }
    }
    const std::uint64_t tailLength = size > 128 && std::memcmp(bytes.data() + size - 128, "TAG", 3) == 0 ? 128 : 0;
    const std::uint64_t limit = size - tailLength;

    std::int64_t first = -1;
    Mp3FrameHeader firstHeader;
    std::uint64_t totalSamples = 0;
    std::uint64_t dataEnd = 0;
    std::uint64_t position = tagLength;
    // Bytes that are not 0xFF followed by a byte with high nibble F are stepped over one at a
    // time, so filler between frames is passed by.
    while (position + 1 < limit) {
        if (bytes[position] != 0xFF || (bytes[position + 1] & 0xF0) != 0xF0) {
            ++position;
            continue;
        }
        // The 4 header bytes are checked against the full size and not against the limit.
        if (position + 4 > size) {
            break;
        }
        Mp3FrameHeader header;
        if (!ParseMp3FrameHeader(bytes.data() + position, &header)) {
            return -1;  // any bad header before the limit refuses the whole stream
        }
        if (first < 0) {
            first = static_cast<std::int64_t>(position);
            firstHeader = header;
        }
        totalSamples += header.samplesPerFrame;
        // dataEnd follows the last frame's end, clipped to the limit, so the final frame may be
        // cut short by the tail or by the end of the data.
        const std::uint64_t next = position + header.frameLength;
        dataEnd = std::min(next, limit);
        if (next >= limit) {
            break;
        }
        position = next;
    }
    // Refuses a stream with no frame, or whose frames leave no bytes.
    if (first < 0 || dataEnd <= static_cast<std::uint64_t>(first)) {
        return -1;
    }
    decoder->sourceFormat = MakeMpegLayer3Format(firstHeader.channels, firstHeader.sampleRate, firstHeader.bitRateKbps,
                                                 firstHeader.padding, firstHeader.frameLength);
    decoder->dataPosition = static_cast<std::uint64_t>(first);
    if (!StreamSeek(stream, decoder->dataPosition)) {
        return -1;
    }
    // The source range runs from the first frame to dataEnd.
    if (!OpenCompressedSource(decoder, static_cast<std::uint32_t>(dataEnd - static_cast<std::uint64_t>(first)))) {
        return -1;
    }
    decoder->totalSamples = static_cast<std::int64_t>(totalSamples);
    *bufferSize = decoder->output.avgBytesPerSec * 4 / 3;
    decoder->scratch.assign(*bufferSize, 0);
    return 0;
}
