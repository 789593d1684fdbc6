// What the sound tests share: encoders run at test time (a test skips when one is missing),
// reference decoders on the libraries themselves, our decoder over bytes in memory, and a
// fixture that runs sound on the memory device under a virtual clock.
#pragma once

#include <gtest/gtest.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "media/core/data_streams.h"
#include "media/sound/buffer_mixer.h"
#include "media/sound/headless_sound_devices.h"
#include "media/sound/sound_decoder.h"
#include "media/sound/sound_device.h"
#include "media/sound/sound_system.h"
#include "platform/clock/clock.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "tools/lib/wave_writer.h"

namespace sound_test {

using Bytes = std::vector<std::uint8_t>;

// Runs "command -v" in the shell with all output dropped; true when the exit status is 0. The tool
// name goes into the command unquoted.
inline bool HaveTool(const std::string& tool)
{
    return testing_support::RunShell("command -v " + tool + " >/dev/null 2>&1") == 0;
}

// Writes `input` as in.<inputExtension>, runs `command` (with {in} and {out} replaced) and
// returns out.<outputExtension>; empty when the command fails.
inline Bytes RunEncoder(const Bytes& input, const std::string& inputExtension, const std::string& outputExtension,
                        std::string command)
{
    // The folder holds the input and output files; in and out are their full paths for the
    // command.
    testing_support::TempFolder folder;
    const std::string in = (folder.Path() / ("in." + inputExtension)).string();
    const std::string out = (folder.Path() / ("out." + outputExtension)).string();
    folder.Write("in." + inputExtension, std::string(input.begin(), input.end()));
    // Only the first {in} and the first {out} in the command are replaced.
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{in}", in}, {"{out}", out}}) {
        const std::size_t at = command.find(key);
        if (at != std::string::npos) command.replace(at, key.size(), value);
    }
    // All output of the encoder is dropped; a nonzero exit gives an empty result, which callers
    // test for.
    if (testing_support::RunShell(command + " >/dev/null 2>&1") != 0) return {};
    const std::string bytes = folder.Read("out." + outputExtension);
    return Bytes(bytes.begin(), bytes.end());
}

// Read position over bytes the caller keeps; the bytes must outlive every callback that uses the
// cursor.
struct MemoryCursor {
    const Bytes* bytes;
    std::size_t at;
};

// Decodes an Ogg Vorbis image in memory with libvorbisfile as the reference; empty when the
// library will not open it.
inline Bytes ReferenceOggPcm(const Bytes& ogg)
{
    MemoryCursor cursor{&ogg, 0};
    ov_callbacks callbacks{};
    // Copies at most the bytes left and answers in whole items; at the end it gives 0, which
    // vorbisfile takes as end of file.
    callbacks.read_func = [](void* out, size_t size, size_t count, void* source) -> size_t {
        auto* c = static_cast<MemoryCursor*>(source);
        const size_t want = size * count;
        const size_t left = c->bytes->size() - c->at;
        const size_t take = want < left ? want : left;
        std::memcpy(out, c->bytes->data() + c->at, take);
        c->at += take;
        return take / size;
    };
    // Whence 0 counts from the start, 1 from the current position, anything else from the end.
    callbacks.seek_func = [](void* source, ogg_int64_t offset, int whence) -> int {
        auto* c = static_cast<MemoryCursor*>(source);
        const ogg_int64_t base = whence == 0 ? 0 : whence == 1 ? static_cast<ogg_int64_t>(c->at) : static_cast<ogg_int64_t>(c->bytes->size());
        c->at = static_cast<size_t>(base + offset);
        return 0;
    };
    callbacks.tell_func = [](void* source) -> long { return static_cast<long>(static_cast<MemoryCursor*>(source)->at); };
    OggVorbis_File file;
    // No initial bytes are handed over, so the library reads all of them through the callbacks.
    if (ov_open_callbacks(&cursor, &file, nullptr, 0, callbacks) != 0) return {};
    Bytes pcm;
    char buffer[4096];
    int link = 0;
    while (true) {
        // Asks for little-endian (0), 2-byte (2), signed (1) samples, the layout our decoder's PCM
        // is compared in.
        const long got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &link);
        // A hole, such as a page that fails its checksum, is skipped and reading goes on.
        if (got == OV_HOLE) continue;
        // 0 is the end of the stream and any other negative value an error; both end the loop.
        if (got <= 0) break;
        pcm.insert(pcm.end(), buffer, buffer + got);
    }
    // The zeroed callbacks have no close function, so clearing the file leaves the cursor alone.
    ov_clear(&file);
    return pcm;
}

// Decodes MP3 in feed mode with all bytes fed at once; gapless trimming is removed, so encoder
// delay and padding stay in the output.
inline Bytes ReferenceMp3Pcm(const Bytes& mp3)
{
    mpg123_init();
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_open_feed(handle);
    mpg123_feed(handle, mp3.data(), mp3.size());
    Bytes pcm;
    unsigned char buffer[16384];
    while (true) {
        size_t done = 0;
        const int result = mpg123_read(handle, buffer, sizeof buffer, &done);
        // Bytes are kept before the result is checked, because a read that ends the loop may still
        // have given some.
        pcm.insert(pcm.end(), buffer, buffer + done);
        if (result == MPG123_NEW_FORMAT) continue;
        // Once the feed is used up the read no longer answers OK, which ends the loop, as do
        // errors.
        if (result != MPG123_OK) break;
    }
    mpg123_delete(handle);
    return pcm;
}

// The caller closes the handle through stream.table.close, as DecodeBytes does.
inline SoundStream MemoryStream(const Bytes& bytes)
{
    SoundStream stream;
    stream.table = MemoryStreamTable();
    stream.handle = reinterpret_cast<StreamHandle>(OpenMemoryStream(bytes.data(), bytes.size()));
    return stream;
}

struct Decoded {
    bool opened = false;
    // Stays -1, with format and pcm empty, when the decoder does not open.
    int method = -1;
    WaveFormat format;
    Bytes pcm;
};

// Opens our decoder over the bytes and decodes the whole sound.
inline Decoded DecodeBytes(const Bytes& bytes)
{
    Decoded result;
    const SoundStream stream = MemoryStream(bytes);
    {
        SoundDecoder decoder;
        result.opened = OpenSoundDecoder(stream, &decoder) == 0;
        if (result.opened) {
            result.method = static_cast<int>(decoder.method);
            DecodeWholeSound(&decoder, &result.format, &result.pcm);
        }
    }
    stream.table.close(stream.handle);
    return result;
}

// Reads sample index as little-endian bytes 2*index and 2*index+1 made signed: bytes 0x18, 0xFC
// give 0xFC18, -1000.
inline std::int16_t Sample16(const Bytes& pcm, std::size_t index)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(pcm[index * 2] | (pcm[index * 2 + 1] << 8)));
}

inline std::int64_t SumOfSquares(const Bytes& pcm)
{
    std::int64_t sum = 0;
    // 64-bit sums; an odd final byte is ignored.
    for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
        const std::int64_t s = Sample16(pcm, i / 2);
        sum += s * s;
    }
    return sum;
}

// Sound running on the memory device under a virtual clock.
class SoundFixture : public ::testing::Test {
protected:
    // The clock goes in first and the previous one is kept for the destructor.
    SoundFixture() : previous_(platform::InstallClock(&clock_))
    {
        InstallSoundDevice(&MemorySoundDevice());
        TheSoundSystem().midiPlayMode = 0;
        EXPECT_EQ(InitDirectSound(), 0);
        // Drops anything captured during setup, so each test's capture starts empty.
        TakeMemorySoundCapture();
    }
    ~SoundFixture() override
    {
        // Teardown undoes the constructor in reverse order and resets the sound font path and MIDI
        // play mode as well.
        TermDirectSound();
        SetMusicSoundFontPath(nullptr);
        TheSoundSystem().midiPlayMode = 0;
        InstallSoundDevice(nullptr);
        platform::InstallClock(previous_);
    }

    // Declared before previous_, so the clock is built before the constructor installs its
    // address.
    platform::VirtualClock clock_;
    platform::Clock* previous_;
};

}  // namespace sound_test
