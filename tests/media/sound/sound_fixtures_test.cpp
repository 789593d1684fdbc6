// The small files sox, oggenc and lame made once, checked in, so the decoders stay covered on
// a machine without the encoders: ADPCM against sox's own decoding, Ogg and MP3 against the
// libraries read directly.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/media/sound/sound_test_support.h"

using namespace sound_test;

namespace {

Bytes Fixture(const char* name)
{
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / "fixtures" / name;
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(SoundFixtures, CheckedInFilesDecodeAsTheirMakersDo)
{
    const struct Case {
        const char* file;
        const char* reference;  // sox's decoding, or null for a library reference
        WaveFormat format;
    } cases[] = {
        {"ms_adpcm.wav", "ms_adpcm.raw", MakePcmFormat(8000, 1, 16)},
        {"ima_adpcm.wav", "ima_adpcm.raw", MakePcmFormat(8000, 1, 16)},
        {"tone.ogg", nullptr, MakePcmFormat(22050, 2, 16)},
        {"tone.mp3", nullptr, MakePcmFormat(16000, 2, 16)},  // lame resampled it for 32 kbit/s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes file = Fixture(c.file);
        ASSERT_FALSE(file.empty());
        const Decoded decoded = DecodeBytes(file);
        ASSERT_TRUE(decoded.opened);
        EXPECT_EQ(decoded.format, c.format);
        ASSERT_FALSE(decoded.pcm.empty());
        Bytes reference = c.reference != nullptr ? Fixture(c.reference)
                          : std::string(c.file).ends_with(".ogg") ? ReferenceOggPcm(file)
                                                                   : ReferenceMp3Pcm(file);
        if (c.reference != nullptr) {
            // sox decodes a last partial block too: compare what we give.
            ASSERT_LE(decoded.pcm.size(), reference.size());
            reference.resize(decoded.pcm.size());
        }
        EXPECT_EQ(decoded.pcm, reference);
    }
}

TEST(SoundFixtures, DamagedOggPagesEndOrSkipButNeverCountAsBytes)
{
    const Bytes ogg = Fixture("tone.ogg");
    ASSERT_FALSE(ogg.empty());
    const std::size_t whole = DecodeBytes(ogg).pcm.size();
    int opened = 0;
    for (std::size_t at : {ogg.size() / 2, ogg.size() * 3 / 4, ogg.size() - 10}) {
        Bytes damaged = ogg;
        damaged[at] ^= 0x5A;  // a page whose checksum fails: a hole, read on past it
        const Decoded decoded = DecodeBytes(damaged);
        if (!decoded.opened) continue;  // a damaged last page leaves no length: refused
        ++opened;
        EXPECT_LE(decoded.pcm.size(), whole) << at;
        EXPECT_EQ(decoded.pcm.size() % 4, 0u);
    }
    EXPECT_GE(opened, 1);
}

TEST(SoundFixtures, InputsTheFuzzersFoundDecodeSafely)
{
    for (const char* name : {"found/ms_adpcm_step_overflow.wav", "found/mp3_empty_pending.bin"}) {
        const Bytes bytes = Fixture(name);
        ASSERT_FALSE(bytes.empty()) << name;
        const Decoded decoded = DecodeBytes(bytes);
        if (decoded.opened) {
            EXPECT_EQ(decoded.pcm.size() % decoded.format.blockAlign, 0u) << name;
        }
    }
}
