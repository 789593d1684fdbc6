// The sound decoder on WAVE files from our writer, ADPCM from sox, Ogg from oggenc and MP3 from
// lame, against the PCM the tools and libraries themselves give; and its refusals.
#include <algorithm>

#include "media/sound/mp3_frame_header.h"
#include "tests/media/sound/sound_test_support.h"

using namespace sound_test;

namespace {

Bytes Zeros(std::size_t n)
{
    return Bytes(n, 0);
}

// Inserts a 12-byte LIST chunk at offset 12, right after "RIFF", the size and "WAVE", so "fmt " is
// no longer the first chunk; the decoder must refuse the image.
Bytes WithChunkFirst()
{
    Bytes image = toolkit::WritePcmWave(1, 8000, 16, Zeros(64));
    // RIFF size WAVE | LIST(4) | fmt ... : a chunk before "fmt ".
    const Bytes list = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'a', 'b', 'c', 'd'};
    image.insert(image.begin() + 12, list.begin(), list.end());
    return image;
}

}  // namespace

TEST(SoundDecoder, PcmWaveDecodesToItsOwnBytes)
{
    // Each case writes 1000 frames of known bytes and expects them back unchanged on the plain PCM
    // path, method 0, with the format as written. Rates 100 and 100000 are the ends of the
    // accepted range.
    struct Case {
        int channels, bits;
        std::uint32_t rate;
        bool extraSize;
        std::vector<toolkit::WaveChunk> extra;
    } cases[] = {
        {1, 8, 8000, false, {}},
        {2, 16, 44100, true, {}},
        {1, 16, 100, false, {{"LIST", {1, 2, 3}}}},      // an odd chunk before "data" is skipped, padded
        {2, 8, 100000, false, {{"fact", {4, 0, 0, 0}}, {"junk", {}}}},
    };
    for (const Case& c : cases) {
        Bytes pcm(static_cast<std::size_t>(c.channels * c.bits / 8) * 1000);
        // Values i*7+3 wrap modulo 256, so neighbouring bytes differ and a shifted or swapped read
        // shows.
        for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::uint8_t>(i * 7 + 3);
        const Decoded decoded = DecodeBytes(toolkit::WriteWaveImage(toolkit::PcmFormatBody(c.channels, c.rate, c.bits, c.extraSize), pcm, c.extra));
        ASSERT_TRUE(decoded.opened) << c.channels << "/" << c.bits << "/" << c.rate;
        EXPECT_EQ(decoded.method, 0);
        EXPECT_EQ(decoded.format, MakePcmFormat(c.rate, c.channels, c.bits));
        EXPECT_EQ(decoded.pcm, pcm);
    }
}

TEST(SoundDecoder, ASixteenByteFormatTakesItsBitsFromTheBlockAlign)
{
    Bytes format = toolkit::PcmFormatBody(2, 22050, 16);
    // In a WAVE format body, bytes 12-13 hold the block align and 14-15 the bits per sample; the
    // decoder must take 4 bytes per frame over 2 channels, that is 16 bits.
    format[14] = 8;  // says 8 bits, while the block align of 4 over 2 channels says 16
    const Decoded decoded = DecodeBytes(toolkit::WriteWaveImage(format, Zeros(400)));
    ASSERT_TRUE(decoded.opened);
    EXPECT_EQ(decoded.format.bitsPerSample, 16);
    EXPECT_EQ(decoded.pcm.size(), 400u);
}

TEST(SoundDecoder, RefusesBrokenOrUnplayableWaves)
{
    // Writes a little-endian value of the given width at the given offset of a valid format body:
    // offset 2 is the channels, 4 the rate, 12 the block align.
    auto withField = [](int offset, int bytes, std::uint32_t value) {
        Bytes format = toolkit::PcmFormatBody(2, 44100, 16);
        for (int i = 0; i < bytes; ++i) format[static_cast<std::size_t>(offset + i)] = static_cast<std::uint8_t>(value >> (8 * i));
        return toolkit::WriteWaveImage(format, Zeros(64));
    };
    Bytes hugeFormat = toolkit::WriteWaveImage(Bytes(70000, 0), Zeros(64));
    // The format tag sits at byte 20: 12 bytes of RIFF header, then 8 of chunk header.
    hugeFormat[20] = 1;  // PCM tag in a "fmt " over 64 KiB
    Bytes hugeSkip = toolkit::WriteWaveImage(toolkit::PcmFormatBody(1, 8000, 8), Zeros(8), {{"junk", Zeros(8)}});
    // Byte 36 starts the junk chunk (12 + 8 + a 16-byte format); past its 4-byte id, byte 3 of its
    // little-endian size is the top byte.
    hugeSkip[36 + 4 + 3] = 0x80;  // the junk chunk claims 2^31 bytes: no seek back, no endless walk
    Bytes noData = toolkit::WriteWaveImage(toolkit::PcmFormatBody(1, 8000, 8), {});
    // With no PCM, the data chunk is just its 8-byte header, so dropping the last 8 bytes removes
    // it.
    noData.erase(noData.end() - 8, noData.end());  // the "data" header gone
    const struct Case {
        const char* label;
        Bytes bytes;
    } cases[] = {
        {"chunk before fmt", WithChunkFirst()},
        {"0 channels", withField(2, 2, 0)},
        {"3 channels", withField(2, 2, 3)},
        {"0 block align", withField(12, 2, 0)},
        {"0 rate", withField(4, 4, 0)},
        {"rate 99", withField(4, 4, 99)},
        {"rate 100001", withField(4, 4, 100001)},
        {"24 bits", toolkit::WriteWaveImage(toolkit::PcmFormatBody(2, 44100, 24), Zeros(60))},
        {"format over 64 KiB", hugeFormat},
        {"a skip past the end", hugeSkip},
        {"no data chunk", noData},
        {"short header", Bytes{'R', 'I', 'F', 'F', 0, 0}},
        {"empty", Bytes{}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(DecodeBytes(c.bytes).opened) << c.label;
    }
}

TEST(SoundDecoder, ADataSizeBeyondTheFileGivesWhatTheFileHolds)
{
    const Bytes pcm(1000, 0x11);
    // The data chunk's size field says 0x7FFFFFF0 while only 1000 bytes follow; the decoder must
    // return those 1000 and no more.
    const Decoded decoded = DecodeBytes(toolkit::WriteWaveImage(toolkit::PcmFormatBody(1, 8000, 16), pcm, {}, 0x7FFFFFF0));
    ASSERT_TRUE(decoded.opened);
    EXPECT_EQ(decoded.pcm, pcm);
}

TEST(SoundDecoder, SeeksOfUnderSixteenBytesChangeNothing)
{
    // 100 mono 16-bit frames, 200 bytes. Seek targets are frames: 93 is byte 186, 14 bytes before
    // the end, which is under 16 and ignored; 90 is byte 180, 20 bytes back, which takes effect,
    // so the next read returns the last 20 bytes.
    const Bytes pcm = toolkit::SinePcm16(1, 8000, 100, 440, 1000);
    const Bytes image = toolkit::WritePcmWave(1, 8000, 16, pcm);
    const SoundStream stream = MemoryStream(image);
    SoundDecoder decoder;
    ASSERT_EQ(OpenSoundDecoder(stream, &decoder), 0);
    Bytes all(400);
    EXPECT_EQ(ReadSoundDecoder(&decoder, all.data(), 400), 200);
    EXPECT_TRUE(decoder.atEnd);
    SeekSoundDecoder(&decoder, 93);  // 14 bytes back
    EXPECT_TRUE(decoder.atEnd) << "at-end is kept";
    EXPECT_EQ(decoder.outputPosition, 200u);
    SeekSoundDecoder(&decoder, 90);  // 20 bytes back
    EXPECT_FALSE(decoder.atEnd);
    Bytes rest(40);
    EXPECT_EQ(ReadSoundDecoder(&decoder, rest.data(), 40), 20);
    EXPECT_TRUE(std::equal(rest.begin(), rest.begin() + 20, pcm.begin() + 180));
    CloseSoundDecoder(&decoder);
    // The decoder is closed before the stream handle it reads from.
    stream.table.close(stream.handle);
}

TEST(SoundDecoder, AdpcmFromSoxDecodesAsSoxDoes)
{
    if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
    const Bytes source = toolkit::WritePcmWave(2, 22050, 16, toolkit::SinePcm16(2, 22050, 22050, 523, 12000));
    for (const char* encoding : {"ms-adpcm", "ima-adpcm"}) {
        SCOPED_TRACE(encoding);
        // sox first encodes the sine as ADPCM, then decodes that file to raw signed 16-bit as the
        // reference.
        const Bytes adpcm = RunEncoder(source, "wav", "wav", std::string("sox {in} -e ") + encoding + " {out}");
        ASSERT_FALSE(adpcm.empty());
        const Bytes reference = RunEncoder(adpcm, "wav", "raw", "sox {in} -t raw -e signed -b 16 {out}");
        ASSERT_FALSE(reference.empty());
        const Decoded decoded = DecodeBytes(adpcm);
        ASSERT_TRUE(decoded.opened);
        // Method 1 is the compressed path; its output must be a prefix of sox's, short by fewer
        // than 2048 stereo 16-bit frames of 4 bytes.
        EXPECT_EQ(decoded.method, 1);
        EXPECT_EQ(decoded.format, MakePcmFormat(22050, 2, 16));
        // sox also decodes a last, partial block; the compression manager takes whole blocks.
        ASSERT_LE(decoded.pcm.size(), reference.size());
        EXPECT_GT(decoded.pcm.size(), reference.size() - 4 * 2048);
        EXPECT_TRUE(std::equal(decoded.pcm.begin(), decoded.pcm.end(), reference.begin()));
    }
}

TEST(SoundDecoder, CompressedSeeksBackGiveTheSameBytes)
{
    if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
    const Bytes source = toolkit::WritePcmWave(1, 8000, 16, toolkit::SinePcm16(1, 8000, 16000, 300, 9000));
    const Bytes adpcm = RunEncoder(source, "wav", "wav", "sox {in} -e ima-adpcm {out}");
    ASSERT_FALSE(adpcm.empty());
    const Bytes whole = DecodeBytes(adpcm).pcm;
    // Targets are frames of a mono 16-bit stream, so frame t starts at byte 2t. Each seek back,
    // with look-ahead off and at 18000, must give the bytes of a whole decode.
    for (std::uint32_t target : {0u, 100u, 5000u, 12000u}) {
        for (std::uint32_t lookAhead : {0u, 9000u * 2}) {
            const SoundStream stream = MemoryStream(adpcm);
            SoundDecoder decoder;
            ASSERT_EQ(OpenSoundDecoder(stream, &decoder), 0);
            decoder.lookAheadTarget = lookAhead;
            Bytes read(whole.size());
            // Reading to the end first makes every target a seek backwards.
            EXPECT_EQ(ReadSoundDecoder(&decoder, read.data(), static_cast<std::uint32_t>(read.size())), static_cast<std::int64_t>(whole.size()));
            SeekSoundDecoder(&decoder, target);
            Bytes again(200);
            ASSERT_EQ(ReadSoundDecoder(&decoder, again.data(), 200), 200) << target;
            EXPECT_TRUE(std::equal(again.begin(), again.end(), whole.begin() + target * 2)) << target << " ahead " << lookAhead;
            CloseSoundDecoder(&decoder);
            stream.table.close(stream.handle);
        }
    }
}

TEST(SoundDecoder, OggFromOggencDecodesAsOvRead)
{
    if (!HaveTool("oggenc")) GTEST_SKIP() << "oggenc is not installed";
    const Bytes source = toolkit::WritePcmWave(2, 44100, 16, toolkit::SinePcm16(2, 44100, 44100, 440, 10000));
    const Bytes ogg = RunEncoder(source, "wav", "ogg", "oggenc -Q -q 2 -o {out} {in}");
    ASSERT_FALSE(ogg.empty());
    const Decoded decoded = DecodeBytes(ogg);
    ASSERT_TRUE(decoded.opened);
    // Method 2 is the Ogg path, checked against the reference decode with no tolerance.
    EXPECT_EQ(decoded.method, 2);
    EXPECT_EQ(decoded.format, MakePcmFormat(44100, 2, 16));
    EXPECT_EQ(decoded.pcm, ReferenceOggPcm(ogg));
    EXPECT_EQ(decoded.pcm.size(), 44100u * 4) << "the exact total, no margin";
}

TEST(SoundDecoder, Mp3FromLameWithTagsDecodesAsMpg123)
{
    if (!HaveTool("lame")) GTEST_SKIP() << "lame is not installed";
    const Bytes source = toolkit::WritePcmWave(2, 44100, 16, toolkit::SinePcm16(2, 44100, 44100, 440, 10000));
    const Bytes plain = RunEncoder(source, "wav", "mp3", "lame --quiet -b 128 -t {in} {out}");
    ASSERT_FALSE(plain.empty());
    // An ID3v2.4 tag with a footer in front, an ID3v1 tail behind.
    Bytes tagged = {'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, 20};
    tagged.insert(tagged.end(), 20, 0);
    tagged.insert(tagged.end(), {'3', 'D', 'I', 4, 0, 0x10, 0, 0, 0, 20});
    tagged.insert(tagged.end(), plain.begin(), plain.end());
    Bytes tail = {'T', 'A', 'G'};
    tail.resize(128, 0xFF);
    tagged.insert(tagged.end(), tail.begin(), tail.end());
    // Both files must decode to mpg123's PCM of the untagged file, so the decoder has to skip both
    // tags.
    for (const Bytes* mp3 : {&plain, static_cast<const Bytes*>(&tagged)}) {
        const Decoded decoded = DecodeBytes(*mp3);
        ASSERT_TRUE(decoded.opened);
        EXPECT_EQ(decoded.method, 1);
        EXPECT_EQ(decoded.format, MakePcmFormat(44100, 2, 16));
        const Bytes reference = ReferenceMp3Pcm(plain);
        ASSERT_GE(reference.size(), 44100u * 4);
        EXPECT_EQ(decoded.pcm, reference);
    }
}

TEST(SoundDecoder, Mp3FrameHeaders)
{
    // A layer III MPEG-1 frame is 144 × bit rate / sample rate bytes, rounded down, plus one when
    // padded: 144 × 128000 / 44100 = 417.96 gives 417, padded 418; MPEG-2 uses 72, so 64000 at
    // 22050 gives 208.
    const struct Case {
        std::uint8_t bytes[4];
        bool parses;
        std::uint32_t length, samples, rate;
        int channels;
    } cases[] = {
        {{0xFF, 0xFB, 0x90, 0x00}, true, 417, 1152, 44100, 2},   // MPEG-1 III 128k
        {{0xFF, 0xFB, 0x92, 0xC0}, true, 418, 1152, 44100, 1},   // padded, mono
        {{0xFF, 0xF3, 0x80, 0x00}, true, 208, 576, 22050, 2},    // MPEG-2 III 64k
        {{0xFF, 0xFD, 0x90, 0x00}, true, 522, 1152, 44100, 2},   // MPEG-1 II 160k
        {{0xFF, 0xFF, 0x90, 0x00}, true, 312, 384, 44100, 2},    // MPEG-1 I 288k: (12 * 288000 / 44100) * 4
        {{0xFF, 0xFB, 0x00, 0x00}, false, 0, 0, 0, 0},           // free format: no length
        {{0xFF, 0xFB, 0xF0, 0x00}, false, 0, 0, 0, 0},           // bit-rate index 15
        {{0xFF, 0xFB, 0x9C, 0x00}, false, 0, 0, 0, 0},           // sample-rate index 3
        {{0xFF, 0xF9, 0x90, 0x00}, false, 0, 0, 0, 0},           // layer bits 00
        {{0xFF, 0xE3, 0x90, 0x00}, false, 0, 0, 0, 0},           // MPEG 2.5's 11-bit sync
    };
    for (const Case& c : cases) {
        Mp3FrameHeader header;
        ASSERT_EQ(ParseMp3FrameHeader(c.bytes, &header), c.parses) << int(c.bytes[1]) << " " << int(c.bytes[2]);
        if (c.parses) {
            EXPECT_EQ(header.frameLength, c.length);
            EXPECT_EQ(header.samplesPerFrame, c.samples);
            EXPECT_EQ(header.sampleRate, c.rate);
            EXPECT_EQ(header.channels, c.channels);
        }
    }
}

TEST(SoundDecoder, AnMp3WithAFreeFormatFrameIsRefused)
{
    Bytes bytes(400, 0);
    const std::uint8_t good[4] = {0xFF, 0xFB, 0x90, 0x00};
    const std::uint8_t free[4] = {0xFF, 0xFB, 0x00, 0x00};
    std::copy(good, good + 4, bytes.begin());
    // A free-format header at byte 317 lies inside the 417-byte frame starting at 0, so a scan
    // stepping frame to frame never reads it; either outcome is accepted.
    std::copy(free, free + 4, bytes.begin() + 417 - 100);  // inside the first frame: not scanned
    EXPECT_TRUE(DecodeBytes(bytes).opened == false || DecodeBytes(bytes).method == 1);
    Bytes onlyFree(400, 0);
    // A buffer whose only header is free format has no frame length to step by and must be
    // refused.
    std::copy(free, free + 4, onlyFree.begin() + 10);
    EXPECT_FALSE(DecodeBytes(onlyFree).opened);
}

TEST(SoundDecoder, RiffImageOfEighteenFormatBytesAndAHundredPcmBytes)
{
    std::uint8_t format[kWaveFormatBytes];
    WriteWaveFormat(MakePcmFormat(44100, 2, 16), format);
    const Bytes pcm(100, 0x55);
    const Bytes image = BuildRiffWaveImage(format, kWaveFormatBytes, pcm.data(), 100);
    // 12 bytes of RIFF header, 8 + 18 for "fmt " and 8 + 100 for "data" make 146; the RIFF size
    // counts everything after its first 8 bytes, 138.
    ASSERT_EQ(image.size(), 146u);
    EXPECT_EQ(image[4] | (image[5] << 8) | (image[6] << 16) | (image[7] << 24), 138);
    const Decoded decoded = DecodeBytes(image);
    ASSERT_TRUE(decoded.opened);
    EXPECT_EQ(decoded.pcm, pcm);
}
