// Queued sound effects on the recording library: delays for frame factors 1 and 2, effects
// released once they end, "none" stopping every effect, effects that failed to load, and the
// caps on loaded music and effects.
#include "tests/engine/game/sound/sound_manager_fixture.h"

namespace sound_manager_test {
namespace {

// One row of the delay table: the delay handed to the request, the frame factor handed to each
// step, the step whose calls hold the play (0 if none does), and whether the first step stops and
// deletes the effect instead.
struct DelayCase {
    std::int32_t delay;
    std::int32_t frameFactor;
    int playsAtStep;  // 1-based; 0 never
    bool released;    // stopped and deleted, the queue empty
};

TEST_F(SoundManagerTest, AnEffectStartsWhenItsDelayRunsOut)
{
    // Per the table, with F 1 an effect plays at step delay + 1 (3 gives step 4), while with F 2
    // the same delay 3 plays at step 3, so a larger factor runs the delay out sooner; a negative
    // delay never plays, and the first step releases the effect.
    const DelayCase cases[] = {
        {0, 1, 1, false}, {0, 2, 1, false}, {3, 1, 4, false}, {3, 2, 3, false},
        {1, 1, 2, false}, {-2, 1, 0, true}, {-2, 2, 0, true},
    };
    for (const DelayCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " F " << c.frameFactor);
        // Each case gets a new manager and an empty sound table on the library, so no loaded
        // effect or queued entry from the case before is seen.
        Make();
        library.sounds.clear();
        sound->PlayDatabaseSound(kSoundKindEffect, 6, c.delay, 0);
        // Effects sit in loaded[2]; the expected calls use the library's name for the handle in
        // slot 6, not a fixed h-number.
        const std::string name = library.Name(State().loaded[2].at(6));
        // The request alone loads effect 6 and sets its record's volume 30 and frequency 11025;
        // the play comes only from a step.
        EXPECT_EQ(Calls(), (std::vector<std::string>{"storage 0", "read Kelvarin\\SE\\e6.wav", "create 3 -> " + name,
                                                     "volume 30 " + name, "frequency 11025 " + name}));
        int playedAt = 0;
        // Six steps cover the latest expected play, step 4.
        for (int step = 1; step <= 6; ++step) {
            Steps(1, c.frameFactor);
            const std::vector<std::string> calls = Calls();
            // A second play of the same effect would fail the check below, so each case allows at
            // most one play.
            if (!Only(calls, "play " + name + " 1 1").empty()) {
                EXPECT_EQ(playedAt, 0);
                playedAt = step;
            }
            // A released case's first step must hold only the stop and the delete, with no play
            // before them.
            if (c.released && step == 1) {
                EXPECT_EQ(calls, (std::vector<std::string>{"stop " + name, "delete " + name}));
            }
        }
        EXPECT_EQ(playedAt, c.playsAtStep);
        EXPECT_TRUE(State().queuedEffects.empty());
        // Every case ends with an empty queue, but only a released effect gives slot 6 back to 0;
        // a played one stays loaded.
        EXPECT_EQ(State().loaded[2].at(6) == 0, c.released);
    }
}

TEST_F(SoundManagerTest, AnEffectWithItemThreeIsReleasedWhenItEnds)
{
    // Effect 1 is the one whose record sets item three.
    sound->PlayDatabaseSound(kSoundKindEffect, 1, 0, 0);  // 200 ms long
    sound->PlayDatabaseSound(kSoundKindEffect, 0, 0, 0);
    Steps(1);
    EXPECT_EQ(Only(Calls(), "play"), (std::vector<std::string>{"play h1 1 1", "play h2 1 1"}));
    // Effect 0 leaves the queue once played; effect 1 stays in it with delay -1 until it is
    // released.
    ASSERT_EQ(State().queuedEffects.size(), 1u);
    EXPECT_EQ(State().queuedEffects[0].delay, -1);
    int releasedAt = 0;
    // Each step moves the clock 16 ms after it runs, so step k runs at (k - 1) x 16 ms: step 13 at
    // 192 ms is still inside the effect, step 14 at 208 ms is the first past it.
    for (int step = 2; step <= 20 && releasedAt == 0; ++step) {
        Steps(1);
        if (Calls() == std::vector<std::string>{"stop h1", "delete h1"}) {
            releasedAt = step;
        }
    }
    // Started at 0 ms, heard until 200 ms: the first step after that releases it.
    EXPECT_EQ(releasedAt, 14);
    EXPECT_TRUE(State().queuedEffects.empty());
    EXPECT_EQ(State().loaded[2].at(1), 0);
    // Effect 0 keeps the only sound left on the library, so releasing effect 1 leaves the count at
    // 1.
    EXPECT_EQ(State().loaded[2].at(0), library.sounds.begin()->first);
    EXPECT_EQ(State().loadedEffects, 1);
    // Asked for again, it is read again.
    sound->PlayDatabaseSound(kSoundKindEffect, 1, 0, 0);
    // Slot 1 went back to 0, so the request loads the file once more.
    EXPECT_EQ(Only(Calls(), "read"), std::vector<std::string>{"read Kelvarin\\SE\\e1.wav"});
}

TEST_F(SoundManagerTest, NoneStopsEveryEffectOnceItsDelayRunsOut)
{
    sound->PlayDatabaseSound(kSoundKindEffect, 0, 0, 0);
    sound->PlayDatabaseSound(kSoundKindEffect, 6, 0, 0);
    sound->PlayDatabaseSound(kSoundKindEffect, kSoundIdNone, 2, 0);
    sound->PlayDatabaseSound(kSoundKindEffect, 7, 10, 0);
    Steps(1);
    EXPECT_EQ(Only(Calls(), "play"), (std::vector<std::string>{"play h1 1 1", "play h2 1 1"}));
    // Of the four entries, the two played effects are gone; the none and effect 7, whose delay is
    // 10, remain.
    EXPECT_EQ(State().queuedEffects.size(), 2u);
    Steps(1);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    Steps(1);
    // The none's delay of 2 runs out at step 3, and it stops all three loaded effects, effect 7
    // too, although effect 7 never played and its own delay had not run out; its entry leaves the
    // queue with it.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"stop h1", "stop h2", "stop h3"}));
    EXPECT_TRUE(State().queuedEffects.empty());
    // The effects stay loaded.
    EXPECT_EQ(State().loadedEffects, 3);
}

TEST_F(SoundManagerTest, AnEffectThatFailedToLoadStopsNothing)
{
    sound->PlayDatabaseSound(kSoundKindEffect, 0, 0, 0);
    Steps(1);
    Calls();
    // Each failing id is asked for twice, but the reads below show one read each: a slot at -1 is
    // not loaded again.
    for (std::int32_t id : {2, 3, 2, 3}) {
        sound->PlayDatabaseSound(kSoundKindEffect, id, 0, 0);
    }
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(Only(calls, "read"), (std::vector<std::string>{"read Kelvarin\\SE\\bang.mp3", "read Kelvarin\\SE\\bad.wav"}));
    EXPECT_EQ(State().loaded[2].at(2), -1);
    EXPECT_EQ(State().loaded[2].at(3), -1);
    // A failed load queues nothing, so the steps below make no call, and effect 0 is never
    // stopped.
    EXPECT_TRUE(State().queuedEffects.empty());
    Steps(3);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    EXPECT_EQ(library.sounds.begin()->second.playing, true);
    EXPECT_EQ(State().loadedEffects, 1);
}

TEST_F(SoundManagerTest, EffectsAreOffWithoutTheirSwitch)
{
    // With these settings neither the request nor SoundControl for effect 0 gives the library a
    // single call, not even a read.
    Make(SoundSettings{2, 0, 0});
    sound->PlayDatabaseSound(kSoundKindEffect, 0, 0, 0);
    sound->SoundControl(kSoundKindEffect, 0);
    Steps(1);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
}

TEST_F(SoundManagerTest, AtMostThreeMusicSoundsStayLoadedAndTheLeastRecentGoes)
{
    for (std::int32_t id : {0, 1, 5, 6, 7}) {
        sound->PlayDatabaseSound(kSoundKindMusic, id, 0, 0);
        Steps(2);
        EXPECT_LE(State().loadedMusic, 3);
        EXPECT_GT(State().musicPlaying, 0);
        EXPECT_EQ(State().loaded[0].at(id), State().musicPlaying);
    }
    // Five tracks with a cap of three: the first two, music 0 and 1 (h1, h2), are the ones
    // deleted.
    const std::vector<std::string> deletes = Only(Calls(), "delete");
    EXPECT_EQ(deletes, (std::vector<std::string>{"delete h1", "delete h2"}));
    EXPECT_EQ(State().loadedMusic, 3);
    // The three loaded are the three requested last.
    for (std::int32_t id : {5, 6, 7}) {
        EXPECT_GT(State().loaded[0].at(id), 0) << id;
    }
}

TEST_F(SoundManagerTest, PreloadsNeverReleaseTheTrackPlayingOrFading)
{
    sound->PlayDatabaseSound(kSoundKindMusic, 0, 0, 0);
    Steps(2);
    sound->PlayDatabaseSound(kSoundKindMusic, 1, 20, 0);  // 0 fades out, 1 fades in
    const SoundHandle fading = State().musicFadingOut;
    const SoundHandle playing = State().musicPlaying;
    // Each preload past the cap releases the previous preload, never the fading track or the
    // playing one, so three sounds stay: those two and the newest, 9.
    for (std::int32_t id : {5, 6, 7, 8, 9}) {
        sound->SoundControl(kSoundKindMusic, id);
        EXPECT_EQ(State().loadedMusic, 3);
    }
    EXPECT_EQ(State().loaded[0].at(0), fading);
    EXPECT_EQ(State().loaded[0].at(1), playing);
    EXPECT_GT(State().loaded[0].at(9), 0);
    EXPECT_TRUE(library.Find(fading) != nullptr);
    EXPECT_TRUE(library.Find(playing) != nullptr);
    EXPECT_EQ(library.sounds.size(), 3u);
}

TEST_F(SoundManagerTest, AtMostSixtyEffectsStayLoadedAndTheLeastRecentlyRequestedGo)
{
    // Seventy effects, 6 to 75, against a cap of 60: the ten requested first, 6 to 15, are
    // released.
    for (std::int32_t id = 6; id < 76; ++id) {
        sound->PlayDatabaseSound(kSoundKindEffect, id, 0, 0);
        EXPECT_LE(State().loadedEffects, 60);
    }
    EXPECT_EQ(State().loadedEffects, 60);
    EXPECT_EQ(library.sounds.size(), 60u);
    for (std::int32_t id = 6; id < 16; ++id) {
        EXPECT_EQ(State().loaded[2].at(id), 0) << id;
    }
    // Requested again, 16 is the most recent: loading 76 releases 17 instead.
    sound->PlayDatabaseSound(kSoundKindEffect, 16, 0, 0);
    // The request for 16 made it the most recent, so the effect released to make room for 76 is
    // 17.
    sound->PlayDatabaseSound(kSoundKindEffect, 76, 0, 0);
    EXPECT_GT(State().loaded[2].at(16), 0);
    EXPECT_EQ(State().loaded[2].at(17), 0);
    EXPECT_EQ(State().loadedEffects, 60);
}

TEST_F(SoundManagerTest, ReleasingAndStoppingKeepTheLoadedCountsExact)
{
    sound->PlayDatabaseSound(kSoundKindMusic, 0, 0, 0);
    sound->SoundControl(kSoundKindMusic, 1);
    sound->SoundControl(kSoundKindEffect, 0);
    sound->SoundControl(kSoundKindEffect, 6);
    EXPECT_EQ(State().loadedMusic, 2);
    EXPECT_EQ(State().loadedEffects, 2);
    // Music 0 is playing, so it is not released; music 1 is, once, and the second call finds
    // nothing to release.
    EXPECT_FALSE(sound->ReleaseSound(kSoundKindMusic, 0));  // playing
    EXPECT_TRUE(sound->ReleaseSound(kSoundKindMusic, 1));
    EXPECT_FALSE(sound->ReleaseSound(kSoundKindMusic, 1));
    sound->StopFadedSound(kSoundKindEffect, State().loaded[2].at(6));
    // Handles -1 and 0 change neither count; the counts below show stopping effect 6 released it,
    // while stopping the playing music left it loaded.
    sound->StopFadedSound(kSoundKindEffect, -1);
    sound->StopFadedSound(kSoundKindEffect, 0);
    sound->StopFadedSound(kSoundKindMusic, State().musicPlaying);
    EXPECT_EQ(State().loadedMusic, 1);
    EXPECT_EQ(State().loadedEffects, 1);
    EXPECT_EQ(library.sounds.size(), 2u);
}

}  // namespace
}  // namespace sound_manager_test
