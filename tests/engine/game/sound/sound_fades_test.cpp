// Music and background-sound fades on the recording library: the volume runs of a fade-in and
// of the track it replaces, for frame factors 1 and 2, and the fade times and volumes scripts
// and databases may give (negative, zero, the largest, any 32-bit volume).
#include <climits>

#include "tests/engine/game/sound/sound_manager_fixture.h"

namespace sound_manager_test {
namespace {

// The volumes a fade of `counter` frames gives `volume` (rising) step by step, straight from
// the rule: volume x (length - in) / length, in = length, length - F, ... 0.
std::vector<std::int32_t> RisingRun(std::int64_t volume, std::int32_t length, std::int32_t frameFactor)
{
    std::vector<std::int32_t> run;
    for (std::int32_t in = length;; in = in - frameFactor < 0 ? 0 : in - frameFactor) {
        run.push_back(static_cast<std::int32_t>(volume * (length - in) / length));
        if (in == 0) break;
    }
    return run;
}

std::vector<std::int32_t> FallingRun(std::int64_t volume, std::int32_t length, std::int32_t frameFactor)
{
    std::vector<std::int32_t> run;
    for (std::int32_t in = length;; in = in - frameFactor < 0 ? 0 : in - frameFactor) {
        run.push_back(static_cast<std::int32_t>(volume * in / length));
        if (in == 0) break;
    }
    return run;
}

class SoundFades : public SoundManagerTest, public ::testing::WithParamInterface<int> {};

TEST_P(SoundFades, AFadeInRunsFromSilenceToTheRecordVolumeAndTheOldTrackFadesOutAndIsForgotten)
{
    const int frameFactor = GetParam();
    sound->PlayDatabaseSound(kSoundKindMusic, 0, 20, 0);
    EXPECT_EQ(State().musicFadeIn, 21);
    EXPECT_EQ(State().musicFadeLength, 21);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"storage 2", "read Kelvarin\\BGM\\a.ogg", "create-single -> h1",
                                                 "loop-start 0 h1", "frequency -1 h1", "volume 0 h1", "play h1 3 1"}));
    EXPECT_EQ(currentMusic, 0);
    EXPECT_EQ(State().kindMarker, 3);

    Steps(30, frameFactor);
    const std::vector<std::int32_t> rising = VolumesOf(Calls(), "h1");
    EXPECT_EQ(rising, RisingRun(100, 21, frameFactor));
    if (frameFactor == 1) {
        ASSERT_EQ(rising.size(), 22u);
        EXPECT_EQ((std::vector<std::int32_t>(rising.begin(), rising.begin() + 4)), (std::vector<std::int32_t>{0, 4, 9, 14}));
    }
    EXPECT_EQ(rising.back(), 100);
    EXPECT_EQ(State().musicFadeIn, -1);

    // The next track: the old one runs previous x in / 21 and is forgotten at 0.
    sound->PlayDatabaseSound(kSoundKindMusic, 5, 20, 0);
    Calls();
    EXPECT_EQ(State().musicFadingOut, sound->State().loaded[0].at(0));
    Steps(30, frameFactor);
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(VolumesOf(calls, "h1"), FallingRun(100, 21, frameFactor));
    EXPECT_EQ(VolumesOf(calls, "h2"), RisingRun(60, 21, frameFactor));
    EXPECT_EQ(State().musicFadingOut, 0);
    EXPECT_EQ(State().musicPlaying, State().loaded[0].at(5));
}

TEST_P(SoundFades, BackgroundSoundFadesTheSameWay)
{
    const int frameFactor = GetParam();
    sound->PlayDatabaseSound(kSoundKindBackground, 0, 20, 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"storage 0", "read Kelvarin\\BGS\\rain.ogg", "create-single -> h1",
                                                 "loop-start 0 h1", "frequency -1 h1", "volume 0 h1", "play h1 3 1"}));
    EXPECT_EQ(currentBackground, 0);
    EXPECT_EQ(State().kindMarker, -1);
    Steps(30, frameFactor);
    EXPECT_EQ(VolumesOf(Calls(), "h1"), RisingRun(90, 21, frameFactor));
    sound->PlayDatabaseSound(kSoundKindBackground, 1, 5, 0);
    EXPECT_EQ(Only(Calls(), "loop-start"), std::vector<std::string>{"loop-start 250 h2"});
    Steps(10, frameFactor);
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(VolumesOf(calls, "h1"), FallingRun(90, 6, frameFactor));
    EXPECT_EQ(VolumesOf(calls, "h2"), RisingRun(40, 6, frameFactor));
    EXPECT_EQ(State().backgroundFadingOut, 0);
}

INSTANTIATE_TEST_SUITE_P(FrameFactors, SoundFades, ::testing::Values(1, 2));

// Fade times below 1 make a one-step fade: no 0 / 0, and the old track is forgotten.
TEST_F(SoundManagerTest, FadeTimesOfZeroAndBelowFadeInOneStep)
{
    for (std::int32_t fade : {0, -1, -5, INT_MIN}) {
        SCOPED_TRACE(fade);
        currentMusic = -1;
        Make();
        sound->PlayDatabaseSound(kSoundKindMusic, 0, 20, 0);
        Steps(22);
        sound->PlayDatabaseSound(kSoundKindMusic, 5, fade, 0);
        EXPECT_EQ(State().musicFadeIn, 1);
        EXPECT_EQ(State().musicFadeLength, 1);
        const std::string old = library.Name(State().loaded[0].at(0));
        const std::string next = library.Name(State().loaded[0].at(5));
        library.Take();
        Steps(3);
        const std::vector<std::string> calls = Calls();
        EXPECT_EQ(VolumesOf(calls, old), (std::vector<std::int32_t>{100, 0}));
        EXPECT_EQ(VolumesOf(calls, next), (std::vector<std::int32_t>{0, 60}));
        EXPECT_EQ(State().musicFadingOut, 0);
        EXPECT_EQ(State().musicFadeIn, -1);
        library.sounds.clear();
    }
}

TEST_F(SoundManagerTest, TheLargestFadeTimeSaturatesItsCounters)
{
    sound->PlayDatabaseSound(kSoundKindMusic, 0, 20, 0);
    Steps(22);
    sound->PlayDatabaseSound(kSoundKindMusic, 5, INT_MAX, 0);
    EXPECT_EQ(State().musicFadeIn, INT_MAX);
    EXPECT_EQ(State().musicFadeLength, INT_MAX);
    Calls();
    Steps(2, 2);
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(VolumesOf(calls, "h1"), (std::vector<std::int32_t>{100, 99}));
    EXPECT_EQ(VolumesOf(calls, "h2"), (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(State().musicFadeIn, INT_MAX - 4);
}

// Database volumes are any 32-bit value: the fade's products stay within range.
TEST_F(SoundManagerTest, ExtremeDatabaseVolumesFadeWithoutOverflow)
{
    for (std::int32_t volume : {INT_MAX, INT_MIN, -1}) {
        SCOPED_TRACE(volume);
        currentMusic = -1;
        Make();
        db.types[1].records[7].numbers[0] = volume;
        sound->PlayDatabaseSound(kSoundKindMusic, 7, 3, 0);
        const std::string name = library.Name(State().musicPlaying);
        Calls();
        Steps(5);
        EXPECT_EQ(VolumesOf(Calls(), name), RisingRun(volume, 4, 1));
        library.sounds.clear();
    }
}

}  // namespace
}  // namespace sound_manager_test
