// Stream sounds: entries, the buffer claim, the refill, play, stop, positions and loop starts.
#include "media/sound/stream_sounds.h"

#include <algorithm>
#include <cstring>

#include "media/core/data_streams.h"
#include "media/core/file_access.h"
#include "media/core/log.h"
#include "media/sound/buffer_mixer.h"
#include "media/sound/sound_record.h"
#include "media/sound/sound_system.h"
#include "media/sound/stream_buffer.h"
#include "media/window/message_pump.h"
#include "platform/clock/clock.h"
#include "platform/text/sjis_text.h"

namespace {

BufferMixer& Mixer()
{
    return TheBufferMixer();
}

// A handle of 0 marks a closed stream, and it is reset to 0 so a second close does nothing.
void CloseStream(SoundStream* stream)
{
    if (stream->handle != 0) {
        stream->table.close(stream->handle);
        stream->handle = 0;
    }
}

// The decoder, which was opened over one of these streams, is closed before them. The caller's
// stream is closed only when the entry took it over, as a file-loaded entry of kind 3 does.
// shrink_to_fit hands the image memory back instead of only emptying it.
void CloseEntry(StreamSoundEntry* entry)
{
    CloseSoundDecoder(&entry->decoder);
    CloseStream(&entry->ownStream);
    entry->hasOwnStream = false;
    if (entry->ownsCallerStream) {
        CloseStream(&entry->callerStream);
        entry->ownsCallerStream = false;
    }
    entry->data.clear();
    entry->data.shrink_to_fit();
}

// A negative length, meaning unknown, or one above kMaxWholeDecodeBytes fails with a log entry.
// The buffer is then cut to the bytes the read really gave, so a short read yields a shorter image
// rather than trailing zeros.
bool ReadWholeStream(const SoundStream& stream, std::vector<std::uint8_t>* bytes)
{
    const std::int64_t length = StreamLength(stream);
    if (length < 0 || length > static_cast<std::int64_t>(kMaxWholeDecodeBytes)) {
        OutputLogText(SJIS_TEXT("ストリームの読み込みに必要なメモリの確保に失敗しました"));
        return false;
    }
    bytes->assign(static_cast<std::size_t>(length), 0);
    bytes->resize(static_cast<std::size_t>(StreamRead(stream, bytes->data(), bytes->size())));
    return true;
}

// The stream reads straight from entry->data, so that vector must not change size while the stream
// or decoder is open.
bool OpenOwnStream(StreamSoundEntry* entry)
{
    entry->ownStream = MemoryStreamOver(entry->data.data(), entry->data.size());
    entry->hasOwnStream = entry->ownStream.handle != 0;
    return entry->hasOwnStream && OpenSoundDecoder(entry->ownStream, &entry->decoder) == 0;
}

// Sums every entry's length in sample frames and clamps it to 32 bits. Example: two entries of
// 441000 bytes each with blockAlign 4 give 110250 + 110250 = 220500 frames.
void RecomputeTotal(SoundRecord* record)
{
    std::uint64_t total = 0;
    for (int i = 0; i < record->entryCount; ++i) {
        total += GetSoundDecoderPcmSize(record->entries[i].decoder) / record->format.blockAlign;
    }
    record->totalSamples = static_cast<std::uint32_t>(std::min<std::uint64_t>(total, 0xFFFFFFFFu));
}

}  // namespace

int AddSreamSound(const SoundStream& stream, int repeat, SoundHandle handle, int dataKind, int* streamKept,
                  SoundHandle source)
{
    SoundRecord* record = FindSound(handle);
    if (record == nullptr) {
        return -1;
    }
    // A record with entries is already a stream sound. Further entries need a free slot and must
    // not be added while its buffer plays.
    if (record->entryCount > 0) {
        if (record->kind != SoundKind::Stream) {
            return OutputLogText(SJIS_TEXT("ストリーム風サウンドではないサウンドデータが渡されました in AddSreamSound\n"));
        }
        // The claim also takes the buffer if it is free. When another sound holds a shared buffer,
        // the claim fails and the play check is skipped, since this sound is not the one playing.
        if (ClaimStreamBuffer(handle, record, false) && (Mixer().Status(StreamBufferOf(record)) & static_cast<int>(kMixBufferPlaying)) != 0) {
            return OutputLogText(SJIS_TEXT("既に再生中のストリームサウンドデータにデータを追加しようとしました\n"));
        }
        if (record->entryCount >= kMaxStreamEntries) {
            return OutputLogText(SJIS_TEXT("ストリーム風サウンドの制御データ領域がいっぱいです\n"));
        }
    }
    // Kind 1 has no settled meaning of its own and would open no decoder: it keeps the image, as 2.
    if (dataKind == 1) {
        dataKind = 2;
    }
    // Any other kind is refused without a log entry.
    if (dataKind != 0 && dataKind != 2 && dataKind != 3) {
        return -1;
    }
    // The slot may hold leftovers from an earlier use, so it is closed and reset before it is
    // filled.
    StreamSoundEntry& entry = record->entries[record->entryCount];
    CloseEntry(&entry);
    entry.repeat = 0;
    entry.loopStart = 0;
    entry.ownStream = SoundStream{};
    entry.callerStream = SoundStream{};
    entry.kind = static_cast<EntryData>(dataKind);
    // The caller's stream is rewound, so reading or decoding always starts at its beginning.
    StreamSeek(stream, 0);
    bool opened = false;
    // Kind 0 decodes the whole sound once through a temporary decoder and wraps the PCM in a RIFF
    // WAVE image. The entry keeps that image and replays plain PCM from it.
    if (entry.kind == EntryData::Decoded) {
        std::vector<std::uint8_t> image;
        if (!ReadWholeStream(stream, &image)) {
            OutputLogText(SJIS_TEXT("音声データの読み込みに失敗しました"));
            return -1;
        }
        WaveFormat format;
        std::vector<std::uint8_t> pcm;
        SoundStream over = MemoryStreamOver(image.data(), image.size());
        bool decoded = false;
        if (over.handle != 0) {
            SoundDecoder temporary;
            decoded = OpenSoundDecoder(over, &temporary) == 0 && DecodeWholeSound(&temporary, &format, &pcm) == 0;
            CloseSoundDecoder(&temporary);
            CloseStream(&over);
        }
        if (!decoded) {
            OutputLogText(SJIS_TEXT("音声データの変換に失敗しました"));
            return -1;
        }
        std::uint8_t formatBytes[kWaveFormatBytes];
        WriteWaveFormat(format, formatBytes);
        entry.data = BuildRiffWaveImage(formatBytes, kWaveFormatBytes, pcm.data(), static_cast<std::uint32_t>(pcm.size()));
        opened = OpenOwnStream(&entry);
        *streamKept = 1;
    } else if (entry.kind == EntryData::Image) {
        if (!ReadWholeStream(stream, &entry.data)) {
            OutputLogText(SJIS_TEXT("音声データの読み込みに失敗しました"));
            return -1;
        }
        opened = OpenOwnStream(&entry);
        *streamKept = 1;
    } else {
        // Kind 3 decodes straight from the caller's stream, so *streamKept is 0 and that stream
        // must stay open as long as the entry lives.
        opened = OpenSoundDecoder(stream, &entry.decoder) == 0;
        *streamKept = 0;
    }
    if (!opened) {
        CloseEntry(&entry);
        return OutputLogText(SJIS_TEXT("音声データのオープンに失敗しました"));
    }
    // Entries are compared by the decoder's output format, so sources with different containers
    // can still share a record.
    const WaveFormat format = entry.decoder.output;
    if (record->entryCount > 0) {
        if (!(format == record->format)) {
            CloseEntry(&entry);
            return OutputLogText(SJIS_TEXT("フォーマットの違う音声データは同時に使うことは出来ません"));
        }
    } else {
        record->format = format;
        // Sharing needs a different, existing stream record that owns its own buffer and has the
        // same format. This record then plays through that buffer. The raised referenceCount keeps
        // the source alive while this record uses it.
        SoundRecord* shared = source >= 0 && source != handle ? FindSound(source) : nullptr;
        if (shared != nullptr && shared->kind == SoundKind::Stream && shared->source < 0 && shared->format == format) {
            record->kind = SoundKind::Stream;
            record->bufferCount = 1;
            record->source = source;
            shared->referenceCount += 1;
            record->bufferSize = shared->bufferSize;
            TheSoundSystem().streamList.insert(TheSoundSystem().streamList.begin(), handle);
        } else {
            // An own buffer holds 6 seconds. For example, 44100 Hz 16-bit stereo gives 176400 × 6
            // = 1058400 bytes. bufferSize is read back from the mixer, not assumed.
            if (MakePlayBuffers(format, format.avgBytesPerSec * 6, SoundKind::Stream, 1, handle) != 0) {
                CloseEntry(&entry);
                return -1;
            }
            record->source = -1;
            record->bufferSize = Mixer().SizeOf(record->buffers[0]);
        }
        // These are reset only when the first entry sets up the record.
        record->referenceCount = 0;
        record->currentUser = -1;
        record->deletionPending = false;
    }
    // A repeat of -1 plays the entry without end; any other value is the number of extra plays
    // before the next entry.
    entry.repeat = static_cast<std::int8_t>(repeat);
    record->entryCount += 1;
    // The total is recomputed after the count goes up, so the new entry is included.
    RecomputeTotal(record);
    return 0;
}

int AddStreamSoundFromFile(const char* name, int repeat, SoundHandle handle, int storageMode, SoundHandle source)
{
    // FileOpen gives 0 when the file cannot be opened.
    const FileHandle file = FileOpen(name, 0, 1, 0);
    if (file == 0) {
        return AddLogFormat(SJIS_TEXT("右記のＷＡＶファイルのロードに失敗しました：%s \n").c_str(), name);
    }
    SoundStream stream;
    stream.table = InstalledFileStreams();
    stream.handle = static_cast<StreamHandle>(file);
    int kept = 0;
    if (AddSreamSound(stream, repeat, handle, storageMode, &kept, source) != 0) {
        FileClose(file);
        return AddLogFormat(SJIS_TEXT("右記のＷＡＶファイルのセットアップに失敗しました：%s \n").c_str(), name);
    }
    SoundRecord* record = FindSound(handle);
    // Kinds 0 and 2 copied the data, so the file can close now. With kind 3 the decoder keeps
    // reading it, so the entry takes it over and CloseEntry closes it later.
    if (kept == 1) {
        FileClose(file);
    } else {
        StreamSoundEntry& entry = record->entries[record->entryCount - 1];
        entry.callerStream = stream;
        entry.ownsCallerStream = true;
    }
    return 0;
}

int AddStreamSoundFromMemory(const void* image, std::uint64_t size, int repeat, SoundHandle handle, int storageMode,
                             SoundHandle source)
{
    SoundStream stream = MemoryStreamOver(image, size);
    if (stream.handle == 0) {
        return OutputLogText(SJIS_TEXT("ＷＡＶファイルのストリームイメージハンドルの作成に失敗しました \n"));
    }
    int kept = 0;
    // The caller's image may go at once: a memory image is always copied.
    const int kind = storageMode == 3 ? 2 : storageMode;
    const int result = AddSreamSound(stream, repeat, handle, kind, &kept, source);
    CloseStream(&stream);
    if (result != 0) {
        return OutputLogText(SJIS_TEXT("ＷＡＶファイルのストリームイメージのセットアップに失敗しました \n"));
    }
    return 0;
}

// Refused when the sound has no entries, is already prepared, has no buffer hold, or its buffer is
// playing. A paused sound that is still prepared therefore resumes where it stopped.
int PrepareStreamPlayback(SoundHandle handle)
{
    SoundRecord* record = FindSound(handle);
    if (record == nullptr || record->kind != SoundKind::Stream || record->entryCount == 0 || record->prepared ||
        !ClaimStreamBuffer(handle, record, false)) {
        return -1;
    }
    const int buffer = StreamBufferOf(record);
    if ((Mixer().Status(buffer) & static_cast<int>(kMixBufferPlaying)) != 0) {
        return -1;
    }
    Mixer().SetPosition(buffer, 0);
    record->lastPlayCursor = 0;  // the cursor was just moved to 0: positions count from there
    // The write cursor is set so the next refill writes the first 4 seconds from offset 0.
    record->writeCursor = kFirstFillDue;
    record->refillMark = -1;
    record->dataEnded = false;
    StreamSoundEntry& entry = record->entries[record->currentEntry];
    // Seeking to entryPosition keeps a position set by a seek or left by an earlier play.
    SeekSoundDecoder(&entry.decoder, record->entryPosition / record->format.blockAlign);
    // prepared must be set before the refill, because RefillStreamSound rejects a record that is
    // not prepared.
    record->prepared = true;
    RefillStreamSound(handle);
    return 0;
}

int PlayStreamSound(SoundHandle handle, int playType, int fromTop)
{
    SoundRecord* record = FindSound(handle);
    // takeOver lets a play stop another sound that holds the shared buffer.
    if (record == nullptr || !ClaimStreamBuffer(handle, record, true)) {
        return -1;
    }
    const int buffer = StreamBufferOf(record);
    if (fromTop == 0 && (Mixer().Status(buffer) & static_cast<int>(kMixBufferPlaying)) != 0) {
        return 0;
    }
    Mixer().Stop(buffer);
    // A play that ran to its end has nothing left to resume: it starts again from the top.
    const bool finished = record->lastEntryReached && !record->dataEnded && record->playType != 3;
    // Bit 1 of the play type separates looping (3) from types 0 and 1. For example, after a play
    // of type 1 reached its last entry, 1 ^ 3 = 2, so a new play of type 3 starts from the top.
    const bool restart = fromTop == 1 || finished || (record->lastEntryReached && ((record->playType ^ playType) & 2) != 0);
    if (restart) {
        record->lastEntryReached = false;
        record->entryPosition = 0;
        record->playedBytes = 0;
        record->wrapPending = false;
        record->plays = 0;
        record->currentEntry = 0;
        record->emptyEnds = 0;
        // Clearing prepared lets PrepareStreamPlayback start over from position 0; without a
        // restart it refuses, and the buffer resumes.
        record->prepared = false;
    }
    record->playType = playType;
    PrepareStreamPlayback(handle);
    if (Mixer().Play(buffer, true) != 0) {
        return -1;
    }
    // Type 0 blocks until the sound stops or the message pump reports a nonzero result.
    if (playType != 0) {
        return 0;
    }
    while (ProcessMessageImpl() == 0 && StreamSoundPlaying(handle) == 1) {
        // The pump refills too; a refill that is not due does nothing, so the wait never
        // depends on which pump runs.
        UpdateStreamSounds();
        platform::SleepMilliseconds(1);
    }
    return 0;
}

int StopStreamSound(SoundHandle handle)
{
    SoundRecord* record = FindSound(handle);
    if (record == nullptr) {
        return -1;
    }
    // A sound that does not hold its buffer is not playing, so there is nothing to stop.
    if (!ClaimStreamBuffer(handle, record, false)) {
        return 0;
    }
    // The position is brought up to date before stopping, so the played bytes run up to the stop.
    UpdateStreamPosition(record, -1);
    SoundRecord* owner = StreamBufferOwner(record);
    // A sharer gives up its hold so other sharers can claim the buffer without taking it over. An
    // owner keeps its hold. prepared stays set, so a later play resumes.
    if (record->source >= 0 && owner != nullptr) {
        owner->currentUser = -1;
    }
    const int status = Mixer().Status(StreamBufferOf(record));
    if (status < 0) {
        return -1;
    }
    if ((status & static_cast<int>(kMixBufferPlaying)) != 0) {
        Mixer().Stop(StreamBufferOf(record));
    }
    return 0;
}

int StreamSoundPlaying(SoundHandle handle)
{
    SoundRecord* record = FindSound(handle);
    if (record == nullptr) {
        return -1;
    }
    // A buffer held by another sound counts as not playing for this handle. The check also claims
    // a free buffer.
    if (!ClaimStreamBuffer(handle, record, false)) {
        return 0;
    }
    return (Mixer().Status(StreamBufferOf(record)) & static_cast<int>(kMixBufferPlaying)) != 0 ? 1 : 0;
}

int StreamSoundPositionMs(SoundHandle handle)
{
    SoundRecord* record = FindSound(handle);
    if (record == nullptr) {
        return -1;
    }
    if (ClaimStreamBuffer(handle, record, false)) {
        UpdateStreamPosition(record, -1);
    }
    // Example: at 44100 Hz 16-bit stereo (176400 bytes/s), 264600 played bytes give 1500 ms.
    // 220500 total frames give a 5000 ms length, which caps the result.
    const int position = static_cast<int>(static_cast<double>(record->playedBytes) / record->format.avgBytesPerSec * 1000.0);
    const int length = static_cast<int>(static_cast<double>(record->totalSamples) * 1000.0 / record->format.samplesPerSec);
    return std::min(position, length);
}

int SeekStreamSoundMs(int milliseconds, SoundHandle handle)
{
    SoundRecord* record = FindSound(handle);
    if (record == nullptr || milliseconds < 0) {
        return -1;
    }
    const std::uint64_t rate = record->format.samplesPerSec;
    const std::uint32_t blockAlign = record->format.blockAlign;
    std::uint64_t remaining = static_cast<std::uint64_t>(milliseconds);
    // Walks the entries, taking each entry's whole-millisecond length off the target until the
    // entry that holds it is found. Each entry counts once; repeats are not part of the walk. A
    // target past the end gives -1.
    for (int i = 0; i < record->entryCount; ++i) {
        const std::uint64_t length = static_cast<std::uint64_t>(GetSoundDecoderPcmSize(record->entries[i].decoder)) * 1000 /
                                     (static_cast<std::uint64_t>(blockAlign) * rate);
        if (length > remaining) {
            record->plays = 0;
            record->wrapPending = false;
            record->lastEntryReached = false;
            record->dataEnded = false;
            record->currentEntry = i;
            // Whole blocks: samples first, then their bytes.
            record->playedBytes = static_cast<std::uint32_t>(rate * static_cast<std::uint64_t>(milliseconds) / 1000 * blockAlign);
            record->entryPosition = static_cast<std::uint32_t>(rate * remaining / 1000 * blockAlign);
            // The seek takes effect at the next play, whose preparation seeks the decoder to
            // entryPosition.
            record->prepared = false;
            return 0;
        }
        remaining -= length;
    }
    return -1;
}

int SetLoopPositionSamples(std::uint32_t samples, SoundHandle handle)
{
    SoundRecord* record = FindSound(handle);
    if (record == nullptr) {
        return -1;
    }
    const std::uint32_t blockAlign = record->format.blockAlign;
    // A memory sound's length in frames is its PCM bytes divided by blockAlign.
    const std::uint64_t total = record->kind == SoundKind::Stream ? record->totalSamples : record->pcm.size() / blockAlign;
    if (samples >= total) {
        return -1;
    }
    // A memory sound is rebuilt as a single-entry stream under the same handle. Its PCM is wrapped
    // in a WAVE image and added as kind 0, which copies it, so the local image can go once the
    // call returns.
    if (record->kind == SoundKind::Memory) {
        std::uint8_t formatBytes[kWaveFormatBytes];
        WriteWaveFormat(record->format, formatBytes);
        std::vector<std::uint8_t> image =
            BuildRiffWaveImage(formatBytes, kWaveFormatBytes, record->pcm.data(), static_cast<std::uint32_t>(record->pcm.size()));
        DeleteSoundHandleImpl(handle);
        int kept = 0;
        SoundStream stream = MemoryStreamOver(image.data(), image.size());
        const bool made = stream.handle != 0 && AddSoundData(handle) == handle &&
                          AddSreamSound(stream, 0, handle, 0, &kept, -1) == 0;
        CloseStream(&stream);
        if (!made) {
            // No half-made sound stays behind under the handle.
            DeleteSoundHandleImpl(handle);
            return OutputLogText(SJIS_TEXT("ストリームサウンドハンドルの作成に失敗しました\n"));
        }
        record = FindSound(handle);
    }
    // Only a sound made from one source takes a loop start.
    if (record->entryCount >= 2) {
        return OutputLogText(
            SJIS_TEXT("二つ以上の音声ファイルから作成されたサウンドハンドルにループポイントを指定する事は出来ません\n"));
    }
    StreamSoundEntry& entry = record->entries[0];
    entry.loopStart = samples;
    // A repeat of -1 loops the entry forever. Each later round starts at loopStart × blockAlign,
    // not at 0.
    entry.repeat = -1;
    entry.decoder.lookAheadTarget = samples * blockAlign;
    return 0;
}

int ReleaseStreamSound(SoundHandle handle)
{
    SoundRecord* record = FindSound(handle);
    if (record == nullptr) {
        return 0;
    }
    // The record's source is cleared before any deletion, so this record never points at a source
    // deleted just below.
    StopStreamSound(handle);
    if (record->source >= 0) {
        SoundRecord* source = FindSound(record->source);
        const SoundHandle sourceHandle = record->source;
        record->source = -1;
        if (source != nullptr) {
            source->referenceCount -= 1;
            if (source->currentUser == handle) {
                source->currentUser = -1;
            }
            if (source->deletionPending && source->referenceCount <= 0) {
                DeleteSoundHandleImpl(sourceHandle);
            }
        }
    }
    // While other records share this buffer, the record stays and is marked for deletion. It
    // returns 1 and is deleted once its last sharer lets go.
    if (record->referenceCount > 0) {
        record->deletionPending = true;
        return 1;
    }
    std::erase(TheSoundSystem().streamList, handle);
    // Every slot is closed, not just the first entryCount, so any leftovers from earlier use go
    // too.
    for (StreamSoundEntry& entry : record->entries) {
        CloseEntry(&entry);
    }
    record->entryCount = 0;
    return 0;
}

int UpdateStreamSounds()
{
    if (!SoundStarted()) {
        return -1;
    }
    // The walk runs over a copy, so handles added or removed during the pass cannot disturb it. A
    // refill that is not due just returns -1 and is ignored.
    const std::vector<SoundHandle> list = TheSoundSystem().streamList;
    for (SoundHandle handle : list) {
        RefillStreamSound(handle);
    }
    return 0;
}
