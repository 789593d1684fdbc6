// The sound decoder: open, decode steps, read, seek, close, whole decode and the WAVE image.
#include "media/sound/sound_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "media/sound/sound_readers.h"

namespace {

constexpr std::uint32_t kConversionStep = 2048;  // source bytes fed per conversion
// The spare conversion stops this many bytes short of lookAheadTarget. With a target of 50000 it
// runs only while spareOutput is below 39760.
constexpr std::uint32_t kLookAheadSlack = 10240;

// Called after each reader refuses, so a partly filled source or format copy cannot carry into the
// next reader's attempt. shrink_to_fit frees the possibly large copy of the source.
void ResetCompressed(SoundDecoder* decoder)
{
    decoder->mainConversion.reset();
    decoder->spareConversion.reset();
    decoder->sourceData.clear();
    decoder->sourceData.shrink_to_fit();
    decoder->sourceFormat.clear();
    decoder->scratch.clear();
}

// A new conversion from the very start, built from the saved source format and output format; the
// caller must reset the matching source position and output count to 0.
std::unique_ptr<CompressionStream> Reopen(const SoundDecoder& decoder)
{
    return OpenCompressionStream(decoder.sourceFormat, decoder.output);
}

// One conversion of up to 2048 source bytes from `*position`: the PCM bytes it made.
std::uint32_t ConvertStep(SoundDecoder* decoder, CompressionStream* conversion, std::uint32_t* position,
                          std::uint8_t* destination, std::uint32_t room)
{
    // Requires `*position` to be no more than the source size, since `left` is unsigned. `used`
    // moves the position on, and `room` bounds the PCM written.
    const std::uint32_t left = static_cast<std::uint32_t>(decoder->sourceData.size()) - *position;
    std::uint32_t used = 0;
    std::uint32_t made = 0;
    conversion->Convert(decoder->sourceData.data() + *position, std::min(kConversionStep, left), destination, room, &used,
                        &made);
    *position += used;
    return made;
}

// Fills the decode buffer: the bytes made, 0 when the data has ended.
std::uint32_t DecodeStep(SoundDecoder* decoder)
{
    switch (decoder->method) {
    case DecodeMethod::Pcm: {
        // The offset into the data chunk is derived from the stream position. For example,
        // dataPosition 44 and tell 1044 give at = 1000; with dataSize 1200 and a 4096-byte buffer,
        // want = 200.
        const std::int64_t at = StreamTell(decoder->stream) - static_cast<std::int64_t>(decoder->dataPosition);
        if (at < 0 || at >= static_cast<std::int64_t>(decoder->dataSize)) {
            return 0;
        }
        const std::uint64_t left = decoder->dataSize - static_cast<std::uint64_t>(at);
        const std::uint64_t want = std::min<std::uint64_t>(decoder->decodeBuffer.size(), left);
        // The count read, not the count asked for: a short file ends here.
        const std::int64_t read = StreamRead(decoder->stream, decoder->decodeBuffer.data(), want);
        return read > 0 ? static_cast<std::uint32_t>(read) : 0;
    }
    case DecodeMethod::Compressed: {
        // Once the spare has passed the target, it restarts from the beginning, so it stays behind
        // the target where a backward seek can use it.
        if (decoder->spareOutput > decoder->lookAheadTarget) {
            decoder->spareConversion = Reopen(*decoder);
            decoder->spareSourcePosition = 0;
            decoder->spareOutput = 0;
        }
        // The spare advances at most one step per call, and only while it is more than
        // kLookAheadSlack short of the target and source remains. Its PCM lands in scratch and is
        // thrown away: only its position matters. A zero lookAheadTarget keeps it idle.
        if (decoder->spareConversion != nullptr && decoder->lookAheadTarget > kLookAheadSlack &&
            decoder->lookAheadTarget - kLookAheadSlack > decoder->spareOutput &&
            decoder->spareSourcePosition < decoder->sourceData.size()) {
            const std::uint32_t room = std::min<std::uint32_t>(static_cast<std::uint32_t>(decoder->scratch.size()),
                                                               decoder->lookAheadTarget - decoder->spareOutput);
            decoder->spareOutput += ConvertStep(decoder, decoder->spareConversion.get(), &decoder->spareSourcePosition,
                                                decoder->scratch.data(), room);
        }
        if (decoder->mainConversion == nullptr || decoder->sourcePosition >= decoder->sourceData.size()) {
            return 0;
        }
        const std::uint32_t made = ConvertStep(decoder, decoder->mainConversion.get(), &decoder->sourcePosition,
                                               decoder->decodeBuffer.data(), static_cast<std::uint32_t>(decoder->decodeBuffer.size()));
        // A step that makes no PCM is taken as the end, so the next call returns 0 instead of
        // converting nothing again.
        if (made == 0) {
            decoder->sourcePosition = static_cast<std::uint32_t>(decoder->sourceData.size());
        }
        return made;
    }
    case DecodeMethod::Ogg:
        return OggDecodeStep(decoder);
    }
    return 0;
}

}  // namespace

SoundDecoder::SoundDecoder() = default;
// CloseSoundDecoder does nothing when the decoder is not open, so OggClose still frees any Ogg
// state left behind.
SoundDecoder::~SoundDecoder()
{
    CloseSoundDecoder(this);
    OggClose(this);
}

// An fread-like call with item size 1, clamped to the range 0 to bytes, so a negative error (such
// as -1) reaches callers as 0.
std::int64_t StreamRead(const SoundStream& stream, void* buffer, std::uint64_t bytes)
{
    if (bytes == 0) {
        return 0;
    }
    const std::int64_t read = stream.table.read(buffer, 1, static_cast<std::int64_t>(bytes), stream.handle);
    return std::clamp<std::int64_t>(read, 0, static_cast<std::int64_t>(bytes));
}

// Whence 0 is the start. Success needs both a zero return and a tell that confirms the position,
// so a table that reports success without moving still fails here.
bool StreamSeek(const SoundStream& stream, std::uint64_t position)
{
    return stream.table.seek(stream.handle, static_cast<std::int64_t>(position), 0) == 0 &&
           stream.table.tell(stream.handle) == static_cast<std::int64_t>(position);
}

std::int64_t StreamTell(const SoundStream& stream)
{
    return stream.table.tell(stream.handle);
}

// Whence 2 seeks to the end; the rewind afterwards is part of the result, and a failed rewind
// gives -1.
std::int64_t StreamLength(const SoundStream& stream)
{
    if (stream.table.seek(stream.handle, 0, 2) != 0) {
        return -1;
    }
    const std::int64_t length = stream.table.tell(stream.handle);
    if (!StreamSeek(stream, 0)) {
        return -1;
    }
    return length;
}

// Refuses a decoder that is already open or a stream whose table has no read. The first reader to
// return 0 wins, and a reader that reports a zero buffer size also counts as a refusal. On any
// failure the reader state is freed, but the stream itself is never closed.
int OpenSoundDecoder(const SoundStream& stream, SoundDecoder* decoder)
{
    if (decoder->valid || stream.table.read == nullptr) {
        return -1;
    }
    decoder->stream = stream;
    // Reset before the readers run, since a reader may set them. A lookAheadTarget of 0 keeps the
    // spare conversion from running.
    decoder->totalSamples = -1;
    decoder->lookAheadTarget = 0;
    using Reader = int (*)(SoundDecoder*, std::uint32_t*);
    const Reader readers[] = {OpenPcmWaveSource, OpenAcmWaveSource, OpenOggSource, OpenMp3Source};
    std::uint32_t bufferSize = 0;
    bool taken = false;
    for (Reader reader : readers) {
        // Each reader starts at position 0, because a reader that refused may have read ahead.
        if (!StreamSeek(stream, 0)) {
            return -1;
        }
        if (reader(decoder, &bufferSize) == 0) {
            taken = true;
            break;
        }
        ResetCompressed(decoder);
    }
    if (!taken || bufferSize == 0) {
        ResetCompressed(decoder);
        OggClose(decoder);
        return -1;
    }
    try {
        decoder->decodeBuffer.assign(bufferSize, 0);
    } catch (const std::bad_alloc&) {
        ResetCompressed(decoder);
        OggClose(decoder);
        return -1;
    }
    decoder->buffered = 0;
    decoder->bufferOffset = 0;
    decoder->outputPosition = 0;
    decoder->atEnd = false;
    decoder->valid = true;
    return 0;
}

// Copies from the decode buffer and refills it with one DecodeStep whenever it empties. Once a
// step gives 0, atEnd stays set and reads return 0 until a seek clears it. For example, with a
// 4096-byte buffer, a read of 10000 takes 4096 + 4096 + 1808 and leaves 2288 buffered at offset
// 1808.
std::int64_t ReadSoundDecoder(SoundDecoder* decoder, void* destination, std::uint32_t bytes)
{
    if (!decoder->valid) {
        return -1;
    }
    if (decoder->atEnd) {
        return 0;
    }
    auto* out = static_cast<std::uint8_t*>(destination);
    std::uint32_t delivered = 0;
    while (delivered < bytes) {
        if (decoder->buffered == 0) {
            decoder->bufferOffset = 0;
            decoder->buffered = DecodeStep(decoder);
            if (decoder->buffered == 0) {
                decoder->atEnd = true;
                break;
            }
        }
        const std::uint32_t count = std::min(bytes - delivered, decoder->buffered);
        std::memcpy(out + delivered, decoder->decodeBuffer.data() + decoder->bufferOffset, count);
        delivered += count;
        decoder->bufferOffset += count;
        decoder->buffered -= count;
        decoder->outputPosition += count;
    }
    return delivered;
}

// The byte target is sample × blockAlign, capped at 0xFFFFFFF0. With blockAlign 4, sample 1000
// gives 4000; from position 3990 the distance is 10 and nothing moves.
int SeekSoundDecoder(SoundDecoder* decoder, std::uint32_t sample)
{
    if (!decoder->valid) {
        return 0;
    }
    const std::uint64_t wide = static_cast<std::uint64_t>(decoder->output.blockAlign) * sample;
    const std::uint32_t target = static_cast<std::uint32_t>(std::min<std::uint64_t>(wide, 0xFFFFFFF0u));
    const std::int64_t distance = static_cast<std::int64_t>(target) - static_cast<std::int64_t>(decoder->outputPosition);
    if (std::llabs(distance) < 16) {
        return 0;
    }
    switch (decoder->method) {
    case DecodeMethod::Pcm:
        // The stream position alone holds the PCM place, because DecodeStep recomputes its offset
        // from the stream's position.
        StreamSeek(decoder->stream, decoder->dataPosition + target);
        decoder->buffered = 0;
        decoder->bufferOffset = 0;
        decoder->outputPosition = target;
        break;
    case DecodeMethod::Compressed: {
        // The target lies inside the bytes already buffered, so the seek only skips within the
        // buffer.
        if (target >= decoder->outputPosition && target <= decoder->outputPosition + decoder->buffered) {
            const std::uint32_t skip = target - decoder->outputPosition;
            decoder->bufferOffset += skip;
            decoder->buffered -= skip;
            decoder->outputPosition = target;
            break;
        }
        if (target < decoder->outputPosition) {
            // Conversions run only forward, so the spare is usable only when it stands at or
            // before the target. The old main then becomes the spare and is at once replaced by a
            // fresh one.
            if (target >= decoder->spareOutput && decoder->spareConversion != nullptr) {
                // The spare conversion already stands nearer: it becomes the main one.
                std::swap(decoder->mainConversion, decoder->spareConversion);
                decoder->sourcePosition = decoder->spareSourcePosition;
                decoder->outputPosition = decoder->spareOutput;
                decoder->spareConversion = Reopen(*decoder);
                decoder->spareSourcePosition = 0;
                decoder->spareOutput = 0;
            } else {
                decoder->mainConversion = Reopen(*decoder);
                decoder->sourcePosition = 0;
                decoder->outputPosition = 0;
            }
            decoder->buffered = 0;
            decoder->bufferOffset = 0;
        }
        // Pass over the PCM between here and the target.
        while (decoder->outputPosition + decoder->buffered < target) {
            decoder->outputPosition += decoder->buffered;
            decoder->bufferOffset = 0;
            decoder->buffered = DecodeStep(decoder);
            if (decoder->buffered == 0) {
                decoder->atEnd = true;
                return 0;
            }
        }
        const std::uint32_t skip = target - decoder->outputPosition;
        decoder->bufferOffset += skip;
        decoder->buffered -= skip;
        decoder->outputPosition = target;
        break;
    }
    case DecodeMethod::Ogg:
        // The Ogg reader seeks by frame index, and the byte place is set to the target whatever
        // that seek returns.
        OggSeek(decoder, sample);
        decoder->buffered = 0;
        decoder->bufferOffset = 0;
        decoder->outputPosition = target;
        break;
    }
    // Clears the end so that reads resume from the new place.
    decoder->atEnd = false;
    return 0;
}

int CloseSoundDecoder(SoundDecoder* decoder)
{
    if (!decoder->valid) {
        return -1;
    }
    decoder->decodeBuffer.clear();
    decoder->decodeBuffer.shrink_to_fit();
    ResetCompressed(decoder);
    OggClose(decoder);
    decoder->valid = false;
    return 0;
}

// Uses dataSize for PCM and Ogg. For compressed data it uses totalSamples × blockAlign when known
// (MP3), otherwise the conversion's estimate from the source size; the result is capped at
// kMaxWholeDecodeBytes.
std::uint32_t GetSoundDecoderPcmSize(const SoundDecoder& decoder)
{
    std::uint64_t size = 0;
    switch (decoder.method) {
    case DecodeMethod::Pcm:
    case DecodeMethod::Ogg:
        size = decoder.dataSize;
        break;
    case DecodeMethod::Compressed:
        if (decoder.totalSamples < 0) {
            size = decoder.mainConversion != nullptr ? decoder.mainConversion->OutputSize(decoder.sourceData.size()) : 0;
        } else {
            size = static_cast<std::uint64_t>(decoder.totalSamples) * decoder.output.blockAlign;
        }
        break;
    }
    const std::uint64_t bound = kMaxWholeDecodeBytes;
    return static_cast<std::uint32_t>(std::min(size, bound));
}

int DecodeWholeSound(SoundDecoder* decoder, WaveFormat* format, std::vector<std::uint8_t>* pcm)
{
    if (!decoder->valid) {
        return -1;
    }
    const std::uint32_t size = GetSoundDecoderPcmSize(*decoder);
    // A size equal to the cap counts as too large, so a clamped size is refused. Ogg caps its own
    // size 3 bytes lower, so an oversized Ogg is decoded cut short rather than refused.
    if (size >= kMaxWholeDecodeBytes) {
        return -1;
    }
    if (decoder->outputPosition != 0) {
        // Back to the top even from a place under 16 bytes in, which a seek would leave alone.
        decoder->outputPosition = 16;
        SeekSoundDecoder(decoder, 0);
    }
    // The block grows with what the decoder really gives, up to the size it expects: a header
    // that promises much and holds little costs no large allocation.
    constexpr std::uint32_t kStep = 1u << 20;
    pcm->clear();
    try {
        // Grows by 1 MiB at a time, shrinks back to what was really read, and stops at the first
        // short read.
        while (pcm->size() < size) {
            const std::size_t at = pcm->size();
            const std::uint32_t want = std::min<std::uint32_t>(kStep, size - static_cast<std::uint32_t>(at));
            pcm->resize(at + want);
            const std::int64_t got = ReadSoundDecoder(decoder, pcm->data() + at, want);
            pcm->resize(at + static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
            if (got < static_cast<std::int64_t>(want)) {
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        pcm->clear();
        return -1;
    }
    const std::uint32_t blockAlign = decoder->output.blockAlign;
    // Drops a partial last block; for example, 10 bytes with blockAlign 4 become 8.
    pcm->resize(pcm->size() - pcm->size() % blockAlign);
    *format = decoder->output;
    return 0;
}

// The 28 bytes are seven 4-byte fields: "RIFF", its size, "WAVE", "fmt ", the format size, "data"
// and the data size. The RIFF size counts everything after its first 8 bytes, and each number is
// written little-endian.
std::vector<std::uint8_t> BuildRiffWaveImage(const std::uint8_t* formatBytes, std::uint32_t formatSize,
                                             const std::uint8_t* pcm, std::uint32_t pcmSize)
{
    const std::uint64_t total = 28ull + formatSize + pcmSize;
    std::vector<std::uint8_t> image;
    image.reserve(static_cast<std::size_t>(total));
    auto put32 = [&image](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) image.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    auto putText = [&image](const char* text) { image.insert(image.end(), text, text + 4); };
    putText("RIFF");
    put32(static_cast<std::uint32_t>(total - 8));
    putText("WAVE");
    putText("fmt ");
    put32(formatSize);
    image.insert(image.end(), formatBytes, formatBytes + formatSize);
    putText("data");
    put32(pcmSize);
    image.insert(image.end(), pcm, pcm + pcmSize);
    return image;
}

// When the memory stream cannot be opened, the result keeps its default table and a handle of 0.
SoundStream MemoryStreamOver(const void* image, std::uint64_t size)
{
    SoundStream stream;
    MemoryStreamRecord* record = OpenMemoryStream(image, size);
    if (record != nullptr) {
        stream.table = InstalledMemoryStreams();
        stream.handle = reinterpret_cast<StreamHandle>(record);
    }
    return stream;
}
