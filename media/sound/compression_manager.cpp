// The compression manager's formats and conversion streams.
#include "media/sound/compression_manager.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "media/sound/mp3_frame_header.h"

namespace {

// Little-endian field at `at`; 0 when the two bytes are not there, which the readers treat as
// invalid or as a default.
std::uint32_t Read16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return at + 2 <= bytes.size() ? static_cast<std::uint32_t>(bytes[at] | (bytes[at + 1] << 8)) : 0;
}

// Little-endian with sign kept: bytes 0x00 0x80 give -32768.
std::int16_t Signed16(const std::uint8_t* at)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}

// Writes the low 16 bits little-endian; the callers clamp first, since a wider value would wrap.
void Put16(std::uint8_t* at, std::int32_t value)
{
    const auto sample = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    at[0] = static_cast<std::uint8_t>(sample);
    at[1] = static_cast<std::uint8_t>(sample >> 8);
}

std::int32_t Clamp16(std::int32_t value)
{
    return std::clamp(value, -32768, 32767);
}

// Checks every format here shares: mono or stereo, a rate within kMinSampleRate..kMaxSampleRate,
// and a nonzero blockAlign, which Convert and OutputSize divide by.
bool BaseFieldsHold(const WaveFormat& format)
{
    return (format.channels == 1 || format.channels == 2) && format.samplesPerSec >= kMinSampleRate &&
           format.samplesPerSec <= kMaxSampleRate && format.blockAlign > 0;
}

// ---- ADPCM ---------------------------------------------------------------------------------

struct AdpcmLayout {
    // The compressed format as read; its blockAlign is the size of one encoded block.
    WaveFormat format;
    // Decoded frames per block, capped by the readers so each decode stays inside one block.
    std::uint32_t samplesPerBlock = 0;
    // Stored flat as coef1, coef2 per predictor; a block's predictor byte picks one pair.
    std::vector<std::int32_t> coefficients;  // MS-ADPCM pairs
};

// Reads samplesPerBlock at 18 and the pair count at 20, then 4 bytes per pair from 22; all must be
// present.
bool ReadMsAdpcm(const std::vector<std::uint8_t>& bytes, AdpcmLayout* layout)
{
    const WaveFormat format = ReadWaveFormat(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    if (bytes.size() < 22 || !BaseFieldsHold(format) || format.bitsPerSample != 4) {
        return false;
    }
    const std::uint32_t channels = format.channels;
    // Room for the 7-byte per-channel header and at least one more byte per channel.
    if (format.blockAlign < 7 * channels + channels) {
        return false;
    }
    // Two samples per channel come from the header and two more from each remaining byte: mono
    // blockAlign 256 gives 249 * 2 + 2 = 500, stereo 512 gives 498 * 2 / 2 + 2 = 500.
    const std::uint32_t most = (format.blockAlign - 7 * channels) * 2 / channels + 2;
    const std::uint32_t samples = Read16(bytes, 18);
    const std::uint32_t coefficientCount = Read16(bytes, 20);
    // Two is the least, as both header samples are part of the block; the cap keeps DecodeMs's
    // nibble reads within the block.
    if (samples < 2 || samples > most || coefficientCount == 0 || coefficientCount > 256 ||
        22 + 4 * static_cast<std::size_t>(coefficientCount) > bytes.size()) {
        return false;
    }
    layout->format = format;
    layout->samplesPerBlock = samples;
    layout->coefficients.clear();
    for (std::uint32_t i = 0; i < coefficientCount * 2; ++i) {
        // Each coefficient is signed 16-bit, so 0xFF00 becomes -256.
        layout->coefficients.push_back(static_cast<std::int16_t>(Read16(bytes, 22 + 2 * static_cast<std::size_t>(i))));
    }
    return true;
}

// samplesPerBlock is optional: when the format is too short to hold it, or it is 0, the largest
// count the block allows is used.
bool ReadImaAdpcm(const std::vector<std::uint8_t>& bytes, AdpcmLayout* layout)
{
    const WaveFormat format = ReadWaveFormat(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    if (!BaseFieldsHold(format) || format.bitsPerSample != 4) {
        return false;
    }
    const std::uint32_t channels = format.channels;
    // After the 4-byte per-channel header the data must be whole 4-byte words per channel, the
    // unit DecodeIma reads.
    if (format.blockAlign <= 4 * channels || (format.blockAlign - 4 * channels) % (4 * channels) != 0) {
        return false;
    }
    // One header sample plus two per data byte: mono blockAlign 256 gives 252 * 2 + 1 = 505,
    // stereo 512 gives 504 * 2 / 2 + 1 = 505.
    const std::uint32_t most = (format.blockAlign - 4 * channels) * 2 / channels + 1;
    std::uint32_t samples = bytes.size() >= 20 ? Read16(bytes, 18) : most;
    if (samples == 0) {
        samples = most;
    }
    if (samples > most) {
        return false;
    }
    layout->format = format;
    layout->samplesPerBlock = samples;
    return true;
}

// Indexed by the unsigned nibble; DecodeMs scales delta by entry / 256.
constexpr std::int32_t kMsAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                            768, 614, 512, 409, 307, 230, 230, 230};

// Indexed by the nibble; moves the step index, which DecodeIma keeps within 0..88.
constexpr std::int32_t kImaIndexSteps[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
constexpr std::int32_t kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Blocks decode independently into interleaved 16-bit PCM, so nothing carries from one Convert
// call to the next.
class AdpcmStream final : public CompressionStream {
public:
    AdpcmStream(AdpcmLayout layout, bool ima) : layout_(std::move(layout)), ima_(ima) {}

    void Convert(const std::uint8_t* source, std::uint32_t sourceBytes, std::uint8_t* destination,
                 std::uint32_t destinationBytes, std::uint32_t* sourceUsed, std::uint32_t* destinationUsed) override
    {
        const std::uint32_t blockAlign = layout_.format.blockAlign;
        const std::uint32_t outBlock = OutBlock();
        // Only whole blocks, as many as fit both sides: blockAlign 256, output block 1010, 1000
        // source and 2500 destination bytes give 2 blocks, 512 bytes used and 2020 written.
        const std::uint32_t blocks = std::min(sourceBytes / blockAlign, destinationBytes / outBlock);
        for (std::uint32_t b = 0; b < blocks; ++b) {
            const std::uint8_t* in = source + static_cast<std::size_t>(b) * blockAlign;
            std::uint8_t* out = destination + static_cast<std::size_t>(b) * outBlock;
            if (ima_) {
                DecodeIma(in, out);
            } else {
                DecodeMs(in, out);
            }
        }
        *sourceUsed = blocks * blockAlign;
        *destinationUsed = blocks * outBlock;
    }

    std::uint64_t OutputSize(std::uint64_t sourceBytes) const override
    {
        // A partial trailing block yields nothing: 600 bytes at blockAlign 256 count as 2 blocks.
        return sourceBytes / layout_.format.blockAlign * OutBlock();
    }

private:
    // Mono at 505 samples per block gives 1010 bytes.
    std::uint32_t OutBlock() const { return layout_.samplesPerBlock * layout_.format.channels * 2; }

    // Header fields come channel after channel: predictor bytes, then 16-bit deltas, newer
    // samples, older samples.
    void DecodeMs(const std::uint8_t* in, std::uint8_t* out) const
    {
        const int channels = layout_.format.channels;
        const std::size_t pairs = layout_.coefficients.size() / 2;
        // Two slots suffice since BaseFieldsHold allows only 1 or 2 channels.
        std::int64_t coef1[2], coef2[2], delta[2], sample1[2], sample2[2];
        for (int c = 0; c < channels; ++c) {
            std::size_t predictor = in[c];
            if (predictor >= pairs) {
                // A damaged block: silence instead of a read past the table.
                std::memset(out, 0, OutBlock());
                return;
            }
            coef1[c] = layout_.coefficients[predictor * 2];
            coef2[c] = layout_.coefficients[predictor * 2 + 1];
            delta[c] = Signed16(in + channels + 2 * c);
            sample1[c] = Signed16(in + 3 * channels + 2 * c);
            sample2[c] = Signed16(in + 5 * channels + 2 * c);
        }
        // The header samples are output first, older before newer.
        std::uint8_t* write = out;
        for (int c = 0; c < channels; ++c, write += 2) {
            Put16(write, sample2[c]);
        }
        for (int c = 0; c < channels; ++c, write += 2) {
            Put16(write, sample1[c]);
        }
        const std::uint8_t* nibbles = in + 7 * channels;
        // Excludes the two header samples of each channel.
        const std::uint32_t total = (layout_.samplesPerBlock - 2) * static_cast<std::uint32_t>(channels);
        for (std::uint32_t i = 0; i < total; ++i, write += 2) {
            // In stereo the nibbles alternate channels, high nibble first: byte 0's high nibble is
            // channel 0, its low nibble channel 1.
            const int c = static_cast<int>(i % static_cast<std::uint32_t>(channels));
            const std::uint8_t byte = nibbles[i / 2];
            const std::int32_t code = (i % 2 == 0) ? (byte >> 4) : (byte & 0x0F);
            const std::int32_t signedCode = code >= 8 ? code - 16 : code;
            // 64 bits throughout: a hostile block's step grows without bound.
            const std::int64_t predicted = (sample1[c] * coef1[c] + sample2[c] * coef2[c]) >> 8;
            const std::int64_t value = std::clamp<std::int64_t>(predicted + signedCode * delta[c], -32768, 32767);
            sample2[c] = sample1[c];
            sample1[c] = value;
            // The step adapts by the nibble's table entry / 256 and never drops below 16.
            delta[c] = std::clamp<std::int64_t>((kMsAdaptation[code] * delta[c]) >> 8, 16, std::int64_t{1} << 40);
            Put16(write, static_cast<std::int32_t>(value));
        }
    }

    void DecodeIma(const std::uint8_t* in, std::uint8_t* out) const
    {
        const int channels = layout_.format.channels;
        std::int32_t predictor[2], index[2];
        for (int c = 0; c < channels; ++c) {
            // Each channel's 4-byte header holds the first sample, the step index byte and a byte
            // left unread.
            predictor[c] = Signed16(in + 4 * c);
            // The clamp keeps the kImaSteps read inside its 89 entries.
            index[c] = std::min<std::int32_t>(in[4 * c + 2], 88);
            Put16(out + 2 * c, predictor[c]);
        }
        const std::uint8_t* data = in + 4 * channels;
        const std::uint32_t perChannel = layout_.samplesPerBlock - 1;
        for (int c = 0; c < channels; ++c) {
            for (std::uint32_t n = 0; n < perChannel; ++n) {
                // Channels interleave in words of 4 bytes (8 samples), low nibble first.
                const std::size_t word = n / 8;
                // Stereo, n = 9: word 1, so channel 0 reads byte 8 and channel 1 byte 12, high
                // nibble since n is odd.
                const std::size_t byteAt = (word * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)) * 4 + (n % 8) / 2;
                const std::int32_t code = (n % 2 == 0) ? (data[byteAt] & 0x0F) : (data[byteAt] >> 4);
                const std::int32_t step = kImaSteps[index[c]];
                // step/8, plus step, step/2 and step/4 for bits 2, 1 and 0; bit 3 is the sign.
                std::int32_t difference = step >> 3;
                if (code & 4) difference += step;
                if (code & 2) difference += step >> 1;
                if (code & 1) difference += step >> 2;
                predictor[c] = Clamp16((code & 8) ? predictor[c] - difference : predictor[c] + difference);
                index[c] = std::clamp(index[c] + kImaIndexSteps[code], 0, 88);
                // Sample n + 1 of channel c in interleaved order, after the header sample.
                Put16(out + (static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)) * 2,
                      predictor[c]);
            }
        }
    }

    AdpcmLayout layout_;
    bool ima_;
};

// ---- MPEG audio on libmpg123 ----------------------------------------------------------------

void StartMpg123Once()
{
    static std::once_flag once;
    // call_once runs the library init a single time even when streams open on several threads.
    std::call_once(once, [] { mpg123_init(); });
}

// Decodes MP3 through an mpg123 feed handle; decoded bytes that do not fit wait in pending_ and go
// out on later Convert calls.
class MpegStream final : public CompressionStream {
public:
    explicit MpegStream(const WaveFormat& pcm) : pcm_(pcm) {}
    // Deletes the handle whether or not Start succeeded.
    ~MpegStream() override
    {
        if (handle_ != nullptr) {
            mpg123_delete(handle_);
        }
    }

    // Must return true before Convert; on false the caller drops the stream.
    bool Start()
    {
        StartMpg123Once();
        handle_ = mpg123_new(nullptr, nullptr);
        if (handle_ == nullptr) {
            return false;
        }
        // No gapless trimming: every frame gives its full samples, as the frame count says.
        mpg123_param(handle_, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // Clears every output format and then allows only pcm_'s rate and channels as signed
        // 16-bit, so decoded bytes already match pcm_.
        mpg123_format_none(handle_);
        if (mpg123_format(handle_, static_cast<long>(pcm_.samplesPerSec), pcm_.channels == 1 ? MPG123_MONO : MPG123_STEREO,
                          MPG123_ENC_SIGNED_16) != MPG123_OK) {
            return false;
        }
        // Feed mode: input arrives through mpg123_feed rather than from a file.
        return mpg123_open_feed(handle_) == MPG123_OK;
    }

    void Convert(const std::uint8_t* source, std::uint32_t sourceBytes, std::uint8_t* destination,
                 std::uint32_t destinationBytes, std::uint32_t* sourceUsed, std::uint32_t* destinationUsed) override
    {
        std::uint32_t taken = 0;
        // Leftovers from the previous call go out first.
        std::uint32_t written = Drain(destination, destinationBytes);
        while (true) {
            Mp3FrameHeader header;
            // Stops at fewer than 4 bytes, a header that does not parse, or a frame not wholly in
            // the source; those bytes stay unused for the caller.
            if (sourceBytes - taken < 4 || !ParseMp3FrameHeader(source + taken, &header) ||
                header.frameLength > sourceBytes - taken) {
                break;
            }
            // A frame is fed only when its full output fits: 1152 samples at blockAlign 4 need
            // 4608 bytes.
            const std::uint32_t frameOutput = header.samplesPerFrame * pcm_.blockAlign;
            if (destinationBytes - written < frameOutput) {
                break;
            }
            Feed(source + taken, header.frameLength);
            taken += header.frameLength;
            // Whatever exceeds the room stays in pending_.
            written += Drain(destination + written, destinationBytes - written);
        }
        *sourceUsed = taken;
        *destinationUsed = written;
    }

    std::uint64_t OutputSize(std::uint64_t sourceBytes) const override
    {
        return sourceBytes * 12 * pcm_.blockAlign;  // not used: the MP3 reader counts its frames
    }

private:
    void Feed(const std::uint8_t* frame, std::uint32_t bytes)
    {
        mpg123_feed(handle_, frame, bytes);
        // Pulls every frame the fed bytes complete; a format notice is skipped because Start fixed
        // the output, and any other result ends the loop.
        while (true) {
            off_t number = 0;
            unsigned char* audio = nullptr;
            std::size_t size = 0;
            const int result = mpg123_decode_frame(handle_, &number, &audio, &size);
            if (result == MPG123_NEW_FORMAT) {
                continue;
            }
            if (result != MPG123_OK) {
                break;
            }
            pending_.insert(pending_.end(), audio, audio + size);
        }
    }

    std::uint32_t Drain(std::uint8_t* destination, std::uint32_t room)
    {
        // Copies from the front, keeping output order; erase shifts the rest forward.
        const std::uint32_t count = static_cast<std::uint32_t>(std::min<std::size_t>(room, pending_.size()));
        if (count == 0) {
            return 0;
        }
        std::memcpy(destination, pending_.data(), count);
        pending_.erase(pending_.begin(), pending_.begin() + count);
        return count;
    }

    WaveFormat pcm_;
    mpg123_handle* handle_ = nullptr;
    std::vector<std::uint8_t> pending_;
};

}  // namespace

// Only MS ADPCM, IMA ADPCM and MP3 are accepted, each mapped to 16-bit PCM at the source's rate
// and channel count; MP3 gets only the base checks.
bool SuggestPcmFormat(const std::vector<std::uint8_t>& sourceFormat, WaveFormat* pcm)
{
    const WaveFormat format = ReadWaveFormat(sourceFormat.data(), static_cast<std::uint32_t>(sourceFormat.size()));
    AdpcmLayout layout;
    switch (format.formatTag) {
    case kWaveFormatMsAdpcm:
        if (!ReadMsAdpcm(sourceFormat, &layout)) return false;
        break;
    case kWaveFormatImaAdpcm:
        if (!ReadImaAdpcm(sourceFormat, &layout)) return false;
        break;
    case kWaveFormatMpegLayer3:
        if (!BaseFieldsHold(format)) return false;
        break;
    default:
        return false;
    }
    *pcm = MakePcmFormat(format.samplesPerSec, format.channels, 16);
    return true;
}

std::unique_ptr<CompressionStream> OpenCompressionStream(const std::vector<std::uint8_t>& sourceFormat,
                                                         const WaveFormat& pcm)
{
    WaveFormat suggested;
    // No rate or channel conversion: pcm must equal the suggested format exactly.
    if (!SuggestPcmFormat(sourceFormat, &suggested) || !(suggested == pcm)) {
        return nullptr;
    }
    // Read again to build the layout the stream keeps.
    const WaveFormat format = ReadWaveFormat(sourceFormat.data(), static_cast<std::uint32_t>(sourceFormat.size()));
    AdpcmLayout layout;
    if (format.formatTag == kWaveFormatMsAdpcm && ReadMsAdpcm(sourceFormat, &layout)) {
        return std::make_unique<AdpcmStream>(std::move(layout), false);
    }
    if (format.formatTag == kWaveFormatImaAdpcm && ReadImaAdpcm(sourceFormat, &layout)) {
        return std::make_unique<AdpcmStream>(std::move(layout), true);
    }
    if (format.formatTag == kWaveFormatMpegLayer3) {
        auto stream = std::make_unique<MpegStream>(pcm);
        // When Start fails the stream is destroyed here and null is returned.
        if (stream->Start()) {
            return stream;
        }
    }
    return nullptr;
}

std::vector<std::uint8_t> MakeMpegLayer3Format(int channels, std::uint32_t rate, std::uint32_t bitRateKbps,
                                               int padding, std::uint32_t frameLength)
{
    WaveFormat format;
    format.formatTag = kWaveFormatMpegLayer3;
    format.channels = static_cast<std::uint16_t>(channels);
    format.samplesPerSec = rate;
    // 128 kbps gives 16000 bytes per second.
    format.avgBytesPerSec = bitRateKbps * 1000 / 8;
    format.blockAlign = 1;
    format.bitsPerSample = 0;
    format.extraSize = 12;
    // 30 bytes: the base format and 12 extra bytes of MP3 fields from offset 18.
    std::vector<std::uint8_t> bytes(30, 0);
    WriteWaveFormat(format, bytes.data());
    // Little-endian, width bytes; wider values are cut, so frameLength keeps only its low 16 bits.
    auto put = [&bytes](std::size_t at, std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put(18, 1, 2);  // MPEG id
    put(20, static_cast<std::uint32_t>(padding), 4);
    put(24, frameLength, 2);
    put(26, 1, 2);    // frames per block
    put(28, 700, 2);  // codec delay
    return bytes;
}
