// Requests on the recording library: the same id twice, "none", a start position, refused
// ".mp3" names, the player's SEandBGM switches, missing files and their box, kinds and ids
// outside the database, and what the special-value command reads.
#include <climits>

#include "platform/text/sjis_text.h"
#include "tests/engine/game/sound/sound_manager_fixture.h"

namespace sound_manager_test {
namespace {

// Music id 0 and background id 1 are started, then the same ids are asked for again with a shorter
// fade of 5. The repeat request must issue no library call and must leave both fade values as the
// first request set them.
TEST_F(SoundManagerTest, RequestingWhatPlaysAgainDoesNothing)
{
    sound->PlayDatabaseSound(kSoundKindMusic, 0, 20, 0);
    sound->PlayDatabaseSound(kSoundKindBackground, 1, 20, 0);
    Steps(3);
    const SoundManagerState before = State();
    Calls();
    sound->PlayDatabaseSound(kSoundKindMusic, 0, 5, 0);
    sound->PlayDatabaseSound(kSoundKindBackground, 1, 5, 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    // A repeat request that reset the fade would give a value based on 5 here, not the one kept
    // from the first request's 20.
    EXPECT_EQ(State().musicFadeIn, before.musicFadeIn);
    EXPECT_EQ(State().backgroundFadeLength, before.backgroundFadeLength);
}

// Asking for "none" with fade 10 while id 0 plays issues no immediate call. It clears the current
// music id to -1 and leaves the fade-out to the following steps.
TEST_F(SoundManagerTest, NoneFadesWhatPlaysToSilence)
{
    sound->PlayDatabaseSound(kSoundKindMusic, 0, 0, 0);
    Steps(2);
    Calls();
    sound->PlayDatabaseSound(kSoundKindMusic, kSoundIdNone, 10, 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    EXPECT_EQ(currentMusic, -1);
    EXPECT_EQ(State().musicPlaying, 0);
    EXPECT_EQ(State().musicVolume, 0);
    // The fade length is the request's 10 plus one: 11.
    EXPECT_EQ(State().musicFadeIn, 11);
    Steps(12);
    const std::vector<std::int32_t> volumes = VolumesOf(Calls(), "h1");
    // Twelve steps give twelve volume writes on h1, one per step. The first is still at full
    // volume 100 and the last reaches 0, after which musicFadingOut is back to 0.
    ASSERT_EQ(volumes.size(), 12u);
    EXPECT_EQ(volumes.front(), 100);
    EXPECT_EQ(volumes.back(), 0);
    EXPECT_EQ(State().musicFadingOut, 0);
    // Nothing playing and "none" again: nothing at all.
    sound->PlayDatabaseSound(kSoundKindMusic, kSoundIdNone, 10, 0);
    // Once the fade has ended, a second "none" leaves musicFadeIn at -1, the idle value that Reset
    // also gives.
    EXPECT_EQ(State().musicFadeIn, -1);
}

// Music id 0 plays while SoundControl has already given id 1 a handle. Asking for id 1 at 2000 ms
// throws that handle away and builds a new one from the file.
TEST_F(SoundManagerTest, AStartPositionLoadsTheSoundAfreshAndStartsThere)
{
    sound->PlayDatabaseSound(kSoundKindMusic, 0, 0, 0);
    // SoundControl on id 1 gives it handle h2. The expected call list shows that handle being
    // stopped and deleted before the file is read again as h3.
    sound->SoundControl(kSoundKindMusic, 1);
    Steps(2);
    Calls();
    sound->PlayDatabaseSound(kSoundKindMusic, 1, 0, 2000);
    // The new handle is set up in order: loop start, frequency, volume 0, then position 2000, and
    // only then play.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"stop h2", "delete h2", "storage 2", "read Kelvarin\\BGM\\b.ogg",
                                                 "create-single -> h3", "loop-start 500 h3", "frequency 22050 h3",
                                                 "volume 0 h3", "position 2000 h3", "play h3 3 0"}));
    library.now += 100;
    // The position is the 2000 ms start plus the 100 ms of library time since: 2100.
    EXPECT_EQ(sound->MusicPositionMs(), 2100);
    // The track playing now is never released for a position: the request does nothing.
    sound->PlayDatabaseSound(kSoundKindMusic, 1, 0, 3000);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
}

// A track whose name ends in ".mp3" (id 4) is read and created once, then deleted at once. Every
// later request for it stays silent, with or without a start position.
TEST_F(SoundManagerTest, AnMp3NamedTrackNeverPlaysNorLoadsAgain)
{
    sound->PlayDatabaseSound(kSoundKindMusic, 0, 0, 0);
    Steps(2);
    Calls();
    sound->PlayDatabaseSound(kSoundKindMusic, 4, 3, 0);
    // The refused file costs one read and one create, followed straight away by the delete of its
    // handle.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"storage 2", "read Kelvarin\\BGM\\c.mp3", "create-single -> h2",
                                                 "delete h2"}));
    // The -1 entry in loaded[0] marks id 4 as refused; the loop below checks that this mark stops
    // any further read of c.mp3.
    EXPECT_EQ(State().loaded[0].at(4), -1);
    EXPECT_EQ(currentMusic, -1);
    EXPECT_EQ(State().musicPlaying, 0);
    // Only id 0's sound is counted as loaded music, since the mp3 handle was deleted.
    EXPECT_EQ(State().loadedMusic, 1);
    Steps(5);
    // Each pass first switches back to id 0, so id 4 is not taken for the current track. It then
    // asks for id 4 once with no position and once with 2000.
    for (std::int32_t position : {0, 2000}) {
        sound->PlayDatabaseSound(kSoundKindMusic, 0, 3, 0);
        Steps(5);
        sound->PlayDatabaseSound(kSoundKindMusic, 4, 3, position);
        Steps(5);
        EXPECT_EQ(Only(Calls(), "read Kelvarin\\BGM\\c.mp3"), std::vector<std::string>{});
        EXPECT_EQ(State().loaded[0].at(4), -1);
        EXPECT_EQ(State().musicPlaying, 0);
        // No handle is held for the refused id, so there is nothing to release.
        EXPECT_FALSE(sound->ReleaseSound(kSoundKindMusic, 4));
    }
}

// One row per SeAndBgm setting. It holds the reads and storage calls expected from one music, one
// background and one effect request, whether the effect plays, and the request time left behind.
struct SwitchCase {
    std::int32_t seAndBgm;
    std::vector<std::string> reads;
    std::vector<std::string> storage;
    bool effectPlays;
    // -1 when the manager no longer holds a music request time.
    std::int64_t lastMusicRequest;
};

TEST_F(SoundManagerTest, SeAndBgmSwitchesEffectsAndMusic)
{
    const std::string a = "read Kelvarin\\BGM\\a.ogg";
    const std::string rain = "read Kelvarin\\BGS\\rain.ogg";
    const std::string e0 = "read Kelvarin\\SE\\e0.wav";
    // In these rows an odd setting reads e0.wav and plays the effect. A setting with 2 or 4 set
    // reads and plays music and background. Settings 4 and 5 give the music "storage 0" where 2
    // and 3 give "storage 2".
    const SwitchCase cases[] = {
        {0, {}, {}, false, 5000},
        // The effect's request (sound on for effects) forgets the music request's time.
        {1, {e0}, {"storage 0"}, true, -1},
        {2, {a, rain}, {"storage 2", "storage 0"}, false, -1},
        {3, {a, rain, e0}, {"storage 2", "storage 0", "storage 0"}, true, -1},
        {4, {a, rain}, {"storage 0", "storage 0"}, false, -1},
        {5, {a, rain, e0}, {"storage 0", "storage 0", "storage 0"}, true, -1},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.seAndBgm);
        // The current ids go back to -1, so a row's first request is not taken as a repeat of the
        // previous row's.
        currentMusic = -1;
        currentBackground = -1;
        Make(SoundSettings{c.seAndBgm, 0, 0});
        // The requests are made at library time 5000, the value that row 0 expects
        // LastMusicRequestMs to keep.
        library.now = 5000;
        sound->PlayDatabaseSound(kSoundKindMusic, 0, 0, 0);
        sound->PlayDatabaseSound(kSoundKindBackground, 0, 0, 0);
        sound->PlayDatabaseSound(kSoundKindEffect, 0, 0, 0);
        sound->SoundControl(kSoundKindBackground, 1);
        Steps(1);
        const std::vector<std::string> calls = Calls();
        std::vector<std::string> reads = Only(calls, "read");
        // Mask 6 tests the bits with values 2 and 4 together: music and background sound.
        if ((c.seAndBgm & 6) != 0) {
            reads.pop_back();  // the background preload
        }
        EXPECT_EQ(reads, c.reads);
        std::vector<std::string> storage = Only(calls, "storage");
        if ((c.seAndBgm & 6) != 0) {
            storage.pop_back();
        }
        EXPECT_EQ(storage, c.storage);
        // Two plays (music and background) when either bit is on, plus one when the effect plays.
        EXPECT_EQ(Only(calls, "play").size(), (c.seAndBgm & 6 ? 2u : 0u) + (c.effectPlays ? 1u : 0u));
        // Music off still takes the id, so the music position counts from the request.
        EXPECT_EQ(currentMusic, 0);
        EXPECT_EQ(currentBackground, (c.seAndBgm & 6) != 0 ? 0 : -1);
        EXPECT_EQ(sound->LastMusicRequestMs(), c.lastMusicRequest);
        library.sounds.clear();
    }
}

// With setting 1 (effects only), a music request at 7000 sets the music position's origin, so at
// 9500 the position reads 9500 - 7000 = 2500.
TEST_F(SoundManagerTest, MusicOffCountsTheMusicPositionFromTheRequest)
{
    Make(SoundSettings{1, 0, 0});
    library.now = 7000;
    sound->PlayDatabaseSound(kSoundKindMusic, 1, 0, 0);
    library.now = 9500;
    EXPECT_EQ(sound->MusicPositionMs(), 2500);
    // The same id again keeps the first request's time.
    sound->PlayDatabaseSound(kSoundKindMusic, 1, 0, 0);
    // The repeat at 9500 is ignored, so the stamp stays at 7000.
    EXPECT_EQ(sound->LastMusicRequestMs(), 7000);
    // An effect request (sound on for it) forgets the time.
    sound->PlayDatabaseSound(kSoundKindEffect, 0, 0, 0);
    EXPECT_EQ(sound->LastMusicRequestMs(), -1);
}

// Music id 2 and effect id 4 name files that are not there, and each shows one box. Music id 3 and
// effect id 5 have no name set, so they read nothing and show no box.
TEST_F(SoundManagerTest, AMissingFileShowsTheBoxAndAnUnsetNameShowsNothing)
{
    sound->PlayDatabaseSound(kSoundKindMusic, 2, 20, 0);
    sound->PlayDatabaseSound(kSoundKindEffect, 4, 0, 0);
    ASSERT_EQ(boxes.shown.size(), 2u);
    // The box names the kind and id as Type<kind>-<id> (music is kind 0, effect kind 2), followed
    // by the file's path.
    EXPECT_EQ(boxes.shown[0].first,
              "ファイル読み込みエラー\n■SoundControl error:ファイル Type0-2:Kelvarin\\BGM\\missing.ogg が見つかりません\n");
    EXPECT_EQ(boxes.shown[1].first,
              "ファイル読み込みエラー\n■SoundControl error:ファイル Type2-4:Kelvarin\\SE\\gone.wav が見つかりません\n");
    // Nothing loaded: the music takes the branch without a sound.
    EXPECT_EQ(currentMusic, -1);
    // Even without a sound, the request sets musicFadeIn to the fade of 20 plus one, as "none"
    // does.
    EXPECT_EQ(State().musicFadeIn, 21);
    EXPECT_EQ(State().queuedEffects.size(), 0u);
    // Unlike the ".mp3" case, no entry is left for id 2, so the file is looked for again on the
    // next request.
    EXPECT_EQ(State().loaded[0].count(2), 0u);
    Calls();
    sound->PlayDatabaseSound(kSoundKindMusic, 3, 20, 0);
    sound->PlayDatabaseSound(kSoundKindEffect, 5, 0, 0);
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(Only(Calls(), "read"), std::vector<std::string>{});
}

// The first request misses and shows a box. Once the file exists, the same request finds it: no
// second box, and the effect is queued.
TEST_F(SoundManagerTest, AMissingFileIsLookedForAgainOnTheNextRequest)
{
    sound->PlayDatabaseSound(kSoundKindEffect, 4, 0, 0);
    library.AddFile("Kelvarin\\SE\\gone.wav", 100);
    sound->PlayDatabaseSound(kSoundKindEffect, 4, 0, 0);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(State().queuedEffects.size(), 1u);
}

// Kinds 3, 15 and -1 are none of music, background or effect. Every entry point, with or without a
// start position, must ignore them while music id 0 keeps fading in.
TEST_F(SoundManagerTest, KindsWithoutSoundsDoNothing)
{
    sound->PlayDatabaseSound(kSoundKindMusic, 0, 0, 0);
    Calls();
    for (int kind : {3, 15, -1}) {
        sound->PlayDatabaseSound(kind, 0, 0, 0);
        sound->PlayDatabaseSound(kind, 1, 0, 2000);
        sound->SoundControl(kind, 0);
        EXPECT_FALSE(sound->ReleaseSound(kind, 0));
        // The playing music's handle is passed with a foreign kind, and it must not be stopped.
        sound->StopFadedSound(kind, State().musicPlaying);
    }
    Steps(1);
    // The single volume call left is the music's own fade step from Steps(1).
    EXPECT_EQ(Only(Calls(), "volume").size(), 1u);  // the music's fade step alone
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(State().queuedEffects.size(), 0u);
}

// Negative ids, ids past the records and the int limits are tried for all three kinds through
// every entry point. None of them may read, create, show a box, queue or stamp.
TEST_F(SoundManagerTest, IdsWithoutARecordLoadNothingAndGetNoStamp)
{
    for (std::int32_t id : {-5, 100, 2000000000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(id);
        for (int kind : {kSoundKindMusic, kSoundKindBackground, kSoundKindEffect}) {
            sound->SoundControl(kind, id);
            sound->PlayDatabaseSound(kind, id, 0, 0);
            sound->PlayDatabaseSound(kind, id, 0, 2000);
            EXPECT_FALSE(sound->ReleaseSound(kind, id));
        }
    }
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(Only(calls, "read"), std::vector<std::string>{});
    EXPECT_EQ(Only(calls, "create"), std::vector<std::string>{});
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(State().musicStamps.empty());
    EXPECT_TRUE(State().effectStamps.empty());
    EXPECT_EQ(State().queuedEffects.size(), 0u);
    EXPECT_EQ(currentMusic, -1);
    // A real id afterwards is stamped within the record count.
    sound->SoundControl(kSoundKindMusic, 9);
    EXPECT_EQ(State().musicStamps.size(), 10u);
}

// Before any music, PlayingMusic is 0 and MusicLengthMs is -1. Once music 1 and background 1 play,
// the queries return their loaded handles and the 1234 ms elapsed.
TEST_F(SoundManagerTest, TheSpecialValueQueriesReadThePlayingSounds)
{
    EXPECT_EQ(sound->PlayingMusic(), 0);
    EXPECT_EQ(sound->MusicLengthMs(), -1);
    sound->PlayDatabaseSound(kSoundKindMusic, 1, 0, 0);
    sound->PlayDatabaseSound(kSoundKindBackground, 1, 0, 0);
    library.now += 1234;
    EXPECT_EQ(sound->PlayingMusic(), State().loaded[0].at(1));
    EXPECT_EQ(sound->PlayingBackground(), State().loaded[1].at(1));
    EXPECT_EQ(sound->MusicPositionMs(), 1234);
    EXPECT_EQ(sound->BackgroundPositionMs(), 1234);
    // Each length is read from the sound behind the playing handle: 60000 for the music and 30000
    // for the background.
    EXPECT_EQ(sound->MusicLengthMs(), 60000);
    EXPECT_EQ(sound->BackgroundLengthMs(), 30000);
    // Music that really plays holds no request time, so the query gives -1.
    EXPECT_EQ(sound->LastMusicRequestMs(), -1);
}

// Reset issues a single delete-all and empties the loaded tables, effect queue and stamps. It sets
// the fade and counters back to idle but leaves the current music and background ids at 0.
TEST_F(SoundManagerTest, AResetDeletesEverySoundAndStartsAfreshButKeepsTheCurrentIds)
{
    sound->PlayDatabaseSound(kSoundKindMusic, 0, 20, 0);
    sound->PlayDatabaseSound(kSoundKindBackground, 0, 20, 0);
    sound->PlayDatabaseSound(kSoundKindEffect, 0, 5, 0);
    Steps(3);
    Calls();
    sound->Reset();
    EXPECT_EQ(Calls(), std::vector<std::string>{"delete-all"});
    const SoundManagerState& state = State();
    EXPECT_TRUE(state.loaded[0].empty() && state.loaded[1].empty() && state.loaded[2].empty());
    EXPECT_EQ(state.musicFadeIn, -1);
    EXPECT_EQ(state.musicPlaying, 0);
    EXPECT_EQ(state.loadedMusic, 0);
    EXPECT_TRUE(state.queuedEffects.empty());
    EXPECT_TRUE(state.musicStamps.empty());
    // The ids survive Reset, so the request on the next lines is taken as a repeat and issues no
    // call even though no sound is loaded.
    EXPECT_EQ(currentMusic, 0);
    EXPECT_EQ(currentBackground, 0);
    // The same id again stays silent: it is still the current one.
    sound->PlayDatabaseSound(kSoundKindMusic, 0, 20, 0);
    Steps(3);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
}

}  // namespace
}  // namespace sound_manager_test
