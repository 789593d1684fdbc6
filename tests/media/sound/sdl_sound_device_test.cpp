// The real output on SDL's dummy audio driver: its own thread pulls the mixer while the test
// thread changes buffers, which ThreadSanitizer watches.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "media/sound/sdl_sound_device.h"
#include "media/sound/sound_api.h"
#include "media/sound/sound_record.h"
#include "tests/media/sound/sound_test_support.h"
#include "tests/support/bounded_wait.h"

using namespace sound_test;

TEST(SdlSoundDevice, ItsThreadMixesWhileTheLibraryChangesBuffers)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    InstallSoundDevice(&SdlSoundDevice());
    TheSoundSystem().midiPlayMode = 0;
    if (InitDirectSound() != 0) {
        InstallSoundDevice(nullptr);
        GTEST_SKIP() << "SDL's dummy audio driver did not open";
    }
    const Bytes image = toolkit::WritePcmWave(2, 44100, 16, toolkit::SinePcm16(2, 44100, 44100, 440, 5000));
    const SoundHandle sound = CreateSoundFromMemory(image.data(), static_cast<std::int64_t>(image.size()), 2, -1);
    ASSERT_GE(sound, 0);
    ASSERT_EQ(PlaySoundHandle(sound, 3, 1), 0);
    const SoundRecord* record = SoundTable().Find(sound);
    const int buffer = record->buffers[record->currentBuffer];
    std::uint32_t cursor = 0;
    int pass = 0;
    // The device thread moves the cursor while this one changes the buffer under it.
    EXPECT_TRUE(testing_support::WaitUntil(
        "the device thread's pull of the mixer (the play cursor moved)",
        [&] {
            TheBufferMixer().GetPosition(buffer, &cursor);
            return cursor != 0;
        },
        [&] {
            SetSoundVolume(pass % 256, sound);
            SetSoundFrequency(22050 + pass % 1000, sound);
            ++pass;
            std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }));
    EXPECT_EQ(CheckSoundPlaying(sound), 1);
    EXPECT_EQ(DeleteSoundHandle(sound, 0), 0);
    EXPECT_EQ(TermDirectSound(), 0);
    InstallSoundDevice(nullptr);
}
