// The sound table, memory sounds and the public sound functions.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "media/core/api_lock.h"
#include "media/core/data_streams.h"
#include "media/core/file_access.h"
#include "media/core/log.h"
#include "media/sound/buffer_mixer.h"
#include "media/sound/sound_api.h"
#include "media/sound/sound_record.h"
#include "media/sound/sound_system.h"
#include "media/sound/stream_sounds.h"
#include "media/window/message_pump.h"
#include "platform/clock/clock.h"
#include "platform/text/sjis_text.h"

namespace {

// Reads a whole file through the file layer; false (logged) when it cannot.
bool ReadWholeFile(const char* name, std::vector<std::uint8_t>* bytes)
{
    // A zero handle is a failed open: the name is logged and nothing is read.
    const FileHandle file = FileOpen(name, 0, 1, 0);
    if (file == 0) {
        AddLogFormat(SJIS_TEXT("右記のファイルのオープンに失敗しました：%s").c_str(), name);
        return false;
    }
    // The size comes from the position at the end. The file then goes back to its start so the
    // read begins at byte 0.
    FileSeek(file, 0, 2);
    const std::int64_t size = FileTell(file);
    FileSeek(file, 0, 0);
    // A negative size, or one above kMaxWholeDecodeBytes, fails before any allocation and closes
    // the file first.
    if (size < 0 || size > static_cast<std::int64_t>(kMaxWholeDecodeBytes)) {
        AddLogFormat(SJIS_TEXT("右記のファイルのロードに必要なメモリの確保に失敗しました：%s").c_str(), name);
        FileClose(file);
        return false;
    }
    bytes->assign(static_cast<std::size_t>(size), 0);
    // An empty file skips the read and yields an empty vector with success.
    const std::int64_t read = size > 0 ? FileRead(bytes->data(), 1, size, file) : 0;
    // A short read shrinks the vector to the bytes actually read, and a negative count shrinks it
    // to nothing; either way the result is still true.
    bytes->resize(static_cast<std::size_t>(std::clamp<std::int64_t>(read, 0, size)));
    FileClose(file);
    return true;
}

// Gives every made buffer back to the mixer and marks its slot -1, so a second call finds nothing
// to release.
void ReleaseBuffers(SoundRecord* record)
{
    for (int i = 0; i < kMaxPlayBuffers; ++i) {
        if (record->buffers[i] >= 0) {
            TheBufferMixer().Release(record->buffers[i]);
            record->buffers[i] = -1;
        }
    }
}

}  // namespace

ObjectTable<SoundRecord>& SoundTable()
{
    // Never destroyed: made on first use, possibly late, it would go at the exit before a
    // library end that an exit handler registered earlier still runs.
    static ObjectTable<SoundRecord>* const table = new ObjectTable<SoundRecord>(HandleKind::Sound, kSoundSlots);
    return *table;
}

// Before the start, or after the end, every handle looks invalid, so each Impl below returns -1
// then.
SoundRecord* FindSound(SoundHandle handle)
{
    return SoundStarted() ? SoundTable().Find(handle) : nullptr;
}

int VolumeToHundredthsDb(int volume)
{
    // For 128: log10(128 / 255) = -0.2993, times 1000 gives -299 after truncation toward zero. 255
    // gives 0, and anything above 255 is treated as 255.
    if (volume <= 0) {
        return kSilentVolume;
    }
    volume = std::min(volume, 255);
    const int value = static_cast<int>(1000.0 * std::log10(volume / 255.0));
    return std::max(value, kSilentVolume);
}

SoundHandle AddSoundData(SoundHandle handle)
{
    ObjectTable<SoundRecord>& table = SoundTable();
    // Fullness is checked before adding, so a full table logs its own message rather than the
    // allocation failure below.
    if (table.IsFull()) {
        return OutputLogText(SJIS_TEXT("サウンドの数が許容量を越えました\n"));
    }
    // -1 asks for any free slot; any other value asks for that slot.
    const SoundHandle made = handle != -1 ? table.AddAt(handle) : table.Add();
    if (made == -1) {
        return OutputLogText(SJIS_TEXT("メモリ領域の確保に失敗しました in AddSoundData"));
    }
    return made;
}

void RemoveSoundRecord(SoundHandle handle)
{
    SoundSystemState& state = TheSoundSystem();
    // Every occurrence of the handle leaves the stream list before the slot is freed; the buffers
    // are left for the caller to release.
    std::erase(state.streamList, handle);
    SoundTable().Remove(handle);
}

int MakePlayBuffers(const WaveFormat& format, std::uint32_t bytes, SoundKind kind, int count, SoundHandle handle)
{
    SoundRecord* record = SoundTable().Find(handle);
    if (record == nullptr) {
        return -1;
    }
    BufferMixer& mixer = TheBufferMixer();
    // A memory sound gets one buffer of exactly `bytes`, then up to count - 1 duplicates of it. A
    // failed duplicate ends the loop but still returns success, and bufferCount counts only the
    // buffers made.
    if (kind == SoundKind::Memory) {
        record->buffers[0] = mixer.Create(format, bytes);
        if (record->buffers[0] < 0) {
            return OutputLogText(SJIS_TEXT("DirectSoundBuffer の作成に失敗しました"));
        }
        record->bufferCount = 1;
        for (int i = 1; i < count; ++i) {
            record->buffers[i] = mixer.Duplicate(record->buffers[0]);
            if (record->buffers[i] < 0) {
                break;
            }
            record->bufferCount = i + 1;
        }
    } else {
        // A stream sound gets one buffer holding six seconds, whatever `bytes` says. At 176400
        // bytes a second (44100 Hz, stereo, 16-bit) that is 1058400 bytes.
        record->buffers[0] = mixer.Create(format, format.avgBytesPerSec * 6);
        if (record->buffers[0] < 0) {
            return OutputLogText(SJIS_TEXT("ストリーム風サウンドバッファの作成に失敗しました"));
        }
        record->bufferCount = 1;
        // New stream sounds go to the front of the stream list.
        TheSoundSystem().streamList.insert(TheSoundSystem().streamList.begin(), handle);
    }
    // The kind is set only once every needed buffer exists; on failure the record keeps its
    // earlier kind.
    record->kind = kind;
    return 0;
}

// A nonzero storage mode hands the image to the stream code. Otherwise the whole image is decoded
// to PCM, copied into every play buffer, and the PCM is kept on the record for the length query.
// Any failure after the record exists deletes it and returns -1.
SoundHandle CreateSoundFromMemoryImpl(const void* image, std::int64_t size, int bufferCount, SoundHandle extra)
{
    // A count below 1 would make a sound that can never play.
    if (!SoundStarted() || bufferCount > kMaxPlayBuffers || bufferCount < 1 || image == nullptr || size < 0) {
        return -1;
    }
    // The record is made first so both paths have a handle to fill or to delete.
    const SoundHandle handle = AddSoundData(-1);
    if (handle == -1) {
        return -1;
    }
    const int mode = TheSoundSystem().storageMode;
    if (mode != 0) {
        if (AddStreamSoundFromMemory(image, static_cast<std::uint64_t>(size), 0, handle, mode, extra) != 0) {
            DeleteSoundHandleImpl(handle);
            return -1;
        }
        PrepareStreamPlayback(handle);
        return handle;
    }
    // The stream over the caller's bytes is closed once decoding ends, success or not.
    const SoundStream stream = MemoryStreamOver(image, static_cast<std::uint64_t>(size));
    if (stream.handle == 0) {
        DeleteSoundHandleImpl(handle);
        return -1;
    }
    WaveFormat format;
    std::vector<std::uint8_t> pcm;
    bool decoded = false;
    {
        // The decoder is closed on every outcome, and before the stream under it is closed.
        SoundDecoder decoder;
        if (OpenSoundDecoder(stream, &decoder) != 0) {
            OutputLogText(SJIS_TEXT("音声ファイルのＰＣＭへの変換に失敗しました"));
        } else if (DecodeWholeSound(&decoder, &format, &pcm) != 0) {
            OutputLogText(SJIS_TEXT("音声ファイルを格納するメモリ領域の確保に失敗しました"));
        } else {
            decoded = true;
        }
        CloseSoundDecoder(&decoder);
    }
    stream.table.close(stream.handle);
    // An empty sound would ask for a buffer of no bytes: refused.
    if (!decoded || pcm.empty() ||
        MakePlayBuffers(format, static_cast<std::uint32_t>(pcm.size()), SoundKind::Memory, bufferCount, handle) != 0) {
        DeleteSoundHandleImpl(handle);
        return -1;
    }
    // Non-null here: MakePlayBuffers has just succeeded, and it needs this record.
    SoundRecord* record = SoundTable().Find(handle);
    record->format = format;
    for (int i = 0; i < record->bufferCount; ++i) {
        std::uint8_t* part1 = nullptr;
        std::uint8_t* part2 = nullptr;
        std::uint32_t size1 = 0;
        std::uint32_t size2 = 0;
        // Each buffer is locked over the whole PCM length. The lock may return the region in two
        // parts, so size1 bytes go to part1 and the next size2 bytes go to part2.
        if (TheBufferMixer().Lock(record->buffers[i], 0, static_cast<std::uint32_t>(pcm.size()), &part1, &size1, &part2,
                                  &size2) != 0) {
            OutputLogText(SJIS_TEXT("サウンドデータの転送に失敗しました_1"));
            // A failed lock deletes the whole sound, including buffers already filled.
            DeleteSoundHandleImpl(handle);
            return -1;
        }
        std::memcpy(part1, pcm.data(), size1);
        if (part2 != nullptr) {
            std::memcpy(part2, pcm.data() + size1, size2);
        }
        TheBufferMixer().Unlock(record->buffers[i]);
    }
    // The PCM moves into the record; its size later gives the length in frames.
    record->pcm = std::move(pcm);
    return handle;
}

// Stream mode makes the record itself and leaves the file to the stream code. Memory mode reads
// the whole file and passes the bytes to CreateSoundFromMemoryImpl, which makes its own record.
SoundHandle LoadSoundFileToHandle(const char* name, int bufferCount, SoundHandle extra)
{
    if (!SoundStarted() || name == nullptr) {
        return -1;
    }
    const int mode = TheSoundSystem().storageMode;
    if (mode != 0) {
        const SoundHandle handle = AddSoundData(-1);
        if (handle == -1) {
            return -1;
        }
        if (AddStreamSoundFromFile(name, 0, handle, mode, extra) != 0) {
            DeleteSoundHandleImpl(handle);
            return -1;
        }
        PrepareStreamPlayback(handle);
        return handle;
    }
    // The file bytes live only until this function returns; the sound keeps its own decoded PCM.
    std::vector<std::uint8_t> image;
    if (!ReadWholeFile(name, &image)) {
        return AddLogFormat(SJIS_TEXT("右記の音声ファイルのロードに失敗しました_1：%s").c_str(), name);
    }
    // The storage mode is 0 on this path, so the memory path runs and the -1 extra goes unused.
    // The count is capped at kMaxPlayBuffers, so 20 loads with 10 buffers, but a count below 1
    // still fails.
    const SoundHandle handle =
        CreateSoundFromMemoryImpl(image.data(), static_cast<std::int64_t>(image.size()), std::min(bufferCount, kMaxPlayBuffers), -1);
    if (handle == -1) {
        AddLogFormat(SJIS_TEXT("右記の音声ファイルのロードに失敗しました_2：%s").c_str(), name);
    }
    return handle;
}

// A stream sound goes through ReleaseStreamSound, and a result of 1 keeps the record and reports
// success. A memory sound is stopped first when its first buffer exists. Otherwise the buffers are
// released and the record is removed.
int DeleteSoundHandleImpl(SoundHandle handle)
{
    SoundRecord* record = FindSound(handle);
    if (record == nullptr) {
        return -1;
    }
    if (record->kind == SoundKind::Stream) {
        if (ReleaseStreamSound(handle) == 1) {
            return 0;
        }
    } else if (record->buffers[0] >= 0) {
        StopSoundHandleImpl(handle);
    }
    ReleaseBuffers(record);
    RemoveSoundRecord(handle);
    return 0;
}

// Handles are gathered before deleting, so the table is not changed inside ForEach.
int DeleteAllSoundHandlesImpl()
{
    if (!SoundStarted()) {
        return -1;
    }
    std::vector<SoundHandle> handles;
    SoundTable().ForEach([&handles](SoundHandle handle, SoundRecord&) { handles.push_back(handle); });
    for (SoundHandle handle : handles) {
        DeleteSoundHandleImpl(handle);
    }
    // Records kept for a sharer that went first are gone with it.
    handles.clear();
    // The second pass zeroes referenceCount on each record still present, then deletes it again.
    SoundTable().ForEach([&handles](SoundHandle handle, SoundRecord&) { handles.push_back(handle); });
    for (SoundHandle handle : handles) {
        SoundRecord* record = SoundTable().Find(handle);
        record->referenceCount = 0;
        DeleteSoundHandleImpl(handle);
    }
    return 0;
}

int PlaySoundHandleImpl(SoundHandle handle, int playType, int fromTop)
{
    SoundRecord* record = FindSound(handle);
    if (record == nullptr || record->bufferCount < 1) {
        return -1;
    }
    if (record->kind == SoundKind::Stream) {
        return PlayStreamSound(handle, playType, fromTop);
    }
    BufferMixer& mixer = TheBufferMixer();
    std::uint32_t cursor = 0;
    // The cursor of the buffer used last is read before moving on. A play that is not from the top
    // then starts the next buffer where the last one stands.
    mixer.GetPosition(record->buffers[record->currentBuffer], &cursor);
    // Round robin over the buffers: with 3 buffers, current 2 becomes (2 + 1) % 3 = 0, so quick
    // repeated plays overlap on different copies.
    record->currentBuffer = (record->currentBuffer + 1) % record->bufferCount;
    const int buffer = record->buffers[record->currentBuffer];
    const int status = mixer.Status(buffer);
    if (status < 0) {
        return -1;
    }
    // A buffer still playing is left alone when fromTop is 0; any other value stops it and starts
    // it again.
    if ((status & static_cast<int>(kMixBufferPlaying)) != 0) {
        if (fromTop == 0) {
            return 0;
        }
        mixer.Stop(buffer);
    }
    // Only 1 rewinds to the start; other values use the cursor read above.
    mixer.SetPosition(buffer, fromTop == 1 ? 0 : cursor);
    // Type 3 plays looped.
    if (mixer.Play(buffer, playType == 3) != 0) {
        return -1;
    }
    // Only type 0 waits for the end.
    if (playType != 0) {
        return 0;
    }
    // The wait pumps messages and sleeps 1 ms between checks. It leaves early when
    // ProcessMessageImpl reports nonzero, and is skipped when the first pump already does.
    if (ProcessMessageImpl() == 0) {
        while (CheckSoundPlayingImpl(handle) == 1) {
            platform::SleepMilliseconds(1);
            if (ProcessMessageImpl() != 0) {
                break;
            }
        }
    }
    return 0;
}

int StopSoundHandleImpl(SoundHandle handle)
{
    SoundRecord* record = FindSound(handle);
    if (record == nullptr) {
        return -1;
    }
    if (record->kind == SoundKind::Stream) {
        return StopStreamSound(handle);
    }
    // A status error on any buffer returns -1 at once, leaving the later buffers as they are.
    for (int i = 0; i < record->bufferCount; ++i) {
        const int status = TheBufferMixer().Status(record->buffers[i]);
        if (status < 0) {
            return -1;
        }
        if ((status & static_cast<int>(kMixBufferPlaying)) != 0) {
            TheBufferMixer().Stop(record->buffers[i]);
        }
    }
    return 0;
}

int CheckSoundPlayingImpl(SoundHandle handle)
{
    SoundRecord* record = FindSound(handle);
    if (record == nullptr) {
        return -1;
    }
    if (record->kind == SoundKind::Stream) {
        return StreamSoundPlaying(handle);
    }
    // The sound counts as playing when any buffer reports the playing flag; errors count as not
    // playing.
    for (int i = 0; i < record->bufferCount; ++i) {
        const int status = TheBufferMixer().Status(record->buffers[i]);
        if (status > 0 && (status & static_cast<int>(kMixBufferPlaying)) != 0) {
            return 1;
        }
    }
    return 0;
}

int SetSoundVolumeImpl(int volume, SoundHandle handle)
{
    SoundRecord* record = FindSound(handle);
    if (record == nullptr) {
        return -1;
    }
    const int level = VolumeToHundredthsDb(volume);
    // Applied to every buffer, a stream sound's single buffer included; the mixer's results are
    // not checked.
    for (int i = 0; i < record->bufferCount; ++i) {
        TheBufferMixer().SetVolume(record->buffers[i], level);
    }
    return 0;
}

int SetSoundFrequencyImpl(int frequency, SoundHandle handle)
{
    SoundRecord* record = FindSound(handle);
    if (record == nullptr) {
        return -1;
    }
    for (int i = 0; i < record->bufferCount; ++i) {
        // -1 is passed to the mixer as 0.
        TheBufferMixer().SetFrequency(record->buffers[i], frequency == -1 ? 0 : frequency);
    }
    return 0;
}

int SetSoundPlayPositionMsImpl(int milliseconds, SoundHandle handle)
{
    SoundRecord* record = FindSound(handle);
    if (record == nullptr) {
        return -1;
    }
    if (record->kind == SoundKind::Stream) {
        return SeekStreamSoundMs(milliseconds, handle);
    }
    // Only the first buffer found stopped is moved, and its result is returned. If every buffer is
    // playing or reports an error, the result is -1.
    for (int i = 0; i < record->bufferCount; ++i) {
        const int status = TheBufferMixer().Status(record->buffers[i]);
        if (status >= 0 && (status & static_cast<int>(kMixBufferPlaying)) == 0) {
            // Whole blocks: the sample count first, then its bytes.
            const double samples = std::trunc(static_cast<double>(record->format.samplesPerSec) * std::max(milliseconds, 0) * 0.001);
            // At 44100 Hz, 1500 ms gives 66150 samples, and with blockAlign 4 that is byte 264600.
            // Negative times count as 0, and the byte offset is capped at 4.0e9 to fit 32 bits.
            return TheBufferMixer().SetPosition(record->buffers[i],
                                                static_cast<std::uint32_t>(std::min(samples * record->format.blockAlign, 4.0e9)));
        }
    }
    return -1;
}

int GetSoundPlayPositionMsImpl(SoundHandle handle)
{
    SoundRecord* record = FindSound(handle);
    if (record == nullptr) {
        return -1;
    }
    if (record->kind == SoundKind::Stream) {
        return StreamSoundPositionMs(handle);
    }
    std::uint32_t cursor = 0;
    // Read from the buffer played last, then converted from bytes to milliseconds: 264600 / (4 x
    // 44100) x 1000 = 1500 ms.
    if (TheBufferMixer().GetPosition(record->buffers[record->currentBuffer], &cursor) != 0) {
        return -1;
    }
    return static_cast<int>(static_cast<double>(cursor) * 1000.0 /
                            (static_cast<double>(record->format.blockAlign) * record->format.samplesPerSec));
}

int GetSoundLengthMsImpl(SoundHandle handle)
{
    SoundRecord* record = FindSound(handle);
    // A zero rate or block size would divide by zero below, so the result is -1 instead.
    if (record == nullptr || record->format.samplesPerSec == 0 || record->format.blockAlign == 0) {
        return -1;
    }
    const double samples = record->kind == SoundKind::Stream ? record->totalSamples
                                                             : static_cast<double>(record->pcm.size() / record->format.blockAlign);
    // A memory sound counts whole frames of its kept PCM: 176400 bytes at blockAlign 4 and 44100
    // Hz give 44100 frames, so 1000 ms. A stream sound uses totalSamples.
    return static_cast<int>(samples * 1000.0 / record->format.samplesPerSec);
}

int SetSoundLoopStartMsImpl(int milliseconds, SoundHandle handle)
{
    SoundRecord* record = FindSound(handle);
    if (record == nullptr) {
        return -1;
    }
    // Computed in 64 bits: 2500 ms at 44100 Hz gives 110250 samples. Negative times count as 0,
    // and the result is capped to 32 bits.
    const std::int64_t samples = static_cast<std::int64_t>(record->format.samplesPerSec) * std::max(milliseconds, 0) / 1000;
    SetLoopPositionSamples(static_cast<std::uint32_t>(std::min<std::int64_t>(samples, 0xFFFFFFFF)), handle);
    // A memory sound whose turn into a stream sound failed is gone: say so.
    return FindSound(handle) != nullptr ? 0 : -1;
}

int SetSoundStorageModeImpl(int mode)
{
    // Modes 0 to 3 are accepted. The mode is read when a sound is created, so only later sounds
    // see it, and any nonzero mode makes stream sounds.
    if (mode < 0 || mode > 3) {
        return -1;
    }
    TheSoundSystem().storageMode = mode;
    return 0;
}

// ---- Public functions -----------------------------------------------------------------------

int DeleteAllSoundHandles(int /*log*/)
{
    // Each public function runs its Impl under the API lock; the log arguments are ignored.
    return CallLocked(DeleteAllSoundHandlesImpl);
}
SoundHandle CreateSoundFromMemory(const void* image, std::int64_t size, int bufferCount, SoundHandle streamShare)
{
    return CallLocked(CreateSoundFromMemoryImpl, image, size, bufferCount, streamShare);
}
SoundHandle CreateSoundFromMemorySingle(const void* image, std::int64_t size, SoundHandle streamShare)
{
    // One buffer, so a second play restarts that same buffer or leaves it playing.
    return CallLocked(CreateSoundFromMemoryImpl, image, size, 1, streamShare);
}
int DeleteSoundHandle(SoundHandle sound, int /*log*/)
{
    return CallLocked(DeleteSoundHandleImpl, sound);
}
int PlaySoundHandle(SoundHandle sound, int playType, int fromTheTop)
{
    return CallLocked(PlaySoundHandleImpl, sound, playType, fromTheTop);
}
int StopSoundHandle(SoundHandle sound)
{
    return CallLocked(StopSoundHandleImpl, sound);
}
int CheckSoundPlaying(SoundHandle sound)
{
    return CallLocked(CheckSoundPlayingImpl, sound);
}
int SetSoundVolume(int volume, SoundHandle sound)
{
    return CallLocked(SetSoundVolumeImpl, volume, sound);
}
int SetSoundFrequency(int frequency, SoundHandle sound)
{
    return CallLocked(SetSoundFrequencyImpl, frequency, sound);
}
int SetSoundPlayPositionMs(int milliseconds, SoundHandle sound)
{
    return CallLocked(SetSoundPlayPositionMsImpl, milliseconds, sound);
}
int GetSoundPlayPositionMs(SoundHandle sound)
{
    return CallLocked(GetSoundPlayPositionMsImpl, sound);
}
int GetSoundLengthMs(SoundHandle sound)
{
    return CallLocked(GetSoundLengthMsImpl, sound);
}
int SetSoundLoopStartMs(int milliseconds, SoundHandle sound)
{
    return CallLocked(SetSoundLoopStartMsImpl, milliseconds, sound);
}
int SetSoundStorageMode(int mode)
{
    return CallLocked(SetSoundStorageModeImpl, mode);
}
