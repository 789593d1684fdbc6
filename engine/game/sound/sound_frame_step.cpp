// The sound manager's frame: the fades of music and background sound, the queued effects, and
// what the special-value command reads of them.
#include <algorithm>
#include <cstddef>

#include "engine/game/sound/sound_fade_math.h"
#include "engine/game/sound/sound_manager.h"
#include "engine/game/sound/sound_records.h"

namespace {

// The play type queued effects start with; tracks and the music file use kPlayLoop (3) instead.
constexpr int kPlayAndReturn = 1;

}  // namespace

// Both fades step before the effects, so a "none" effect that ends StepEffects early never leaves
// a fade unstepped.
void SoundManager::StepFrame(std::int32_t frameFactor)
{
    StepTrackFade(kSoundKindMusic, frameFactor);
    StepTrackFade(kSoundKindBackground, frameFactor);
    StepEffects(frameFactor);
}

// With fade 2 both counters start at 3: in = 3 gives the new sound 0 and the old one full, in = 2
// gives 1/3 and 2/3, in = 1 gives 2/3 and 1/3, in = 0 gives the full target and silence, and the
// counter then goes to -1. A frameFactor of 2 steps 3, 1, 0: the in = 0 step still runs, because
// CountDown stops at 0.
void SoundManager::StepTrackFade(int kind, std::int32_t frameFactor)
{
    const bool music = kind == kSoundKindMusic;
    std::int32_t& fadeIn = music ? state_.musicFadeIn : state_.backgroundFadeIn;
    // -1 is idle: no fade runs, so no volume is touched.
    if (fadeIn == -1) {
        return;
    }
    // Counters are set together, the length never below 1.
    const std::int32_t in = fadeIn;
    // ScaleVolume divides by this length, so it is kept at 1 or more even when a state was set
    // directly.
    const std::int32_t out = std::max(music ? state_.musicFadeLength : state_.backgroundFadeLength, 1);
    const std::int32_t volume = music ? state_.musicVolume : state_.backgroundVolume;
    const std::int32_t previousVolume = music ? state_.previousMusicVolume : state_.previousBackgroundVolume;
    // The music player has one volume and no handles. A "none" request (-1) fades the previous
    // volume out, while a new piece only has its own volume raised.
    if (music && settings_.musicFileMode >= 1) {
        if (currentMusicId_ == -1) {
            // previousVolume x (1 - (out - in) / out) equals previousVolume x in / out: with out 3
            // and in 2 it is about 0.667 of the previous volume.
            calls_->setMusicVolume(ScaleVolume(previousVolume, 1.0 - static_cast<double>(out - in) / out));
            if (in == 0) {
                // At the last step the player's music is stopped, after its volume has reached 0.
                calls_->stopCurrentMusic();
            }
        } else {
            // Rises from 0 at in == out to the full target at in == 0.
            calls_->setMusicVolume(ScaleVolume(volume, out - in, out));
        }
    } else {
        // This is a reference, because it is cleared below once the fade-out ends.
        SoundHandle& fadingOut = music ? state_.musicFadingOut : state_.backgroundFadingOut;
        const SoundHandle playing = music ? state_.musicPlaying : state_.backgroundPlaying;
        if (fadingOut != 0) {
            // The old sound's volume falls from previousVolume to 0 as in counts down.
            calls_->setSoundVolume(ScaleVolume(previousVolume, in, out), fadingOut);
        }
        if (playing != 0) {
            calls_->setSoundVolume(ScaleVolume(volume, out - in, out), playing);
        }
        if (in == 0) {
            // The outgoing slot is cleared at the same step that set it to volume 0, so the next
            // StartTrack does not stop that handle.
            fadingOut = 0;
        }
    }
    // At in == 0 the counter becomes -1, so the final step runs exactly once.
    fadeIn = CountDown(in, frameFactor);
}

// Compacts the queue in place: entries still needed are written to the front in order, then the
// tail is cut off. kept never passes i, so a write never overtakes the read.
void SoundManager::StepEffects(std::int32_t frameFactor)
{
    std::vector<QueuedSoundEffect>& queue = state_.queuedEffects;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        // A copy, because its delay is changed before it is written back.
        QueuedSoundEffect effect = queue[i];
        // "None" whose time has come stops every effect; tested first, as it has no sound.
        if (effect.delay == 0 && effect.handle == -1) {
            StopAllEffects();
            // The return is required: StopAllEffects clears the queue, so going on would read past
            // it, and the resize would refill it with default entries.
            return;
        }
        if (effect.delay == 0) {
            // Starts from the top; the effect's volume and frequency were set when it was queued.
            calls_->playSoundHandle(effect.handle, kPlayAndReturn, 1);
            if (effect.keepValue < 1) {
                // A keepValue below 1 drops the entry once started; its sound stays loaded.
                continue;
            }
        } else if (effect.delay < 0 && calls_->checkSoundPlaying(effect.handle) < 1) {
            // Started (or written with a negative delay) and now silent: released.
            StopFadedSound(kSoundKindEffect, effect.handle);
            // The entry leaves the queue; StopFadedSound has deleted its sound and cleared its
            // id's handle.
            continue;
        }
        // Delay 0 becomes -1 (started), a positive delay counts down, and a negative one stays -1.
        effect.delay = CountDown(effect.delay, frameFactor);
        queue[kept++] = effect;
    }
    // Drops the entries that were not kept.
    queue.resize(kept);
}

// Stops, but does not delete, every loaded effect whose id has a record; queued entries that were
// not yet due are discarded too.
void SoundManager::StopAllEffects()
{
    state_.queuedEffects.clear();
    const std::int32_t count = SoundRecordCount(systemDatabase_, kSoundKindEffect);
    // The map is ordered by id, so the first id at or past the record count ends the loop.
    for (const auto& [id, handle] : state_.loaded[kSoundKindEffect]) {
        if (id >= count) {
            break;
        }
        if (id >= 0 && handle > 0) {
            calls_->stopSoundHandle(handle);
        }
    }
}

// The library's clock wraps at 2^32, so the unsigned difference stays right across the wrap: a
// request at 4294967000 and a clock of 200 give 496 ms. With no request (-1) the result is the
// clock + 1.
std::int32_t SoundManager::MusicPositionMs() const
{
    if (MusicOn()) {
        return calls_->getSoundPlayPositionMs(state_.musicPlaying);
    }
    // Music off: the time since it was requested, on the library's wrapping 32-bit clock.
    const auto since = static_cast<std::uint32_t>(calls_->systemMilliseconds() -
                                                  static_cast<std::uint32_t>(lastMusicRequestMs_));
    // Differences of 2^31 ms or more come out negative.
    return static_cast<std::int32_t>(since);
}

std::int32_t SoundManager::BackgroundPositionMs() const
{
    // When no background sound plays this passes 0, and the answer is then whatever the library
    // returns for it.
    return calls_->getSoundPlayPositionMs(state_.backgroundPlaying);
}

std::int32_t SoundManager::MusicLengthMs() const
{
    return calls_->getSoundLengthMs(state_.musicPlaying);
}

std::int32_t SoundManager::BackgroundLengthMs() const
{
    return calls_->getSoundLengthMs(state_.backgroundPlaying);
}
