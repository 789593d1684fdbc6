// The sound manager on the real library over the memory device, with WAVE and MIDI files our
// writers made in a game folder: what is heard frame by frame, told apart by a Goertzel filter.
#include <filesystem>

#include "engine/base/system_services.h"
#include "engine/game/sound/sound_manager.h"
#include "media/sound/buffer_mixer.h"
#include "media/sound/music.h"
#include "media/sound/music_synth.h"
#include "media/sound/stream_sounds.h"
#include "tests/engine/game/sound/sound_manager_fixture.h"
#include "tests/media/sound/sound_test_support.h"
#include "tests/support/goertzel.h"
#include "tests/support/temp_folder.h"

namespace {

using sound_manager_test::SoundDatabase;
using sound_manager_test::SoundRow;

// The tune and the effect use different tones, so ToneAmplitude can measure each one on its own in
// the mixed output.
constexpr double kTuneHertz = 440.0;
constexpr double kEffectHertz = 1500.0;

std::string AsString(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

class SoundManagerOnDevice : public sound_test::SoundFixture {
protected:
    SoundManagerOnDevice()
    {
        // The current directory is saved so that the destructor can restore it after the
        // constructor moves into the game folder.
        before_ = system_services::GetCurrentDirectory();
        // A two-second tune that loops from 500 ms, a 100 ms effect, and a MIDI piece.
        folder_.Write("Kelvarin/BGM/tune.wav",
                      AsString(toolkit::WritePcmWave(1, 44100, 16, toolkit::SinePcm16(1, 44100, 88200, kTuneHertz, 12000))));
        // At 44100 Hz, 4410 samples last 100 ms, about six frames.
        folder_.Write("Kelvarin/SE/beep.wav",
                      AsString(toolkit::WritePcmWave(1, 44100, 16, toolkit::SinePcm16(1, 44100, 4410, kEffectHertz, 12000))));
        folder_.Write("Data/Music/song.mid", AsString(toolkit::WriteMidiFile(16)));
        EXPECT_TRUE(system_services::SetCurrentDirectory("Z:" + folder_.Native()));
        Make(SoundSettings{});
    }
    ~SoundManagerOnDevice() override
    {
        // The manager is destroyed while the game folder is still the current directory.
        manager_.reset();
        if (before_) {
            system_services::SetCurrentDirectory(*before_);
        }
    }

    // The old manager is destroyed before the new one is built; with no call table given, it uses
    // the real library.
    void Make(SoundSettings settings)
    {
        manager_.reset();
        manager_ = std::make_unique<SoundManager>(db_, currentMusic_, currentBackground_, settings);
    }

    // One frame: the step, then 1/60 s of the device's output (the left channel).
    std::vector<std::int16_t> Frame()
    {
        // The step comes first, so a volume or play it sets is already heard in this frame's
        // output.
        manager_->StepFrame(1);
        clock_.AdvanceMicroseconds(16667);
        UpdateStreamSounds();
        UpdateMusicPlayState();
        TheBufferMixer().CatchUp();
        return testing_support::LeftChannel(TakeMemorySoundCapture());
    }

    // Music 0 is the tune at volume 100 with item three at 500, music 1 is the MIDI piece, and
    // effect 1 repeats effect 0 with item three set.
    GameDatabase db_ = SoundDatabase({{{"BGM\\tune.wav", 100, 0, 500}, {"Music\\song.mid", 100}},
                                      {},
                                      {{"SE\\beep.wav", 100}, {"SE\\beep.wav", 100, 0, 1}}});
    std::int32_t currentMusic_ = -1;
    std::int32_t currentBackground_ = -1;
    std::unique_ptr<SoundManager> manager_;
    testing_support::TempFolder folder_;
    std::optional<std::string> before_;
};

TEST_F(SoundManagerOnDevice, ALoopingTuneRisesOutOfSilenceAndPlaysOnPastItsEnd)
{
    manager_->PlayDatabaseSound(kSoundKindMusic, 0, 20, 0);
    ASSERT_GT(manager_->PlayingMusic(), 0);
    std::vector<double> levels;
    // 200 frames come to about 3.3 s, more than a second past the end of the two-second file.
    for (int frame = 0; frame < 200; ++frame) {
        levels.push_back(testing_support::ToneAmplitude(Frame(), kTuneHertz));
    }
    // Silent before the first fade step's volume; then louder step by step.
    EXPECT_LT(levels[0], 1.0);
    EXPECT_LT(levels[5], levels[12]);
    EXPECT_LT(levels[12], levels[21]);
    // Full from the end of the fade, and still there a second after the file's end (the loop).
    EXPECT_GT(levels[25], 3000.0);
    EXPECT_GT(levels[190], 3000.0);
    // After looping, the tune stays within 10% of its level at the end of the fade.
    EXPECT_NEAR(levels[190], levels[25], levels[25] * 0.1);
}

TEST_F(SoundManagerOnDevice, AnEffectIsHeardInTheFrameItsDelayRunsOut)
{
    // The same manager serves both passes, so effect 0 is still loaded the second time.
    for (std::int32_t delay : {0, 3}) {
        SCOPED_TRACE(delay);
        manager_->PlayDatabaseSound(kSoundKindEffect, 0, delay, 0);
        for (int frame = 0; frame <= delay; ++frame) {
            const double level = testing_support::ToneAmplitude(Frame(), kEffectHertz);
            if (frame < delay) {
                EXPECT_LT(level, 1.0) << frame;
            } else {
                EXPECT_GT(level, 3000.0) << frame;
            }
        }
        // Twelve more frames (about 200 ms) are well past the 100 ms effect, so the frame after
        // them must be silent.
        for (int frame = 0; frame < 12; ++frame) {
            Frame();
        }
        EXPECT_LT(testing_support::ToneAmplitude(Frame(), kEffectHertz), 1.0);
    }
}

TEST_F(SoundManagerOnDevice, AnEffectKeptByItemThreeIsDeletedAfterItEnds)
{
    manager_->PlayDatabaseSound(kSoundKindEffect, 1, 0, 0);
    const SoundHandle effect = manager_->State().loaded[2].at(1);
    // The frame holds the start of effect 1.
    EXPECT_GT(testing_support::ToneAmplitude(Frame(), kEffectHertz), 3000.0);
    for (int frame = 0; frame < 10; ++frame) {
        Frame();
    }
    // After eleven frames (about 183 ms), the 100 ms effect is gone from the device, and the
    // manager counts no effect as loaded.
    EXPECT_EQ(CheckSoundPlaying(effect), -1);
    EXPECT_EQ(manager_->State().loadedEffects, 0);
}

TEST_F(SoundManagerOnDevice, MusicFileModePlaysMidiThroughTheMusicPlayer)
{
    // This test needs a soundfont for the MIDI piece and is skipped without one.
    if (!std::filesystem::exists(kDefaultSoundFont)) {
        GTEST_SKIP() << "no soundfont at " << kDefaultSoundFont;
    }
    Make(SoundSettings{3, 1, 0});
    manager_->PlayDatabaseSound(kSoundKindMusic, 1, 5, 0);
    double heard = 0;
    for (int frame = 0; frame < 30; ++frame) {
        for (std::int16_t sample : Frame()) {
            heard += static_cast<double>(sample) * sample;
        }
    }
    EXPECT_GT(heard, 0.0);
    // The none fades the MIDI piece out over two; the next five frames let the fade finish, and
    // after them 60 frames must hold only exact zeros.
    manager_->PlayDatabaseSound(kSoundKindMusic, kSoundIdNone, 2, 0);
    for (int frame = 0; frame < 4; ++frame) {
        Frame();
    }
    Frame();
    double after = 0;
    for (int frame = 0; frame < 60; ++frame) {
        for (std::int16_t sample : Frame()) {
            after += static_cast<double>(sample) * sample;
        }
    }
    EXPECT_EQ(after, 0.0);
}

}  // namespace
