// The map's music on entry, when the manager counts as busy, and music through the music player
// (the project's music-file mode), all on the recording library.
#include "engine/game/sound/map_sound.h"

#include "tests/engine/game/sound/sound_manager_fixture.h"

namespace sound_manager_test {
namespace {

TEST_F(SoundManagerTest, AFreshManagerIsBusy)
{
    EXPECT_TRUE(sound->IsSoundBusy());
    PlayMapSound(*sound, 0);  // both -2: nothing requested, nothing reset
    EXPECT_EQ(Calls(), std::vector<std::string>{});
}

TEST_F(SoundManagerTest, EnteringAMapFadesToItsMusicAndBackgroundSound)
{
    PlayMapSound(*sound, 1);
    EXPECT_EQ(currentMusic, 0);
    EXPECT_EQ(currentBackground, 0);
    EXPECT_EQ(State().musicFadeIn, 21);
    EXPECT_EQ(State().backgroundFadeIn, 21);
    Calls();
    // Map 2 keeps the music (-2) and changes the background sound.
    PlayMapSound(*sound, 2);
    EXPECT_EQ(currentMusic, 0);
    EXPECT_EQ(currentBackground, 1);
    EXPECT_EQ(Only(Calls(), "read"), std::vector<std::string>{"read Kelvarin\\BGS\\wind.ogg"});
    // A map without a row asks for sound -1: what plays fades out.
    PlayMapSound(*sound, 40);
    EXPECT_EQ(currentMusic, -1);
    EXPECT_EQ(currentBackground, -1);
    EXPECT_EQ(State().musicFadeIn, 21);
}

TEST_F(SoundManagerTest, EnteringAMapResetsTheManagerOnlyWhenAllIsSilentAndStill)
{
    std::vector<SoundRow> nothing;
    db = SoundDatabase({{{"BGM\\missing.ogg"}}, {{"BGS\\missing.ogg"}}, nothing}, {{-2, -2, 0}, {0, 0, 0}});
    Make();
    // Files that are missing leave no sound; a fade of 0 ends its counters at 0 after one step.
    sound->PlayDatabaseSound(kSoundKindMusic, 0, 0, 0);
    sound->PlayDatabaseSound(kSoundKindBackground, 0, 0, 0);
    EXPECT_TRUE(sound->IsSoundBusy());
    Steps(1);
    EXPECT_EQ(State().musicFadeIn, 0);
    EXPECT_FALSE(sound->IsSoundBusy());
    Calls();
    PlayMapSound(*sound, 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"delete-all"});
    EXPECT_EQ(State().musicFadeIn, -1);
    EXPECT_TRUE(sound->IsSoundBusy());
}

TEST_F(SoundManagerTest, AnEffectThatPlaysKeepsTheManagerBusy)
{
    db = SoundDatabase({{{"BGM\\missing.ogg"}}, {{"BGS\\missing.ogg"}}, {{"SE\\e0.wav"}}}, {{-2, -2, 0}});
    Make();
    sound->PlayDatabaseSound(kSoundKindMusic, 0, 0, 0);
    sound->PlayDatabaseSound(kSoundKindBackground, 0, 0, 0);
    sound->PlayDatabaseSound(kSoundKindEffect, 0, 0, 0);
    Steps(1);
    EXPECT_EQ(State().musicFadeIn, 0);
    EXPECT_TRUE(sound->IsSoundBusy());
    library.now += 300;  // the 200 ms effect has ended
    EXPECT_FALSE(sound->IsSoundBusy());
}

TEST_F(SoundManagerTest, MusicFileModePlaysThroughTheMusicPlayer)
{
    Make(SoundSettings{3, 1, 1});
    PlayMapSound(*sound, 3);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"music-volume 0", "midi 1", "music-play Data\\Music\\tune.mid 3"}));
    EXPECT_EQ(currentMusic, 9);
    EXPECT_EQ(State().musicVolume, 115);  // 50 x 2 + 15
    EXPECT_EQ(State().musicFadeIn, 21);
    Steps(25);
    std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 22u);
    EXPECT_EQ(calls.front(), "music-volume 0");
    EXPECT_EQ(calls[1], "music-volume 5");  // 115 x 1 / 21
    EXPECT_EQ(calls.back(), "music-volume 115");
    // Silence: the piece fades from where it stood and stops at 0.
    sound->PlayDatabaseSound(kSoundKindMusic, kSoundIdNone, 2, 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    Steps(4);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"music-volume 115", "music-volume 76", "music-volume 38",
                                                 "music-volume 0", "music-stop"}));
    // Background sound still plays as a sound.
    sound->PlayDatabaseSound(kSoundKindBackground, 0, 0, 0);
    EXPECT_EQ(Only(Calls(), "create"), std::vector<std::string>{"create-single -> h1"});
}

TEST_F(SoundManagerTest, TheMusicPlayerVolumeIsCappedAt255)
{
    for (const auto& [volume, expected] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {0, 215}, {120, 255}, {2147483647, 255}, {-2147483647 - 1, -2147483647 - 1}, {-5, 5}}) {
        SCOPED_TRACE(volume);
        currentMusic = -1;
        Make(SoundSettings{3, 1, 0});
        db.types[1].records[9].numbers[0] = volume;
        sound->PlayDatabaseSound(kSoundKindMusic, 9, 0, 0);
        EXPECT_EQ(State().musicVolume, expected);
    }
}

TEST_F(SoundManagerTest, MusicFileModeWithAnUnsetPieceFadesToSilence)
{
    Make(SoundSettings{3, 1, 0});
    sound->PlayDatabaseSound(kSoundKindMusic, 9, 0, 0);
    Steps(3);
    Calls();
    sound->PlayDatabaseSound(kSoundKindMusic, 3, 0, 0);  // an empty name
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    EXPECT_EQ(currentMusic, 3);
    EXPECT_EQ(State().musicVolume, 0);
    Steps(2);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"music-volume 0", "music-volume 0"}));
}

}  // namespace
}  // namespace sound_manager_test
