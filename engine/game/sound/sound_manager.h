// The game's sounds by their id in the system database: background music (kind 0), background
// sound (kind 1) and sound effects (kind 2). System database type kind + 1 holds one record per
// sound: item 0 the file name, 1 the volume, 2 the playback frequency, 3 the loop start in
// milliseconds (for an effect: a value kept with each queued play). Each file is loaded once into
// a library sound; music and background sound start silent and fade in and out frame by frame;
// effects are queued and started by the frame's step. The game cycle owns one; the commands, the
// map entry and the frame reach it there.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/data/game_database.h"
#include "engine/game/sound/sound_library_calls.h"

inline constexpr int kSoundKindMusic = 0;
inline constexpr int kSoundKindBackground = 1;
inline constexpr int kSoundKindEffect = 2;
inline constexpr int kSoundKindCount = 3;
// The id scripts write for "no sound".
inline constexpr std::int32_t kSoundIdNone = 65535;

// The player's and the project's switches, fixed for a game cycle.
struct SoundSettings {
    // SEandBGM: the bit of value 1 turns effects on, that of value 2 or 4 music and background
    // sound; 4 also decodes music whole instead of streaming it.
    std::int32_t seAndBgm = 3;
    // 1: music plays through the library's music player (the project's music-file mode).
    std::int32_t musicFileMode = 0;
    // The MIDI mode the music player is set to before each piece.
    std::int32_t midiMode = 0;
};

// One queued effect: its sound, its delay in frames (0 now, negative once started) and the
// item-3 value of its record (1 or more: the effect is released once it has ended).
struct QueuedSoundEffect {
    SoundHandle handle = -1;
    std::int32_t delay = 0;
    std::int32_t keepValue = 0;
};

// Everything a freshly made manager starts from.
struct SoundManagerState {
    // By kind, sound id to library sound: 0 (or absent) not loaded, -1 refused (never loaded
    // again until a reset), else the sound.
    std::array<std::map<std::int32_t, SoundHandle>, kSoundKindCount> loaded;
    SoundHandle musicFadingOut = 0;
    SoundHandle musicPlaying = 0;
    SoundHandle backgroundFadingOut = 0;
    SoundHandle backgroundPlaying = 0;
    // Fade counters: "in" counts down to 0 (then -1, idle), "length" keeps fade + 1.
    std::int32_t musicFadeIn = -1;
    std::int32_t backgroundFadeIn = -1;
    std::int32_t musicFadeLength = -1;
    std::int32_t backgroundFadeLength = -1;
    // Fade-in targets and fade-out starts.
    std::int32_t musicVolume = 0;
    std::int32_t backgroundVolume = 0;
    std::int32_t previousMusicVolume = 0;
    std::int32_t previousBackgroundVolume = 0;
    std::vector<QueuedSoundEffect> queuedEffects;
    // -1 until a music sound plays, then 3.
    std::int32_t kindMarker = -1;
    // Request stamps by id (music and effects), for releasing the least recently requested
    // sound when too many are loaded.
    std::vector<std::uint64_t> musicStamps;
    std::vector<std::uint64_t> effectStamps;
    std::uint64_t musicRequests = 0;
    std::uint64_t effectRequests = 0;
    // Sounds of each capped kind that hold a library sound now.
    std::int32_t loadedMusic = 0;
    std::int32_t loadedEffects = 0;
};

// At most this many music sounds and effects stay loaded.
inline constexpr std::int32_t kLoadedMusicCap = 3;
inline constexpr std::int32_t kLoadedEffectCap = 60;

class SoundManager {
public:
    // `currentMusicId` and `currentBackgroundId` are the main interpreter's words for what plays
    // (-1 none): they outlive a reset. Every reference must outlive the manager.
    SoundManager(const GameDatabase& systemDatabase, std::int32_t& currentMusicId, std::int32_t& currentBackgroundId,
                 SoundSettings settings = {}, const SoundLibraryCalls& calls = LibrarySoundCalls());
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Plays sound `id` (65535: none) of `kind`: music and background sound fade over `fade`
    // frames from what played before, starting at `position` ms when it is 1 or more (the sound
    // is then loaded afresh); an effect is queued to start after `fade` frames. Kinds other
    // than 0-2 do nothing.
    void PlayDatabaseSound(int kind, std::int32_t id, std::int32_t fade, std::int32_t position);
    // Loads the sound when it is not loaded; a missing file shows the error box (none for an
    // empty name). Ids without a record load nothing.
    void SoundControl(int kind, std::int32_t id);
    // Stops and deletes a loaded sound; false for one not loaded, refused, or the music or
    // background sound playing now.
    bool ReleaseSound(int kind, std::int32_t id);
    // Stops, deletes and forgets the loaded sound `handle` of `kind` unless it is the music or
    // background sound playing now; nothing for 0, -1 or a sound no id of the kind holds.
    void StopFadedSound(int kind, SoundHandle handle);
    // True while music or background sound is set or fading (idle counts too), or while an
    // effect's sound plays.
    bool IsSoundBusy() const;
    // Every library sound deleted, then the manager as freshly made. The current ids and the
    // last music request time stay.
    void Reset();
    // The player's and the project's switches, taken when a game cycle starts.
    void UseSettings(const SoundSettings& settings) { settings_ = settings; }
    // Tests route the library calls to a recorder (`calls` must outlive the manager).
    void UseCallsForTesting(const SoundLibraryCalls& calls) { calls_ = &calls; }

    // One frame: the music fade, the background-sound fade, then the queued effects; counters
    // step by `frameFactor`.
    void StepFrame(std::int32_t frameFactor);

    // What the special-value command reads.
    SoundHandle PlayingMusic() const { return state_.musicPlaying; }
    SoundHandle PlayingBackground() const { return state_.backgroundPlaying; }
    // The time (library milliseconds) of the last music request made while music was off; -1
    // when none (any request with sound on clears it).
    std::int64_t LastMusicRequestMs() const { return lastMusicRequestMs_; }
    // The music's play position in ms; with music off, the ms since it was last requested.
    std::int32_t MusicPositionMs() const;
    std::int32_t BackgroundPositionMs() const;
    std::int32_t MusicLengthMs() const;
    std::int32_t BackgroundLengthMs() const;

    const SoundManagerState& State() const { return state_; }
    // Tests and benchmarks set up a state directly (a queue of effects, fades under way).
    SoundManagerState& StateForTesting() { return state_; }
    const SoundSettings& Settings() const { return settings_; }
    const GameDatabase& SystemDatabase() const { return systemDatabase_; }
    std::int32_t CurrentMusicId() const { return currentMusicId_; }
    const SoundLibraryCalls& Calls() const { return *calls_; }

private:
    bool MusicOn() const { return (settings_.seAndBgm & 6) != 0; }
    bool EffectsOn() const { return (settings_.seAndBgm & 1) != 0; }
    void PlayMusicFromFile(std::int32_t id, std::int32_t fade);
    void StartTrack(int kind, std::int32_t id, std::int32_t fade, std::int32_t position);
    void QueueEffect(std::int32_t id, std::int32_t delay);
    void Stamp(int kind, std::int32_t id);
    void LoadSound(int kind, std::int32_t id, const std::string& name);
    bool ReleaseLeastRecent(int kind);
    void Forget(int kind, std::map<std::int32_t, SoundHandle>::iterator entry);
    SoundHandle HandleOf(int kind, std::int32_t id) const;
    void StepTrackFade(int kind, std::int32_t frameFactor);
    void StepEffects(std::int32_t frameFactor);
    void StopAllEffects();

    const GameDatabase& systemDatabase_;
    std::int32_t& currentMusicId_;
    std::int32_t& currentBackgroundId_;
    SoundSettings settings_;
    const SoundLibraryCalls* calls_;
    SoundManagerState state_;
    std::int64_t lastMusicRequestMs_ = -1;
};
