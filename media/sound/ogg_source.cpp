// The Ogg Vorbis reader on libvorbisfile, over the decoder's stream.
#include <vorbis/vorbisfile.h>

#include <algorithm>

#include "media/sound/sound_readers.h"

// The reader's state, owned by the decoder. The callbacks read through its own copy of the stream.
// `open` records that ov_open_callbacks succeeded, so the deleter clears the file only then. The
// channel count and rate come from the first link, and every later link must match them.
struct OggSource {
    SoundStream stream;
    OggVorbis_File file{};
    bool open = false;
    int channels = 0;
    long rate = 0;
};

void OggSourceDeleter::operator()(OggSource* source) const
{
    if (source != nullptr && source->open) {
        ov_clear(&source->file);
    }
    delete source;
}

namespace {

constexpr std::uint32_t kOggBufferBytes = 4096;
// Bytes per sample. It is passed to ov_read as the word size and gives the output format 16 bits
// per sample.
constexpr int kSampleWidth = 2;

// Follows fread's contract by returning whole items of `size` bytes. With size 1, a read of 4095
// bytes returns 4095; with size 4, a read of 10 bytes returns 2. StreamRead clamps an error to 0,
// which vorbisfile takes as the end.
size_t ReadCallback(void* buffer, size_t size, size_t count, void* source)
{
    if (source == nullptr || size == 0) {
        return 0;
    }
    const std::int64_t read = StreamRead(static_cast<OggSource*>(source)->stream, buffer, static_cast<std::uint64_t>(size) * count);
    return read > 0 ? static_cast<size_t>(read) / size : 0;
}

// `whence` goes straight to the table's seek, and any nonzero result becomes the -1 that
// vorbisfile treats as unseekable.
int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
    if (source == nullptr) {
        return -1;
    }
    const SoundStream& stream = static_cast<OggSource*>(source)->stream;
    return stream.table.seek(stream.handle, offset, whence) == 0 ? 0 : -1;
}

int CloseCallback(void* /*source*/)
{
    return 0;  // the stream belongs to the decoder's owner
}

long TellCallback(void* source)
{
    if (source == nullptr) {
        return -1;
    }
    return static_cast<long>(StreamTell(static_cast<OggSource*>(source)->stream));
}

}  // namespace

// On refusal, the local pointer's deleter frees the state and clears the file only if `open` was
// already set, and the decoder's fields are left as they were. On success, the output is 16-bit
// PCM at the stream's own rate and channel count.
int OpenOggSource(SoundDecoder* decoder, std::uint32_t* bufferSize)
{
    std::unique_ptr<OggSource, OggSourceDeleter> source(new OggSource());
    source->stream = decoder->stream;
    const ov_callbacks callbacks{ReadCallback, SeekCallback, CloseCallback, TellCallback};
    if (ov_open_callbacks(source.get(), &source->file, nullptr, 0, callbacks) != 0) {
        return -1;  // a failed open has cleared the file itself
    }
    source->open = true;
    const vorbis_info* info = ov_info(&source->file, -1);
    const ogg_int64_t total = ov_pcm_total(&source->file, -1);
    // Accepts only mono or stereo, a rate inside the decoder's bounds, and a known total length;
    // ov_pcm_total is negative when the length cannot be found.
    if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate < static_cast<long>(kMinSampleRate) ||
        info->rate > static_cast<long>(kMaxSampleRate) || total < 0) {
        return -1;
    }
    source->channels = info->channels;
    source->rate = info->rate;
    decoder->output = MakePcmFormat(static_cast<std::uint32_t>(info->rate), info->channels, 8 * kSampleWidth);
    // The exact total, bounded: a lying granule position cannot promise more than a whole decode may hold.
    const std::uint64_t bytes = static_cast<std::uint64_t>(total) * decoder->output.blockAlign;
    // The cap is rounded down to a multiple of 4: 0x0FFFFFFF - 3 = 0x0FFFFFFC, so a 16-bit stereo
    // block is never split. For example, 60 s of 44100 Hz stereo is 2,646,000 samples × 4 =
    // 10,584,000 bytes, well under the cap.
    decoder->dataSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, kMaxWholeDecodeBytes - kMaxWholeDecodeBytes % 4));
    decoder->dataPosition = 0;
    decoder->method = DecodeMethod::Ogg;
    // Ownership moves into the decoder, so from here the local pointer is empty and its deleter no
    // longer clears the file.
    decoder->ogg = std::move(source);
    *bufferSize = kOggBufferBytes;
    return 0;
}

// One ov_read into the decode buffer, little-endian (0) and signed (1). It returns the bytes made,
// or 0 at the end, on an error, or when the format changes.
std::uint32_t OggDecodeStep(SoundDecoder* decoder)
{
    OggSource* source = decoder->ogg.get();
    if (source == nullptr || !source->open) {
        return 0;
    }
    while (true) {
        int link = 0;
        const long result = ov_read(&source->file, reinterpret_cast<char*>(decoder->decodeBuffer.data()),
                                    static_cast<int>(decoder->decodeBuffer.size()), 0, kSampleWidth, 1, &link);
        // Reading again after a hole skips the gap instead of ending the sound.
        if (result == OV_HOLE) {
            continue;  // a gap in the pages: the data goes on after it
        }
        if (result <= 0) {
            return 0;
        }
        // A chained link in another format ends the data, as a damaged one does.
        const vorbis_info* info = ov_info(&source->file, link);
        if (info == nullptr || info->channels != source->channels || info->rate != source->rate) {
            return 0;
        }
        return static_cast<std::uint32_t>(result);
    }
}

// `sample` is a PCM frame index, not a byte offset; SeekSoundDecoder keeps the byte position
// itself.
int OggSeek(SoundDecoder* decoder, std::uint32_t sample)
{
    OggSource* source = decoder->ogg.get();
    if (source == nullptr || !source->open) {
        return -1;
    }
    return ov_pcm_seek(&source->file, sample) == 0 ? 0 : -1;
}

// Resetting runs OggSourceDeleter; a second call finds the pointer empty and does nothing.
void OggClose(SoundDecoder* decoder)
{
    decoder->ogg.reset();
}
