// The real output on SDL's dummy audio driver: its own thread pulls the mixer while the test
// thread changes buffers, which ThreadSanitizer watches.
#include <cstdlib>
#include <thread>

#include "media/sound/sdl_sound_device.h"
#include "media/sound/sound_api.h"
#include "media/sound/sound_record.h"
#include "tests/media/sound/sound_test_support.h"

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
    // The device thread moves the cursor; a generous bound only guards against a hang.
    for (int pass = 0; pass < 20000 && cursor == 0; ++pass) {
        SetSoundVolume(pass % 256, sound);
        SetSoundFrequency(22050 + pass % 1000, sound);
        TheBufferMixer().GetPosition(buffer, &cursor);
        std::this_thread::yield();
        if (cursor == 0) std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
    EXPECT_NE(cursor, 0u) << "the device thread pulled the mixer";
    EXPECT_EQ(CheckSoundPlaying(sound), 1);
    EXPECT_EQ(DeleteSoundHandle(sound, 0), 0);
    EXPECT_EQ(TermDirectSound(), 0);
    InstallSoundDevice(nullptr);
}
