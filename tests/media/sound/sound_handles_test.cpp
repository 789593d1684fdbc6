// Memory sounds through the public functions on the memory device: round-robin buffers, the
// table's limits, volumes, positions and every refusal.
#include "media/core/object_handles.h"
#include "media/sound/sound_api.h"
#include "media/sound/sound_record.h"
#include "tests/media/sound/sound_test_support.h"

using namespace sound_test;

namespace {

// Adds nothing to SoundFixture, so each test starts with the memory device installed, sound
// initialised, the capture emptied and the virtual clock in place.
class SoundHandles : public SoundFixture {};

// A mono 44100 Hz 16-bit wave image of a sine: each frame is 2 bytes, so Tone(4410) holds 8820 PCM
// bytes, 100 ms of sound.
Bytes Tone(std::uint32_t frames, int amplitude = 8000)
{
    return toolkit::WritePcmWave(1, 44100, 16, toolkit::SinePcm16(1, 44100, frames, 441, amplitude));
}

// Passes the image size as a 64-bit count; the tests read a negative handle, -1, as a refusal.
SoundHandle Create(const Bytes& image, int buffers)
{
    return CreateSoundFromMemory(image.data(), static_cast<std::int64_t>(image.size()), buffers, -1);
}

// Pulls frames from the memory device and splits the bytes into little-endian 16-bit samples; the
// tests read them two to a frame, left then right, and a trailing odd byte is dropped.
std::vector<std::int16_t> Pull(int frames)
{
    const Bytes bytes = PullMemorySoundFrames(frames);
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) samples.push_back(Sample16(bytes, i / 2));
    return samples;
}

// A device open function that always fails, so InitDirectSound on this device returns -1.
int DeviceOpenFails(const SoundFormat&, SoundMixer, void*)
{
    return -1;
}

}  // namespace

TEST_F(SoundHandles, WithoutADeviceEverySoundFunctionRefuses)
{
    const SoundHandle sound = Create(Tone(100), 1);
    ASSERT_GE(sound, 0);
    // Ends sound first, so the next InitDirectSound runs on the failing device, while the handle
    // made above is kept for the calls below.
    TermDirectSound();
    // Static storage keeps the device struct alive while its address stays installed.
    static const SoundDevice failing = {"failing", DeviceOpenFails, [] {}, nullptr};
    InstallSoundDevice(&failing);
    EXPECT_EQ(InitDirectSound(), -1);
    const Bytes image = Tone(100);
    const int results[] = {
        Create(image, 1), PlaySoundHandle(sound, 1, 1), StopSoundHandle(sound), CheckSoundPlaying(sound),
        SetSoundVolume(100, sound), SetSoundFrequency(22050, sound), SetSoundPlayPositionMs(0, sound),
        GetSoundPlayPositionMs(sound), GetSoundLengthMs(sound), SetSoundLoopStartMs(0, sound),
        DeleteSoundHandle(sound, 0), DeleteAllSoundHandles(0), PlayMusicFile("x.mid", 1), SetMusicVolume(10),
    };
    // StopCurrentMusic is left out of the array because it is the one call that answers 0 without
    // a device.
    for (std::size_t i = 0; i < std::size(results); ++i) EXPECT_EQ(results[i], -1) << "call " << i;
    EXPECT_EQ(StopCurrentMusic(), 0);
    // Puts the memory device back and initialises it, so the fixture's teardown runs as in any
    // other test.
    InstallSoundDevice(&MemorySoundDevice());
    EXPECT_EQ(InitDirectSound(), 0);
}

TEST_F(SoundHandles, AThreeBufferSoundPlayedThriceSoundsThrice)
{
    const Bytes pcm = toolkit::SinePcm16(1, 44100, 4410, 441, 8000);
    const Bytes image = toolkit::WritePcmWave(1, 44100, 16, pcm);
    for (int buffers : {1, 3}) {
        const SoundHandle sound = Create(image, buffers);
        ASSERT_GE(sound, 0);
        // Three plays before any pull: with three buffers the copies sum, with one only one copy
        // sounds. With amplitude 8000 the three-buffer sum peaks near 24000, inside the 16-bit
        // range.
        for (int i = 0; i < 3; ++i) ASSERT_EQ(PlaySoundHandle(sound, 1, 0), 0);
        const std::vector<std::int16_t> out = Pull(1000);
        for (int f = 0; f < 1000; ++f) {
            const int expected = Sample16(pcm, static_cast<std::size_t>(f)) * buffers;
            // A mono source comes out as two equal samples a frame, so left and right are both
            // checked.
            ASSERT_EQ(out[static_cast<std::size_t>(2 * f)], expected) << buffers << " buffers, frame " << f;
            ASSERT_EQ(out[static_cast<std::size_t>(2 * f + 1)], expected);
        }
        DeleteSoundHandle(sound, 0);
    }
}

TEST_F(SoundHandles, PlayFlagsOfABufferThatPlays)
{
    const SoundHandle sound = Create(Tone(44100), 1);
    // The record pointer is read once and used on each case.
    const SoundRecord* record = SoundTable().Find(sound);
    const struct {
        int fromTop;
        std::uint32_t cursorAfter;  // bytes, after 100 frames played and the second play
    } cases[] = {{0, 200}, {1, 0}, {2, 200}};
    for (const auto& c : cases) {
        ASSERT_EQ(PlaySoundHandle(sound, 1, 1), 0);
        PullMemorySoundFrames(100);
        if (c.fromTop == 2) StopSoundHandle(sound);  // any other value restarts where it stood
        ASSERT_EQ(PlaySoundHandle(sound, 1, c.fromTop), 0);
        std::uint32_t cursor = 0;
        // Reads the play cursor of the record's first buffer from the mixer.
        TheBufferMixer().GetPosition(record->buffers[0], &cursor);
        EXPECT_EQ(cursor, c.cursorAfter) << "from-top " << c.fromTop;
        EXPECT_EQ(CheckSoundPlaying(sound), 1);
        StopSoundHandle(sound);
    }
}

TEST_F(SoundHandles, VolumesInHundredthsOfADecibel)
{
    const struct {
        int volume, level;
    } cases[] = {{300, 0}, {255, 0}, {128, -299}, {1, -2406}, {0, -10000}, {-5, -10000}};
    // From the cases: 255 and above give 0, 0 and below give -10000, 128 gives -299 and 1 gives
    // -2406.
    for (const auto& c : cases) EXPECT_EQ(VolumeToHundredthsDb(c.volume), c.level) << c.volume;
    const SoundHandle sound = Create(Tone(100), 2);
    EXPECT_EQ(SetSoundVolume(128, sound), 0);
    // A frequency of -1 or 0 is accepted, not refused.
    EXPECT_EQ(SetSoundFrequency(-1, sound), 0);
    EXPECT_EQ(SetSoundFrequency(0, sound), 0);
}

TEST_F(SoundHandles, RefusalsLeaveNoHandle)
{
    const Bytes image = Tone(100);
    const Bytes empty = toolkit::WritePcmWave(2, 44100, 16, {});
    const std::uint32_t before = SoundTable().Count();
    // Counts of 11 and 0 buffers are refused.
    EXPECT_EQ(Create(image, 11), -1);
    EXPECT_EQ(Create(image, 0), -1);
    EXPECT_EQ(Create(empty, 1), -1) << "an empty sound asks for a buffer of no bytes";
    // Three bytes that are no wave image are refused.
    EXPECT_EQ(Create(Bytes{1, 2, 3}, 1), -1);
    EXPECT_EQ(SoundTable().Count(), before);
    EXPECT_EQ(SetSoundStorageMode(4), -1);
    // A refused storage mode leaves the mode as it was, 0.
    EXPECT_EQ(TheSoundSystem().storageMode, 0);

    const SoundHandle sound = Create(image, 1);
    ASSERT_EQ(DeleteSoundHandle(sound, 0), 0);
    // Same check and slot as the deleted handle, only the kind differs, so a kind mismatch alone
    // must refuse.
    const SoundHandle otherKind = MakeObjectHandle(HandleKind::Graphic, HandleCheckOf(sound), HandleSlotOf(sound));
    for (SoundHandle handle : {sound, otherKind, -1}) {
        EXPECT_EQ(PlaySoundHandle(handle, 1, 1), -1);
        EXPECT_EQ(CheckSoundPlaying(handle), -1);
        EXPECT_EQ(GetSoundLengthMs(handle), -1);
        EXPECT_EQ(DeleteSoundHandle(handle, 0), -1);
    }
}

TEST_F(SoundHandles, The4097thSoundFailsAndAFreedSlotIsReused)
{
    // A four-frame mono 8-bit image of the value 128, the smallest cheap sound for filling the
    // table.
    const Bytes image = toolkit::WritePcmWave(1, 8000, 8, Bytes(4, 128));
    std::vector<SoundHandle> sounds;
    for (int i = 0; i < 4096; ++i) {
        sounds.push_back(Create(image, 1));
        ASSERT_GE(sounds.back(), 0) << i;
    }
    // The 4096 sounds above fill the table, so one more is refused.
    EXPECT_EQ(Create(image, 1), -1);
    ASSERT_EQ(DeleteSoundHandle(sounds[5], 0), 0);
    const SoundHandle again = Create(image, 1);
    // The freed slot 5 is taken again, but the handle value differs, so the old handle stays
    // invalid.
    EXPECT_EQ(HandleSlotOf(again), HandleSlotOf(sounds[5]));
    EXPECT_NE(again, sounds[5]);
    EXPECT_EQ(DeleteAllSoundHandles(0), 0);
    EXPECT_EQ(SoundTable().Count(), 0u);
}

TEST_F(SoundHandles, PositionsAreWholeSamples)
{
    // The image vector is a temporary that lives until the end of the full expression, so its data
    // pointer stays valid during the call; the size passed is a 44-byte header plus 1 s of stereo
    // 16-bit frames.
    const SoundHandle sound = CreateSoundFromMemory(toolkit::WritePcmWave(2, 44100, 16, Bytes(44100 * 4, 0)).data(),
                                                    44 + 44100 * 4, 1, -1);
    ASSERT_GE(sound, 0);
    EXPECT_EQ(GetSoundLengthMs(sound), 1000);
    ASSERT_EQ(SetSoundPlayPositionMs(3, sound), 0);
    std::uint32_t cursor = 0;
    TheBufferMixer().GetPosition(SoundTable().Find(sound)->buffers[0], &cursor);
    // 3 ms of 44100 Hz is 132.3 samples, cut to 132; 132 samples of 4 bytes give 528.
    EXPECT_EQ(cursor, 528u) << "132 samples of 4 bytes, not 529 bytes";
    // Read back, 132 samples are 2.99 ms, which truncates to 2.
    EXPECT_EQ(GetSoundPlayPositionMs(sound), 2);
    PlaySoundHandle(sound, 1, 0);
    EXPECT_EQ(SetSoundPlayPositionMs(10, sound), -1) << "its one buffer plays";
}

TEST_F(SoundHandles, PlayTypeZeroWaitsOnTheClockUntilTheEnd)
{
    // Play type 0 returns only once the sound has ended, and the clock reading after the call
    // shows the wait: between 100 and 110 ms for this sound.
    const SoundHandle sound = Create(Tone(4410), 1);  // 100 ms
    const std::uint64_t start = clock_.NowMicroseconds();
    ASSERT_EQ(PlaySoundHandle(sound, 0, 1), 0);
    EXPECT_EQ(CheckSoundPlaying(sound), 0);
    EXPECT_GE(clock_.NowMicroseconds() - start, 100000u);
    EXPECT_LE(clock_.NowMicroseconds() - start, 110000u);
}
