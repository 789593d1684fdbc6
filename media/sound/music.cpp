// The music table, its two play modes and PlayMusicFile.
#include "media/sound/music.h"

#include <atomic>
#include <cmath>

#include "media/core/api_lock.h"
#include "media/core/file_access.h"
#include "media/core/log.h"
#include "media/core/object_handles.h"
#include "media/sound/buffer_mixer.h"
#include "media/sound/music_synth.h"
#include "media/sound/sound_api.h"
#include "media/sound/sound_record.h"
#include "media/sound/sound_system.h"
#include "media/window/message_pump.h"
#include "media/window/window_messages.h"
#include "platform/clock/clock.h"
#include "platform/text/sjis_text.h"

namespace {

constexpr std::uint32_t kMusicSlots = 256;

// `seenPlaying` is set once the pump has seen the performance playing after a start; until then a
// not-playing synthesizer is not taken as the end.
struct MusicRecord {
    bool playing = false;
    bool seenPlaying = false;
    std::vector<std::uint8_t> midi;
    bool segment = false;  // loaded for the performance
};

// mciPlaying and mciLoop serve the sequencer mode only; `current` is the handle PlayMusicFile
// owns: a sound handle when currentIsSound, a music handle otherwise.
struct MusicState {
    std::uint32_t deviceId = 0;  // the open sequencer device, 0 for none
    std::uint32_t nextDeviceId = 1;
    bool mciPlaying = false;
    bool mciLoop = false;
    MusicHandle lastPlayed = -1;
    ObjectHandle current = 0;
    bool currentIsSound = false;
};

ObjectTable<MusicRecord>& MusicTable()
{
    // Never destroyed: made on first use, possibly late, it would go at the exit before a
    // library end that an exit handler registered earlier still runs.
    static ObjectTable<MusicRecord>* const table = new ObjectTable<MusicRecord>(HandleKind::Music, kMusicSlots);
    return *table;
}

MusicState& Music()
{
    static MusicState state;
    return state;
}

// A notice that could not be posted (no main window yet) waits here for the pump.
std::atomic<std::uint32_t> g_unpostedNotice{0};

// Every lookup fails while sound is not started, so each handle call returns -1 then.
MusicRecord* FindMusic(MusicHandle handle)
{
    return SoundStarted() ? MusicTable().Find(handle) : nullptr;
}

// Runs inside the synthesizer's render, with the device id as its token. When posting fails, the
// id waits for UpdateMusicPlayState; only one id waits, and a later one overwrites it.
void OnSequencerEnd(int deviceId)
{
    if (PostWindowMessage(MM_MCINOTIFY, static_cast<std::uint64_t>(deviceId), 0) != 0) {
        g_unpostedNotice.store(static_cast<std::uint32_t>(deviceId));
    }
}

void CloseSequencer()
{
    StopMusicSynth();
    Music().deviceId = 0;
}

// A sound handle is stopped before it is deleted. A music handle's delete stops it itself when it
// is the last one played.
void DeleteCurrent()
{
    MusicState& state = Music();
    if (state.current == 0) {
        return;
    }
    if (state.currentIsSound) {
        StopSoundHandleImpl(state.current);
        DeleteSoundHandleImpl(state.current);
    } else {
        DeleteMusicHandleImpl(state.current);
    }
    state.current = 0;
    state.currentIsSound = false;
}

}  // namespace

std::uint32_t CurrentMusicDeviceId()
{
    return Music().deviceId;
}

void ResetMusicState()
{
    MusicTable().RemoveAll();
    CloseSequencer();
    const std::uint32_t next = Music().nextDeviceId;
    Music() = MusicState{};
    Music().nextDeviceId = next;  // device ids never repeat, so a late notice matches no device
    g_unpostedNotice.store(0);
}

MusicHandle AddMusicData()
{
    if (!SoundStarted()) {
        return -1;
    }
    if (MusicTable().IsFull()) {
        return OutputLogText(SJIS_TEXT("ミュージックデータの数が許容量を越えました終了します"));
    }
    const MusicHandle handle = MusicTable().Add();
    if (handle == -1) {
        return OutputLogText(SJIS_TEXT("メモリ領域の確保に失敗しました in AddMusicData"));
    }
    return handle;
}

MusicHandle LoadMusicMem(const char* name)
{
    const FileHandle file = FileOpen(name, 0, 1, 0);
    if (file == 0) {
        return AddLogFormat(SJIS_TEXT("ミュージックファイル %s の読み込みに失敗しました in LoadMusicMem").c_str(), name);
    }
    FileSeek(file, 0, 2);
    const std::int64_t size = FileTell(file);
    FileSeek(file, 0, 0);
    // Files over 0x0FFFFFFF bytes, and files whose size cannot be told, are refused before any
    // memory is taken.
    if (size < 0 || size > 0x0FFFFFFF) {
        FileClose(file);
        return AddLogFormat(SJIS_TEXT("ミュージックファイル %s を読み込むメモリ領域の確保に失敗しました in LoadMusicMem").c_str(), name);
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    const std::int64_t read = size > 0 ? FileRead(bytes.data(), 1, size, file) : 0;
    FileClose(file);
    // A short or failed read keeps only the bytes read; an empty result still goes on to
    // LoadMusicFromMemory with size 0.
    bytes.resize(static_cast<std::size_t>(read > 0 ? read : 0));
    return LoadMusicFromMemory(bytes.data(), bytes.size());
}

MusicHandle LoadMusicFromMemory(const void* data, std::uint64_t size)
{
    const MusicHandle handle = AddMusicData();
    if (handle == -1) {
        return -1;
    }
    MusicRecord* record = MusicTable().Find(handle);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    record->midi.assign(bytes, bytes + size);
    // In performance mode (1) the data is checked and refused at load; in sequencer mode it is
    // checked only when played.
    if (TheSoundSystem().midiPlayMode == 1) {
        // The performance's loader takes standard MIDI files only.
        if (!IsStandardMidiFile(record->midi.data(), record->midi.size())) {
            OutputLogText(SJIS_TEXT("ミュージックデータから DirectMusicSegment8 を取得する処理が失敗しました\n"));
            DeleteMusicHandleImpl(handle);
            return -1;
        }
        record->segment = true;
    }
    record->playing = false;
    return handle;
}

int PlayMusicHandle(MusicHandle handle, int playType)
{
    MusicState& state = Music();
    // Whatever was played last is stopped first; a stale or -1 handle only makes StopMusicHandle
    // return -1.
    StopMusicHandle(state.lastPlayed);
    MusicRecord* record = FindMusic(handle);
    if (record == nullptr) {
        return -1;
    }
    if (TheSoundSystem().midiPlayMode == 1) {
        if (!PlayMusicSynth(record->midi, playType == 3, nullptr, 0)) {
            return -1;
        }
    } else {
        // The sequencer opens standard MIDI files only, with the soundfont; each open is a new device.
        if (!IsStandardMidiFile(record->midi.data(), record->midi.size()) || !StartMusicSynth(MusicSoundFontPath())) {
            return -1;
        }
        // Each start takes a fresh id, even one that then fails, so an end notice from an earlier
        // play never matches.
        state.deviceId = state.nextDeviceId++;
        if (!PlayMusicSynth(record->midi, false, OnSequencerEnd, static_cast<int>(state.deviceId))) {
            CloseSequencer();
            return OutputLogText(SJIS_TEXT("ＭＩＤＩ演奏に失敗しました\n"));
        }
    }
    state.mciPlaying = true;
    state.lastPlayed = handle;
    // With playType 3 the sequencer restarts in HandleMciNotify, while the performance loops
    // inside the synthesizer.
    state.mciLoop = playType == 3;
    record->playing = true;
    record->seenPlaying = false;
    // playType 0 blocks here until the music ends or message processing returns non-zero, updating
    // the play state and the mixer itself every millisecond.
    if (playType == 0) {
        while (ProcessMessageImpl() == 0 && MusicPlayState(handle) == 1) {
            UpdateMusicPlayState();
            TheBufferMixer().CatchUp();
            platform::SleepMilliseconds(1);
        }
    }
    return 0;
}

int StopMusicHandle(MusicHandle handle)
{
    MusicRecord* record = FindMusic(handle);
    if (record == nullptr) {
        return -1;
    }
    MusicState& state = Music();
    state.mciLoop = false;
    if (TheSoundSystem().midiPlayMode == 0) {
        // Stopping goes through the end notice with the loop already cleared, so the sequencer
        // closes instead of restarting; with no device open (id 0) nothing happens.
        HandleMciNotify(state.deviceId, 0);
    } else {
        StopMusicSynth();
    }
    record->playing = false;
    record->seenPlaying = false;
    return 0;
}

int MusicPlayState(MusicHandle handle)
{
    MusicRecord* record = FindMusic(handle);
    if (record == nullptr) {
        return -1;
    }
    // Sequencer mode has one play flag shared by all handles, so any valid handle reads 1 while
    // the sequencer plays.
    return TheSoundSystem().midiPlayMode == 0 ? (Music().mciPlaying ? 1 : 0) : (record->playing ? 1 : 0);
}

int DeleteMusicHandleImpl(MusicHandle handle)
{
    MusicRecord* record = FindMusic(handle);
    if (record == nullptr) {
        return -1;
    }
    // Only the last played handle is stopped; a record left marked playing by an earlier play is
    // just removed.
    if (MusicPlayState(handle) == 1 && Music().lastPlayed == handle) {
        StopMusicHandle(handle);
    }
    std::fill(record->midi.begin(), record->midi.end(), 0);
    MusicTable().Remove(handle);
    return 0;
}

int DeleteAllMusicHandlesImpl()
{
    if (!SoundStarted()) {
        return -1;
    }
    // Handles are collected first, because deleting removes entries from the table being walked.
    std::vector<MusicHandle> handles;
    MusicTable().ForEach([&handles](MusicHandle handle, MusicRecord&) { handles.push_back(handle); });
    for (MusicHandle handle : handles) {
        DeleteMusicHandleImpl(handle);
    }
    return 0;
}

int UpdateMusicPlayState()
{
    if (!SoundStarted()) {
        return -1;
    }
    // The exchange takes the waiting id and clears it in one step, so an id stored meanwhile by
    // the render is not lost.
    const std::uint32_t unposted = g_unpostedNotice.exchange(0);
    if (unposted != 0) {
        HandleMciNotify(unposted, 0);
    }
    if (TheSoundSystem().midiPlayMode == 1) {
        const bool playing = MusicSynthPlaying();
        MusicTable().ForEach([playing](MusicHandle handle, MusicRecord& record) {
            if (!record.playing || Music().lastPlayed != handle) {
                return;
            }
            if (record.seenPlaying) {
                record.playing = playing;
            } else if (playing) {
                record.seenPlaying = true;
            }
        });
    }
    return 0;
}

int HandleMciNotify(std::uint64_t deviceId, std::int64_t /*lParam*/)
{
    MusicState& state = Music();
    // Only the device open now: a late notice of a closed one must not restart the music.
    if (deviceId == 0 || deviceId != state.deviceId) {
        return 0;
    }
    // On a loop the same device id plays the piece again, so the next end notice also matches.
    if (state.mciLoop) {
        MusicRecord* record = FindMusic(state.lastPlayed);
        if (record != nullptr && PlayMusicSynth(record->midi, false, OnSequencerEnd, static_cast<int>(state.deviceId))) {
            state.mciPlaying = true;
            return 0;
        }
    }
    if (state.mciPlaying) {
        CloseSequencer();
        state.mciPlaying = false;
    }
    return 0;
}

int SetMusicVolumeImpl(int volume)
{
    if (!SoundStarted()) {
        return -1;
    }
    MusicState& state = Music();
    // When the current music fell back to a sound handle, the volume goes to that sound instead.
    if (state.current != 0 && state.currentIsSound) {
        SetSoundVolumeImpl(volume, state.current);
        return 0;
    }
    if (TheSoundSystem().midiPlayMode == 1) {
        const int base = TheSoundSystem().masterVolumeBase;
        const int clamped = std::clamp(volume, 0, 255);
        // Maps 0..255 linearly onto -10000..base, with 255 giving exactly base. With base 0 and
        // volume 128: 10000 * 128 / 256 - 10000 = -5000, and the gain is 10^(-5000/2000), about
        // 0.0032.
        const int level = clamped == 255 ? base : static_cast<int>((base + 10000) * clamped * 0.00390625) - 10000;
        // At or below kSilentVolume the gain is 0, not a tiny power of ten.
        SetMusicSynthGain(level <= kSilentVolume ? 0.0 : std::pow(10.0, level / 2000.0));
    }
    return 0;
}

int StopCurrentMusicImpl()
{
    DeleteCurrent();
    return 0;
}

int PlayMusicFileImpl(const char* name, int playType)
{
    if (!SoundStarted() || name == nullptr) {
        return -1;
    }
    MusicState& state = Music();
    DeleteCurrent();
    const MusicHandle music = LoadMusicMem(name);
    if (music == -1) {
        return -1;
    }
    state.current = music;
    state.currentIsSound = false;
    if (PlayMusicHandle(music, playType) == 0) {
        return 0;
    }
    // When the file cannot play as music, the same file is tried as a stream sound.
    DeleteMusicHandleImpl(music);
    state.current = 0;
    SoundSystemState& sound = TheSoundSystem();
    const int mode = sound.storageMode;
    // Storage mode 2 is set only for this load and put back afterwards, whether or not the load
    // succeeded.
    sound.storageMode = 2;
    const SoundHandle handle = LoadSoundFileToHandle(name, 1, -1);
    sound.storageMode = mode;
    if (handle == -1) {
        return -1;
    }
    state.current = handle;
    state.currentIsSound = true;
    // The play result is not checked; 0 is returned once the sound handle exists.
    PlaySoundHandleImpl(handle, playType, 1);
    return 0;
}

// ---- Public functions -----------------------------------------------------------------------

int PlayMusicFile(const char* fileName, int playType)
{
    // Each public entry point runs its Impl through CallLocked.
    return CallLocked(PlayMusicFileImpl, fileName, playType);
}
int SetMusicVolume(int volume)
{
    return CallLocked(SetMusicVolumeImpl, volume);
}
int StopCurrentMusic()
{
    return CallLocked(StopCurrentMusicImpl);
}
