// The sound reset command: every sound of the library goes, and the script goes on in the same
// frame.
#include "engine/game/commands/command_table.h"
#include "media/sound/headless_sound_devices.h"
#include "media/sound/sound_api.h"
#include "media/sound/sound_device.h"
#include "media/sound/sound_system.h"
#include "platform/clock/clock.h"
#include "tests/engine/data/interpreter/script_fixture.h"
#include "tools/lib/wave_writer.h"

namespace {

using namespace testing_support;

// Each test runs with a virtual clock and the in-memory sound device installed before sound
// starts, and the destructor undoes both in reverse order.
class SoundCommandsTest : public ScriptTest {
protected:
    // InstallClock returns the clock it replaces, kept here so the destructor can put it back;
    // clock_ is declared before previousClock_, so it is already built when its address is
    // installed.
    SoundCommandsTest() : previousClock_(platform::InstallClock(&clock_))
    {
        InstallSoundDevice(&MemorySoundDevice());
        EXPECT_EQ(InitDirectSound(), 0);
    }
    ~SoundCommandsTest() override
    {
        // Sound is shut down while its device is still installed, and only then is the device
        // removed and the old clock restored.
        TermDirectSound();
        InstallSoundDevice(nullptr);
        platform::InstallClock(previousClock_);
    }

    static SoundHandle MakeSound()
    {
        // A mono, 16-bit, 44100 Hz wave image built in memory, so no sound file is read from disk.
        const std::vector<std::uint8_t> image =
            toolkit::WritePcmWave(1, 44100, 16, toolkit::SinePcm16(1, 44100, 4410, 441, 8000));
        // A negative handle means the sound was not created, which the test checks with ASSERT_GE.
        return CreateSoundFromMemory(image.data(), static_cast<std::int64_t>(image.size()), 1, -1);
    }

    platform::VirtualClock clock_;
    platform::Clock* previousClock_;
};

TEST_F(SoundCommandsTest, TheResetDeletesEverySoundAndGoesOn)
{
    // The session installed the game's table, where the row of 178 is.
    ASSERT_EQ(CommandTable().data(), GameCommandTable().data());
    const SoundHandle playing = MakeSound();
    const SoundHandle idle = MakeSound();
    ASSERT_GE(playing, 0);
    ASSERT_GE(idle, 0);
    // Only one of the two sounds plays, so the reset is shown to remove idle sounds as well as
    // playing ones.
    ASSERT_EQ(PlaySoundHandle(playing, 1, 1), 0);
    EXPECT_EQ(CheckSoundPlaying(playing), 1);

    // Add(0) runs after command 178 within the single frame, so Var(0) becomes 1 only if the reset
    // does not hold the script.
    Load({Cmd({178}), Add(0)});
    Frames(1);
    // After the reset both handles report -1, the value CheckSoundPlaying gives for a handle that
    // no longer exists.
    EXPECT_EQ(CheckSoundPlaying(playing), -1);
    EXPECT_EQ(CheckSoundPlaying(idle), -1);
    EXPECT_EQ(Var(0), 1);
    // The reset stays inside the sound library and records no host call.
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
