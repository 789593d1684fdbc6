// Sound requests, loading and releasing.
#include "engine/game/sound/sound_manager.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "engine/base/error_box.h"
#include "engine/base/system_services.h"
#include "engine/game/sound/sound_fade_math.h"
#include "engine/game/sound/sound_records.h"

namespace {

// Effects get three play buffers: a repeated effect overlaps itself up to three times.
constexpr int kEffectPlayBuffers = 3;
// The play type for tracks and for the music file; StartTrack and PlayMusicFromFile pass it.
constexpr int kPlayLoop = 3;

// The comparison is case-sensitive: "a.MP3" does not match, so it is not refused.
bool EndsWithMp3(const std::string& name)
{
    return std::string_view(name).ends_with(".mp3");
}

bool IsTrackKind(int kind)
{
    return kind == kSoundKindMusic || kind == kSoundKindBackground;
}

// Two passes: snprintf first measures the text with no buffer, then writes it with room for the
// terminator it always adds.
std::string MissingFileText(int kind, std::int32_t id, const std::string& path)
{
    const std::string& format = SJIS_TEXT("■SoundControl error:ファイル Type%d-%d:%s が見つかりません\n");
    const int length = std::snprintf(nullptr, 0, format.c_str(), kind, static_cast<int>(id), path.c_str());
    if (length < 0) {
        // A negative length is an encoding error, and it gives an empty text.
        return std::string();
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), kind, static_cast<int>(id), path.c_str());
    // Drops the terminator, so the string's size is the text's length.
    text.resize(static_cast<std::size_t>(length));
    return text;
}

}  // namespace

// calls_ is a pointer so that UseCallsForTesting can swap the table later.
SoundManager::SoundManager(const GameDatabase& systemDatabase, std::int32_t& currentMusicId,
                           std::int32_t& currentBackgroundId, SoundSettings settings, const SoundLibraryCalls& calls)
    : systemDatabase_(systemDatabase),
      currentMusicId_(currentMusicId),
      currentBackgroundId_(currentBackgroundId),
      settings_(settings),
      calls_(&calls)
{
}

void SoundManager::PlayDatabaseSound(int kind, std::int32_t id, std::int32_t fade, std::int32_t position)
{
    // Only three kinds have sounds; the script's four kind bits may name others.
    if (kind < 0 || kind >= kSoundKindCount) {
        return;
    }
    // A background-sound request with music off is dropped, without being remembered.
    if (IsTrackKind(kind) && !MusicOn()) {
        // Music off: the request is remembered, so the music position still counts from it.
        if (kind == kSoundKindMusic && id != currentMusicId_) {
            // Only a change of id restarts the clock, so repeating the same request keeps counting
            // from the first one.
            currentMusicId_ = id;
            lastMusicRequestMs_ = calls_->systemMilliseconds();
        }
        return;
    }
    if (kind == kSoundKindEffect && !EffectsOn()) {
        return;
    }
    if (id == kSoundIdNone) {
        // 65535 is turned into -1 only after the on/off checks, so with music off a "none" music
        // request is stored as 65535.
        id = -1;
    }
    // Any request made with its kind on clears the music-off time.
    lastMusicRequestMs_ = -1;
    const bool musicFromFile = settings_.musicFileMode >= 1;
    if (musicFromFile && kind == kSoundKindMusic && id != currentMusicId_) {
        // A repeat of the current piece in file mode falls through and stops at the check further
        // down.
        PlayMusicFromFile(id, fade);
        return;
    }
    if (position >= 1) {
        // For the track playing now, ReleaseSound refuses, and the same-id checks below then
        // return: a position takes effect only when the id changes.
        ReleaseSound(kind, id);  // loaded afresh below, so it starts at the position
    }
    if (kind == kSoundKindEffect) {
        // For an effect, fade is its delay in frames.
        QueueEffect(id, fade);
        return;
    }
    // In file mode a music request that reaches here names the current piece, so nothing changes.
    if (kind == kSoundKindMusic && (musicFromFile || id == currentMusicId_)) {
        return;
    }
    if (kind == kSoundKindBackground && id == currentBackgroundId_) {
        return;
    }
    StartTrack(kind, id, fade, position);
}

// The player has no handles: only the volume and the counters are kept, and StepTrackFade drives
// the player's volume from them.
void SoundManager::PlayMusicFromFile(std::int32_t id, std::int32_t fade)
{
    const std::string* name = SoundFileName(systemDatabase_, kSoundKindMusic, id);
    currentMusicId_ = id;
    // The old target becomes where a fade to "none" starts from.
    state_.previousMusicVolume = state_.musicVolume;
    if (name == nullptr || name->empty()) {
        // With no file, the target is 0, so the steps set the player's volume to 0 every frame.
        state_.musicVolume = 0;
    } else {
        calls_->setMidiPlayMode(settings_.midiMode);
        const std::string path = "Data\\" + *name;
        calls_->playMusicFile(path.c_str(), kPlayLoop);
        // A record volume of 0 means 100, which gives 215; a volume of 120 gives 255 after the
        // clamp.
        state_.musicVolume = MusicPlayerVolume(SoundRecordNumber(systemDatabase_, kSoundKindMusic, id, kSoundItemVolume));
    }
    // Both counters get the same value, e.g. fade 30 gives 31 and 31.
    state_.musicFadeIn = state_.musicFadeLength = FadeCounter(fade);
}

void SoundManager::StartTrack(int kind, std::int32_t id, std::int32_t fade, std::int32_t position)
{
    const bool music = kind == kSoundKindMusic;
    std::int32_t& current = music ? currentMusicId_ : currentBackgroundId_;
    SoundHandle& fadingOut = music ? state_.musicFadingOut : state_.backgroundFadingOut;
    SoundHandle& playing = music ? state_.musicPlaying : state_.backgroundPlaying;
    std::int32_t& volume = music ? state_.musicVolume : state_.backgroundVolume;
    std::int32_t& previousVolume = music ? state_.previousMusicVolume : state_.previousBackgroundVolume;
    std::int32_t& fadeIn = music ? state_.musicFadeIn : state_.backgroundFadeIn;
    std::int32_t& fadeLength = music ? state_.musicFadeLength : state_.backgroundFadeLength;

    // Set before loading and reset to -1 below when nothing can play.
    current = id;
    if (fadingOut != 0) {
        // Only one fading-out slot exists: an older fade still under way loses its outgoing sound
        // now.
        StopFadedSound(kind, fadingOut);
    }
    // Loads the sound if it is not loaded; it may release the least recent music, but never what
    // plays or fades.
    SoundControl(kind, id);
    // What played becomes the outgoing sound (0 when nothing played).
    fadingOut = playing;
    // 0 means not loaded (no record, empty name, or SoundControl skipped), -1 means refused.
    const SoundHandle handle = HandleOf(kind, id);
    // The old target is where the fade-out starts.
    previousVolume = volume;
    // Set even on failure, so the old sound still fades out over the requested frames.
    fadeIn = fadeLength = FadeCounter(fade);
    if (handle <= 0) {
        // Nothing to play (none, missing, refused): what played fades out to silence.
        current = -1;
        volume = 0;
        playing = 0;
        return;
    }
    if (music) {
        state_.kindMarker = 3;
    }
    playing = handle;
    volume = DatabaseVolume(SoundRecordNumber(systemDatabase_, kind, id, kSoundItemVolume));
    // Item 3 is the loop start in ms.
    calls_->setSoundLoopStartMs(SoundRecordNumber(systemDatabase_, kind, id, kSoundItemThree), handle);
    calls_->setSoundFrequency(DatabaseFrequency(SoundRecordNumber(systemDatabase_, kind, id, kSoundItemFrequency)),
                             handle);
    // Silent before it starts: a block mixed between the start and the first fade step would
    // burst at full volume.
    calls_->setSoundVolume(0, handle);
    if (position >= 1) {
        calls_->setSoundPlayPositionMs(position, handle);
        // Set before play, and fromTheTop 0 so it starts from that position.
        calls_->playSoundHandle(handle, kPlayLoop, 0);
    } else {
        calls_->playSoundHandle(handle, kPlayLoop, 1);
    }
}

void SoundManager::QueueEffect(std::int32_t id, std::int32_t delay)
{
    // Kept even with no sound; StepEffects checks for handle -1 with delay 0 first.
    if (id == -1) {
        // "None": once its delay runs out every effect stops.
        state_.queuedEffects.push_back(QueuedSoundEffect{-1, delay, -1});
        return;
    }
    SoundControl(kSoundKindEffect, id);
    const SoundHandle handle = HandleOf(kSoundKindEffect, id);
    if (handle <= 0) {
        // Not loaded, or refused: nothing to play, and never the stop-all of "none".
        return;
    }
    // Item 3 of an effect's record decides whether the queued entry stays until the sound ends.
    const std::int32_t keepValue = SoundRecordNumber(systemDatabase_, kSoundKindEffect, id, kSoundItemThree);
    state_.queuedEffects.push_back(QueuedSoundEffect{handle, delay, keepValue});
    // Volume and frequency are set when queued, not when played: two queued plays of the same id
    // share one handle, so the later settings apply to both.
    calls_->setSoundVolume(DatabaseVolume(SoundRecordNumber(systemDatabase_, kSoundKindEffect, id, kSoundItemVolume)),
                          handle);
    calls_->setSoundFrequency(
        DatabaseFrequency(SoundRecordNumber(systemDatabase_, kSoundKindEffect, id, kSoundItemFrequency)), handle);
}

void SoundManager::SoundControl(int kind, std::int32_t id)
{
    // -1 is "none", and kinds outside 0-2 have no map.
    if (id == -1 || kind < 0 || kind >= kSoundKindCount) {
        return;
    }
    if ((IsTrackKind(kind) && !MusicOn()) || (kind == kSoundKindEffect && !EffectsOn())) {
        return;
    }
    // Stamped before the lookups, so a request for a sound already loaded makes it the most
    // recent.
    Stamp(kind, id);
    const bool musicWhole = (settings_.seAndBgm & 4) != 0;
    // Set before any load: music streams (mode 2) unless bit 4 asks for it whole, and every other
    // kind uses mode 0.
    calls_->setSoundStorageMode(kind == kSoundKindMusic && !musicWhole ? 2 : 0);
    const std::string* name = SoundFileName(systemDatabase_, kind, id);
    if (name == nullptr) {
        return;  // no such record: nothing to load
    }
    // Loaded (above 0) or refused (-1): neither is loaded again.
    if (HandleOf(kind, id) != 0) {
        return;
    }
    if (name->empty()) {
        return;  // an unset sound: no file, and no box
    }
    if (kind == kSoundKindMusic) {
        // With cap 3 and 3 loaded, one is released before the fourth loads. If all of them play or
        // fade, nothing is released and the load goes ahead anyway.
        while (state_.loadedMusic >= kLoadedMusicCap && ReleaseLeastRecent(kind)) {
        }
    }
    LoadSound(kind, id, *name);
}

void SoundManager::LoadSound(int kind, std::int32_t id, const std::string& name)
{
    const std::string path = DataFilePath(name);
    std::vector<std::uint8_t> bytes;
    const DataFileReadResult read = calls_->readWholeFile(path, bytes);
    if (read == DataFileReadResult::kMissing) {
        // No entry is recorded, so every later request tries again and shows the box again.
        ShowErrorBox(SJIS_TEXT("ファイル読み込みエラー"), MissingFileText(kind, id, path));
        return;
    }
    // Read results other than kRead and kMissing leave -1, so the id is marked refused.
    SoundHandle handle = -1;
    if (read == DataFileReadResult::kRead) {
        const auto size = static_cast<std::int64_t>(bytes.size());
        // Effects get kEffectPlayBuffers buffers; music and background sound get a single one.
        handle = kind == kSoundKindEffect ? calls_->createSoundFromMemory(bytes.data(), size, kEffectPlayBuffers, -1)
                                          : calls_->createSoundFromMemorySingle(bytes.data(), size, -1);
    }
    // Names ending in ".mp3" are refused, whatever their data.
    if (handle > 0 && EndsWithMp3(name)) {
        // Deleted at once, and then marked refused like a failed load.
        calls_->deleteSoundHandle(handle, 0);
        handle = -1;
    }
    if (handle <= 0) {
        state_.loaded[static_cast<std::size_t>(kind)][id] = -1;
        return;
    }
    state_.loaded[static_cast<std::size_t>(kind)][id] = handle;
    if (kind == kSoundKindMusic) {
        state_.loadedMusic += 1;
    } else if (kind == kSoundKindEffect) {
        state_.loadedEffects += 1;
        // Released after loading and only above the cap: the new effect was stamped last in
        // SoundControl, so it is not the one chosen. 61 loaded comes down to 60.
        while (state_.loadedEffects > kLoadedEffectCap && ReleaseLeastRecent(kind)) {
        }
    }
}

void SoundManager::Stamp(int kind, std::int32_t id)
{
    if (kind == kSoundKindBackground) {
        // Background sound is not capped, so it needs no stamps.
        return;
    }
    const bool music = kind == kSoundKindMusic;
    std::uint64_t& counter = music ? state_.musicRequests : state_.effectRequests;
    std::vector<std::uint64_t>& stamps = music ? state_.musicStamps : state_.effectStamps;
    // The counter advances even for ids with no record.
    counter += 1;
    // Only ids with a record get a stamp: any other id loads nothing.
    const std::int32_t count = SoundRecordCount(systemDatabase_, kind);
    if (id < 0 || id >= count) {
        return;
    }
    if (static_cast<std::size_t>(id) >= stamps.size()) {
        // Grows to the whole record count at once, so a single resize covers every later id.
        stamps.resize(static_cast<std::size_t>(count));
    }
    stamps[static_cast<std::size_t>(id)] = counter;
}

// Picks the loaded sound with the oldest stamp, skipping refused, absent and playing or fading
// handles; false when none qualifies, which ends the callers' loops.
bool SoundManager::ReleaseLeastRecent(int kind)
{
    const std::vector<std::uint64_t>& stamps = kind == kSoundKindMusic ? state_.musicStamps : state_.effectStamps;
    auto& loaded = state_.loaded[static_cast<std::size_t>(kind)];
    auto chosen = loaded.end();
    std::uint64_t oldest = std::numeric_limits<std::uint64_t>::max();
    for (auto entry = loaded.begin(); entry != loaded.end(); ++entry) {
        const SoundHandle handle = entry->second;
        // What plays or fades now stays.
        if (handle <= 0 || handle == state_.musicPlaying || handle == state_.backgroundPlaying ||
            handle == state_.musicFadingOut || handle == state_.backgroundFadingOut) {
            continue;
        }
        const std::size_t index = static_cast<std::size_t>(entry->first);
        // Ids with no stamp count as 0, so they go first.
        const std::uint64_t stamp = entry->first >= 0 && index < stamps.size() ? stamps[index] : 0;
        // The strict < keeps the lowest id on a tie; the first test takes the first candidate even
        // when its stamp is the largest possible.
        if (chosen == loaded.end() || stamp < oldest) {
            chosen = entry;
            oldest = stamp;
        }
    }
    // Candidates already exclude what plays now, so ReleaseSound does not refuse the chosen one.
    return chosen != loaded.end() && ReleaseSound(kind, chosen->first);
}

bool SoundManager::ReleaseSound(int kind, std::int32_t id)
{
    if (kind < 0 || kind >= kSoundKindCount || id < 0) {
        return false;
    }
    auto& loaded = state_.loaded[static_cast<std::size_t>(kind)];
    const auto entry = loaded.find(id);
    // A refused entry stays refused: releasing it would load the refused file again.
    if (entry == loaded.end() || entry->second <= 0) {
        return false;
    }
    const SoundHandle handle = entry->second;
    // Fading-out sounds are not protected here: Forget clears their slot after the delete.
    if (handle == state_.musicPlaying || handle == state_.backgroundPlaying) {
        return false;
    }
    // Stopped before it is deleted.
    calls_->stopSoundHandle(handle);
    calls_->deleteSoundHandle(handle, 0);
    // The entry is set to 0, not erased, so the id counts as not loaded and can be loaded again.
    Forget(kind, entry);
    return true;
}

void SoundManager::StopFadedSound(int kind, SoundHandle handle)
{
    if (kind < 0 || kind >= kSoundKindCount || handle <= 0) {
        return;
    }
    if ((kind == kSoundKindMusic && handle == state_.musicPlaying) ||
        (kind == kSoundKindBackground && handle == state_.backgroundPlaying)) {
        return;
    }
    const std::int32_t count = SoundRecordCount(systemDatabase_, kind);
    auto& loaded = state_.loaded[static_cast<std::size_t>(kind)];
    // A linear search by handle, over ids below the record count, in ascending order.
    for (auto entry = loaded.begin(); entry != loaded.end() && entry->first < count; ++entry) {
        if (entry->first >= 0 && entry->second == handle) {
            calls_->stopSoundHandle(handle);
            calls_->deleteSoundHandle(handle, 0);
            Forget(kind, entry);
            return;
        }
    }
}

void SoundManager::Forget(int kind, std::map<std::int32_t, SoundHandle>::iterator entry)
{
    const SoundHandle handle = entry->second;
    // 0 marks the id as not loaded; a refused entry never gets here, because both callers skip
    // handles of 0 or less.
    entry->second = 0;
    if (kind == kSoundKindMusic) {
        state_.loadedMusic -= 1;
    } else if (kind == kSoundKindEffect) {
        state_.loadedEffects -= 1;
    }
    // A deleted sound is no longer faded: its handle may come back for another sound.
    if (handle == state_.musicFadingOut) {
        state_.musicFadingOut = 0;
    }
    if (handle == state_.backgroundFadingOut) {
        state_.backgroundFadingOut = 0;
    }
}

SoundHandle SoundManager::HandleOf(int kind, std::int32_t id) const
{
    // kind must be 0-2: the array is indexed unchecked.
    const auto& loaded = state_.loaded[static_cast<std::size_t>(kind)];
    const auto entry = loaded.find(id);
    // 0 when the id was never loaded.
    return entry == loaded.end() ? 0 : entry->second;
}

bool SoundManager::IsSoundBusy() const
{
    // The idle counter value -1 counts as busy too.
    if (state_.musicPlaying != 0 || state_.musicFadeIn != 0 || state_.backgroundPlaying != 0 ||
        state_.backgroundFadeIn != 0) {
        return true;
    }
    const auto& effects = state_.loaded[kSoundKindEffect];
    const std::int32_t count = SoundRecordCount(systemDatabase_, kSoundKindEffect);
    for (std::int32_t id = 0; id < count; ++id) {
        // Also reports busy as soon as the effect map holds no more entries than the id reached:
        // with ids 0 and 1 loaded and 5 records, id 2 returns true.
        if (effects.size() <= static_cast<std::size_t>(id)) {
            return true;
        }
        const SoundHandle handle = HandleOf(kSoundKindEffect, id);
        // A library answer of 1 or more counts as playing.
        if (handle > 0 && calls_->checkSoundPlaying(handle) >= 1) {
            return true;
        }
    }
    return false;
}

void SoundManager::Reset()
{
    // Every library sound goes first, so no handle left in the old state is deleted or used again
    // after the state is replaced.
    calls_->deleteAllSoundHandles(0);
    state_ = SoundManagerState{};
}
